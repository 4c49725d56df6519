// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

// Asks OpenGL for its renderer's name (GL_RENDERER) in a child process, so that the driver
// the answer needs never maps into this one: Mesa's llvmpipe alone brings LLVM, over 10 MB
// that a program drawing with Qt's software renderer would carry for its whole life.
//
// start() forks, and must run before any thread exists: the child builds its own
// QGuiApplication from the same arguments and environment, so it meets the same platform
// plugin (xcb, wayland ...) that the program will use, makes a context current, writes the
// name to a pipe and ends. Its standard error is silenced (the program reports the
// outcome), it is killed if this process ends first, and an alarm ends it if it hangs.
//
// answer() waits for the child at most the given time in all; a child that is still
// running then is killed. Every outcome that is not a name read in full says why.
class OpenGlProbe {
public:
    struct Answer {
        enum class Kind {
            // `text` is GL_RENDERER.
            Renderer,
            // No OpenGL context could be made current.
            NoOpenGl,
            // The probe did not answer: `text` says why.
            Failed,
        };
        Kind kind = Kind::Failed;
        std::string text;
    };

    // Forks the child. On failure to fork, answer() reports the failure.
    OpenGlProbe(int argc, char** argv, std::chrono::milliseconds limit);
    OpenGlProbe(const OpenGlProbe&) = delete;
    OpenGlProbe& operator=(const OpenGlProbe&) = delete;
    OpenGlProbe(OpenGlProbe&&) = delete;
    OpenGlProbe& operator=(OpenGlProbe&&) = delete;
    // Kills and reaps a child still running.
    ~OpenGlProbe();

    // The child's answer, waiting for it until the limit given at the start has passed
    // since then. Call once.
    Answer answer();

    // Time from the fork to the answer, most of it spent on another core while this
    // process started, and the part of it that answer() spent waiting.
    [[nodiscard]] std::chrono::milliseconds elapsed() const { return elapsed_; }
    [[nodiscard]] std::chrono::milliseconds waited() const { return waited_; }

private:
    std::string reap(bool kill);

    pid_t child_ = -1;
    int readEnd_ = -1;
    std::string forkFailure_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::milliseconds elapsed_{0};
    std::chrono::milliseconds waited_{0};
};

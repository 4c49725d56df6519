// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/linux/opengl_probe.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The child's answer on the pipe: "R" and the renderer's name, or "N" for no OpenGL.
constexpr char kRenderer = 'R';
constexpr char kNoOpenGl = 'N';

// What the child writes: GL_RENDERER of the default OpenGL context, or kNoOpenGl when
// none can be made current.
std::string probeInThisProcess(int argc, char** argv) {
    // Qt keeps a reference to argc, so it must outlive app; this by-value parameter does, being
    // destroyed after the locals.
    const QGuiApplication app(argc, argv);
    QOpenGLContext context;
    if (!context.create()) {
        return {kNoOpenGl};
    }
    QOffscreenSurface surface;
    // The surface takes the format the context really got, set before create(), since
    // makeCurrent() needs the two to be compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return {kNoOpenGl};
    }
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // A null name still sends "R" alone, which answer() reports as a renderer with an empty name,
    // not as missing OpenGL.
    return kRenderer + std::string(name == nullptr ? "" : name);
}

// A pipe may take fewer bytes than offered, so this goes on from where the last write stopped. Any
// error but an interruption ends it silently; the parent then finds a short or empty text.
void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t step = ::write(fd, text.data() + written, text.size() - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            return;
        }
        written += static_cast<std::size_t>(step);
    }
}

// Never returns, so the child cannot run on into the parent's code. alarm() counts whole seconds,
// hence the rounding up: 3000 ms gives 3, and 400 ms gives 1, where 0 would set no alarm at all.
[[noreturn]] void runChild(int writeEnd, int argc, char** argv, std::chrono::milliseconds limit) {
    // Ends with this process's parent, and on its own when it hangs past the limit.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::alarm(static_cast<unsigned>(std::chrono::ceil<std::chrono::seconds>(limit).count()));
    // The parent reports the outcome; the platform's warnings would only repeat its own.
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDERR_FILENO);
    }
    // The context and the application are destroyed before the first byte is written, so a driver
    // that crashes while closing down leaves no answer, only the signal that reap() reports.
    writeAll(writeEnd, probeInThisProcess(argc, argv));
    // No exit handlers, no destructors of what the parent set up before the fork.
    ::_exit(0);
}

std::string errnoText(const char* what) {
    return std::string(what) + " failed: " + std::strerror(errno);
}

} // namespace

// The deadline counts from here, not from answer(), so whatever the program does in between uses
// up part of the limit.
OpenGlProbe::OpenGlProbe(int argc, char** argv, std::chrono::milliseconds limit)
    : started_(Clock::now())
    , deadline_(started_ + limit) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        forkFailure_ = errnoText("creating the OpenGL probe's pipe");
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ends[0]);
        runChild(ends[1], argc, argv, limit);
    }
    ::close(ends[1]);
    if (child_ < 0) {
        forkFailure_ = errnoText("starting the OpenGL probe");
        ::close(ends[0]);
        return;
    }
    // This side's write end is closed by now, so read() meets end of file once the child is gone;
    // a copy left open here would keep answer() waiting until the deadline.
    readEnd_ = ends[0];
}

OpenGlProbe::~OpenGlProbe() {
    // answer() leaves child_ at -1, so this runs only when nobody asked for the answer.
    if (child_ > 0) {
        reap(true);
    }
    if (readEnd_ >= 0) {
        ::close(readEnd_);
    }
}

OpenGlProbe::Answer OpenGlProbe::answer() {
    if (child_ <= 0) {
        return {Answer::Kind::Failed, forkFailure_};
    }
    const Clock::time_point waitStart = Clock::now();
    std::string text;
    bool timedOut = false;
    std::array<char, 256> buffer{};
    for (;;) {
        // Worked out anew each round, so interruptions and partial reads do not extend the limit.
        // Rounding up turns a remaining 0.4 ms into 1, not into an early timeout.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd ready{readEnd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            timedOut = polled == 0;
            break;
        }
        const ssize_t got = ::read(readEnd_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file marks a complete answer, as the text has no terminator or length of its own.
        if (got <= 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    const Clock::time_point now = Clock::now();
    elapsed_ = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
    waited_ = std::chrono::duration_cast<std::chrono::milliseconds>(now - waitStart);
    // Reaped before the text is judged, so that no outcome leaves a zombie; only a timeout kills
    // the child.
    const std::string ending = reap(timedOut);
    if (timedOut) {
        return {Answer::Kind::Failed, "the OpenGL probe did not answer within " +
                                          std::to_string(elapsed_.count()) + " ms"};
    }
    // A bad ending outranks any text that arrived before it.
    if (!ending.empty()) {
        return {Answer::Kind::Failed, "the OpenGL probe " + ending};
    }
    if (text.empty()) {
        return {Answer::Kind::Failed, "the OpenGL probe gave no answer"};
    }
    if (text.front() == kNoOpenGl) {
        return {Answer::Kind::NoOpenGl, {}};
    }
    if (text.front() == kRenderer) {
        return {Answer::Kind::Renderer, text.substr(1)};
    }
    return {Answer::Kind::Failed, "the OpenGL probe gave an answer it should not"};
}

// Waits for the child, killing it first when asked. Empty when it exited with 0.
std::string OpenGlProbe::reap(bool kill) {
    if (kill) {
        ::kill(child_, SIGKILL);
    }
    int status = 0;
    pid_t waitedFor = 0;
    do {
        waitedFor = ::waitpid(child_, &status, 0);
    } while (waitedFor < 0 && errno == EINTR);
    // Once reaped, the process id may be given to another process, so the destructor must not
    // signal it.
    child_ = -1;
    if (waitedFor < 0) {
        return errnoText("waiting for the OpenGL probe");
    }
    if (WIFSIGNALED(status)) {
        // Worded to follow "the OpenGL probe " in answer(), as in "the OpenGL probe ended by
        // signal 11".
        return "ended by signal " + std::to_string(WTERMSIG(status));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return {};
}

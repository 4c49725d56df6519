// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The OpenGL probe's child process: an answer when the platform starts, a reason when it
// cannot or takes too long, and never a wait past the limit or a child left behind. No
// application object exists here, as in the program when the probe forks.
#include "app/desktop/linux/opengl_probe.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using std::chrono::milliseconds;
using Kind = OpenGlProbe::Answer::Kind;

struct ProbeCase {
    const char* name;
    std::vector<std::string> arguments;
    milliseconds limit;
    // Empty: an answer (a renderer, or no OpenGL); else the reason's beginning.
    const char* failure;
};

// Names the case in test listings, instead of its bytes.
void PrintTo(const ProbeCase& probeCase, std::ostream* out) {
    *out << probeCase.name;
}

class OpenGlProbeTest : public testing::TestWithParam<ProbeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OpenGlProbeTest,
    testing::Values(
        // Under the tests' offscreen platform: a renderer where it offers OpenGL, else none.
        ProbeCase{"Answers", {"probe"}, milliseconds(20000), ""},
        // A platform that does not exist ends the child as it would end the program.
        ProbeCase{"ChildThatAborts",
                  {"probe", "-platform", "no-such-platform"},
                  milliseconds(20000),
                  "the OpenGL probe ended by signal"},
        // No child starts Qt within a millisecond: it is killed, and the wait ends.
        ProbeCase{"ChildTooSlow", {"probe"}, milliseconds(1), "the OpenGL probe did not answer"}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_P(OpenGlProbeTest, AnswersOrSaysWhyWithinItsLimit) {
    std::vector<std::string> arguments = GetParam().arguments;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    OpenGlProbe::Answer answer;
    {
        OpenGlProbe probe(static_cast<int>(arguments.size()), argv.data(), GetParam().limit);
        answer = probe.answer();
    }
    const auto took = std::chrono::steady_clock::now() - started;

    if (*GetParam().failure == '\0') {
        EXPECT_NE(answer.kind, Kind::Failed) << answer.text;
    } else {
        EXPECT_EQ(answer.kind, Kind::Failed);
        EXPECT_EQ(answer.text.rfind(GetParam().failure, 0), 0U) << answer.text;
    }
    // The limit, and the time to kill and reap a child, at the most.
    EXPECT_LT(took, GetParam().limit + milliseconds(2000));
    // The child was reaped: no process of this test is left, running or ended.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace

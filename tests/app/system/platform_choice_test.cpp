// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/system/platform_choice.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <string_view>

namespace {

// Names are matched whole: "minimal" is listed here, but "minimalegl" must still be refused.
constexpr std::array<std::string_view, 5> kLinux{"xcb", "wayland", "wayland-egl", "offscreen",
                                                 "minimal"};

struct Request {
    const char* value;
    // The refused name the message must quote, or nullptr when accepted.
    const char* refused;
};
// GoogleTest finds this by the argument's type, so it must stay in the namespace of Request. It
// makes a failing case show its value.
void PrintTo(const Request& request, std::ostream* out) {
    *out << '"' << request.value << '"';
}

class PlatformChoice : public testing::TestWithParam<Request> {};

TEST_P(PlatformChoice, AllowsOnlyTheDesktopsDisplayServers) {
    const Problem problem = refusedPlatform(GetParam().value, kLinux);
    if (GetParam().refused == nullptr) {
        EXPECT_EQ(problem, std::nullopt);
        return;
    }
    ASSERT_TRUE(problem.has_value());
    // The quotes are part of the search, so a longer name that merely contains the refused one
    // doesn't pass.
    EXPECT_NE(problem->find(std::string("\"") + GetParam().refused + "\""), std::string::npos)
        << *problem;
    EXPECT_NE(problem->find("unset QT_QPA_PLATFORM"), std::string::npos) << *problem;
}

// Semicolons separate names and a colon starts options. One refused name is enough: "xcb;vnc"
// fails over vnc. Case is ignored, so "VNC:size=800x600" is reported as "vnc". Empty entries are
// skipped, and ";;" asks for nothing.
INSTANTIATE_TEST_SUITE_P(
    , PlatformChoice,
    testing::Values(Request{"", nullptr}, Request{"xcb", nullptr}, Request{"wayland;xcb", nullptr},
                    Request{"XCB", nullptr}, Request{"wayland:nofractional", nullptr},
                    Request{"offscreen", nullptr}, Request{";;", nullptr}, Request{"vnc", "vnc"},
                    Request{"vnc:port=5917", "vnc"}, Request{"VNC:size=800x600", "vnc"},
                    Request{"xcb;vnc", "vnc"}, Request{":vnc:port=1", "vnc"},
                    Request{"eglfs", "eglfs"}, Request{"linuxfb:fb=/dev/fb0", "linuxfb"},
                    Request{"wayland;;minimalegl", "minimalegl"}));

// Unlike platforms, there is no list of allowed names here.
TEST(GenericPlugins, AreRefusedUnlessNoneIsAskedFor) {
    EXPECT_EQ(refusedGenericPlugins(""), std::nullopt);
    EXPECT_TRUE(refusedGenericPlugins("tuiotouch").has_value());
    EXPECT_TRUE(refusedGenericPlugins("evdevkeyboard:/dev/input/event0").has_value());
}

} // namespace

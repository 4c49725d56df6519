// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/display_name.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

// Appends whole copies, so a character of several bytes is never cut in the input. A count of zero
// or less gives an empty string.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// `what` also becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, and no name twice. `stored` is a std::string so that it can hold a NUL in its
// middle.
struct NameCase {
    const char* what;
    std::string stored;
    QString shown;
};

void PrintTo(const NameCase& nameCase, std::ostream* out) {
    *out << nameCase.what;
}

class DisplayNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DisplayNameTest, ShowsOneLineOfVisibleText) {
    EXPECT_EQ(displayName(GetParam().stored), GetParam().shown);
}

// Comes on top of the 256 characters kept, so a shortened name is 257 code points long.
const QString kEllipsis = QStringLiteral("…");

// Line breaks and tabs turn into one space each, so "\r\n" gives two. Other controls vanish, but
// only they do: of "\x1B[31m" the printable "[31m" stays. The limit applies after removal, which
// is why 256 letters followed by two hidden characters get no ellipsis.
INSTANTIATE_TEST_SUITE_P(
    StoredNames, DisplayNameTest,
    testing::Values(
        NameCase{"Plain", "Mail", "Mail"},
        NameCase{"NonAsciiKept", "Bank ÄÖÜ 🔑 البنك", QStringLiteral("Bank ÄÖÜ 🔑 البنك")},
        NameCase{"Empty", "", ""},
        // U+202E would show "google.com" as "moc.elgoog".
        NameCase{"RightToLeftOverride", "\u202Egoogle.com", "google.com"},
        NameCase{"EveryEmbeddingOverrideAndIsolate",
                 "a\u202Ab\u202Bc\u202Cd\u202De\u202Ef\u2066g\u2067h\u2068i\u2069j", "abcdefghij"},
        NameCase{"LineBreaksAndTabsAreSpaces", "Bank\nmain\r\nold\tone\u2028x\u2029y\u0085z",
                 "Bank main  old one x y z"},
        NameCase{"NulAndOtherControlsRemoved", "Ba\0nk\x1B[31m\x7F\u0090"s, "Bank[31m"},
        NameCase{"BytesThatAreNotUtf8", "Bank\xFF\xC3", QStringLiteral("Bank\uFFFD\uFFFD")},
        NameCase{"At256NothingIsCut", std::string(256, 'a'), QString(256, u'a')},
        NameCase{"Past256TheRestIsElided", std::string(257, 'a'), QString(256, u'a') + kEllipsis},
        NameCase{"HiddenCharactersDoNotCount", std::string(256, 'a') + "\u202E\x01",
                 QString(256, u'a')},
        NameCase{"CountedInCodePointsNotBytes", repeated("é", 300),
                 QString(256, u'é') + kEllipsis}),
    [](const auto& tested) { return std::string(tested.param.what); });

TEST(DisplayName, CodePointsOutsideTheBasicPlaneCountOnceAndAreNeverSplit) {
    const QString shown = displayName(repeated("🔑", 300));
    // Each key symbol takes two UTF-16 units, so size() would give 513; toUcs4() counts code
    // points.
    EXPECT_EQ(shown.toUcs4().size(), 256 + 1);
    EXPECT_TRUE(shown.endsWith(kEllipsis));
    // A symbol cut within its four UTF-8 bytes would decode to U+FFFD.
    EXPECT_FALSE(shown.contains(QChar(QChar::ReplacementCharacter)));
}

TEST(DisplayName, AFiftyMegabyteNameGivesItsStart) {
    // 50 times 2^20 bytes, and the result is the same as for 257 letters.
    const std::string huge(50U << 20U, 'x');
    EXPECT_EQ(displayName(huge), QString(256, u'x') + kEllipsis);
}

} // namespace

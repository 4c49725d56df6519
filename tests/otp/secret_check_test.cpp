// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/secret_check.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using otp::SecretProblem;

// Runs otp::checkSecret over a table of typed secrets, one test per row, and compares the problem
// it reports with the one the row expects. The rows also pin down which problem wins when several
// apply: a wrong character outranks both shortness and emptiness, and a secret made of separators
// alone is Empty, not TooShort.
struct SecretCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    std::string_view what;
    std::string_view secret;
    SecretProblem expected;
};

// Printed by the test's name, not by its bytes.
void PrintTo(const SecretCase& secretCase, std::ostream* out) {
    *out << secretCase.what;
}

class SecretCheckTest : public testing::TestWithParam<SecretCase> {};

// The generator's decoder passes over characters outside the alphabet, so a mistyped 0 would give
// codes from another key without an error.
TEST_P(SecretCheckTest, FlagsWhatTheGeneratorWouldSilentlySkip) {
    EXPECT_EQ(otp::checkSecret(GetParam().secret), GetParam().expected);
}

// Sixteen alphabet characters pass and fifteen do not, counted without separators:
// "JBSW-Y3DP-EHPK-3PX=" is 19 bytes long but holds only 15. A newline at the end is accepted, a
// tab between letters is not.
INSTANTIATE_TEST_SUITE_P(
    TypedSecrets, SecretCheckTest,
    testing::Values(SecretCase{"Plain", "JBFHX9CSUMMI2IFV", SecretProblem::None},
                    SecretCase{"LowerCase", "jbakq3syrdoz7pza", SecretProblem::None},
                    SecretCase{"GroupsWithSpaces", "jbsw y3dp ehpk 3pxp", SecretProblem::None},
                    SecretCase{"GroupsWithHyphens", "JBSW-Y3DP-EHPK-3PXP", SecretProblem::None},
                    SecretCase{"Padded", "JBFHX9CSUMMI2IFVJBSWY3DP====", SecretProblem::None},
                    SecretCase{"SpaceAtBothEnds", "  JBFHX9CSUMMI2IFV\n", SecretProblem::None},
                    SecretCase{"ZeroForLetterO", "JBQTW2PLTVFD7EG4", SecretProblem::NotBase32},
                    SecretCase{"OneForLetterI", "JBRUF4RFHVWA9RB8", SecretProblem::NotBase32},
                    SecretCase{"EightForLetterB", "8BBCZ9OOKFBX6SKU", SecretProblem::NotBase32},
                    SecretCase{"Nine", "JBKYB3RBGJKZ9IJ4", SecretProblem::NotBase32},
                    SecretCase{"TabInside", "JBSWY3DP\tEHPK3PXP", SecretProblem::NotBase32},
                    SecretCase{"OtherPunctuation", "JBSWY3DP.EHPK3PXP", SecretProblem::NotBase32},
                    SecretCase{"NonAscii", "JBSWY3DPEHPK3PX\xC3\x96", SecretProblem::NotBase32},
                    SecretCase{"ShortAndWrongSaysWrong", "AB0", SecretProblem::NotBase32},
                    SecretCase{"FifteenCharacters", "JBSWY3DPEHPK3PX", SecretProblem::TooShort},
                    SecretCase{"SeparatorsDoNotCount",
                               "JBSW-Y3DP-EHPK-3PX=", SecretProblem::TooShort},
                    SecretCase{"OneCharacter", "J", SecretProblem::TooShort},
                    SecretCase{"Empty", "", SecretProblem::Empty},
                    SecretCase{"OnlySpaces", "   ", SecretProblem::Empty},
                    SecretCase{"OnlySeparators", " -- = ", SecretProblem::Empty},
                    SecretCase{"WrongOutranksEmpty", " 0 ", SecretProblem::NotBase32}),
    [](const auto& tested) { return std::string(tested.param.what); });

} // namespace

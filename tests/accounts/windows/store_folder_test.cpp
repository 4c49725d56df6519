// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// How the store's folder is named from the program's names, and made.
#include "accounts/secure_store.h"
#include "accounts/windows/store_folder.h"
#include "tests/lib/windows/file_bytes.h"
#include "tests/lib/windows/temporary_folder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using windows_store::folderName;
using windows_store::ProgramNames;
using windows_store::storeFolder;

// One call of folderName: the name given and the name it must return. The first field serves as
// the suffix of the test's name.
struct NameCase {
    std::string name;
    std::wstring given;
    std::wstring expected;
};

// Prints the case's name alone, as the wide strings do not go into a narrow stream as text.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no set-up of its own, since folderName is tested as a plain function from one string to
// another.
class FolderNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FolderNameTest, MakesTheExpectedName) {
    EXPECT_EQ(folderName(GetParam().given), GetParam().expected);
}

// The longest name that is kept whole. The length cases build on it to go past the limit by a
// known amount.
const std::wstring k255(255, L'a');

// Each refused character turns into one underscore, and runs are not merged: the nine in
// "all_of_them" give nine underscores. Letters outside ASCII and leading dots or spaces stay as
// they are.
INSTANTIATE_TEST_SUITE_P(
    Characters, FolderNameTest,
    testing::Values(NameCase{"plain", L"QORU Authenticator", L"QORU Authenticator"},
                    NameCase{"less_than", L"a<b", L"a_b"}, NameCase{"greater_than", L"a>b", L"a_b"},
                    NameCase{"colon", L"a:b", L"a_b"}, NameCase{"double_quote", L"a\"b", L"a_b"},
                    NameCase{"slash", L"a/b", L"a_b"}, NameCase{"backslash", L"a\\b", L"a_b"},
                    NameCase{"vertical_bar", L"a|b", L"a_b"},
                    NameCase{"question_mark", L"a?b", L"a_b"}, NameCase{"asterisk", L"a*b", L"a_b"},
                    NameCase{"all_of_them", L"<>:\"/\\|?*", L"_________"},
                    // Windows refuses these in names as well.
                    NameCase{"control_character", L"a\x01z\x1F", L"a_z_"},
                    NameCase{"non_ascii_kept", L"Z\u00FCrich \u65E5\u672C",
                             L"Z\u00FCrich \u65E5\u672C"},
                    NameCase{"leading_space_and_dots_kept", L" ..a.b", L" ..a.b"}),
    [](const auto& param) { return param.param.name; });

// Trimming has to come before replacing. Otherwise the tab and line ends after "Product" would
// turn into underscores and stay. In "Product.?" the question mark is last, so the dot before it
// is not trailing and the result is "Product._". A name of dots and spaces alone becomes empty,
// which the caller must handle.
INSTANTIATE_TEST_SUITE_P(
    TrailingSpaceAndDots, FolderNameTest,
    testing::Values(NameCase{"dots", L"Product...", L"Product"},
                    NameCase{"spaces", L"Product   ", L"Product"},
                    NameCase{"mixed", L"Product. . .", L"Product"},
                    NameCase{"tab_and_newline", L"Product\t\r\n", L"Product"},
                    NameCase{"no_break_and_ideographic_space", L"Product\u00A0\u3000", L"Product"},
                    NameCase{"only_dots_and_spaces", L". . .", L""},
                    NameCase{"before_a_replaced_character", L"Product.?", L"Product._"}),
    [](const auto& param) { return param.param.name; });

// The limit counts UTF-16 units and applies after trimming: 255 + 3 letters + 3 dots are trimmed
// to 258 and then cut to 255. The cut can expose a new ending, so that is trimmed again: 254
// letters and ".bbb" are cut to 255 units ending in a dot, which leaves 254. A pair that would be
// split is dropped whole, again leaving 254.
INSTANTIATE_TEST_SUITE_P(
    Length, FolderNameTest,
    testing::Values(NameCase{"255_kept", k255, k255}, NameCase{"256_cut", k255 + L"b", k255},
                    NameCase{"cut_after_trimming", k255 + L"bbb...", k255},
                    // A dot or space at the cut would be dropped by Windows.
                    NameCase{"cut_exposes_a_dot", std::wstring(254, L'a') + L".bbb",
                             std::wstring(254, L'a')},
                    // U+1F511 takes two UTF-16 units, the first one at the cut.
                    NameCase{"cut_keeps_surrogate_pairs_whole",
                             std::wstring(254, L'a') + L"\U0001F511", std::wstring(254, L'a')}),
    [](const auto& param) { return param.param.name; });

// The names a program may have, either of which can be absent, and the path they must lead to.
struct FolderCase {
    std::string name;
    ProgramNames names;
    std::wstring expected; // under the roaming folder
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases differ in the names alone. The roaming folder and the substitute product name are the
// same for all of them.
class StoreFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(StoreFolderTest, IsUnderTheRoamingFolder) {
    const std::filesystem::path roaming = L"C:\\Users\\u\\AppData\\Roaming";
    // Compares the native text, because comparing paths element by element would hide a difference
    // in separators. The last argument is the name used when there is no usable product name.
    EXPECT_EQ(storeFolder(roaming, GetParam().names, L"qoru-authenticator").native(),
              (roaming / GetParam().expected).native());
}

// The two names are treated differently when absent, empty or empty once cleaned. The company's
// level is left out, while the product's is filled by "qoru-authenticator", so the result is never
// the bare roaming folder. Cleaning works on each name by itself: the slash in "Auth/enticator"
// becomes an underscore and makes no extra level.
INSTANTIATE_TEST_SUITE_P(
    Names, StoreFolderTest,
    testing::Values(
        FolderCase{
            "company_and_product", {L"QORU", L"QORU Authenticator"}, L"QORU\\QORU Authenticator"},
        FolderCase{
            "both_cleaned", {L"QORU: Labs.", L"Auth/enticator  "}, L"QORU_ Labs\\Auth_enticator"},
        FolderCase{"no_company", {std::nullopt, L"QORU Authenticator"}, L"QORU Authenticator"},
        FolderCase{"empty_company", {L"", L"QORU Authenticator"}, L"QORU Authenticator"},
        FolderCase{
            "company_empty_once_cleaned", {L" . ", L"QORU Authenticator"}, L"QORU Authenticator"},
        FolderCase{"no_product", {L"QORU", std::nullopt}, L"QORU\\qoru-authenticator"},
        FolderCase{"empty_product", {L"QORU", L""}, L"QORU\\qoru-authenticator"},
        FolderCase{"product_empty_once_cleaned", {L"QORU", L"..."}, L"QORU\\qoru-authenticator"},
        FolderCase{"no_names", {std::nullopt, std::nullopt}, L"qoru-authenticator"}),
    [](const auto& param) { return param.param.name; });

// Neither level exists at first, so the parent has to be made too. The second call must not throw,
// as the folder will be there at later starts.
TEST(CreateStoreFolder, MakesTheFolderWithItsParents) {
    const TemporaryFolder temporary;
    const auto folder = temporary.path() / L"QORU" / L"QORU Authenticator";
    windows_store::createStoreFolder(folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // A second call finds it there.
    windows_store::createStoreFolder(folder);
}

TEST(CreateStoreFolder, LeavesOutAFolderWhosePathIsTooLong) {
    const TemporaryFolder temporary;
    auto folder = temporary.path() / L"QORU";
    // The 1 stands for the separator that /= puts in. With 60 units so far, the last part gets the
    // limit less 61, which brings the whole path to the limit exactly.
    folder /=
        std::wstring(windows_store::kMaxCreatableFolderLength - folder.native().size() - 1, L'p');
    ASSERT_EQ(folder.native().size(), windows_store::kMaxCreatableFolderLength);

    windows_store::createStoreFolder(folder);
    // A path of exactly this length already counts as too long. The call returns without an error,
    // and not even the parent is made.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path()));
}

TEST(CreateStoreFolder, FailsWhenAFileIsInTheWay) {
    const TemporaryFolder temporary;
    // A regular file takes the place of the parent folder, so "Product" cannot be made below it.
    // Unlike a path that is too long, this must be reported.
    writeBytes(temporary.path() / L"QORU", std::vector<std::uint8_t>{1});
    EXPECT_THROW(windows_store::createStoreFolder(temporary.path() / L"QORU" / L"Product"),
                 SecureStoreError);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The store's folder as real programs find it from their own version
// resources. Each probe program prints the folder it found and made; this
// program's own resource names "QORU Tests\Program folder test".
#include "accounts/secure_store.h"
#include "accounts/windows/store_folder.h"
#include "accounts/windows/text.h"
#include "tests/lib/windows/run_program.h"

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <memory>
#include <ranges>
#include <shlobj.h>
#include <vector>

namespace {

std::filesystem::path roamingFolder() {
    PWSTR raw = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw))) {
        CoTaskMemFree(raw);
        throw std::runtime_error("no roaming folder");
    }
    std::filesystem::path path(raw);
    CoTaskMemFree(raw);
    return path;
}

std::filesystem::path thisProgramsFolder() {
    std::wstring path(MAX_PATH * 4, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path();
}

// Removes the levels of a folder under the roaming folder that did not exist
// when it was made, if they are empty then: a real user's folders are never
// touched.
class NewFoldersCleanup {
public:
    explicit NewFoldersCleanup(const std::filesystem::path& relative) {
        auto level = roamingFolder();
        for (const auto& part : relative) {
            level /= part;
            if (!std::filesystem::exists(level)) {
                created_.push_back(level);
            }
        }
    }
    NewFoldersCleanup(const NewFoldersCleanup&) = delete;
    NewFoldersCleanup& operator=(const NewFoldersCleanup&) = delete;
    NewFoldersCleanup(NewFoldersCleanup&&) = delete;
    NewFoldersCleanup& operator=(NewFoldersCleanup&&) = delete;
    ~NewFoldersCleanup() {
        for (const auto& level : std::ranges::reverse_view(created_)) {
            RemoveDirectoryW(level.c_str());
        }
    }

private:
    std::vector<std::filesystem::path> created_;
};

struct ProbeCase {
    std::string probe;     // runs qoru_probe_<probe>.exe
    std::wstring expected; // the folder under the roaming folder
};

void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.probe;
}

class ProgramFolderTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProgramFolderTest, ProbeFindsAndMakesTheExpectedFolder) {
    const auto& c = GetParam();
    const auto expected = roamingFolder() / c.expected;
    const NewFoldersCleanup cleanup(c.expected);

    const auto run = runProgram(thisProgramsFolder() / ("qoru_probe_" + c.probe + ".exe"));

    ASSERT_EQ(run.exitCode, 0U);
    EXPECT_EQ(run.output, windows_store::utf8(expected));
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

INSTANTIATE_TEST_SUITE_P(
    VersionResources, ProgramFolderTest,
    testing::Values(
        ProbeCase{"code_page_1252", L"QORU Probe_ 1252\\Code page _1252_"},
        ProbeCase{"code_page_1200", L"QORU Probe 1200\\Code page 1200"},
        ProbeCase{"both_code_pages", L"QORU Probe Both\\From 1252"},
        ProbeCase{"split_code_pages", L"QORU Probe Split\\Product from 1200"},
        ProbeCase{"no_company", L"QORU Probe No Company"},
        ProbeCase{"empty_product", L"QORU Probe Empty Product\\qoru_probe_empty_product"},
        ProbeCase{"other_language", L"qoru_probe_other_language"},
        ProbeCase{"no_version", L"qoru_probe_no_version"},
        ProbeCase{"non_ascii", L"QORU Pr\u00F8be \u2713\\Z\u00FCrich \u65E5\u672C \U0001F511"},
        // The program's own resources, from app/windows/resources.
        ProbeCase{"app_resources", L"QORU\\QORU Authenticator"}),
    [](const auto& param) { return param.param.probe; });

TEST(MakeSecureStore, KeepsItsFileInTheProgramsFolder) {
    const std::filesystem::path relative = L"QORU Tests\\Program folder test";
    const NewFoldersCleanup cleanup(relative);
    const auto file = roamingFolder() / relative / windows_store::kStoreFileName;

    makeSecureStore()->writeValue("totp_accounts", "[]");
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(makeSecureStore()->readValue("totp_accounts"), "[]");

    std::filesystem::remove(file);
}

} // namespace

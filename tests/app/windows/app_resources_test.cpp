// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The program's Windows resources as built into an executable: a GUI program
// with the icon and the per-monitor DPI manifest. (Its names are checked by
// program_folder_test, through the folder they make.)
#include "otp/windows/windows_api.h"
#include "tests/lib/windows/file_bytes.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::filesystem::path probe() {
    std::wstring path(MAX_PATH * 4, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path() / L"qoru_probe_app_resources.exe";
}

class AppResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryExW(probe().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    std::string resource(LPCWSTR type, WORD id) const {
        return resource(type, MAKEINTRESOURCEW(id));
    }
    std::string resource(LPCWSTR type, LPCWSTR name) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (found == nullptr) {
            return {};
        }
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
        return {data, SizeofResource(module_, found)};
    }

    HMODULE module() const { return module_; }

private:
    HMODULE module_ = nullptr;
};

TEST_F(AppResourcesTest, ManifestDeclaresPerMonitorDpiAwareness) {
    const auto manifest = resource(MAKEINTRESOURCEW(24), 1); // RT_MANIFEST, for processes
    EXPECT_NE(manifest.find("<dpiAwareness"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos) << manifest;
}

// Under the name Qt's Windows plugin loads for its window classes: with any other, windows
// show Windows' generic icon.
TEST_F(AppResourcesTest, IconHoldsEverySizeUnderTheNameQtLoads) {
    const auto group = resource(MAKEINTRESOURCEW(14), L"IDI_ICON1"); // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6U);
    std::uint16_t count = 0;
    std::memcpy(&count, group.data() + 4, sizeof count); // GRPICONDIR.idCount
    EXPECT_EQ(count, 8U);
}

// As Qt's plugin loads it (qwindowscontext.cpp), large and small.
TEST_F(AppResourcesTest, QtsWindowsPluginLoadsTheIcon) {
    for (const int size : {0, GetSystemMetrics(SM_CXSMICON)}) {
        HANDLE icon = LoadImageW(module(), L"IDI_ICON1", IMAGE_ICON, size, size,
                                 size == 0 ? LR_DEFAULTSIZE : 0);
        EXPECT_NE(icon, nullptr) << size;
        if (icon != nullptr) {
            DestroyIcon(static_cast<HICON>(icon));
        }
    }
}

TEST(AppExecutable, IsAGuiProgram) {
    const auto bytes = readBytes(probe());
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos{};
    std::memcpy(&dos, bytes.data(), sizeof dos);
    const auto ntOffset = static_cast<std::size_t>(dos.e_lfanew);
    ASSERT_LE(ntOffset + sizeof(IMAGE_NT_HEADERS64), bytes.size());
    IMAGE_NT_HEADERS64 nt{};
    std::memcpy(&nt, bytes.data() + ntOffset, sizeof nt);
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/windows/windows_api.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

// A new, empty folder under the user's temporary folder, removed with all its
// content when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder()
        : path_(std::filesystem::temp_directory_path() / uniqueName()) {
        std::filesystem::create_directories(path_);
    }
    // Neither copied nor moved, so exactly one destructor removes the folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    TemporaryFolder(TemporaryFolder&&) = delete;
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;
    ~TemporaryFolder() {
        // With an error code remove_all does not throw on a file system error, which would end the
        // program here.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    static std::wstring uniqueName() {
        static std::atomic<unsigned> counter{0};
        return L"qoru-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter);
    }

    std::filesystem::path path_;
};

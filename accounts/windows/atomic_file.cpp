// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/windows/atomic_file.h"

#include "accounts/secure_store.h"
#include "accounts/windows/text.h"
#include "otp/windows/windows_api.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace windows_store {

namespace {

[[noreturn]] void throwFileError(const std::string& what, const std::filesystem::path& file,
                                 DWORD error) {
    const std::string detail = what + " " + utf8(file) + ": " + systemErrorText(error);
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        // Another program holds the file open (a backup, an antivirus, an editor): it
        // passes once that program lets go.
        throw SecureStoreError(SecureStoreError::Kind::Busy, detail);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: {
        // The folder's or the file's permissions, or a read-only medium: the user must
        // change them, and is told where.
        const bool reading = what.starts_with("cannot open") || what.starts_with("cannot read");
        throw SecureStoreError(SecureStoreError::Kind::Refused,
                               "the folder " + utf8(file.parent_path()) +
                                   (reading ? " refuses reading (" : " refuses writing (") +
                                   detail + ")");
    }
    default:
        throw SecureStoreError(SecureStoreError::Kind::Other, detail);
    }
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle)
        : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&&) = delete;
    FileHandle& operator=(FileHandle&&) = delete;
    ~FileHandle() { close(); }

    [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE get() const { return handle_; }
    bool close() {
        const bool closed = !valid() || CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// One chunk per ReadFile or WriteFile call, whose sizes are 32-bit.
constexpr std::size_t kChunk = std::size_t{1} << 30U;

constexpr std::wstring_view kTemporarySuffix = L".tmp";

// A name in the file's folder that no other writer, in this process or
// another, picks at the same time: file.<process id>-<n>.tmp.
std::filesystem::path temporaryNameFor(const std::filesystem::path& file) {
    static std::atomic<unsigned long> counter{0};
    auto name = file;
    name += L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
            std::wstring(kTemporarySuffix);
    return name;
}

// The process id in a name temporaryNameFor gave for the file, or nothing when the name
// is not one it gives.
std::optional<DWORD> temporaryNameOwner(std::wstring_view name, std::wstring_view fileName) {
    if (name.size() <= fileName.size() + 1 || !name.starts_with(fileName) ||
        name[fileName.size()] != L'.' || !name.ends_with(kTemporarySuffix)) {
        return std::nullopt;
    }
    name = name.substr(fileName.size() + 1,
                       name.size() - fileName.size() - 1 - kTemporarySuffix.size());
    const auto dash = name.find(L'-');
    const auto isNumber = [](std::wstring_view digits) {
        return !digits.empty() && digits.size() <= 10 &&
               std::all_of(digits.begin(), digits.end(),
                           [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    };
    if (dash == std::wstring_view::npos || !isNumber(name.substr(0, dash)) ||
        !isNumber(name.substr(dash + 1))) {
        return std::nullopt;
    }
    const unsigned long long id = std::stoull(std::wstring(name.substr(0, dash)));
    if (id > MAXDWORD) {
        return std::nullopt;
    }
    return static_cast<DWORD>(id);
}

// Whether another process with the id runs now. A process this user may not ask about
// counts as running.
bool anotherProcessRuns(DWORD id) {
    if (id == GetCurrentProcessId()) {
        return false;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD exitCode = 0;
    const bool runs = GetExitCodeProcess(process, &exitCode) == 0 || exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// "20261216T113000Z": the time now, in UTC.
std::wstring utcTimeName() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    const auto digits = [](WORD value, std::size_t width) {
        std::wstring text = std::to_wstring(value);
        return std::wstring(width - std::min(width, text.size()), L'0') + text;
    };
    return digits(now.wYear, 4) + digits(now.wMonth, 2) + digits(now.wDay, 2) + L"T" +
           digits(now.wHour, 2) + digits(now.wMinute, 2) + digits(now.wSecond, 2) + L"Z";
}

void writeAll(const FileHandle& handle, std::span<const std::uint8_t> content,
              const std::filesystem::path& file) {
    while (!content.empty()) {
        const auto chunk = static_cast<DWORD>(std::min(content.size(), kChunk));
        DWORD written = 0;
        if (WriteFile(handle.get(), content.data(), chunk, &written, nullptr) == 0) {
            throwFileError("cannot write", file, GetLastError());
        }
        content = content.subspan(written);
    }
}

} // namespace

std::optional<std::vector<std::uint8_t>> readFileIfPresent(const std::filesystem::path& file,
                                                           std::uintmax_t maxSize) {
    // Readers let a writer move a new file over this one meanwhile.
    const FileHandle handle(CreateFileW(file.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return std::nullopt;
        }
        throwFileError("cannot open", file, error);
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(handle.get(), &size) == 0) {
        throwFileError("cannot read the size of", file, GetLastError());
    }
    if (static_cast<std::uintmax_t>(size.QuadPart) > maxSize) {
        throw UnreadableStore(utf8(file) + " is too large: " + std::to_string(size.QuadPart) +
                              " bytes, more than the limit of " + std::to_string(maxSize));
    }
    std::vector<std::uint8_t> content(static_cast<std::size_t>(size.QuadPart));
    std::size_t filled = 0;
    while (filled < content.size()) {
        const auto chunk = static_cast<DWORD>(std::min(content.size() - filled, kChunk));
        DWORD read = 0;
        if (ReadFile(handle.get(), content.data() + filled, chunk, &read, nullptr) == 0) {
            throwFileError("cannot read", file, GetLastError());
        }
        if (read == 0) {
            break; // the file shrank while it was read
        }
        filled += read;
    }
    content.resize(filled);
    return content;
}

void replaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> content) {
    const auto temporary = temporaryNameFor(file);
    FileHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        throwFileError("cannot create", temporary, GetLastError());
    }
    try {
        writeAll(handle, content, temporary);
        if (FlushFileBuffers(handle.get()) == 0) {
            throwFileError("cannot flush", temporary, GetLastError());
        }
        if (!handle.close()) {
            throwFileError("cannot close", temporary, GetLastError());
        }
        // Not ReplaceFileW: it misbehaves under Wine, where the tests run.
        if (MoveFileExW(temporary.c_str(), file.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            throwFileError("cannot replace", file, GetLastError());
        }
    } catch (...) {
        handle.close();
        DeleteFileW(temporary.c_str());
        throw;
    }
}

void removeLeftoverTemporaries(const std::filesystem::path& file) {
    const std::wstring fileName = file.filename().native();
    // A folder that cannot be listed is left as it is: the write goes on, and reports
    // what is wrong with the folder if anything is.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(file.parent_path(), error), end;
         !error && entry != end; entry.increment(error)) {
        const auto& path = entry->path();
        const auto owner = temporaryNameOwner(path.filename().native(), fileName);
        if (owner && !anotherProcessRuns(*owner)) {
            DeleteFileW(path.c_str());
        }
    }
}

std::filesystem::path moveAside(const std::filesystem::path& file, std::wstring_view tag) {
    auto base = file;
    base += L"." + std::wstring(tag) + L"-" + utcTimeName();
    // More than a few files kept aside in one second is not a case to serve.
    constexpr int kMaxTries = 100;
    for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
        auto aside = base;
        if (attempt > 1) {
            aside += L"-" + std::to_wstring(attempt);
        }
        if (MoveFileExW(file.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
            return aside;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
            throwFileError("cannot move aside", file, error);
        }
    }
    throw SecureStoreError(SecureStoreError::Kind::Other,
                           "cannot move aside " + utf8(file) + ": every name is taken");
}

} // namespace windows_store

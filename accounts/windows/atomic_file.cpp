#include "accounts/windows/atomic_file.h"

#include "accounts/secure_store.h"
#include "accounts/windows/text.h"
#include "otp/windows_api.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace windows_store {

namespace {

[[noreturn]] void throwFileError(const std::string& what, const std::filesystem::path& file,
                                 DWORD error) {
    // A file held open by another program, or refused by its permissions.
    const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                         error == ERROR_LOCK_VIOLATION;
    throw SecureStoreError(refused ? SecureStoreError::Kind::Locked : SecureStoreError::Kind::Other,
                           what + " " + utf8(file) + ": " + systemErrorText(error));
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

// A name in the file's folder that no other writer, in this process or
// another, picks at the same time.
std::filesystem::path temporaryNameFor(const std::filesystem::path& file) {
    static std::atomic<unsigned long> counter{0};
    auto name = file;
    name +=
        L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
    return name;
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

std::optional<std::vector<std::uint8_t>> readFileIfPresent(const std::filesystem::path& file) {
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

} // namespace windows_store

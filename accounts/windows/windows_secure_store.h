#pragma once

#include "accounts/secure_store.h"

#include <filesystem>
#include <optional>

// The store on Windows: one file, secure_store.dat, whose whole content is
// the current user's DPAPI encryption of a JSON object mapping every key to
// its string value. It lives in the folder that programStoreFolder() finds
// from the running program's version resource.
class WindowsSecureStore final : public SecureStore {
public:
    // The running program's store, in the folder its version resource names.
    WindowsSecureStore() = default;
    // A store in the given folder, made when missing.
    explicit WindowsSecureStore(std::filesystem::path folder);

    // Throws SecureStoreError when the file exists but cannot be read, cannot
    // be decrypted, or does not hold a JSON object.
    std::optional<otp::SecureString> readValue(const std::string& key) override;
    // Reads the whole map, sets the key and writes the map back atomically.
    // Fails, leaving the file as it was, in every case where readValue fails.
    // Calls from several threads, through one store or several, are safe.
    void writeValue(const std::string& key, std::string_view value) override;

    // Where the file is; makes the folder when missing.
    [[nodiscard]] std::filesystem::path filePath() const;

private:
    std::optional<std::filesystem::path> folder_;
};

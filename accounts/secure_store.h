#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// A failure of the secure store. The message never holds a stored value.
class SecureStoreError : public std::runtime_error {
public:
    enum class Kind {
        NoService, // no secure store is running
        Locked,    // the store is locked, or access was refused
        Other,
    };

    SecureStoreError(Kind kind, const std::string& message)
        : std::runtime_error(message)
        , kind_(kind) {}

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// The user's per-user, encrypted key-value store of texts. Calls block; run
// them off the UI thread.
class SecureStore {
public:
    SecureStore() = default;
    SecureStore(const SecureStore&) = delete;
    SecureStore& operator=(const SecureStore&) = delete;
    SecureStore(SecureStore&&) = delete;
    SecureStore& operator=(SecureStore&&) = delete;
    virtual ~SecureStore() = default;

    // The value last written under the key, or nothing if none ever was.
    virtual std::optional<std::string> readValue(const std::string& key) = 0;
    // Stores the value durably; other keys are left as they are. The Secret
    // Service store takes UTF-8 text without NUL characters (any encoded
    // account list is such text) and refuses other values.
    virtual void writeValue(const std::string& key, const std::string& value) = 0;
};

// The platform's store: the Secret Service on Linux, the data-protection file on Windows.
std::unique_ptr<SecureStore> makeSecureStore();

#include "accounts/windows/windows_secure_store.h"

#include "accounts/secure_json.h"
#include "accounts/windows/atomic_file.h"
#include "accounts/windows/protected_data.h"
#include "accounts/windows/store_folder.h"
#include "otp/windows_api.h"

#include <map>
#include <mutex>

namespace {

using StoreMap = std::map<std::string, otp::SecureString, std::less<>>;

// One lock for every store of the process, so that read-modify-write cycles
// on one file never interleave, whichever store object runs them.
std::mutex& storeMutex() {
    static std::mutex mutex;
    return mutex;
}

[[noreturn]] void throwStoreError(const std::string& message) {
    throw SecureStoreError(SecureStoreError::Kind::Other, message);
}

// The decrypted text and the map read from it stay in wiped memory. Messages name the
// fault only, never the text.
StoreMap parseStoreMap(std::string_view text) {
    secure_json::Value json;
    try {
        json = secure_json::parse(text);
    } catch (const secure_json::SyntaxError&) {
        throwStoreError("the store file does not hold JSON");
    }
    if (json.type != secure_json::Value::Type::Object) {
        throwStoreError("the store file does not hold a JSON object");
    }
    StoreMap map;
    for (auto& member : json.members) {
        if (member.value.type == secure_json::Value::Type::String) {
            // A repeated key keeps its last value, as JSON readers commonly do.
            map.insert_or_assign(std::string(member.name.view()), std::move(member.value.string));
        }
    }
    return map;
}

// Compact JSON, keys in sorted order.
otp::SecureString serialiseStoreMap(const StoreMap& map) {
    otp::SecureString text;
    text += '{';
    for (const auto& [key, value] : map) {
        if (text.size() > 1) {
            text += ',';
        }
        if (!secure_json::appendString(text, key)) {
            throwStoreError("a key to store is not valid UTF-8");
        }
        text += ':';
        if (!secure_json::appendString(text, value)) {
            throwStoreError("a value to store is not valid UTF-8");
        }
    }
    text += '}';
    return text;
}

StoreMap readStoreMap(const std::filesystem::path& file) {
    const auto content = windows_store::readFileIfPresent(file);
    if (!content) {
        return {};
    }
    return parseStoreMap(windows_store::unprotectForUser(*content));
}

} // namespace

WindowsSecureStore::WindowsSecureStore(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

std::filesystem::path WindowsSecureStore::filePath() const {
    if (folder_) {
        windows_store::createStoreFolder(*folder_);
        return *folder_ / windows_store::kStoreFileName;
    }
    return windows_store::programStoreFolder() / windows_store::kStoreFileName;
}

std::optional<otp::SecureString> WindowsSecureStore::readValue(const std::string& key) {
    const std::lock_guard lock(storeMutex());
    const auto map = readStoreMap(filePath());
    if (const auto found = map.find(key); found != map.end()) {
        return found->second;
    }
    return std::nullopt;
}

void WindowsSecureStore::writeValue(const std::string& key, std::string_view value) {
    const std::lock_guard lock(storeMutex());
    const auto file = filePath();
    auto map = readStoreMap(file);
    map.insert_or_assign(key, otp::SecureString(value));
    windows_store::replaceFile(file, windows_store::protectForUser(serialiseStoreMap(map)));
}

std::unique_ptr<SecureStore> makeSecureStore() {
    return std::make_unique<WindowsSecureStore>();
}

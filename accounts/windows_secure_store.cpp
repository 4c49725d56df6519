/*
 * Stores string values under keys as one JSON object in a single file that is encrypted as a
 * whole. A read decrypts and parses the entire file into a map and looks up one key; a write does
 * the same, sets one entry, then serialises, encrypts and replaces the whole file. Both hold one
 * process-wide mutex throughout, and nothing is cached between calls.
 */
#include "accounts/windows_secure_store.h"

#include "accounts/windows_api.h"
#include "accounts/windows_atomic_file.h"
#include "accounts/windows_protected_data.h"
#include "accounts/windows_store_folder.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace {

using StoreMap = std::map<std::string, std::string, std::less<>>;

// Wipes a plain-text copy of the store when it goes out of scope.
class PlainText {
public:
    explicit PlainText(std::string text)
        : text_(std::move(text)) {}
    // Neither copied nor moved, so one object holds and wipes one buffer.
    PlainText(const PlainText&) = delete;
    PlainText& operator=(const PlainText&) = delete;
    PlainText(PlainText&&) = delete;
    PlainText& operator=(PlainText&&) = delete;
    // A plain memset just before the string is freed could be optimised away; SecureZeroMemory is
    // not.
    ~PlainText() { SecureZeroMemory(text_.data(), text_.size()); }

    [[nodiscard]] const std::string& get() const { return text_; }

private:
    std::string text_;
};

// One lock for every store of the process, so that read-modify-write cycles
// on one file never interleave, whichever store object runs them.
std::mutex& storeMutex() {
    // Not recursive: helpers that run with it held, such as readStoreMap, must not lock it again.
    static std::mutex mutex;
    return mutex;
}

[[noreturn]] void throwStoreError(const std::string& message) {
    throw SecureStoreError(SecureStoreError::Kind::Other, message);
}

// Messages name the fault only: the parser's own would quote the decrypted text.
StoreMap parseStoreMap(const std::string& text) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // turns into a SecureStoreError.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        throwStoreError("the store file does not hold JSON");
    }
    if (!json.is_object()) {
        throwStoreError("the store file does not hold a JSON object");
    }
    StoreMap map;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            map.emplace(key, value.get<std::string>());
        }
    }
    return map;
}

std::string serialiseStoreMap(const StoreMap& map) {
    try {
        // dump() throws type_error on invalid UTF-8, which happens before the file is touched.
        return nlohmann::json(map).dump();
    } catch (const nlohmann::json::type_error&) {
        throwStoreError("a key or value to store is not valid UTF-8");
    }
}

StoreMap readStoreMap(const std::filesystem::path& file) {
    const auto content = windows_store::readFileIfPresent(file);
    if (!content) {
        // A missing file counts as an empty store, so the first write can create it.
        return {};
    }
    const PlainText text(windows_store::unprotectForUser(*content));
    return parseStoreMap(text.get());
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

std::optional<std::string> WindowsSecureStore::readValue(const std::string& key) {
    const std::lock_guard lock(storeMutex());
    const auto map = readStoreMap(filePath());
    if (const auto found = map.find(key); found != map.end()) {
        return found->second;
    }
    return std::nullopt;
}

void WindowsSecureStore::writeValue(const std::string& key, const std::string& value) {
    // Held across both the read and the replacement; otherwise two writers could start from the
    // same map and the later one would drop the earlier one's key.
    const std::lock_guard lock(storeMutex());
    const auto file = filePath();
    auto map = readStoreMap(file);
    map.insert_or_assign(key, value);
    const PlainText text(serialiseStoreMap(map));
    windows_store::replaceFile(file, windows_store::protectForUser(text.get()));
}

std::unique_ptr<SecureStore> makeSecureStore() {
    return std::make_unique<WindowsSecureStore>();
}

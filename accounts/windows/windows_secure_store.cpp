// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/windows/windows_secure_store.h"

#include "accounts/account_list.h"
#include "accounts/secure_json.h"
#include "accounts/windows/atomic_file.h"
#include "accounts/windows/protected_data.h"
#include "accounts/windows/store_folder.h"
#include "accounts/windows/text.h"
#include "otp/windows/windows_api.h"

#include <map>
#include <mutex>

namespace {

// One member of the stored object: a string's value, or a value of another type as its
// JSON text, which is written back as it was.
struct StoredMember {
    otp::SecureString text;
    bool isString = true;
};

using StoreMap = std::map<std::string, StoredMember, std::less<>>;

// DPAPI's encryption adds a header, padding and an authentication code: well under this.
constexpr std::uintmax_t kProtectionOverhead = 64 * 1024;

// One lock for every store of the process, so that read-modify-write cycles
// on one file never interleave, whichever store object runs them.
std::mutex& storeMutex() {
    static std::mutex mutex;
    return mutex;
}

[[noreturn]] void throwStoreError(const std::string& message) {
    throw SecureStoreError(SecureStoreError::Kind::Other, message);
}

// The decrypted text and the map read from it stay in wiped memory. Throws
// UnreadableStore, naming the fault only, never the text.
StoreMap parseStoreMap(std::string_view text, const std::filesystem::path& file) {
    const auto unreadable = [&file](const std::string& what) {
        return UnreadableStore("the store file " + windows_store::utf8(file) + " " + what);
    };
    if (text.size() > kMaxAccountListSize) {
        throw unreadable("holds more than " + std::to_string(kMaxAccountListSize) + " bytes");
    }
    StoreMap map;
    try {
        secure_json::Reader reader(text);
        if (reader.peek() != secure_json::Type::Object) {
            throw unreadable("does not hold a JSON object");
        }
        reader.enterObject();
        while (auto name = reader.nextMember()) {
            StoredMember member;
            if (reader.peek() == secure_json::Type::String) {
                member.text = reader.readString();
            } else {
                member = {otp::SecureString(reader.skipValue()), false};
            }
            // A repeated key keeps its last string, as readers that ignore the members
            // that are not strings see it; a key without one, its last value.
            auto [entry, added] = map.try_emplace(std::string(name->view()), std::move(member));
            if (!added && (member.isString || !entry->second.isString)) {
                entry->second = std::move(member);
            }
        }
        reader.finish();
    } catch (const secure_json::SyntaxError&) {
        throw unreadable("does not hold JSON");
    }
    return map;
}

// Compact JSON, keys in sorted order. Throws SecureStoreError when the text would be
// longer than a read accepts.
otp::SecureString serialiseStoreMap(const StoreMap& map) {
    otp::SecureString text;
    text += '{';
    for (const auto& [key, member] : map) {
        if (text.size() > 1) {
            text += ',';
        }
        if (!secure_json::appendString(text, key)) {
            throwStoreError("a key to store is not valid UTF-8");
        }
        text += ':';
        if (!member.isString) {
            text += member.text;
        } else if (!secure_json::appendString(text, member.text)) {
            throwStoreError("a value to store is not valid UTF-8");
        }
    }
    text += '}';
    if (text.size() > kMaxAccountListSize) {
        throwStoreError("the store would hold " + std::to_string(text.size()) +
                        " bytes, more than the limit of " + std::to_string(kMaxAccountListSize));
    }
    return text;
}

StoreMap readStoreMap(const std::filesystem::path& file) {
    const auto content =
        windows_store::readFileIfPresent(file, kMaxAccountListSize + kProtectionOverhead);
    if (!content) {
        return {};
    }
    if (content->empty()) {
        // No encryption gives nothing: the file was emptied by something else.
        throw UnreadableStore("the store file " + windows_store::utf8(file) + " is empty");
    }
    otp::SecureString text;
    try {
        text = windows_store::unprotectForUser(*content);
    } catch (const UnreadableStore& error) {
        throw UnreadableStore("cannot decrypt the store file " + windows_store::utf8(file) + " (" +
                              error.what() + ")");
    } catch (const SecureStoreError& error) {
        throw SecureStoreError(error.kind(), "cannot decrypt the store file " +
                                                 windows_store::utf8(file) + ": " + error.what());
    }
    return parseStoreMap(text, file);
}

// The first key, <key>.replaced then <key>.replaced.2 …, under which the map holds nothing.
std::string freeReplacedKey(const StoreMap& map, const std::string& key) {
    std::string free = key + ".replaced";
    for (int copy = 2; map.contains(free); ++copy) {
        free = key + ".replaced." + std::to_string(copy);
    }
    return free;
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
    if (const auto found = map.find(key); found != map.end() && found->second.isString) {
        return found->second.text;
    }
    return std::nullopt;
}

void WindowsSecureStore::writeValue(const std::string& key, std::string_view value) {
    const std::lock_guard lock(storeMutex());
    const auto file = filePath();
    windows_store::removeLeftoverTemporaries(file);
    auto map = readStoreMap(file);
    if (const auto found = map.find(key); found != map.end() && !found->second.isString) {
        // A value this store could not read is not written over.
        auto kept = std::move(found->second);
        map.insert_or_assign(freeReplacedKey(map, key), std::move(kept));
    }
    map.insert_or_assign(key, StoredMember{otp::SecureString(value), true});
    windows_store::replaceFile(file, windows_store::protectForUser(serialiseStoreMap(map)));
}

std::optional<std::string> WindowsSecureStore::keepUnreadable() {
    const std::lock_guard lock(storeMutex());
    const auto file = filePath();
    try {
        (void)readStoreMap(file);
        return std::nullopt;
    } catch (const UnreadableStore&) {
        return windows_store::utf8(windows_store::moveAside(file, L"unreadable"));
    }
}

std::unique_ptr<SecureStore> makeSecureStore() {
    return std::make_unique<WindowsSecureStore>();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The account list over a Windows store file that can never be read, as the program meets
// it: the window says the list could not be read, the first save renames the file aside and
// writes the new list, and the user is told which file was kept. Also a file that reads,
// holding a member the store does not read, which a save writes back as it was.

#include "accounts/account_list.h"
#include "accounts/secure_json.h"
#include "accounts/stored_list.h"
#include "accounts/windows/protected_data.h"
#include "accounts/windows/store_folder.h"
#include "accounts/windows/windows_secure_store.h"
#include "tests/lib/windows/damaged_store_files.h"
#include "tests/lib/windows/file_bytes.h"
#include "tests/lib/windows/temporary_folder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Accounts = std::vector<TotpAccount>;

const TotpAccount kMail{"mail", "JBSWY3DPEHPK3PXP"};
const TotpAccount kGame{"game", "MFRGGZDFMZTWQ2LK"};

// The store as the program writes it, holding the mail account.
std::string escapedMap() {
    otp::SecureString list;
    EXPECT_TRUE(secure_json::appendString(list, encodeAccountList({kMail})));
    return R"({"totp_accounts":)" + std::string(list.view()) + "}";
}

struct UnreadableCase {
    const char* name;
    std::function<std::vector<std::uint8_t>(std::string_view map)> damage;
};

void PrintTo(const UnreadableCase& row, std::ostream* out) {
    *out << row.name;
}

class UnreadableStoreFile : public testing::TestWithParam<UnreadableCase> {
protected:
    [[nodiscard]] std::filesystem::path file() const {
        return folder_.path() / windows_store::kStoreFileName;
    }

    TemporaryFolder folder_;
    WindowsSecureStore store_{folder_.path()};
};

TEST_P(UnreadableStoreFile, TheFirstSaveKeepsItAsideAndSavingWorksAgain) {
    const auto content = GetParam().damage(escapedMap());
    writeBytes(file(), content);

    StoredList stored;
    const auto loaded = stored.read(store_);
    ASSERT_FALSE(loaded.failure) << loaded.failure->message;
    EXPECT_EQ(loaded.found, StoredList::Found::FirstList);
    EXPECT_TRUE(loaded.list.empty());
    EXPECT_TRUE(loaded.keepingAsidePending);
    EXPECT_NE(loaded.unreadableReason.find("secure_store.dat"), std::string::npos)
        << loaded.unreadableReason;

    const std::vector<NumberedChange> changes = {{1, {ListChange::Kind::Add, kGame}}};
    const auto saved = stored.write(store_, changes);
    ASSERT_FALSE(saved.failure) << saved.failure->message;
    EXPECT_FALSE(saved.keepingAsidePending);
    const std::filesystem::path kept(
        std::u8string(saved.storeKeptAs.begin(), saved.storeKeptAs.end()));
    EXPECT_TRUE(kept.filename().native().starts_with(L"secure_store.dat.unreadable-"))
        << saved.storeKeptAs;
    EXPECT_EQ(readBytes(kept), content);

    // The program's next start reads the new list.
    StoredList later;
    const auto reread = later.read(store_);
    ASSERT_FALSE(reread.failure) << reread.failure->message;
    EXPECT_EQ(reread.list, Accounts{kGame});
    EXPECT_TRUE(reread.unreadableReason.empty()) << reread.unreadableReason;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableStoreFile,
    testing::Values(
        UnreadableCase{
            "Truncated",
            [](std::string_view map) { return truncated(windows_store::protectForUser(map)); }},
        UnreadableCase{"Tampered",
                       [](std::string_view map) {
                           return withMiddleByteChanged(windows_store::protectForUser(map));
                       }},
        UnreadableCase{"EncryptedUnderAnotherKey",
                       [](std::string_view map) { return protectedUnderAnotherKey(map); }},
        UnreadableCase{"NoJsonObjectInside",
                       [](std::string_view map) {
                           return windows_store::protectForUser(map.substr(0, map.size() - 1));
                       }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The file goes bad while the program runs: the list the window shows stays, and the save
// writes it, with the change, after keeping the bad file aside.
TEST(StoreFileThatGoesBadWhileTheProgramRuns, KeepsTheListTheWindowShows) {
    TemporaryFolder folder;
    const auto file = folder.path() / windows_store::kStoreFileName;
    writeBytes(file, windows_store::protectForUser(escapedMap()));
    WindowsSecureStore store(folder.path());
    StoredList stored;
    ASSERT_EQ(stored.read(store).list, Accounts{kMail});

    const auto damaged = withMiddleByteChanged(readBytes(file));
    writeBytes(file, damaged);
    const std::vector<NumberedChange> changes = {{1, {ListChange::Kind::Add, kGame}}};
    const auto saved = stored.write(store, changes);
    ASSERT_FALSE(saved.failure) << saved.failure->message;
    EXPECT_EQ(saved.list, (Accounts{kMail, kGame}));
    EXPECT_EQ(readBytes(std::filesystem::path(
                  std::u8string(saved.storeKeptAs.begin(), saved.storeKeptAs.end()))),
              damaged);
    EXPECT_EQ(StoredList().read(store).list, (Accounts{kMail, kGame}));
}

// A file that reads, with a member whose value is not a string: the list reads, and the save
// writes that member back as it stood.
TEST(StoreFileWithAMemberThatIsNotAString, IsWrittenBackAsItStood) {
    TemporaryFolder folder;
    const auto file = folder.path() / windows_store::kStoreFileName;
    const std::string other = R"("settings":{"theme" : ["dark", 2]})";
    writeBytes(file, windows_store::protectForUser(escapedMap().substr(0, escapedMap().size() - 1) +
                                                   "," + other + "}"));
    WindowsSecureStore store(folder.path());

    StoredList stored;
    const auto loaded = stored.read(store);
    ASSERT_FALSE(loaded.failure) << loaded.failure->message;
    EXPECT_EQ(loaded.list, Accounts{kMail});
    EXPECT_EQ(store.readValue("settings"), std::nullopt);

    const std::vector<NumberedChange> changes = {{1, {ListChange::Kind::Add, kGame}}};
    const auto saved = stored.write(store, changes);
    ASSERT_FALSE(saved.failure) << saved.failure->message;
    EXPECT_TRUE(saved.storeKeptAs.empty());

    otp::SecureString list;
    ASSERT_TRUE(secure_json::appendString(list, encodeAccountList({kMail, kGame})));
    EXPECT_EQ(windows_store::unprotectForUser(readBytes(file)),
              "{" + other + R"(,"totp_accounts":)" + std::string(list.view()) + "}");
    EXPECT_EQ(StoredList().read(store).list, (Accounts{kMail, kGame}));
}

} // namespace

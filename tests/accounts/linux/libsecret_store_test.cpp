// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Runs against a real Secret Service in a throwaway session: scripts/with-keyring.

#include "accounts/account_list.h"
#include "accounts/secure_store.h"
#include "command_output.h"
#include "keyring_control.h"
#include "test_key.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

class SecretServiceStore : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("QORU_TEST_HOME"), nullptr) << "run me under scripts/with-keyring";
    }

    SecureStore& store() { return *store_; }
    [[nodiscard]] const std::string& key() const { return key_; }

private:
    std::unique_ptr<SecureStore> store_ = makeSecureStore();
    std::string key_ = keyForThisTest();
};

// An encoded list of at least the given size in bytes, with non-ASCII names.
std::string largeAccountList(std::size_t bytes) {
    std::vector<TotpAccount> accounts;
    std::size_t size = 1; // "[]", less the comma the last account lacks
    for (int i = 0; size < bytes; ++i) {
        accounts.push_back({"Konto Nr. " + std::to_string(i) + " – Zürich",
                            "JBSWY3DPEHPK3PXP" + std::to_string(i % 10) + "GEZDGNBVGY3TQOJQ"});
        // Each account adds {"name":"","secret":""} and a comma around its texts.
        size += accounts.back().name.size() + accounts.back().secret.size() + 24;
    }
    return std::string(encodeAccountList(accounts).view());
}

std::string everyByte() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    return bytes;
}

struct ValueCase {
    std::string label;
    std::string value;

    friend void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.label; }
};

class SecretServiceRoundTrip : public SecretServiceStore,
                               public testing::WithParamInterface<ValueCase> {};

TEST_P(SecretServiceRoundTrip, ReadsBackExactlyWhatWasWritten) {
    const auto& value = GetParam().value;
    store().writeValue(key(), value);

    EXPECT_EQ(store().readValue(key()), value);
    // A new handle, as after a restart of the program, finds it too.
    EXPECT_EQ(makeSecureStore()->readValue(key()), value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SecretServiceRoundTrip,
    testing::Values(ValueCase{"LargeList", largeAccountList(std::size_t{700} * 1024)},
                    ValueCase{"NonAscii", "Zoë ✓ 東京 🔐 Ελλάδα"},
                    ValueCase{"JsonWithEscapes", R"([{"name":"a\"b\\c\n","secret":"x\u0001"}])"},
                    ValueCase{"Empty", ""},
                    // Any bytes come back as written, to be judged by the caller.
                    ValueCase{"EmbeddedNul", "[JBSWY3DP\0tail]"s},
                    ValueCase{"InvalidUtf8", "JBSWY3DP \xff\xfe\xc3"},
                    ValueCase{"EveryByte", everyByte()},
                    ValueCase{"LargeWithNul",
                              largeAccountList(std::size_t{300} * 1024) + '\0' + "x"}),
    [](const auto& tested) { return tested.param.label; });

// Each start of the program opens a new transfer session with a new key pair. With
// KWallet, about one session in 256 fails: KWallet refuses a public key that starts with
// a zero byte, or the two sides derive different keys, and every value through the
// session comes out garbled: a read mostly gets nothing, and one time in about 256 bytes
// that pass for a value; a write stores garbage over the list. So many starts meet it that
// neither may fail or garble (libsecret_store_garbled_test.cpp garbles values on purpose).
TEST_F(SecretServiceStore, EveryStartWritesAndReadsTheValueWhole) {
    // 3000 sessions: all pass by chance once in 100,000. KeePassXC, which has no such fault,
    // itself ended in the middle of this loop now and then (the bus reported it gone
    // mid-call, after a few dozen sessions); a start of the program opens one session, so a
    // hundred starts suffice to try it there.
    const int starts = keyring_control::serviceName() == "keepassxc" ? 100 : 1500;
    for (int start = 0; start < starts; ++start) {
        const auto value =
            R"([{"name":"start )" + std::to_string(start) + R"(","secret":"JBSWY3DPEHPK3PXP"}])";
        try {
            makeSecureStore()->writeValue(key(), value);
            ASSERT_EQ(makeSecureStore()->readValue(key()), value) << "start " << start;
        } catch (const SecureStoreError& error) {
            FAIL() << "start " << start << ": " << error.what();
        }
    }
}

TEST_F(SecretServiceStore, MissingKeyReadsAsNothing) {
    EXPECT_EQ(store().readValue(key()), std::nullopt);
}

// Runs a `secret-tool` command that fetches secrets. The tool meets KWallet's faulty
// sessions as every client does: about one lookup in 100 here fails with nothing printed (a
// session whose value libsecret cannot decrypt, or a public key KWallet refuses). It is not
// this program and does not try again, so it is run again, a few times while it fails.
CommandOutput runSecretTool(const std::string& arguments) {
    CommandOutput output;
    for (int attempt = 0; attempt < 4 && output.exitStatus != 0; ++attempt) {
        output = runCommand("secret-tool " + arguments);
    }
    return output;
}

TEST_F(SecretServiceStore, WritingAgainReplacesTheOneItem) {
    store().writeValue(key(), "first");
    store().writeValue(key(), "second");

    EXPECT_EQ(store().readValue(key()), "second");

    // Seen from outside, the way a user would look for it.
    const auto found = runSecretTool("search --all key '" + key() + "'");
    ASSERT_EQ(found.exitStatus, 0);
    std::size_t items = 0;
    for (auto at = found.text.find("\nlabel = "); at != std::string::npos;
         at = found.text.find("\nlabel = ", at + 1)) {
        ++items;
    }
    EXPECT_EQ(items, 1U) << found.text;
    EXPECT_NE(found.text.find("label = QORU Authenticator: " + key() + "\n"), std::string::npos)
        << found.text;
    EXPECT_NE(found.text.find("schema = app.qoru.Authenticator\n"), std::string::npos)
        << found.text;
    EXPECT_EQ(runSecretTool("lookup key '" + key() + "'").text, "second");
}

// The user deleted the item the program read, e.g. with a keyring manager.
TEST_F(SecretServiceStore, WriteAfterTheItemReadWasDeletedStoresItAgain) {
    store().writeValue(key(), "first");
    ASSERT_EQ(store().readValue(key()), "first");
    ASSERT_EQ(runCommand("secret-tool clear key '" + key() + "'").exitStatus, 0);

    store().writeValue(key(), "second");
    EXPECT_EQ(makeSecureStore()->readValue(key()), "second");
    EXPECT_EQ(keyring_control::searchItems({{"key", key()}}).size(), 1U);
}

TEST_F(SecretServiceStore, OtherKeysAreLeftAlone) {
    const auto otherKey = key() + ".other";
    store().writeValue(key(), "mine");
    store().writeValue(otherKey, "theirs");
    store().writeValue(key(), "mine again");

    EXPECT_EQ(store().readValue(otherKey), "theirs");
    EXPECT_EQ(store().readValue(key()), "mine again");
}

// Items as another client would store them under this test's key.
std::map<std::string, std::string> attributesOf(const std::string& schemaName,
                                                const std::string& key) {
    return {{"xdg:schema", schemaName}, {"key", key}};
}

TEST_F(SecretServiceStore, ValueWithNulWrittenByAnotherClientIsReadWhole) {
    const auto value = "[{\"name\":\"a\0b\",\"secret\":\"JBSWY3DP\"}]\0"s;
    keyring_control::createItem(keyring_control::defaultCollection(), "written elsewhere",
                                attributesOf("app.qoru.Authenticator", key()), value,
                                "application/octet-stream");

    EXPECT_EQ(store().readValue(key()), value);
}

// Another program's item that happens to use a "key" attribute is neither read nor
// overwritten.
TEST_F(SecretServiceStore, ItemOfAnotherSchemaUnderTheSameKeyIsNotTaken) {
    const auto theirs =
        keyring_control::createItem(keyring_control::defaultCollection(), "another program",
                                    attributesOf("org.example.Other", key()), "their text");

    EXPECT_EQ(store().readValue(key()), std::nullopt);
    store().writeValue(key(), "mine");
    EXPECT_EQ(makeSecureStore()->readValue(key()), "mine");
    EXPECT_EQ(keyring_control::itemSecret(theirs), "their text");
    EXPECT_EQ(keyring_control::searchItems({{"key", key()}}).size(), 2U);
}

// Every regular file under the directory whose bytes contain the needle.
std::vector<fs::path> filesContaining(const fs::path& directory, const std::string& needle) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
        if (bytes.find(needle) != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST_F(SecretServiceStore, NoFileUnderHomeHoldsTheValueInTheClear) {
    const fs::path home = std::getenv("QORU_TEST_HOME");
    const std::string secret = "QORUPROBESECRETJBSWY3DPEHPK3PXPGEZDGNBVGY3TQOJQ";
    store().writeValue(key(), encodeAccountList({{"probe", secret}}));
    ASSERT_EQ(store().readValue(key()), encodeAccountList({{"probe", secret}}));

    // The keyring did write to disk, so the scan below looks at real data...
    const std::map<std::string, std::string> keyringFiles = {
        {"gnome-keyring", ".keyring"}, {"kwallet", ".kwl"}, {"keepassxc", ".kdbx"}};
    const auto& keyringFile = keyringFiles.at(keyring_control::serviceName());
    bool keyringWritten = false;
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        keyringWritten |= entry.is_regular_file() && entry.path().extension() == keyringFile &&
                          entry.file_size() > 0;
    }
    EXPECT_TRUE(keyringWritten);
    // ...and the scan finds clear text where there is some.
    const auto canary = home / ".cache" / "canary";
    std::ofstream(canary, std::ios::binary) << "x" << secret << "y";
    EXPECT_EQ(filesContaining(home, secret), std::vector<fs::path>{canary});
    fs::remove(canary);

    EXPECT_EQ(filesContaining(home, secret.substr(0, 20)), std::vector<fs::path>{});
}

} // namespace

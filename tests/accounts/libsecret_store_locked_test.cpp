// Runs against a real gnome-keyring in a throwaway session: scripts/with-keyring.
// The session has no password prompter, so an unlock prompt is dismissed at
// once, as when the user cancels it.

#include "accounts/secure_store.h"
#include "command_output.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

constexpr const char* kValue = R"([{"name":"bank","secret":"JBSWY3DPEHPK3PXP"}])";

std::string dbusCall(const std::string& arguments) {
    const auto output =
        runCommand("dbus-send --session --print-reply --dest=org.freedesktop.secrets " + arguments);
    if (output.exitStatus != 0) {
        throw std::runtime_error("dbus-send failed: " + arguments);
    }
    return output.text;
}

void lockDefaultCollection() {
    const auto alias = dbusCall("/org/freedesktop/secrets org.freedesktop.Secret.Service.ReadAlias "
                                "string:default");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(alias, match, std::regex(R"(object path "([^"]+)\")"))) << alias;
    dbusCall("/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock array:objpath:" +
             match[1].str());
}

void expectLocked(const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "the store did not fail";
    } catch (const SecureStoreError& error) {
        EXPECT_EQ(error.kind(), SecureStoreError::Kind::Locked) << error.what();
        EXPECT_EQ(std::string(error.what()).find("JBSWY3DP"), std::string::npos) << error.what();
    }
}

// A locked list must not read as "nothing stored": the program would start
// empty and its next save would replace the user's accounts.
TEST(LockedSecretService, ReadsAndWritesFailAsLocked) {
    const auto store = makeSecureStore();
    store->writeValue("totp_accounts", kValue);
    ASSERT_EQ(store->readValue("totp_accounts"), kValue);

    lockDefaultCollection();

    expectLocked([&] { store->readValue("totp_accounts"); });
    expectLocked([&] { store->writeValue("totp_accounts", "[]"); });
}

} // namespace

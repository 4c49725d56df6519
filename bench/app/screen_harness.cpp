// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The program's own window with a list of made-up accounts, for screenshots and for
// measure-cpu. Not part of the program: it exists only in the benchmark build.
//
//   qoru-screen-harness [--accounts N]    (default 200)
#include "accounts/account_list.h"
#include "app/screen/totp_screen_state.h"
#include "app/window_setup/application_setup.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(QoruPlugin)
Q_IMPORT_QML_PLUGIN(Qoru_ScreenPlugin)

namespace {

// Stands in for the secure store: holds the made-up list and keeps what is written in
// memory, so the window looks as with a working store and the user's own store is never
// touched. The list must be in the store: the window's first read replaces what it shows.
class MemoryStore : public SecureStore {
public:
    explicit MemoryStore(const std::vector<TotpAccount>& accounts) {
        values_[std::string(kAccountsKey)] = encodeAccountList(accounts);
    }
    std::optional<otp::SecureString> readValue(const std::string& key) override {
        const auto found = values_.find(key);
        return found == values_.end() ? std::nullopt : std::optional(found->second);
    }
    void writeValue(const std::string& key, std::string_view value) override {
        values_[key] = value;
    }

private:
    std::map<std::string, otp::SecureString> values_;
};

// Made-up Base32 secrets of 32 characters, a different one for every account.
std::vector<TotpAccount> madeUpAccounts(int count) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::uint32_t state = 0x2545F491U;
    std::vector<TotpAccount> accounts;
    for (int i = 1; i <= count; ++i) {
        std::string secret;
        for (int c = 0; c < 32; ++c) {
            state = state * 1664525U + 1013904223U;
            secret.push_back(kAlphabet[(state >> 16U) % kAlphabet.size()]);
        }
        accounts.push_back({"Account " + std::to_string(i), secret});
    }
    return accounts;
}

} // namespace

int main(int argc, char* argv[]) {
    const QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption accountsOption(QStringLiteral("accounts"),
                                            QStringLiteral("How many accounts to show."),
                                            QStringLiteral("N"), QStringLiteral("200"));
    parser.addOption(accountsOption);
    parser.addHelpOption();
    parser.process(app);

    configureApplication();
    // Made-up accounts only: the user's stored list is neither read nor shown.
    const std::vector<TotpAccount> accounts = madeUpAccounts(parser.value(accountsOption).toInt());
    TotpScreenState screenState([accounts] { return std::make_unique<MemoryStore>(accounts); });
    QQmlApplicationEngine engine;
    if (!loadMainWindow(engine, screenState)) {
        return EXIT_FAILURE;
    }
    return QGuiApplication::exec();
}

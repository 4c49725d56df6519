// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The account list where the crypto library computes no HMAC (libgcrypt with no secure
// memory left to give): every card shows the placeholder, and the reason reaches the log
// once, not once per card or per second.
#include "app/screen/account_list_model.h"
#include "tests/app/screen/fixed_clock.h"
#include "tests/otp/exhausted_secure_memory.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr auto kSecret = "JBSWY3DPEHPK3PXP";

// Collects what the program logs in the "qoru.codes" category while it is alive.
class CodeLogCapture {
public:
    CodeLogCapture()
        : previous_(qInstallMessageHandler(&CodeLogCapture::handle)) {
        captured().clear();
    }
    CodeLogCapture(const CodeLogCapture&) = delete;
    CodeLogCapture& operator=(const CodeLogCapture&) = delete;
    CodeLogCapture(CodeLogCapture&&) = delete;
    CodeLogCapture& operator=(CodeLogCapture&&) = delete;
    ~CodeLogCapture() { qInstallMessageHandler(previous_); }

    static QStringList& captured() {
        static QStringList messages;
        return messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && QString::fromLatin1(context.category) == "qoru.codes") {
            captured().append(text);
        }
    }

    QtMessageHandler previous_;
};

TEST(AccountListModelWithoutHmac, EveryCardShowsThePlaceholderAndTheReasonIsLoggedOnce) {
    const ExhaustedSecureMemory exhausted;
    ASSERT_GT(exhausted.blocks(), 0U);
    const CodeLogCapture log;
    AccountListModel model;
    model.setClock(fixedClock(epochSeconds(59)));
    model.setAccounts({{"First", kSecret}, {"Second", kSecret}});

    for (int second = 0; second < 3; ++second) {
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_EQ(model.data(model.index(row), AccountListModel::CodeRole).toString(),
                      QString::fromUtf16(AccountListModel::kNoCode));
        }
        model.refreshCodes();
    }

    ASSERT_EQ(CodeLogCapture::captured().size(), 1)
        << CodeLogCapture::captured().join("\n").toStdString();
    const QString& message = CodeLogCapture::captured().front();
    EXPECT_TRUE(message.contains("HMAC-SHA1: gcry_mac_open failed: ")) << message.toStdString();
    EXPECT_FALSE(message.contains(kSecret)) << message.toStdString();
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// The hand-over request as the running copy reads it and as a later start writes it, without
// a socket: what is raised, with which token, and what is not ours.
#include "app/single_instance/handover_request.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

// The longest token that fits in a request: "raise ", the token and its '\n'.
const QByteArray kLongestToken(handover::kMaxRequestBytes - QByteArrayView("raise \n").size(), 't');

struct RequestCase {
    const char* name;
    QByteArray request;
    std::optional<QString> token; // nothing: not ours
};
void PrintTo(const RequestCase& requestCase, std::ostream* out) {
    *out << requestCase.name;
}

class HandoverRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(HandoverRequestTest, GivesTheTokenOfOurRequestsOnly) {
    EXPECT_EQ(handover::tokenOfRequest(GetParam().request), GetParam().token);
}

INSTANTIATE_TEST_SUITE_P(
    , HandoverRequestTest,
    ::testing::Values(RequestCase{"WithoutToken", "raise\n", QString()},
                      RequestCase{"CompositorToken", "raise mutter-1734300000-42_TIME1234\n",
                                  QStringLiteral("mutter-1734300000-42_TIME1234")},
                      RequestCase{"LongestToken", "raise " + kLongestToken + '\n',
                                  QString::fromLatin1(kLongestToken)},
                      RequestCase{"TokenTooLong", "raise " + kLongestToken + "t\n", std::nullopt},
                      RequestCase{"WithoutItsEnd", "raise", std::nullopt},
                      RequestCase{"TokenWithoutItsEnd", "raise abc", std::nullopt},
                      RequestCase{"EmptyToken", "raise \n", std::nullopt},
                      RequestCase{"TwoTokens", "raise a b\n", std::nullopt},
                      RequestCase{"ControlInToken", "raise a\x1b[2J\n", std::nullopt},
                      RequestCase{"NulInToken", QByteArray("raise a\0b\n", 10), std::nullopt},
                      RequestCase{"NonAsciiToken", "raise caf\xc3\xa9\n", std::nullopt},
                      RequestCase{"WindowsLineEnd", "raise\r\n", std::nullopt},
                      RequestCase{"OtherWord", "show-secrets\n", std::nullopt},
                      RequestCase{"UpperCase", "RAISE\n", std::nullopt},
                      RequestCase{"EmptyLine", "\n", std::nullopt},
                      RequestCase{"Nothing", "", std::nullopt}),
    [](const auto& named) { return std::string(named.param.name); });

// What a later start sends reaches the running copy as it was sent, and fits its buffer.
TEST(HandoverRequest, CarriesEveryPassableTokenWhole) {
    for (const QByteArray& token :
         {QByteArray(), QByteArray("x"), QByteArray("0b8e1a6e-3c1b-4f59-9a57-6f7d2d7e0c11"),
          kLongestToken}) {
        SCOPED_TRACE(token.toStdString());
        ASSERT_TRUE(token.isEmpty() || handover::isPassableToken(token));
        const QByteArray request = handover::raiseRequest(token);
        EXPECT_LE(request.size(), handover::kMaxRequestBytes);
        EXPECT_EQ(handover::tokenOfRequest(request), QString::fromLatin1(token));
    }
}

} // namespace

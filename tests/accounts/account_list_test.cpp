// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/account_list.h"
#include "accounts/secure_json.h"
#include "accounts/totp_account.h"
#include "otp/locked_memory.h"
#include "otp/secure_string.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The account whose object is the whole text, as the list's reader reads each element.
TotpAccount accountOf(std::string_view object) {
    // fromJson reads the one object and finish() then ends the read, so an account comes back only
    // if neither of them threw.
    secure_json::Reader reader(object);
    TotpAccount account = TotpAccount::fromJson(reader);
    reader.finish();
    return account;
}

// Stored texts below hide this secret so that error messages can be checked
// for leaking it.
constexpr std::string_view kSecret = "JBFHX9CSUMMI2IFV";

// Copies the encoded text out of its secure holder into a plain std::string. The size-limit test
// needs it only to measure the fixed part of a one-account list.
std::string encoded(const std::vector<TotpAccount>& accounts) {
    return std::string(encodeAccountList(accounts).view());
}

// The comparison is exact, so a space between tokens, a trailing comma or the secret written
// before the name would fail it.
TEST(AccountListEncoding, WritesCompactArrayWithNameBeforeSecret) {
    const std::vector<TotpAccount> accounts = {
        {"GitHub", "JBFHX9CSUMMI2IFV"},
        {"Mail: me@example.org", "GEZDGNBVGY3TQOJQ"},
    };
    EXPECT_EQ(encodeAccountList(accounts),
              R"([{"name":"GitHub","secret":"JBSWY3DPEHPK3PXP"},)"
              R"({"name":"Mail: me@example.org","secret":"GEZDGNBVGY3TQOJQ"}])");
}

// A list without accounts has a text of its own and reads back as empty instead of failing. An
// empty text is another matter: the "Empty" case further down expects it to be refused as invalid
// JSON.
TEST(AccountListEncoding, EmptyListIsEmptyArrayBothWays) {
    EXPECT_EQ(encodeAccountList({}), "[]");
    EXPECT_TRUE(decodeAccountList("[]").empty());
}

// The names run b, a, b, b, a, so sorting would show. Three entries are equal in name and secret,
// two of them adjacent, and "a" appears with two different secrets, so dropping duplicates or
// merging by name would show as well.
TEST(AccountListEncoding, KeepsOrderAndExactDuplicates) {
    const std::vector<TotpAccount> accounts = {
        {"b", "GEZDGNBV"}, {"a", "JBSWY3DP"}, {"b", "GEZDGNBV"},
        {"b", "GEZDGNBV"}, {"a", "MFRGGZDF"},
    };
    EXPECT_EQ(decodeAccountList(encodeAccountList(accounts)), accounts);
}

// One string and its expected JSON form, which includes the surrounding quotes.
struct EscapeCase {
    std::string text;
    std::string json; // the JSON string the text must be written as

    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. The
    // JSON form keeps control characters such as NUL readable in the test output.
    friend void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.json; }
};

class AccountListEscaping : public testing::TestWithParam<EscapeCase> {};

// Quotes, backslashes and control characters are escaped; everything else,
// non-ASCII included, is written as its own UTF-8 bytes.
TEST_P(AccountListEscaping, WritesTheStringAsJsonAndReadsItBack) {
    const auto& [text, json] = GetParam();
    // The text is tried twice: alone as the name, and behind the word "secret " as the secret.
    // Both members thus go through the escaping, once from the first character of the string and
    // once after plain ones.
    const std::vector<TotpAccount> accounts = {{text, "secret " + text}};

    // The local variable hides the encoded() helper from here on. It keeps the type
    // encodeAccountList returns, so the decoder below is given that result directly.
    const auto encoded = encodeAccountList(accounts);

    // substr(1) drops the opening quote of the expected JSON so that "secret " can go in front of
    // it. For the text a/b the secret becomes "secret a/b" with one pair of quotes; for the empty
    // text only the closing quote is left, giving "secret ".
    EXPECT_EQ(encoded,
              R"([{"name":)" + json + R"(,"secret":")" + "secret " + json.substr(1) + "}]");
    EXPECT_EQ(decodeAccountList(encoded), accounts);
}

INSTANTIATE_TEST_SUITE_P(Texts, AccountListEscaping,
                         testing::Values(EscapeCase{R"(say "hi")", R"("say \"hi\"")"},
                                         EscapeCase{R"(C:\keys\a)", R"("C:\\keys\\a")"},
                                         EscapeCase{"line\nnext\ttab\rret",
                                                    R"("line\nnext\ttab\rret")"},
                                         EscapeCase{"bell\x01\x1f", R"("bell\u0001\u001f")"},
                                         EscapeCase{"nul\0inside"s, R"("nul\u0000inside")"},
                                         EscapeCase{"Zürich · Straße", "\"Zürich · Straße\""},
                                         EscapeCase{"東京 🔐 \x7f", "\"東京 🔐 \x7f\""},
                                         EscapeCase{"a/b <tag> &amp; '", R"("a/b <tag> &amp; '")"},
                                         EscapeCase{"", R"("")"}));

// The first object gives the secret before the name and adds members the account does not use, a
// number among them. In the second, "name2" begins like "name" and must not be taken for it; were
// it matched by prefix, its null would displace "second".
TEST(AccountListDecoding, AcceptsWhitespaceAnyMemberOrderAndIgnoresExtraMembers) {
    const auto accounts = decodeAccountList(R"(
        [ { "secret" : "GEZDGNBV", "name" : "first", "issuer" : "x", "digits" : 6 },
          {"name":"second","secret":"JBSWY3DP","name2":null} ]
    )");
    EXPECT_EQ(accounts, (std::vector<TotpAccount>{{"first", "GEZDGNBV"}, {"second", "JBSWY3DP"}}));
}

// Each member read last counts, whatever came before it under the same name.
TEST(AccountListDecoding, TakesTheLastOfARepeatedMember) {
    // The name is first an array and then a string, and the secret goes from string to number to
    // string. Values of the wrong type are therefore no error as long as a later one replaces
    // them; the case LastOfARepeatedNameNotString checks the reverse.
    const auto accounts = decodeAccountList(
        R"([{"name":["x"],"secret":"GEZDGNBV","name":"first","secret":7,"secret":"JBSWY3DP"}])");
    EXPECT_EQ(accounts, (std::vector<TotpAccount>{{"first", "JBSWY3DP"}}));
}

// A stored text that must be refused, with the fragments its error message has to contain.
struct DecodeErrorCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    std::string label;
    std::string stored;
    std::vector<std::string> mentions; // parts the message must hold

    friend void PrintTo(const DecodeErrorCase& c, std::ostream* out) { *out << c.label; }
};

class AccountListDecodeError : public testing::TestWithParam<DecodeErrorCase> {};

// Only AccountListError is caught here. Any other exception type leaves the body, and GoogleTest
// reports it as a failure, so the type of the error is tested along with its text.
TEST_P(AccountListDecodeError, NamesTheProblemWithoutQuotingTheStoredText) {
    const auto& [label, stored, mentions] = GetParam();
    try {
        decodeAccountList(stored);
        FAIL() << "decoding succeeded";
    } catch (const AccountListError& error) {
        const std::string message = error.what();
        // Each fragment is looked for on its own, which leaves the wording and order of the rest
        // of the message free.
        for (const auto& part : mentions) {
            EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
        }
        // The cases put the secret in different places: as a secret, as a name, as a bare element,
        // unquoted, or after the end of the list. None of them may surface in the message.
        EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
        // The first six characters, JBSWY3, also catch a message that quotes only a shortened
        // piece of the text, which the check for the whole secret would miss.
        EXPECT_EQ(message.find(kSecret.substr(0, 6)), std::string::npos) << message;
    }
}

// Syntax errors win over errors of shape: NotAnAccountThenNoJson has a number as element 0 but
// must report the broken text behind it. Its byte is counted from 1: the opening "[0," takes 3
// bytes, the account 40, the comma and "[" 2 more, so the stray "}" is byte 46. Element numbers,
// by contrast, count from 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, AccountListDecodeError,
    testing::Values(
        DecodeErrorCase{"Empty", "", {"not valid JSON"}},
        DecodeErrorCase{
            "Truncated", R"([{"name":"a","secret":"JBSWY3DPEHPK3PXP")", {"not valid JSON", "byte"}},
        DecodeErrorCase{"TrailingText",
                        R"([{"name":"a","secret":"JBSWY3DPEHPK3PXP"}] JBFHX9CSUMMI2IFV)",
                        {"not valid JSON"}},
        DecodeErrorCase{
            "UnquotedSecret", R"([{"name":"a","secret":JBFHX9CSUMMI2IFV}])", {"not valid JSON"}},
        DecodeErrorCase{"InvalidUtf8",
                        "[{\"name\":\"a\xff\",\"secret\":\"JBFHX9CSUMMI2IFV\"}]",
                        {"not valid JSON"}},
        DecodeErrorCase{"NumberOverflow",
                        R"([{"name":"a","secret":"JBSWY3DPEHPK3PXP"},1e99999])",
                        {"not valid JSON"}},
        DecodeErrorCase{"Object",
                        R"({"name":"a","secret":"JBSWY3DPEHPK3PXP"})",
                        {"not a JSON array", "object"}},
        DecodeErrorCase{"BareString", R"("JBSWY3DPEHPK3PXP")", {"not a JSON array", "string"}},
        DecodeErrorCase{"ElementNotObject",
                        R"([{"name":"a","secret":"GEZDGNBV"},"JBSWY3DPEHPK3PXP"])",
                        {"element 1", "not a JSON object", "string"}},
        DecodeErrorCase{"NameMissing",
                        R"([{"secret":"JBSWY3DPEHPK3PXP"}])",
                        {"element 0", "no string \"name\"", "missing"}},
        DecodeErrorCase{"NameNotString",
                        R"([{"name":["JBSWY3DPEHPK3PXP"],"secret":"JBSWY3DPEHPK3PXP"}])",
                        {"element 0", "no string \"name\"", "array"}},
        DecodeErrorCase{"SecretMissing",
                        R"([{"name":"a","secret":"GEZDGNBV"},{"name":"JBSWY3DPEHPK3PXP"}])",
                        {"element 1", "no string \"secret\"", "missing"}},
        DecodeErrorCase{"SecretNumber",
                        R"([{"name":"JBSWY3DPEHPK3PXP","secret":1234}])",
                        {"element 0", "no string \"secret\"", "number"}},
        DecodeErrorCase{"SecretNull",
                        R"([{"name":"JBSWY3DPEHPK3PXP","secret":null}])",
                        {"element 0", "no string \"secret\"", "null"}},
        DecodeErrorCase{"SecretObject",
                        R"([{"name":"a","secret":{"value":"JBSWY3DPEHPK3PXP"}}])",
                        {"element 0", "no string \"secret\"", "object"}},
        DecodeErrorCase{"LastOfARepeatedNameNotString",
                        R"([{"name":"a","secret":"JBSWY3DPEHPK3PXP","name":[{"name":"b"}]}])",
                        {"element 0", "no string \"name\"", "array"}},
        // Elements that are not objects are named by their index and type, and the first
        // such is named, whatever follows it, as long as the text is JSON.
        DecodeErrorCase{"Numbers", "[0,0,0]", {"element 0", "not a JSON object", "number"}},
        DecodeErrorCase{"ArrayOfAccounts",
                        R"([{"name":"a","secret":"GEZDGNBV"},[{"name":"b","secret":"GEZDGNBV"}]])",
                        {"element 1", "not a JSON object", "array"}},
        DecodeErrorCase{"NullThenString",
                        R"([{"name":"a","secret":"GEZDGNBV"},null,"JBSWY3DPEHPK3PXP"])",
                        {"element 1", "not a JSON object", "null"}},
        DecodeErrorCase{"BooleanThenBadAccount",
                        R"([true,{"name":"JBSWY3DPEHPK3PXP"}])",
                        {"element 0", "not a JSON object", "boolean"}},
        DecodeErrorCase{"NotAnAccountThenNoJson",
                        R"([0,{"name":"a","secret":"JBSWY3DPEHPK3PXP"},[}])",
                        {"not valid JSON", "byte 46"}},
        DecodeErrorCase{"NotAnArrayThenNoJson", R"({"a":[0,0]} x)", {"not valid JSON"}}),
    [](const auto& tested) { return tested.param.label; });

// A total text length and whether a list of that length must be accepted.
struct SizeLimitCase {
    std::string label;
    std::size_t size; // of the stored text
    bool readable;

    friend void PrintTo(const SizeLimitCase& c, std::ostream* out) { *out << c.label; }
};

class AccountListSizeLimit : public testing::TestWithParam<SizeLimitCase> {};

// A list as long as the limit is written and read back; one byte more is neither written
// nor read, and the message says why without quoting the text.
TEST_P(AccountListSizeLimit, ReadsAndWritesListsUpToTheLimit) {
    const auto& [label, size, readable] = GetParam();
    // The list with an empty name gives the fixed cost of one account: 10 bytes up to the name, 12
    // between name and secret, 16 for the secret and 3 to close, 41 in all.
    const std::string frame = encoded({{"", std::string(kSecret)}});
    // Each n is written as one byte without escaping, so a name of size - 41 characters makes the
    // encoded list exactly `size` bytes long.
    const std::vector<TotpAccount> accounts = {
        {std::string(size - frame.size(), 'n'), std::string(kSecret)}};
    // Built by hand rather than with the encoder, because the encoder has to refuse the oversized
    // list while the decoder still needs a text to be tested on.
    const std::string text =
        R"([{"name":")" + accounts[0].name + R"(","secret":")" + std::string(kSecret) + R"("}])";
    // Stops the test if the arithmetic above is off, since the checks at the limit would otherwise
    // run on the wrong length.
    ASSERT_EQ(text.size(), size);

    if (readable) {
        EXPECT_EQ(encodeAccountList(accounts), text);
        EXPECT_EQ(decodeAccountList(text), accounts);
        return;
    }
    // Each lambda has a type of its own; wrapping them in std::function gives the loop one common
    // type. Writing and reading must fail with the same facts in the message.
    for (const auto& attempt : {std::function([&] { encodeAccountList(accounts); }),
                                std::function([&] { decodeAccountList(text); })}) {
        try {
            attempt();
            // ADD_FAILURE records the failure without leaving the function, so the second attempt
            // still runs when the first one wrongly succeeds.
            ADD_FAILURE() << "no error";
        } catch (const AccountListError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("16 MiB"), std::string::npos) << message;
            // The message must state the actual length, limit plus one, and not just the limit.
            EXPECT_NE(message.find(std::to_string(size) + " bytes"), std::string::npos) << message;
            // Four n in a row could only come from the long name.
            EXPECT_EQ(message.find("nnnn"), std::string::npos) << message;
            EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
        }
    }
}

// The three sizes sit on both sides of the boundary and on it, so a comparison that is off by one
// fails at least one of them.
INSTANTIATE_TEST_SUITE_P(Sizes, AccountListSizeLimit,
                         testing::Values(SizeLimitCase{"JustUnder", kMaxAccountListSize - 1, true},
                                         SizeLimitCase{"AtTheLimit", kMaxAccountListSize, true},
                                         SizeLimitCase{"OneByteOver", kMaxAccountListSize + 1,
                                                       false}),
                         [](const auto& tested) { return tested.param.label; });

// An account with broken UTF-8 in one field, and the name of that field as the message must give
// it.
struct BadUtf8Case {
    std::string label;
    TotpAccount account;
    std::string member;

    friend void PrintTo(const BadUtf8Case& c, std::ostream* out) { *out << c.label; }
};

class AccountListEncodeError : public testing::TestWithParam<BadUtf8Case> {};

// Bytes that are not UTF-8 are neither replaced nor dropped: the save fails,
// naming the field but not showing it.
TEST_P(AccountListEncodeError, RefusesInvalidUtf8) {
    const auto& [label, account, member] = GetParam();
    // The bad account comes second, so the message has to say element 1; an index that was fixed
    // at 0 would be noticed.
    const std::vector<TotpAccount> accounts = {{"fine", "GEZDGNBV"}, account};
    try {
        encodeAccountList(accounts);
        FAIL() << "encoding succeeded";
    } catch (const AccountListError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("the " + member + " of element 1"), std::string::npos) << message;
        EXPECT_NE(message.find("UTF-8"), std::string::npos) << message;
        EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
        // The raw byte must not be copied into the message either, as that would make the message
        // itself invalid UTF-8.
        EXPECT_EQ(message.find('\xff'), std::string::npos) << message;
    }
}

// Three ways to be invalid: 0xff occurs nowhere in UTF-8, 0xc3 opens a two-byte sequence that is
// cut off by the end of the string, and ED A0 80 is well formed in its bits but stands for the
// surrogate U+D800, which UTF-8 excludes.
INSTANTIATE_TEST_SUITE_P(
    Accounts, AccountListEncodeError,
    testing::Values(
        BadUtf8Case{"StrayByteInName", {"bank \xff", std::string(kSecret)}, "name"},
        BadUtf8Case{"CutSequenceInSecret", {"bank", std::string(kSecret) + "\xc3"}, "secret"},
        BadUtf8Case{
            "EncodedSurrogateInSecret", {"bank", std::string(kSecret) + "\xed\xa0\x80"}, "secret"}),
    [](const auto& tested) { return tested.param.label; });

// One account's object is what a general JSON library reads as {"name":…,"secret":…}, and
// reads back as the same account.
TEST(TotpAccountJson, ObjectHoldsNameAndSecretAndReadsBack) {
    const TotpAccount account{"Zoë \"work\"", "GEZDGNBVGY3TQOJQ"};
    const otp::SecureString object = account.toJson();

    EXPECT_EQ(object, R"({"name":"Zoë \"work\"","secret":"GEZDGNBVGY3TQOJQ"})");
    // Parsing with an independent library shows that the output is proper JSON, and not merely
    // something the program's own reader accepts.
    EXPECT_EQ(nlohmann::json::parse(object.view()),
              (nlohmann::json{{"name", "Zoë \"work\""}, {"secret", "GEZDGNBVGY3TQOJQ"}}));
    EXPECT_EQ(accountOf(object), account);
}

TEST(TotpAccountJson, FromJsonRefusesWhatIsNotAnAccount) {
    // The four texts are an array in place of an object, a missing name, a number as the secret
    // and a null name. All must end in AccountListError, the type the list decoder throws too.
    for (const char* text :
         {R"(["a","GEZDGNBV"])", R"({"secret":"GEZDGNBV"})", R"({"name":"a","secret":7})",
          R"({"name":null,"secret":"GEZDGNBV"})"}) {
        EXPECT_THROW(accountOf(text), AccountListError) << text;
    }
}

// A list as long as any real one is read into locked memory without reaching the lock
// limit of an ordinary session (8 MiB on most systems).
TEST(AccountListMemory, TenThousandAccountsLoadInLockedMemory) {
    std::vector<TotpAccount> accounts;
    for (int index = 0; index < 10000; ++index) {
        accounts.push_back(
            {"account " + std::to_string(index), "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"});
    }
    // With names from "account 0" to "account 9999" and 32-character secrets the text is 678,891
    // bytes long, far below the size limit for lists.
    const otp::SecureString text = encodeAccountList(accounts);
    EXPECT_EQ(decodeAccountList(text), accounts);
    EXPECT_FALSE(otp::secretMemoryStatus().refused);
    // The text is still alive when the status is read, so its memory counts. The bound is 8 * 2^20
    // = 8,388,608 bytes.
    EXPECT_LT(otp::secretMemoryStatus().lockedBytes, std::size_t{8} << 20U);
}

} // namespace

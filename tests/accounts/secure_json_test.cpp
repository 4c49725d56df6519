// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The JSON reader and writer that keep secrets in wiped memory: they must read and write
// exactly what a general JSON library does, so that lists stored by earlier versions and by
// other programs read the same, and the stored form stays as it was.

#include "accounts/secure_json.h"
#include "tests/accounts/json_compare.h"
#include "tests/accounts/json_tree.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

struct ReadCase {
    const char* name;
    std::string text;
};

void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << row.name;
}

class SameAsAGeneralJsonReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SameAsAGeneralJsonReader, AcceptsAndRefusesTheSameTextsWithTheSameStrings) {
    const std::string& text = GetParam().text;
    const auto general = nlohmann::json::parse(text, nullptr, false);
    if (general.is_discarded()) {
        EXPECT_THROW(json_tree::parse(text), secure_json::SyntaxError);
        return;
    }
    EXPECT_TRUE(sameAs(json_tree::parse(text), general));
}

std::string faultOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const secure_json::SyntaxError& error) {
        return error.what();
    }
    return "";
}

// Skipping a document checks it as reading it does, fault for fault.
TEST_P(SameAsAGeneralJsonReader, SkippingRefusesWhatReadingRefusesWithTheSameFault) {
    const std::string& text = GetParam().text;
    EXPECT_EQ(faultOf([&] {
                  secure_json::Reader reader(text);
                  reader.skipValue();
                  reader.finish();
              }),
              faultOf([&] { json_tree::parse(text); }));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SameAsAGeneralJsonReader,
    ::testing::Values(
        ReadCase{"Escapes", R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20ac"])"},
        ReadCase{"SurrogatePair", R"(["\ud83d\udd11"])"},
        ReadCase{"LoneHighSurrogate", R"(["\ud83d"])"},
        ReadCase{"LoneLowSurrogate", R"(["\udd11x"])"}, ReadCase{"BadEscape", R"(["\x41"])"},
        ReadCase{"ShortUnicodeEscape", R"(["\u12"])"},
        ReadCase{"RawControlCharacter", "[\"a\tb\"]"},
        ReadCase{"RawUtf8", "[\"Z\xc3\xbcrich \xe6\x9d\xb1 \xf0\x9f\x94\x91\"]"},
        ReadCase{"OverlongUtf8", "[\"\xc0\x80\"]"},
        ReadCase{"EncodedSurrogate", "[\"\xed\xa0\x80\"]"},
        ReadCase{"PastTheLastCodePoint", "[\"\xf4\x90\x80\x80\"]"},
        ReadCase{"CutUtf8", "[\"\xe2\x82\"]"}, ReadCase{"ByteOrderMark", "\xef\xbb\xbf[\"a\"]"},
        ReadCase{"Numbers", R"([0, -0, 1.5, -2e10, 3E-2, 1e400, 1e-400, 0.0000001])"},
        ReadCase{"LargestDouble", "[1.7976931348623158e308, -1.7976931348623158e308]"},
        ReadCase{"PastTheLargestDouble", "[1.797693134862315808e308]"},
        ReadCase{"NegativeOverflow", "[-1e400]"},
        ReadCase{"LongInteger", "[1" + std::string(400, '0') + "]"},
        ReadCase{"ZeroWithALargeExponent", "[0e99999, -0.000e99999]"},
        ReadCase{"FractionWithALargeExponent", "[0.0001e312, 0.001e309]"},
        ReadCase{"ExponentOfManyDigits", "[1e000000000000000000000000000400]"},
        ReadCase{"TinyWithAnExponentOfManyDigits", "[123e-99999999999999999999]"},
        ReadCase{"LeadingZero", "[01]"}, ReadCase{"BarePoint", "[1.]"},
        ReadCase{"BareMinus", "[-]"}, ReadCase{"Literals", R"([true, false, null])"},
        ReadCase{"MisspeltLiteral", "[tru]"}, ReadCase{"TrailingComma", R"(["a",])"},
        ReadCase{"Nested", R"({"a":[{"b":{"c":["d"]}}],"e":"f","a":"g"})"},
        ReadCase{"MissingColon", R"({"a" "b"})"}, ReadCase{"TextAfterTheEnd", R"(["a"] x)"},
        ReadCase{"NulInAString", std::string(R"(["a)") + '\0' + R"(b"])"}, ReadCase{"Empty", ""},
        ReadCase{"WhitespaceOnly", " \n\t\r "}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A general reader stops at a NUL as at the end of the text, so a stored value with a NUL
// read as the part before it; the rest would be lost at the next save. Here it is no JSON.
TEST(SecureJson, ANulAfterTheDocumentMakesTheTextNoJson) {
    EXPECT_THROW(json_tree::parse(std::string(R"(["a"])") + '\0' + "tail"),
                 secure_json::SyntaxError);
}

TEST(SecureJson, RefusesDocumentsNestedTooDeeplyInsteadOfOverflowingTheStack) {
    EXPECT_THROW(json_tree::parse(std::string(100000, '[')), secure_json::SyntaxError);
    EXPECT_NO_THROW(json_tree::parse(std::string(200, '[') + std::string(200, ']')));
}

// Values are walked one by one; each skipped one is given back as it stands in the text.
TEST(SecureJsonReader, WalksAnArrayAndGivesSkippedValuesAsTheyAreWritten) {
    const std::vector<std::string> elements = {
        "1", "-2.5e3", R"("x\"y")", R"({ "a" : [ true, null ] , "b":{}})", "[]", "false"};
    std::string text = "\xef\xbb\xbf [";
    for (const auto& element : elements) {
        text += (text.back() == '[' ? " " : " ,\n ") + element;
    }
    text += " ] ";

    secure_json::Reader reader(text);
    ASSERT_EQ(reader.peek(), secure_json::Type::Array);
    reader.enterArray();
    std::vector<std::string> skipped;
    while (reader.nextElement()) {
        skipped.emplace_back(reader.skipValue());
    }
    reader.finish();
    EXPECT_EQ(skipped, elements);
}

TEST(SecureJsonReader, GivesAnObjectsMembersInTextOrder) {
    secure_json::Reader reader(R"({"name":"a","tags":[1,[2]],"name":"b"})");
    reader.enterObject();
    std::vector<std::string> seen;
    while (auto name = reader.nextMember()) {
        seen.emplace_back(name->view());
        seen.emplace_back(reader.peek() == secure_json::Type::String
                              ? std::string(reader.readString().view())
                              : std::string(reader.skipValue()));
    }
    reader.finish();
    EXPECT_EQ(seen, (std::vector<std::string>{"name", "a", "tags", "[1,[2]]", "name", "b"}));
}

TEST(SecureJson, WritesStringsByteForByteAsTheGeneralLibraryDoes) {
    std::string every;
    for (int c = 1; c < 0x80; ++c) {
        every += static_cast<char>(c);
    }
    every += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x91";
    otp::SecureString ours;
    ASSERT_TRUE(secure_json::appendString(ours, every));
    EXPECT_EQ(ours.view(), nlohmann::json(every).dump());
}

TEST(SecureJson, RefusesToWriteTextThatIsNotUtf8) {
    otp::SecureString out;
    for (const char* bad : {"\xff", "\xc3", "\xed\xa0\x80", "\xc0\x80"}) {
        EXPECT_FALSE(secure_json::appendString(out, bad)) << bad;
    }
    EXPECT_TRUE(out.empty());
}

} // namespace

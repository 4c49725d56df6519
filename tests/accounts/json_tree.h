// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

// A whole JSON document built as a tree on the program's pull reader, for tests and
// fuzzing: the program itself builds only accounts (TotpAccount::fromJson), and these check
// it against the document built whole, and the reader against a general JSON library.

#include "accounts/secure_json.h"
#include "otp/secure_string.h"

#include <string_view>
#include <utility>
#include <vector>

namespace json_tree {

struct Member;

// One JSON value. Numbers are checked by the reader but not kept.
struct Value {
    secure_json::Type type = secure_json::Type::Null;
    otp::SecureString string;    // Type::String
    std::vector<Value> elements; // Type::Array
    std::vector<Member> members; // Type::Object, in text order

    // The member under the key (the last one, when the key repeats), or null.
    [[nodiscard]] const Value* find(std::string_view key) const;
};

struct Member {
    otp::SecureString name;
    Value value;
};

inline const Value* Value::find(std::string_view key) const {
    const Value* found = nullptr;
    for (const Member& member : members) {
        if (member.name == key) {
            found = &member.value;
        }
    }
    return found;
}

// The whole value that starts next in the reader.
inline Value readValue(secure_json::Reader& reader) {
    using secure_json::Type;
    Value value;
    value.type = reader.peek();
    switch (value.type) {
    case Type::Object:
        reader.enterObject();
        while (auto name = reader.nextMember()) {
            Member member{std::move(*name), {}};
            member.value = readValue(reader);
            value.members.push_back(std::move(member));
        }
        break;
    case Type::Array:
        reader.enterArray();
        while (reader.nextElement()) {
            value.elements.push_back(readValue(reader));
        }
        break;
    case Type::String:
        value.string = reader.readString();
        break;
    default:
        reader.skipValue();
        break;
    }
    return value;
}

// The document the text holds, as the reader reads it; throws its SyntaxError.
inline Value parse(std::string_view text) {
    secure_json::Reader reader(text);
    Value value = readValue(reader);
    reader.finish();
    return value;
}

} // namespace json_tree

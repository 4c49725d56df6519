// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/secure_json.h"

namespace secure_json {

// Looks up an object's member by name and gives the word for a value's type; the lookup goes
// through every member without stopping at a match, so of duplicate names the last wins, and none
// gives null.
const Value* Value::find(std::string_view key) const {
    const Value* found = nullptr;
    for (const Member& member : members) {
        if (member.name == key) {
            found = &member.value;
        }
    }
    return found;
}

const char* Value::typeName() const {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Boolean:
        return "boolean";
    case Type::Number:
        return "number";
    case Type::String:
        return "string";
    case Type::Array:
        return "array";
    case Type::Object:
        return "object";
    }
    return "null";
}

} // namespace secure_json

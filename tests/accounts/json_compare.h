// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

// Compares the program's JSON reader with a general JSON library, for tests and fuzzing.

#include "tests/accounts/json_tree.h"

#include <cstddef>
#include <nlohmann/json.hpp>

// Whether ours holds what the general library's value holds: the same type, the same strings,
// the same elements, and for each member name the value last given to it.
inline bool sameAs(const json_tree::Value& ours, const nlohmann::json& general) {
    using secure_json::Type;
    switch (ours.type) {
    case Type::Null:
        return general.is_null();
    case Type::Boolean:
        return general.is_boolean();
    case Type::Number:
        return general.is_number();
    case Type::String:
        return general.is_string() && ours.string == general.get<std::string>();
    case Type::Array:
        if (!general.is_array() || general.size() != ours.elements.size()) {
            return false;
        }
        for (std::size_t i = 0; i < ours.elements.size(); ++i) {
            if (!sameAs(ours.elements[i], general[i])) {
                return false;
            }
        }
        return true;
    case Type::Object:
        if (!general.is_object()) {
            return false;
        }
        for (const auto& [name, value] : general.items()) {
            const json_tree::Value* found = ours.find(name);
            if (found == nullptr || !sameAs(*found, value)) {
                return false;
            }
        }
        return true;
    }
    return false;
}

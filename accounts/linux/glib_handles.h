// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <memory>

// Owning handles for the GLib and libsecret objects the Secret Service store uses, so
// that every early return and exception frees what was handed over.

// Deletes with the library's own free or unref function.
template <auto freeFunction> struct FreeWith {
    template <typename T> void operator()(T* object) const noexcept { freeFunction(object); }
};

using ErrorPtr = std::unique_ptr<GError, FreeWith<g_error_free>>;
template <typename T> using GObjectPtr = std::unique_ptr<T, FreeWith<g_object_unref>>;
using HashTablePtr = std::unique_ptr<GHashTable, FreeWith<g_hash_table_unref>>;
using VariantPtr = std::unique_ptr<GVariant, FreeWith<g_variant_unref>>;
// Frees the list only, not what its elements point to.
using ListPtr = std::unique_ptr<GList, FreeWith<g_list_free>>;

// A secret as libsecret keeps it: in memory that is never swapped out and is wiped when
// the last reference goes.
using SecretValuePtr = std::unique_ptr<SecretValue, FreeWith<secret_value_unref>>;

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// How the Secret Service's failures become the store's kinds, for the failures the
// services send: the errors are made as GDBus makes them from a reply, with the name the
// service gave.

#include "accounts/linux/secret_service_errors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Kind = SecureStoreError::Kind;

struct Case {
    const char* what;
    GError* (*make)();
    Kind kind;
};

GError* remote(const char* name, const char* message) {
    return g_dbus_error_new_for_dbus_error(name, message);
}

TEST(SecretServiceErrors, EachFailureIsOfTheKindThatTellsTheUserWhatToDo) {
    const std::vector<Case> cases = {
        {"the service is not on the bus",
         [] { return remote("org.freedesktop.DBus.Error.ServiceUnknown", "no such name"); },
         Kind::NoService},
        {"the service ended before it answered",
         [] {
             return remote("org.freedesktop.DBus.Error.NoReply",
                           "Message recipient disconnected from message bus without replying");
         },
         Kind::NoService},
        {"the bus went away",
         [] { return g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "closed"); },
         Kind::NoService},
        // Before libsecret registered its errors, as from a call made without it.
        {"a locked collection, named by the service",
         [] { return remote("org.freedesktop.Secret.Error.IsLocked", "locked"); }, Kind::Locked},
        {"a locked collection, as libsecret tells it",
         [] { return g_error_new_literal(SECRET_ERROR, SECRET_ERROR_IS_LOCKED, "locked"); },
         Kind::Locked},
        {"access denied",
         [] { return remote("org.freedesktop.DBus.Error.AccessDenied", "denied"); }, Kind::Locked},
        {"the unlock prompt dismissed",
         [] { return g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "dismissed"); },
         Kind::Locked},
        // gnome-keyring that cannot write its keyring file names no place.
        {"the keyring file cannot be written",
         [] {
             return remote("org.freedesktop.DBus.Error.Failed", "An error occurred on the device");
         },
         Kind::Other},
    };
    for (const auto& failure : cases) {
        GError* error = failure.make();
        const auto storeFailure = storeError("cannot store \"key\"", error);
        EXPECT_EQ(storeFailure.kind(), failure.kind) << failure.what;
        EXPECT_EQ(std::string(storeFailure.what()).rfind("cannot store \"key\": ", 0), 0U)
            << storeFailure.what();
        g_error_free(error);
    }
}

} // namespace

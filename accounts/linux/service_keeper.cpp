// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/service_keeper.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

using Keeper = SecureStoreError::Keeper;

// Maps a program's file name to a Keeper, and finds that name for a bus owner by asking the bus
// for its process ID and reading the /proc link to its executable. A step that fails gives
// Unknown.
Keeper keeperOfExecutable(std::string_view path) {
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) {
        path.remove_suffix(kDeleted.size());
    }
    // "/usr/bin/keepassxc (deleted)" has lost its suffix by now and gives "keepassxc"; a path
    // without a slash is taken whole.
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // KDE Frameworks 6 calls KWallet's daemon kwalletd6, and later ksecretd.
    constexpr std::array<std::pair<std::string_view, Keeper>, 5> kPrograms{{
        {"gnome-keyring-daemon", Keeper::GnomeKeyring},
        {"kwalletd5", Keeper::KWallet},
        {"kwalletd6", Keeper::KWallet},
        {"ksecretd", Keeper::KWallet},
        {"keepassxc", Keeper::KeePassXC},
    }};
    for (const auto& [program, keeper] : kPrograms) {
        // The whole name must match: "kwalletd5-old" stays Unknown.
        if (name == program) {
            return keeper;
        }
    }
    return Keeper::Unknown;
}

Keeper keeperOfBusName(GDBusConnection* connection, const std::string& owner) {
    // secretServiceOwner() returns "" when nobody owns the name.
    if (owner.empty()) {
        return Keeper::Unknown;
    }
    const VariantPtr reply(g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", owner.c_str()), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
    if (!reply) {
        return Keeper::Unknown;
    }
    guint32 pid = 0;
    g_variant_get(reply.get(), "(u)", &pid);
    std::error_code error;
    // With an error_code, a link that cannot be read, such as that of a process that has ended, is
    // reported in `error` instead of thrown.
    const auto executable =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? Keeper::Unknown : keeperOfExecutable(executable.native());
}

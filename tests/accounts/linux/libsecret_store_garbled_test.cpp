// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Runs against a real Secret Service in a throwaway session: scripts/with-keyring.
// Some transfer sessions garble every value they carry, as one KWallet session in 256
// does, in the one way libsecret cannot see: the value decrypts with a valid padding (so
// does about one garbled value in 256 with KWallet). Here the values the service sends
// through those sessions are changed on their way in, on this process's bus connection:
// the initialization vector is changed, which changes the first bytes of the value and
// nothing else. A read never gives such a value as the value stored.

#include "accounts/secure_store.h"
#include "test_key.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Changes the values of the first `sessions` transfer sessions that carry one (each
// session's own way), in the replies to GetSecrets and GetSecret, for its lifetime.
class GarblingSessions {
public:
    explicit GarblingSessions(int sessions)
        : sessions_(sessions)
        , bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
        , filter_(g_dbus_connection_add_filter(bus_, &GarblingSessions::filter, this, nullptr)) {}
    ~GarblingSessions() {
        g_dbus_connection_remove_filter(bus_, filter_);
        g_object_unref(bus_);
    }
    GarblingSessions(const GarblingSessions&) = delete;
    GarblingSessions& operator=(const GarblingSessions&) = delete;
    GarblingSessions(GarblingSessions&&) = delete;
    GarblingSessions& operator=(GarblingSessions&&) = delete;

    // How many values were changed so far.
    [[nodiscard]] int garbledValues() const { return garbledValues_; }

private:
    // GDBus calls this on its own thread, for every message in or out.
    static GDBusMessage* filter(GDBusConnection* /*bus*/, GDBusMessage* message, gboolean incoming,
                                gpointer self) {
        auto* body = g_dbus_message_get_body(message);
        if (incoming == FALSE || body == nullptr ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_RETURN) {
            return message;
        }
        GVariant* changed = static_cast<GarblingSessions*>(self)->garbled(body);
        if (changed == nullptr) {
            return message;
        }
        GError* error = nullptr;
        GDBusMessage* copy = g_dbus_message_copy(message, &error);
        g_object_unref(message);
        if (copy == nullptr) {
            g_error_free(error);
            g_variant_unref(changed);
            return nullptr;
        }
        g_dbus_message_set_body(copy, changed); // takes the floating reference
        return copy;
    }

    // The reply's body with the secrets of garbling sessions changed (floating), or null if
    // none is.
    GVariant* garbled(GVariant* body) {
        if (g_variant_is_of_type(body, G_VARIANT_TYPE("(a{o(oayays)})")) != FALSE) {
            GVariantBuilder secrets;
            g_variant_builder_init(&secrets, G_VARIANT_TYPE("a{o(oayays)}"));
            GVariant* items = g_variant_get_child_value(body, 0);
            bool anyChanged = false;
            for (gsize i = 0; i < g_variant_n_children(items); ++i) {
                GVariant* entry = g_variant_get_child_value(items, i);
                GVariant* path = g_variant_get_child_value(entry, 0);
                GVariant* secret = g_variant_get_child_value(entry, 1);
                GVariant* changed = garbledSecret(secret);
                anyChanged = anyChanged || changed != secret;
                g_variant_builder_add_value(&secrets, g_variant_new_dict_entry(path, changed));
                g_variant_unref(changed);
                g_variant_unref(secret);
                g_variant_unref(path);
                g_variant_unref(entry);
            }
            g_variant_unref(items);
            if (!anyChanged) {
                g_variant_builder_clear(&secrets);
                return nullptr;
            }
            GVariant* changedItems = g_variant_builder_end(&secrets);
            return g_variant_new_tuple(&changedItems, 1);
        }
        if (g_variant_is_of_type(body, G_VARIANT_TYPE("((oayays))")) != FALSE) {
            GVariant* secret = g_variant_get_child_value(body, 0);
            GVariant* changed = garbledSecret(secret);
            GVariant* result = changed == secret ? nullptr : g_variant_new_tuple(&changed, 1);
            g_variant_unref(changed);
            g_variant_unref(secret);
            return result;
        }
        return nullptr;
    }

    // A new reference to the secret, or to a changed copy where its session garbles.
    GVariant* garbledSecret(GVariant* secret) {
        const gchar* session = nullptr;
        g_variant_get_child(secret, 0, "&o", &session);
        int number = 0;
        {
            const std::scoped_lock lock(mutex_);
            auto at = std::ranges::find(seen_, session);
            if (at == seen_.end()) {
                seen_.emplace_back(session);
                at = seen_.end() - 1;
            }
            number = static_cast<int>(at - seen_.begin()) + 1;
        }
        GVariant* iv = g_variant_get_child_value(secret, 1);
        gsize ivSize = 0;
        const auto* ivBytes =
            static_cast<const guchar*>(g_variant_get_fixed_array(iv, &ivSize, sizeof(guchar)));
        if (number > sessions_ || ivSize != 16) { // "plain" sessions send no vector
            g_variant_unref(iv);
            return g_variant_ref(secret);
        }
        std::vector<guchar> changedIv(ivBytes, ivBytes + ivSize);
        changedIv[0] ^= static_cast<guchar>(number); // each session its own garble
        g_variant_unref(iv);
        const std::array fields = {
            g_variant_get_child_value(secret, 0),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, changedIv.data(), changedIv.size(),
                                      sizeof(guchar)),
            g_variant_get_child_value(secret, 2),
            g_variant_get_child_value(secret, 3),
        };
        GVariant* changed = g_variant_ref_sink(g_variant_new_tuple(fields.data(), fields.size()));
        g_variant_unref(fields[0]);
        g_variant_unref(fields[2]);
        g_variant_unref(fields[3]);
        garbledValues_ += 1;
        return changed;
    }

    // Ready before the filter is added: GDBus may call it at once, on its own thread.
    int sessions_;
    std::mutex mutex_;
    std::vector<std::string> seen_; // sessions that carried a value, in the order seen
    std::atomic<int> garbledValues_ = 0;
    GDBusConnection* bus_;
    guint filter_;
};

struct GarbleCase {
    std::string label;
    int garblingSessions;
    bool readable; // whether enough sessions are left for the store to read in

    friend void PrintTo(const GarbleCase& c, std::ostream* out) { *out << c.label; }
};

class GarbledTransfer : public testing::TestWithParam<GarbleCase> {};

TEST_P(GarbledTransfer, AReadGivesTheValueStoredOrFails) {
    const auto key = keyForThisTest();
    const std::string value = R"([{"name":"Mail","secret":"JBSWY3DPEHPK3PXP"}])";
    makeSecureStore()->writeValue(key, value);

    const GarblingSessions garbling(GetParam().garblingSessions);
    std::optional<otp::SecureString> read;
    std::optional<SecureStoreError::Kind> failedAs;
    std::string failure;
    try {
        read = makeSecureStore()->readValue(key);
    } catch (const SecureStoreError& error) {
        failedAs = error.kind();
        failure = error.what();
    }
    ASSERT_GT(garbling.garbledValues(), 0) << "no encrypted transfer to garble";
    if (GetParam().readable) {
        EXPECT_EQ(read, value) << failure;
    } else {
        EXPECT_EQ(read, std::nullopt);
        EXPECT_EQ(failedAs, SecureStoreError::Kind::Other);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, GarbledTransfer,
                         testing::Values(GarbleCase{"TheFirst", 1, true},
                                         GarbleCase{"TheFirstTwo", 2, true},
                                         GarbleCase{"Every", 1000, false}),
                         [](const auto& tested) { return tested.param.label; });

} // namespace

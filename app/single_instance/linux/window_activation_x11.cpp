// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Giving the focus on X11, where Qt's own request is turned down.
#include "app/single_instance/linux/window_activation_linux.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

namespace {

// Qt asks the X server for the focus with the time of the last X event it
// saw, and the server and window managers turn down a request older than the
// user's last focus change, so the window would only blink in the task bar.
// A later start is the user asking for this window: ask as a task bar does on
// the user's behalf, with the current time.
class X11Activation {
public:
    // Whether the program runs on X11.
    static bool available() { return connection() != nullptr; }

    static void activate(QWindow& window) {
        xcb_connection_t* connection = X11Activation::connection();
        if (connection == nullptr) {
            return;
        }
        const X11Activation request(connection);
        const auto target = static_cast<xcb_window_t>(window.winId());
        if (request.windowManagerActivates()) {
            request.askWindowManager(target);
        } else {
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
        }
        xcb_flush(connection);
    }

private:
    static xcb_connection_t* connection() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->connection() : nullptr;
    }

    explicit X11Activation(xcb_connection_t* connection)
        : connection_(connection)
        , root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
        , activeWindow_(atom("_NET_ACTIVE_WINDOW")) {}

    [[nodiscard]] xcb_atom_t atom(std::string_view name) const {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data());
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // Whether a running window manager says it handles _NET_ACTIVE_WINDOW.
    [[nodiscard]] bool windowManagerActivates() const {
        constexpr uint32_t kMaxAtoms = 4096;
        const auto cookie = xcb_get_property(connection_, 0, root_, atom("_NET_SUPPORTED"),
                                             XCB_ATOM_ATOM, 0, kMaxAtoms);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32 || activeWindow_ == XCB_ATOM_NONE) {
            return false;
        }
        const auto* supported = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) /
                           sizeof(xcb_atom_t);
        return std::find(supported, supported + count, activeWindow_) != supported + count;
    }

    void askWindowManager(xcb_window_t target) const {
        constexpr uint32_t kSourcePager = 2; // a request made for the user
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = activeWindow_;
        event.data.data32[0] = kSourcePager;
        event.data.data32[1] = XCB_CURRENT_TIME;
        event.data.data32[2] = XCB_WINDOW_NONE;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t activeWindow_;
};

} // namespace

bool runsOnX11() {
    return X11Activation::available();
}

void activateOnX11(QWindow& window) {
    X11Activation::activate(window);
}

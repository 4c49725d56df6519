// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/single_instance/linux/wayland_globals.h"

#include <cerrno>
#include <memory>
#include <poll.h>
#include <wayland-client.h>

namespace {

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDestroyer {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};
struct CallbackDestroyer {
    void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
};

void addGlobal(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
               uint32_t /*version*/) {
    static_cast<std::set<std::string>*>(data)->insert(interface);
}
void removeGlobal(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}
const wl_registry_listener kRegistryListener{&addGlobal, &removeGlobal};

void markDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/) {
    *static_cast<bool*>(data) = true;
}
const wl_callback_listener kDoneListener{&markDone};

// Reads and dispatches the compositor's events until `done` is set; false on a broken
// connection or once `deadline` has passed. libwayland's own round-trip would wait forever
// on a compositor that accepted the connection and then hung.
bool dispatchUntil(wl_display* display, const bool& done, Clock::time_point deadline) {
    while (!done) {
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return false;
            }
            continue;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd connection{wl_display_get_fd(display), POLLIN, 0};
        const int ready =
            left.count() > 0 ? ::poll(&connection, 1, static_cast<int>(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::set<std::string>> waylandGlobals(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display) {
        return std::nullopt;
    }
    std::set<std::string> globals;
    bool done = false;
    const std::unique_ptr<wl_registry, RegistryDestroyer> registry(
        wl_display_get_registry(display.get()));
    const std::unique_ptr<wl_callback, CallbackDestroyer> sync(wl_display_sync(display.get()));
    if (!registry || !sync) {
        return std::nullopt;
    }
    wl_registry_add_listener(registry.get(), &kRegistryListener, &globals);
    wl_callback_add_listener(sync.get(), &kDoneListener, &done);
    // The compositor announces every global before it answers the sync request.
    if (!dispatchUntil(display.get(), done, deadline)) {
        return std::nullopt;
    }
    return globals;
}

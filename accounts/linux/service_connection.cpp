// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "accounts/linux/service_connection.h"

#include "accounts/linux/secret_service_errors.h"
#include "accounts/linux/transfer_session.h"

namespace {

// Opens the store's SecretService through a subclass registered once per process, as GType names
// must be unique. The subclass adds no fields and clears only its own copy of the g_signal slot,
// so plain SecretService objects keep their handler.
GType serviceWithoutSignalHandlerType() {
    static const GType type = g_type_register_static_simple(
        SECRET_TYPE_SERVICE, "QoruSecretServiceWithoutSignalHandler", sizeof(SecretServiceClass),
        [](gpointer serviceClass, gpointer /*data*/) {
            G_DBUS_PROXY_CLASS(serviceClass)->g_signal = nullptr;
        },
        sizeof(SecretService), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

} // namespace

GObjectPtr<SecretService> openSecretService(const std::string& what) {
    GError* rawError = nullptr;
    // SECRET_SERVICE_NONE loads no collections and opens no session; the session is opened below,
    // before the caller gets the object.
    GObjectPtr<SecretService> service(secret_service_open_sync(
        serviceWithoutSignalHandlerType(), nullptr, SECRET_SERVICE_NONE, nullptr, &rawError));
    const ErrorPtr error(rawError);
    if (error) {
        throw storeError(what, error.get());
    }
    openTransferSession(service.get(), what);
    return service;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

class SecretInput;

// What assistive programs read of a SecretInput: a protected text field ("password text"
// on AT-SPI) named by its placeholderText ("Base32 Secret"), described by its warning, whose
// text and value are the field's dots and nothing else. It offers the focus action, and
// no way to read or write the secret.
//
// Qt Quick's own interface leaves the name out of an item that its Accessible attached
// object marks as a password field (Qt 6.4: QQuickAccessibleAttached::name() is "" for
// one), and a SecretInput is no TextInput, whose echo mode Qt would read instead. So the
// field answers through an interface of its own, built with Qt's public API only, which
// this installs once as the factory for every SecretInput; the field's Accessible attached
// object (SecretField.qml) only makes it a part of the tree. It also tells assistive
// programs when the field's name or description changes.
void makeAccessible(SecretInput& field);

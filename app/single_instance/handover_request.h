// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// What a later start and the running copy say to each other (single_instance.h): the later
// start sends one request line, the running copy answers with one line and closes.
//
// The request is "raise\n", or "raise TOKEN\n" with the activation token the later start was
// launched with, which lets the running copy's window take the focus on Wayland. A token
// travels only if it is printable ASCII without spaces, as compositors make them, and fits:
// the whole request is at most kMaxRequestBytes. Anything else that reaches the running copy
// is not ours: no token is read from it and nothing is raised. Nothing here reads a socket,
// so the running copy decides on a request only once it holds a whole line.
namespace handover {

// Longer requests are not ours; the running copy's buffer never grows past this, nor does
// the later start's for the answer.
inline constexpr qint64 kMaxRequestBytes = 512;

// The running copy's answer once it has been asked to come to the front.
inline constexpr QByteArrayView kRaiseAnswer = "ok\n";
// What a connection beyond those served at once is told before it is closed: try again.
inline constexpr QByteArrayView kBusyAnswer = "busy\n";

// Whether `token` can travel in a request.
[[nodiscard]] bool isPassableToken(QByteArrayView token);

// The request a later start sends, with `activationToken` when it is not empty; the caller
// passes only a token that can travel.
[[nodiscard]] QByteArray raiseRequest(const QByteArray& activationToken);

// The token of `request`, one line with its '\n': empty for "raise\n", nothing when the
// request is not ours.
[[nodiscard]] std::optional<QString> tokenOfRequest(QByteArrayView request);

} // namespace handover

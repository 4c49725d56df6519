// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Written by shadows/make-shadows with the images: do not edit.
// Each image's margins around its shape (left, top, right, bottom), the parts that do
// not stretch (border*) and the shape it was drawn for (width, height), in logical
// pixels.
.pragma library

const images = {
    "elevation-1-radius-2": {
        width: 12, height: 12,
        left: 7, top: 6, right: 7, bottom: 8,
        borderLeft: 12, borderTop: 12, borderRight: 12, borderBottom: 12
    },
    "elevation-4-radius-0": {
        width: 22, height: 22,
        left: 15, top: 14, right: 15, bottom: 16,
        borderLeft: 25, borderTop: 25, borderRight: 25, borderBottom: 25
    },
    "elevation-6-radius-28": {
        width: 56, height: 56,
        left: 46, top: 45, right: 46, bottom: 47,
        borderLeft: 74, borderTop: 73, borderRight: 74, borderBottom: 75
    },
    "elevation-12-radius-28": {
        width: 56, height: 56,
        left: 58, top: 53, right: 58, bottom: 63,
        borderLeft: 86, borderTop: 81, borderRight: 86, borderBottom: 91
    },
    "elevation-24-radius-2": {
        width: 91, height: 91,
        left: 79, top: 70, right: 79, bottom: 88,
        borderLeft: 117, borderTop: 130, borderRight: 117, borderBottom: 117
    }
};

# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Cross-compiles for Windows x64 with Debian's mingw-w64 (posix threads variant).
# Everything is linked statically, so the test programs run under Wine without
# any of the compiler's DLLs beside them; ctest runs them through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QORU_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QORU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QORU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QORU_MINGW_TRIPLE}-windres)

# Libraries, headers and packages come from the mingw-w64 sysroot only, except
# the header-only nlohmann_json, which the account tests compare stored lists
# with (the program does not use it): its host headers are used through a
# package file of our own.
set(CMAKE_FIND_ROOT_PATH /usr/${QORU_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-packages/nlohmann_json)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian 12 has only the `wine` command (no `wine64`); it runs 64-bit programs.
find_program(QORU_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QORU_WINE})

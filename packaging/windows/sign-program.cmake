# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Run by CPack once it has staged the Windows folder, before it packs it: with a signing
# key in the environment (scripts/authenticode-sign), signs the program there, so that
# the zip and the installer both carry it signed. Without one, nothing changes.
if(NOT QORU_SIGNING OR NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  return()
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*.exe")
execute_process(COMMAND "${QORU_AUTHENTICODE_SIGN}" ${programs} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot sign ${programs}")
endif()

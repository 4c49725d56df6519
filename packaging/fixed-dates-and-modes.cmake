# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Run by CPack once it has installed what it packages, before it packs it (the Debian
# package, the Windows zip and installer): every file and folder there gets the release's
# date (SOURCE_DATE_EPOCH) instead of the day it was copied, and every folder the mode
# 0755 whatever the umask of the build, since the archives record both.
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  return()
endif()
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -type d -exec chmod 0755 {} +
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot set the modes of the folders in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot set the dates of ${CPACK_TEMPORARY_DIRECTORY}")
  endif()
endif()

# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Run by CPack once it has staged the Windows folder, before it packs it: with a signing
# key in the environment (scripts/authenticode-sign), signs the program there, so that
# the zip and the installer both carry it signed. A signature records when it was made:
# the program is signed once, and the installer and the zip made by one cpack run carry
# the same signed copy. Without a key, nothing changes.
if(NOT QORU_SIGNING OR NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  return()
endif()
set(signed_copies "${CPACK_TOPLEVEL_DIRECTORY}/../signed-programs")
file(MAKE_DIRECTORY "${signed_copies}")
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*.exe")
foreach(program IN LISTS programs)
  file(SHA256 "${program}" unsigned)
  set(copy "${signed_copies}/${unsigned}.exe")
  if(NOT EXISTS "${copy}")
    execute_process(COMMAND "${QORU_AUTHENTICODE_SIGN}" "${program}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot sign ${program}")
    endif()
    file(COPY_FILE "${program}" "${copy}" ONLY_IF_DIFFERENT)
  endif()
  file(COPY_FILE "${copy}" "${program}")
endforeach()

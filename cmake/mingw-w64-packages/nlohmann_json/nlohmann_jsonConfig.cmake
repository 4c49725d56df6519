# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# nlohmann_json for the Windows cross build. The library is header-only, so the
# host's headers serve, but the host's own package would put /usr/include on
# the compiler's path, where glibc's C headers would shadow mingw-w64's. Its
# headers are reached through a folder that holds nothing else.
set(_qoru_nlohmann_headers /usr/include/nlohmann)
if(NOT EXISTS ${_qoru_nlohmann_headers}/json.hpp)
  set(nlohmann_json_FOUND FALSE)
  set(nlohmann_json_NOT_FOUND_MESSAGE "${_qoru_nlohmann_headers}/json.hpp is missing (Debian package nlohmann-json3-dev)")
  return()
endif()

set(_qoru_nlohmann_include ${CMAKE_BINARY_DIR}/nlohmann_json-include)
if(NOT EXISTS ${_qoru_nlohmann_include}/nlohmann)
  file(MAKE_DIRECTORY ${_qoru_nlohmann_include})
  file(CREATE_LINK ${_qoru_nlohmann_headers} ${_qoru_nlohmann_include}/nlohmann SYMBOLIC)
endif()

if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_qoru_nlohmann_include})
endif()

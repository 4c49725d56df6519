# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# The program's Windows resources: version information (whose CompanyName and
# ProductName name the account store's folder), the icon drawn from the logo,
# and a manifest declaring per-monitor DPI awareness.
#
#   include(cmake/WindowsResources.cmake)
#   qoru_add_windows_resources(<executable target>)
#
# also makes the target a GUI (WIN32) executable. Needs the RC language,
# enabled below for Windows builds.
if(WIN32)
  enable_language(RC)
endif()

set(QORU_WINDOWS_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../app/windows/resources)
cmake_path(NORMAL_PATH QORU_WINDOWS_RESOURCE_DIR)

function(qoru_add_windows_resources target)
  get_target_property(QORU_RC_NAME ${target} OUTPUT_NAME)
  if(NOT QORU_RC_NAME)
    set(QORU_RC_NAME ${target})
  endif()
  set(QORU_RC_FILE_NAME ${QORU_RC_NAME}${CMAKE_EXECUTABLE_SUFFIX})
  set(QORU_RC_ICON ${QORU_WINDOWS_RESOURCE_DIR}/qoru.ico)
  set(manifest ${QORU_WINDOWS_RESOURCE_DIR}/qoru.manifest)
  if(MSVC)
    # MSVC's linker writes a manifest of its own and merges the listed ones;
    # a second manifest in the .rc would clash with it.
    set(QORU_RC_MANIFEST "")
    target_sources(${target} PRIVATE ${manifest})
  else()
    set(QORU_RC_MANIFEST "1 24 \"${manifest}\" // RT_MANIFEST")
  endif()

  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${QORU_WINDOWS_RESOURCE_DIR}/qoru.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${QORU_RC_ICON};${manifest}")
  target_sources(${target} PRIVATE ${rc})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

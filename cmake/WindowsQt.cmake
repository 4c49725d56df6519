# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Finds Qt for Windows in a cross build: the prefix given as QORU_QT_WINDOWS_PREFIX (cache
# variable or environment), else the cache folder that scripts/build-qt-windows fills. It
# counts only once that script has finished it; scripts/qt-windows-prefix holds that rule.
#
# Sets QORU_WINDOWS_QT_FOUND, and when found makes find_package(Qt6) look there, with
# Debian's Qt of the same version as the host tools (moc, rcc, qmlcachegen …).
set(qoru_prefix_rule "${PROJECT_SOURCE_DIR}/scripts/qt-windows-prefix")
if(NOT DEFINED QORU_QT_WINDOWS_PREFIX)
  execute_process(COMMAND "${qoru_prefix_rule}" OUTPUT_VARIABLE qoru_qt_windows_default
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(QORU_QT_WINDOWS_PREFIX "${qoru_qt_windows_default}" CACHE PATH
    "Qt built for Windows x64 (scripts/build-qt-windows installs it there)")
endif()

set(QORU_WINDOWS_QT_FOUND OFF)
execute_process(COMMAND "${qoru_prefix_rule}" "${QORU_QT_WINDOWS_PREFIX}"
  RESULT_VARIABLE qoru_prefix_status OUTPUT_QUIET ERROR_VARIABLE qoru_prefix_problem
  ERROR_STRIP_TRAILING_WHITESPACE)
if(qoru_prefix_status EQUAL 0)
  set(QORU_WINDOWS_QT_FOUND ON)
endif()

if(QORU_WINDOWS_QT_FOUND)
  # What Qt the artifacts are made from: two builds compare equal only with the same one.
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/qt-windows-identity" "${QORU_QT_WINDOWS_PREFIX}"
    OUTPUT_FILE "${PROJECT_BINARY_DIR}/qt-windows-identity.txt" RESULT_VARIABLE qoru_identity_status)
  if(qoru_identity_status EQUAL 0)
    file(STRINGS "${PROJECT_BINARY_DIR}/qt-windows-identity.txt" qoru_qt_prefix_line REGEX "^prefix ")
    message(STATUS "Qt for Windows: ${qoru_qt_prefix_line} (qt-windows-identity.txt)")
  endif()
  # The toolchain searches packages only below its root path: add the prefix there.
  list(APPEND CMAKE_FIND_ROOT_PATH "${QORU_QT_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${QORU_QT_WINDOWS_PREFIX}")
  # Debian's Qt keeps its CMake packages in the build machine's multiarch folder.
  file(GLOB qoru_host_qt_infos LIST_DIRECTORIES true "/usr/lib/*/cmake/Qt6HostInfo")
  list(FILTER qoru_host_qt_infos EXCLUDE REGEX "mingw")
  list(GET qoru_host_qt_infos 0 qoru_host_qt_info)
  cmake_path(GET qoru_host_qt_info PARENT_PATH qoru_host_qt_cmake)
  set(QT_HOST_PATH "/usr" CACHE PATH "Qt of the build machine, for Qt's tools")
  set(QT_HOST_PATH_CMAKE_DIR "${qoru_host_qt_cmake}" CACHE PATH
    "CMake packages of the build machine's Qt")
else()
  message(STATUS "Windows program skipped: ${qoru_prefix_problem}; "
    "build it with scripts/build-qt-windows (about 2 hours) or give its prefix as QORU_QT_WINDOWS_PREFIX")
endif()

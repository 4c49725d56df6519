# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# What the Windows-only tests share (tests/accounts/windows and the windows/ folders under
# tests/app), run under Wine in the cross build. Included once from tests/CMakeLists.txt.
#
#   qoru_add_windows_test(<name> <source>...)
#
# builds a GoogleTest program linked to the account store and registers its tests under
# "windows." and the folder's path below tests/ without its "windows" part
# (tests/accounts/windows: "windows.accounts."); the names are listed when ctest runs,
# under Wine.
#
# Test programs find the probe programs they run beside themselves, and one probe serves
# tests in both folders: the Windows test folders build their programs into
# QORU_WINDOWS_TEST_PROGRAMS.

# The probes carry version resources and the program's own resources.
include(${PROJECT_SOURCE_DIR}/cmake/WindowsResources.cmake)

set(QORU_WINDOWS_TEST_PROGRAMS ${PROJECT_BINARY_DIR}/tests/windows_programs)

function(qoru_add_windows_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE accounts GTest::gtest_main qoru::options)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/windows" "" folder ${folder})
  string(REPLACE "/" "." folder ${folder})
  gtest_discover_tests(${name} TEST_PREFIX windows.${folder}. DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
endfunction()

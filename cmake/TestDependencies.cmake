# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# GoogleTest: Debian's prebuilt libraries natively; built from Debian's source
# package when cross-compiling, since no prebuilt Windows libraries exist.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest 1.12 and later define the GTest:: names themselves.
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
  if(WIN32)
    # Under Wine a crashing test program can exit with status 0: every
    # program using GoogleTest's main gets a handler that makes a crash fail.
    target_sources(gtest_main INTERFACE ${PROJECT_SOURCE_DIR}/tests/lib/windows/crash_guard.cpp)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Reproducible builds: one commit built in any folder, at any time and under any umask
# gives the same bytes (docs/releases.md). What would differ otherwise, and how it does not:
# - the source and build folders, written into the code by __FILE__, assertions and debug
#   information, and so into the GNU build ID, which hashes the linked program: every
#   compiler sees them mapped to relative paths;
# - the date, which rcc writes into the resources it compiles (the files' own dates,
#   which a checkout sets to when it was made) and CPack into the package's archives:
#   every custom command (rcc, qmlcachegen, moc) and cpack see SOURCE_DATE_EPOCH;
# - the order qmlcachegen declares the variables of the C++ it writes, which follows
#   addresses: generator-launcher.sh sorts them; and the order of Qt's seeded hash tables,
#   fixed by QT_HASH_SEED=0 for every custom command;
# - the umask, which sets the mode of the folders an install creates and of the members
#   of the .deb: packaging/fixed-dates-and-modes.cmake and deb-member-modes.cmake fix them;
# - on Windows, the time in every PE header: the linker leaves it out, and strip, which
#   writes it again, writes SOURCE_DATE_EPOCH (cmake/WindowsDeploy.cmake, CPack).
#
# SOURCE_DATE_EPOCH comes from the environment; unset, from the last commit's time, and
# the configure step says so. Configuring again after a commit picks up the new time.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(QORU_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  message(STATUS "SOURCE_DATE_EPOCH=${QORU_SOURCE_DATE_EPOCH}, from the environment")
else()
  set(QORU_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      OUTPUT_VARIABLE QORU_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE qoru_git_status ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --path-format=absolute --git-path logs/HEAD
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      OUTPUT_VARIABLE qoru_git_head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT qoru_git_status EQUAL 0)
      set(QORU_SOURCE_DATE_EPOCH "")
    endif()
    # Every commit and checkout appends to it: the next build configures again.
    if(EXISTS "${qoru_git_head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qoru_git_head_log}")
    endif()
  endif()
  if(QORU_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(STATUS "SOURCE_DATE_EPOCH is unset: using the last commit's time, "
      "${QORU_SOURCE_DATE_EPOCH}")
  else()
    set(QORU_SOURCE_DATE_EPOCH "")
    message(STATUS "SOURCE_DATE_EPOCH is unset and this is no git checkout: the build "
      "records the files' dates and today's, and is not reproducible; set SOURCE_DATE_EPOCH")
  endif()
endif()

# Qt's code generators write out what they keep in hash tables in the tables' order, which
# a random seed changes from run to run unless QT_HASH_SEED is 0.
set(qoru_generator_environment QT_HASH_SEED=0)
if(QORU_SOURCE_DATE_EPOCH)
  list(APPEND qoru_generator_environment SOURCE_DATE_EPOCH=${QORU_SOURCE_DATE_EPOCH})
endif()
list(JOIN qoru_generator_environment " " qoru_generator_environment)
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "${CMAKE_COMMAND} -E env ${qoru_generator_environment} ${CMAKE_CURRENT_LIST_DIR}/generator-launcher.sh")
if(QORU_SOURCE_DATE_EPOCH)
  # CPack reads it from the environment when it writes the package's archives.
  set(QORU_CPACK_PROJECT_CONFIG "${PROJECT_BINARY_DIR}/QoruCPackProjectConfig.cmake")
  file(CONFIGURE OUTPUT "${QORU_CPACK_PROJECT_CONFIG}" CONTENT
    "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} @QORU_SOURCE_DATE_EPOCH@)\nendif()\n"
    @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE "${QORU_CPACK_PROJECT_CONFIG}")
endif()

# The build folder often lies inside the source folder: its mapping comes last, which
# GCC tries first, so that any build folder gives the same paths.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
  "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/")

if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# tests/packaging/check_reproducible_deb.sh builds a second copy with the same time.
set(QORU_SOURCE_DATE_EPOCH "${QORU_SOURCE_DATE_EPOCH}" CACHE INTERNAL "SOURCE_DATE_EPOCH of this build")

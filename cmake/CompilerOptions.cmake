# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Warning, sanitizer and hardening flags shared by every target of the project.
add_library(qoru_options INTERFACE)
add_library(qoru::options ALIAS qoru_options)

target_compile_options(qoru_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
if(QORU_WARNINGS_AS_ERRORS)
  target_compile_options(qoru_options INTERFACE -Werror)
endif()

if(QORU_SANITIZE)
  set(QORU_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(qoru_options INTERFACE ${QORU_SANITIZER_FLAGS})
  target_link_options(qoru_options INTERFACE ${QORU_SANITIZER_FLAGS})
endif()

# LeakSanitizer matches its suppressions (tests/app/lsan.supp) against function names, which
# the sanitizers get from llvm-symbolizer on PATH: without it every test that shows a window
# fails with leaks that Qt keeps on purpose.
if(QORU_SANITIZE AND QORU_BUILD_TESTS)
  find_program(QORU_LLVM_SYMBOLIZER llvm-symbolizer NO_CMAKE_PATH NO_CMAKE_SYSTEM_PATH)
  if(NOT QORU_LLVM_SYMBOLIZER)
    message(FATAL_ERROR "llvm-symbolizer is not on PATH: the sanitizer builds' leak reports "
      "need it (Debian package llvm; scripts/install-deps test installs it)")
  endif()
endif()

# Hardening of the Linux program against memory errors: canaries on the stack, probes that
# keep the stack from jumping over its guard page, indirect branches only to marked
# targets, checked libc calls where sizes are known, relocations made read-only before
# main runs, and a position-independent executable. _FORTIFY_SOURCE needs the optimiser,
# so an unoptimised (debug) build goes without it. Every object of the program needs the
# flags, the code Qt generates included, or the linker drops the marks that turn on
# control-flow protection: they apply to all targets, not only to those of qoru::options.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "QORU_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options(
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()

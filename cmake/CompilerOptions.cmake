# Warning and sanitizer flags shared by every target of the project.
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

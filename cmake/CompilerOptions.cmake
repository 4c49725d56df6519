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

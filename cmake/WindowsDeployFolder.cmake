# Install-time half of qoru_install_windows_program() (WindowsDeploy.cmake), run by
# `cmake --install` and CPack after the program itself is installed. Fills the folder
# with what the program loads: Qt plugins, QML modules, and every DLL these and the
# program import that is not part of Windows; then strips all of it.
#
# Set by the caller: QORU_PROGRAM, QORU_QT_PREFIX, QORU_QT_PLUGINS, QORU_QML_DIR,
# QORU_QMLIMPORTSCANNER, QORU_RUNTIME_DIRS, QORU_OBJDUMP, QORU_STRIP.
cmake_policy(VERSION 3.25)
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(copied "")

# install_copy(SOURCE DESTINATION_SUBFOLDER): installs SOURCE there and adds it to `copied`.
function(install_copy source subfolder)
  cmake_path(APPEND folder "${subfolder}" OUTPUT_VARIABLE destination)
  cmake_path(NORMAL_PATH destination)
  file(INSTALL "${source}" DESTINATION "${destination}")
  cmake_path(GET source FILENAME name)
  set(copied ${copied} "${destination}${name}" PARENT_SCOPE)
endfunction()

foreach(plugin IN LISTS QORU_QT_PLUGINS)
  cmake_path(GET plugin PARENT_PATH kind)
  install_copy("${QORU_QT_PREFIX}/plugins/${plugin}.dll" "plugins/${kind}")
endforeach()

# The QML modules the program's QML imports, with those they import in turn. Modules
# that are not there were left out of this Qt (styles other than Material and Basic);
# the program's own module is built into it.
execute_process(
  COMMAND "${QORU_QMLIMPORTSCANNER}" -rootPath "${QORU_QML_DIR}" -importPath "${QORU_QT_PREFIX}/qml"
  OUTPUT_VARIABLE imports RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qmlimportscanner failed (${status})")
endif()
string(JSON count LENGTH "${imports}")
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last}) # nothing when last is -1
  string(JSON path ERROR_VARIABLE no_path GET "${imports}" ${index} path)
  string(FIND "${path}" "${QORU_QT_PREFIX}/qml/" at)
  if(no_path OR NOT at EQUAL 0)
    continue()
  endif()
  string(JSON relative GET "${imports}" ${index} relativePath)
  install_copy("${path}/qmldir" "qml/${relative}")
  string(JSON plugin ERROR_VARIABLE no_plugin GET "${imports}" ${index} plugin)
  if(NOT no_plugin AND EXISTS "${path}/${plugin}.dll")
    install_copy("${path}/${plugin}.dll" "qml/${relative}")
  endif()
endforeach()

# DLLs imported by the program, the plugins and the QML plugins, and by those in turn,
# found in Qt and in the compiler's runtime; those found nowhere here come with Windows.
# (file(GET_RUNTIME_DEPENDENCIES) cannot do this on Linux: it looks for Windows' names
# in lower case, which a case-sensitive file system does not match.)
set(available "")
foreach(dir "${QORU_QT_PREFIX}/bin" ${QORU_RUNTIME_DIRS})
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll IN LISTS dlls)
    cmake_path(GET dll FILENAME name)
    string(TOLOWER "${name}" key)
    if(NOT DEFINED "available_${key}")
      set("available_${key}" "${dll}")
    endif()
  endforeach()
endforeach()
set(pending "${folder}/${QORU_PROGRAM}" ${copied})
list(FILTER pending INCLUDE REGEX "\\.(dll|exe)$")
set(seen "")
set(windows_libraries "")
while(pending)
  list(POP_FRONT pending binary)
  execute_process(COMMAND "${QORU_OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the imports of ${binary}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" key)
    if(key IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${key}")
    if(DEFINED "available_${key}")
      install_copy("${available_${key}}" ".")
      list(APPEND pending "${available_${key}}")
    else()
      list(APPEND windows_libraries "${name}")
    endif()
  endforeach()
endwhile()
list(SORT windows_libraries CASE INSENSITIVE)
list(JOIN windows_libraries " " windows_libraries)
message(STATUS "Left to Windows: ${windows_libraries}")

foreach(file "${folder}/${QORU_PROGRAM}" ${copied})
  if(file MATCHES "\\.(dll|exe)$")
    execute_process(COMMAND "${QORU_STRIP}" --strip-unneeded "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot strip ${file}")
    endif()
  endif()
endforeach()

# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# Install-time half of qoru_install_windows_program() (WindowsDeploy.cmake), run by
# `cmake --install` and CPack after the program itself is installed. Fills the folder
# with what the program loads: Qt plugins, QML modules, and every DLL these and the
# program import that is not part of Windows; then strips all of it.
#
# Set by the caller: QORU_PROGRAM, QORU_QT_PREFIX, QORU_QT_PLUGINS, QORU_QML_DIR,
# QORU_QMLIMPORTSCANNER, QORU_QML_NOT_REACHED, QORU_RUNTIME_DIRS, QORU_OBJDUMP, QORU_STRIP.
cmake_policy(VERSION 3.25)
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(program "${folder}/${QORU_PROGRAM}")
set(copied "")

# install_copy(SOURCE DESTINATION_SUBFOLDER): installs SOURCE there and adds it to `copied`.
function(install_copy source subfolder)
  cmake_path(APPEND folder "${subfolder}" OUTPUT_VARIABLE destination)
  cmake_path(NORMAL_PATH destination)
  string(REGEX REPLACE "/$" "" destination "${destination}")
  file(INSTALL "${source}" DESTINATION "${destination}")
  cmake_path(GET source FILENAME name)
  cmake_path(APPEND destination "${name}" OUTPUT_VARIABLE installed)
  set(copied ${copied} "${installed}" PARENT_SCOPE)
endfunction()

# The DLLs there are to take: Qt's and the compiler's runtime, by lower-case name (Windows
# matches names without case). A DLL found nowhere here comes with Windows.
# (file(GET_RUNTIME_DEPENDENCIES) cannot be used on Linux: it looks for Windows' names in
# lower case, which a case-sensitive file system does not match.)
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

# imports(BINARY OUT): the lower-case names of the DLLs BINARY imports.
function(imports binary out)
  execute_process(COMMAND "${QORU_OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the imports of ${binary}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${headers}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^DLL Name: " "" name "${line}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" name)
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# loaded_with(OUT BINARY...): the lower-case names of every DLL that loading the BINARIES
# loads, those of Windows included.
function(loaded_with out)
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending binary)
    imports("${binary}" names)
    foreach(name IN LISTS names)
      if(NOT name IN_LIST seen)
        list(APPEND seen "${name}")
        if(DEFINED "available_${name}")
          list(APPEND pending "${available_${name}}")
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

foreach(plugin IN LISTS QORU_QT_PLUGINS)
  cmake_path(GET plugin PARENT_PATH kind)
  install_copy("${QORU_QT_PREFIX}/plugins/${plugin}.dll" "plugins/${kind}")
endforeach()

# The QML modules the program's QML imports, with those they import in turn. Modules
# that are not there were left out of this Qt (styles other than Material and Basic);
# the program's own module is built into it, and those in QORU_QML_NOT_REACHED are never
# imported at run time. A module's plugin marked optional is loaded only when the library
# holding its types is not loaded yet: not copied when everything it would bring in comes
# with the program and the other plugins already.
execute_process(
  COMMAND "${QORU_QMLIMPORTSCANNER}" -rootPath "${QORU_QML_DIR}" -importPath "${QORU_QT_PREFIX}/qml"
  OUTPUT_VARIABLE modules RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qmlimportscanner failed (${status})")
endif()
set(always_loaded "${program}")
set(optional_plugins "") # pairs of plugin DLL and its subfolder, joined by "|"
string(JSON count LENGTH "${modules}")
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last}) # nothing when last is -1
  string(JSON path ERROR_VARIABLE no_path GET "${modules}" ${index} path)
  string(FIND "${path}" "${QORU_QT_PREFIX}/qml/" at)
  if(no_path OR NOT at EQUAL 0)
    continue()
  endif()
  string(JSON relative GET "${modules}" ${index} relativePath)
  if(relative IN_LIST QORU_QML_NOT_REACHED)
    continue()
  endif()
  install_copy("${path}/qmldir" "qml/${relative}")
  string(JSON plugin ERROR_VARIABLE no_plugin GET "${modules}" ${index} plugin)
  if(no_plugin OR NOT EXISTS "${path}/${plugin}.dll")
    continue()
  endif()
  string(JSON optional ERROR_VARIABLE not_optional GET "${modules}" ${index} pluginIsOptional)
  if(NOT not_optional AND optional)
    list(APPEND optional_plugins "${path}/${plugin}.dll|qml/${relative}")
  else()
    install_copy("${path}/${plugin}.dll" "qml/${relative}")
    list(APPEND always_loaded "${path}/${plugin}.dll")
  endif()
endforeach()
loaded_with(loaded_anyway ${always_loaded})
foreach(entry IN LISTS optional_plugins)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 plugin_dll)
  list(GET entry 1 subfolder)
  imports("${plugin_dll}" needed)
  list(REMOVE_ITEM needed ${loaded_anyway})
  set(needed_here "")
  foreach(name IN LISTS needed)
    if(DEFINED "available_${name}")
      list(APPEND needed_here "${name}")
    endif()
  endforeach()
  if(needed_here)
    install_copy("${plugin_dll}" "${subfolder}")
  endif()
endforeach()

# Every DLL the program and what was copied load, from Qt and the compiler's runtime.
set(binaries "${program}" ${copied})
list(FILTER binaries INCLUDE REGEX "\\.(dll|exe)$")
loaded_with(loaded ${binaries})
set(windows_libraries "")
foreach(name IN LISTS loaded)
  if(DEFINED "available_${name}")
    install_copy("${available_${name}}" ".")
  else()
    list(APPEND windows_libraries "${name}")
  endif()
endforeach()
list(SORT windows_libraries)
list(JOIN windows_libraries " " windows_libraries)
message(STATUS "Left to Windows: ${windows_libraries}")

foreach(file "${program}" ${copied})
  if(file MATCHES "\\.(dll|exe)$")
    execute_process(COMMAND "${QORU_STRIP}" --strip-unneeded "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot strip ${file}")
    endif()
  endif()
endforeach()

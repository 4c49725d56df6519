# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# The Windows program's folder: the program at its root with everything it loads beside
# it, and nothing else, so that the installer and the portable zip carry exactly that.
#
#   include(cmake/WindowsDeploy.cmake)
#   qoru_install_windows_program(<executable target> QML_DIR <folder of its QML files>)
#
# installs the target at the root of the install prefix, then (at install time, see
# WindowsDeployFolder.cmake) the Qt plugins it needs, the QML modules that
# qmlimportscanner finds for its QML, and the DLLs that all of these import from Qt and
# the compiler's runtime, every file stripped; and beside them the program's licence and
# the notices of everything the folder holds (WindowsNotices.cmake). Qt finds its plugins and QML modules there
# through the qt.conf built into the program.

include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsNotices.cmake)

# Plugins Qt loads by name rather than through an import: the window system, and SVG for
# the logo and the icons.
set(QORU_WINDOWS_QT_PLUGINS platforms/qwindows imageformats/qsvg)

# QML modules that qmlimportscanner lists but the program never imports: it follows the
# Material style to the Basic style's files, and only Basic's own SelectionRectangle
# imports Shapes, and only Basic's BusyIndicator, Dial and ProgressBar its impl module;
# Material has its own of each. The Windows program's tests show what is loaded.
set(QORU_WINDOWS_QML_NOT_REACHED QtQuick/Shapes QtQuick/Controls/Basic/impl)

function(qoru_install_windows_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "QML_DIR" "")
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
  endif()
  cmake_path(GET qt_core_dll PARENT_PATH qt_bin)
  cmake_path(GET qt_bin PARENT_PATH qt_prefix)

  # The compiler's runtime DLLs, which Qt's DLLs import.
  set(runtime_dirs "")
  foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    cmake_path(GET found PARENT_PATH dir)
    cmake_path(NORMAL_PATH dir)
    list(APPEND runtime_dirs ${dir})
  endforeach()


  # Qt reads its paths from :/qt/etc/qt.conf: plugins and QML modules beside the program.
  qt_add_resources(${target} qoru_qt_conf
    PREFIX /qt/etc
    BASE ${QORU_WINDOWS_RESOURCE_DIR}
    FILES ${QORU_WINDOWS_RESOURCE_DIR}/qt.conf)

  install(TARGETS ${target} RUNTIME DESTINATION .)
  qoru_install_windows_notices()
  # strip writes the time into every PE header it rewrites: the release's, not today's
  # (cmake/Reproducible.cmake).
  if(QORU_SOURCE_DATE_EPOCH)
    install(CODE "
      if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
        set(ENV{SOURCE_DATE_EPOCH} ${QORU_SOURCE_DATE_EPOCH})
      endif()
    ")
  endif()
  install(CODE "
    set(QORU_PROGRAM \"$<TARGET_FILE_NAME:${target}>\")
    set(QORU_QT_PREFIX \"${qt_prefix}\")
    set(QORU_QT_PLUGINS \"${QORU_WINDOWS_QT_PLUGINS}\")
    set(QORU_QML_DIR \"${arg_QML_DIR}\")
    set(QORU_QMLIMPORTSCANNER \"$<TARGET_FILE:Qt6::qmlimportscanner>\")
    set(QORU_QML_NOT_REACHED \"${QORU_WINDOWS_QML_NOT_REACHED}\")
    set(QORU_RUNTIME_DIRS \"${runtime_dirs}\")
    set(QORU_OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(QORU_STRIP \"${CMAKE_STRIP}\")
    include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WindowsDeployFolder.cmake\")
  ")
endfunction()

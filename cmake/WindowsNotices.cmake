# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
# The licence and the third-party notices the Windows program's folder carries:
#
#   include(cmake/WindowsNotices.cmake)
#   qoru_install_windows_notices()
#
# installs LICENSE.txt (the program's licence) and THIRD-PARTY-NOTICES.txt at the root of
# the folder. The notices are written from packaging/windows/notices/notices.json: each
# work built into the folder's files (Qt and what Qt's DLLs carry inside, the font, the
# compiler's runtime), its licence, the files that hold it, and its licence's text from
# texts/; the terms of the LGPL's section 4 under which the program, with Qt's DLLs, is
# a Combined Work; and where the exact source of the Qt used can be had, as Qt's LGPL
# asks: in the release, beside the installer, by the name scripts/release gives it.
set(QORU_WINDOWS_NOTICES_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/notices)
cmake_path(NORMAL_PATH QORU_WINDOWS_NOTICES_DIR)

# The source archive of Qt that scripts/release publishes beside the installer.
set(QORU_QT_SOURCE_ARCHIVE "QORU-Authenticator-${PROJECT_VERSION}-qt-6.4.2-source.tar")

function(qoru_install_windows_notices)
  set(manifest ${QORU_WINDOWS_NOTICES_DIR}/notices.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  file(READ ${manifest} json)
  string(JSON count LENGTH "${json}" components)
  math(EXPR last "${count} - 1")
  set(rule "========================================================================")

  set(contents "")
  set(sections "")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    string(JSON name GET "${json}" components ${index} name)
    string(JSON licence GET "${json}" components ${index} licence)
    string(JSON source GET "${json}" components ${index} source)
    string(JSON note ERROR_VARIABLE no_note GET "${json}" components ${index} note)
    string(JSON file_count LENGTH "${json}" components ${index} files)
    string(JSON text_count LENGTH "${json}" components ${index} texts)
    set(files "")
    math(EXPR last_file "${file_count} - 1")
    foreach(file_index RANGE ${last_file})
      string(JSON pattern GET "${json}" components ${index} files ${file_index})
      string(REPLACE "/" "\\" pattern "${pattern}")
      list(APPEND files "${pattern}")
    endforeach()
    list(JOIN files " " files)
    string(APPEND contents "${number}. ${name} (${licence})\n")
    string(APPEND sections "${rule}\n${number}. ${name}\nLicence: ${licence}\nHeld by: ${files}\nFrom: ${source}\n")
    if(NOT no_note)
      string(APPEND sections "Note: ${note}\n")
    endif()
    string(APPEND sections "\n")
    if(text_count GREATER 0)
      math(EXPR last_text "${text_count} - 1")
      foreach(text_index RANGE ${last_text})
        string(JSON text_name GET "${json}" components ${index} texts ${text_index})
        set(text_file ${QORU_WINDOWS_NOTICES_DIR}/texts/${text_name})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text_file})
        file(READ ${text_file} text)
        string(REGEX REPLACE "\n+$" "" text "${text}")
        string(APPEND text "\n\n")
        string(APPEND sections "${text}")
      endforeach()
    endif()
  endforeach()

  set(notices ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
  # Written through a copy, so that an unchanged text keeps its date.
  file(WRITE ${notices}.new
"QORU Authenticator ${PROJECT_VERSION} for Windows: third-party notices
${rule}

QORU Authenticator is free software: you can redistribute it and modify it under
the terms of the GNU General Public License, version 3 or (at your option) any later
version. Its text is in LICENSE.txt, beside this file.

The files of this folder also hold the works below, each under its own licence. Each
section names the files that hold the work, and ends with its licence's text.

Qt, and the LGPL's terms for a Combined Work
--------------------------------------------
The program uses Qt's libraries, which are files of their own in this folder: Qt's DLLs
(Qt6*.dll), its plugins (plugins\\) and its QML modules (qml\\). With them, the program is
a \"Combined Work\", as the GNU Lesser General Public License, version 3, calls it, and it
is conveyed under the terms of the LGPL's section 4, \"Combined Works\":
  a) each copy says that Qt is used in it and is covered by the LGPL: this notice and
     Qt's section below say so;
  b) each copy comes with the GNU GPL and the LGPL: the GPL is LICENSE.txt, beside this
     file, and the LGPL ends Qt's section below;
  c) copyright notices that the program shows while it runs must include Qt's: it
     shows none;
  d) Qt is used through a shared library mechanism (section 4 d 1): DLLs that Windows
     loads from this folder when the program starts, and that you can replace. Put
     your own build of Qt 6.4.2 (changed as you wish, with the modules the program
     loads, and built with a compatible compiler: MinGW-w64's GCC for x86-64 with
     POSIX threads) in the place of Qt's DLLs, plugins and QML modules here, and the
     program uses it: a qt.conf built into the program makes Qt look in this folder
     and nowhere else, and nothing checks that the files are the ones shipped;
  e) what installing the changed Qt takes is said in d): writing to this folder, which
     takes administrator rights when the program is installed for everyone (in Program
     Files).

The source of Qt
----------------
The exact source of the Qt in this folder, as it was built, is the file

    ${QORU_QT_SOURCE_ARCHIVE}

It holds Debian's source of qtbase, Qt's qtdeclarative and qtsvg 6.4.2 archives, our
patches, which change qtbase (the Windows platform plugin without Wintab and without
Direct2D) and qtdeclarative (which modules and styles are built), and the script that
builds it. It is published in the release of QORU Authenticator ${PROJECT_VERSION}, beside
the installer and the zip this folder comes from,

    QORU-Authenticator-${PROJECT_VERSION}-win64.exe
    QORU-Authenticator-${PROJECT_VERSION}-win64.zip

and listed with them in the release's SHA256SUMS; it is kept there for as long as the
release is offered. If you pass the installer or this folder on, the LGPL asks you to
pass the source on with it, or to offer it from the same place (the GNU GPL's section
6, which the LGPL builds on).

Contents
--------
${contents}
${sections}")
  configure_file(${notices}.new ${notices} COPYONLY)
  file(REMOVE ${notices}.new)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${notices} DESTINATION .)
endfunction()

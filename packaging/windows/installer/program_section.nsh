; SPDX-License-Identifier: GPL-3.0-or-later
; SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
;
; The section that installs: the new folder unpacked whole beside the old one and swapped
; in once the program is closed, the Start menu's shortcut and the entry in the installed
; programs list. Included by NSIS.template.in.

; Shared with the uninstaller, which must not remove the files of a running program either.
!macro WAIT_UNTIL_CLOSED prefix
; Waits until the program in $INSTDIR has ended: Windows keeps a running program's file
; from being opened for writing. Asks the user to close it; a silent run waits for it.
; Error flag set when it is still running (the user cancelled, or the wait ran out).
Function ${prefix}WaitUntilClosed
  StrCpy $R1 0
  ${DoWhile} ${FileExists} "$INSTDIR\${PROGRAM}"
    ClearErrors
    FileOpen $R0 "$INSTDIR\${PROGRAM}" a
    ${IfNot} ${Errors}
      FileClose $R0
      ClearErrors
      Return
    ${EndIf}
    ${If} ${Silent}
      ${If} $R1 >= ${SILENT_WAIT_SECONDS}
        SetErrors
        Return
      ${EndIf}
      ${If} $R1 == 0
        DetailPrint "Waiting for ${PRODUCT} to be closed"
      ${EndIf}
      Sleep 1000
      IntOp $R1 $R1 + 1
    ${Else}
      ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running. Close its window, then choose Retry." /SD IDCANCEL IDCANCEL`
        SetErrors
        Return
      ${EndIf}
    ${EndIf}
  ${Loop}
  ClearErrors
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

; The folder must be new, empty or an installation of the program: the upgrade replaces
; it whole.
Function .onVerifyInstDir
  Call FolderIsOurs
  ${If} ${Errors}
    Abort
  ${EndIf}
FunctionEnd

Function FolderIsOurs
  ClearErrors
  ${If} ${FileExists} "$INSTDIR\${PROGRAM}"
  ${OrIfNot} ${FileExists} "$INSTDIR\*.*"
    Return
  ${EndIf}
  FindFirst $R0 $R1 "$INSTDIR\*.*"
  ${DoWhile} $R1 != ""
    ${If} $R1 != "."
    ${AndIf} $R1 != ".."
      FindClose $R0
      SetErrors
      Return
    ${EndIf}
    FindNext $R0 $R1
  ${Loop}
  FindClose $R0
  ClearErrors
FunctionEnd

; Ends the installation, leaving what was there before as it was.
!macro GIVE_UP message
  SetOutPath "$TEMP"
  RMDir /r "$INSTDIR.new"
  DetailPrint "${message}"
  ${IfNot} ${Silent}
    MessageBox MB_OK|MB_ICONSTOP "${message}"
  ${EndIf}
  SetErrorLevel 2
  Quit
!macroend

Section "-Program"
  ${If} $Previous == ""
    StrCpy $FinishText "${PRODUCT} ${VERSION} has been installed on your computer."
  ${ElseIf} $PreviousVersion == ""
    StrCpy $FinishText "${PRODUCT} ${VERSION} has been installed on your computer, in place of the version that was there."
  ${Else}
    StrCpy $FinishText "${PRODUCT} ${VERSION} has been installed on your computer, in place of $PreviousVersion."
  ${EndIf}
  StrCpy $FinishText "$FinishText$\r$\n$\r$\nClick Finish to close Setup."
  ${If} $Previous != ""
    DetailPrint "$Replacing"
  ${EndIf}
  Call FolderIsOurs
  ${If} ${Errors}
    !insertmacro GIVE_UP "$INSTDIR holds other files: choose a new or empty folder."
  ${EndIf}

  ; The new folder, whole, beside the old one.
  RMDir /r "$INSTDIR.new"
  SetOutPath "$INSTDIR.new"
  ClearErrors
  File /nonfatal /r "${STAGED}\*.*"
  WriteUninstaller "$INSTDIR.new\${UNINSTALLER}"
  ${If} ${Errors}
    !insertmacro GIVE_UP "${PRODUCT} could not be written to $INSTDIR.new."
  ${EndIf}

  ; Swapped in once the program is closed.
  SetOutPath "$TEMP"
  ${If} ${FileExists} "$INSTDIR\*.*"
    Call WaitUntilClosed
    ${If} ${Errors}
      !insertmacro GIVE_UP "${PRODUCT} is still running: nothing was changed."
    ${EndIf}
    RMDir /r "$INSTDIR.old"
    ClearErrors
    Rename "$INSTDIR" "$INSTDIR.old"
    ${If} ${Errors}
      !insertmacro GIVE_UP "$INSTDIR is in use: nothing was changed."
    ${EndIf}
  ${EndIf}
  ClearErrors
  Rename "$INSTDIR.new" "$INSTDIR"
  ${If} ${Errors}
    Rename "$INSTDIR.old" "$INSTDIR"
    !insertmacro GIVE_UP "$INSTDIR could not be replaced: nothing was changed."
  ${EndIf}
  RMDir /r /REBOOTOK "$INSTDIR.old"
  SetOutPath "$INSTDIR"

  ; The installers of 1.0.0 and before kept the shortcut in a folder of its own, with
  ; the uninstaller's beside it, and the folder's name under the publisher's key.
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey SHCTX "${OLD_FOLDER_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\${PUBLISHER}"

  CreateShortCut "${SHORTCUT}" "$INSTDIR\${PROGRAM}"

  ${If} $Scope == all
    StrCpy $R2 "/ALLUSERS"
  ${Else}
    StrCpy $R2 "/CURRENTUSER"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" $R2'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S $R2'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R3
  IntFmt $R0 "0x%08X" $R0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0
SectionEnd

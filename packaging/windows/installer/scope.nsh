; SPDX-License-Identifier: GPL-3.0-or-later
; SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
;
; Who the program is installed for, and where: the scope's switches, its Start menu and
; installed programs list, the installation found in it and what installing does to it,
; and the folder chosen. Included by NSIS.template.in, whose variables it uses.

; Shared by the installer and the uninstaller.
!macro SCOPE_FUNCTIONS prefix
; Reads /ALLUSERS and /CURRENTUSER (any case) into $Scope and $ScopeGiven.
Function ${prefix}ReadScopeSwitch
  ${GetParameters} $R0
  StrCpy $ScopeGiven 0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $Scope all
    StrCpy $ScopeGiven 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $Scope user
    StrCpy $ScopeGiven 1
  ${EndIf}
FunctionEnd

; Makes $SMPROGRAMS and SHCTX those of the scope, and finds an installation in it.
Function ${prefix}UseScope
  ${If} $Scope == all
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ReadRegStr $Previous SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $Previous == ""
    ReadRegStr $Previous SHCTX "${OLD_FOLDER_KEY}" ""
  ${EndIf}
  ReadRegStr $PreviousVersion SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ${IfNot} ${FileExists} "$Previous\${PROGRAM}"
    StrCpy $Previous ""
    StrCpy $PreviousVersion ""
  ${EndIf}
FunctionEnd

; Error flag clear when this process may write everyone's folders and HKLM.
Function ${prefix}CheckElevated
  ClearErrors
  UserInfo::GetAccountType
  Pop $R0
  ${If} $R0 != "Admin"
    SetErrors
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SCOPE_FUNCTIONS ""
!insertmacro SCOPE_FUNCTIONS "un."

; After UseScope: $Replacing says what installing does to the installation found, and
; $Downgrade whether it is of a newer version.
Function ComparePrevious
  StrCpy $Downgrade 0
  StrCpy $Replacing ""
  ${If} $Previous == ""
    Return
  ${EndIf}
  ${If} $PreviousVersion == ""
    StrCpy $Replacing "${PRODUCT} is installed; it will be replaced by ${VERSION}."
    Return
  ${EndIf}
  ${VersionCompare} "$PreviousVersion" "${VERSION}" $R0
  ${If} $R0 == 0
    StrCpy $Replacing "${PRODUCT} $PreviousVersion is installed; it will be installed again."
  ${ElseIf} $R0 == 1
    StrCpy $Downgrade 1
    StrCpy $Replacing "${PRODUCT} $PreviousVersion is installed; it will be replaced by ${VERSION}, an older version."
  ${Else}
    StrCpy $Replacing "${PRODUCT} $PreviousVersion is installed; it will be replaced by ${VERSION}."
  ${EndIf}
FunctionEnd

; $INSTDIR: an earlier installation's folder in this scope, else /D=, else the scope's.
Function ChooseFolder
  Call UseScope
  Call ComparePrevious
  ${If} $Previous != ""
    StrCpy $INSTDIR $Previous
  ${ElseIf} $GivenFolder != ""
    StrCpy $INSTDIR $GivenFolder
  ${ElseIf} $Scope == all
    StrCpy $INSTDIR "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
FunctionEnd

; SPDX-License-Identifier: GPL-3.0-or-later
; SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
;
; The installer's own pages: who to install for, and, in place of the folder's page on an
; upgrade, what is replaced by what; and the finish page's box that starts the program.
; Included by NSIS.template.in, which lists the pages in their order.

Function ScopePage
  ${If} $ScopeGiven == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose Installation Options" "Who should ${PRODUCT} be installed for?"
  ; What each scope holds already.
  StrCpy $R9 $Scope
  StrCpy $Scope user
  Call UseScope
  Call ComparePrevious
  StrCpy $R7 $Replacing
  StrCpy $Scope all
  Call UseScope
  Call ComparePrevious
  StrCpy $R8 $Replacing
  StrCpy $Scope $R9
  Call ChooseFolder
  nsDialogs::Create 1018
  Pop $R0
  ${NSD_CreateRadioButton} 0 4u 100% 12u "Install for &me only"
  Pop $UserRadio
  ${NSD_CreateLabel} 12u 17u -12u 18u "In your own programs folder, for your account. No administrator rights are needed."
  Pop $R0
  ${NSD_CreateLabel} 12u 35u -12u 10u "$R7"
  Pop $R0
  ${NSD_CreateRadioButton} 0 52u 100% 12u "Install for &everyone using this computer"
  Pop $AllRadio
  ${NSD_CreateLabel} 12u 65u -12u 18u "In Program Files. Windows asks for administrator rights."
  Pop $R0
  ${NSD_CreateLabel} 12u 83u -12u 10u "$R8"
  Pop $R0
  ${NSD_CreateLabel} 0 104u 100% 30u "Your accounts are kept in your own profile, whichever you choose, and stay when ${PRODUCT} is upgraded or uninstalled."
  Pop $R0
  ${If} $Scope == all
    ${NSD_Check} $AllRadio
  ${Else}
    ${NSD_Check} $UserRadio
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ScopePageLeave
  ${NSD_GetState} $AllRadio $R0
  ${If} $R0 == ${BST_CHECKED}
    StrCpy $Scope all
    Call CheckElevated
    ${If} ${Errors}
      ; Start again elevated, for everyone, and leave this copy.
      ClearErrors
      ExecShell "runas" "$EXEPATH" "/ALLUSERS"
      ${If} ${Errors}
        MessageBox MB_OK|MB_ICONEXCLAMATION "Installing for everyone needs administrator rights."
        Abort
      ${EndIf}
      Quit
    ${EndIf}
  ${Else}
    StrCpy $Scope user
  ${EndIf}
  Call ChooseFolder
FunctionEnd

Function UpgradePage
  ${If} $Previous == ""
    Abort
  ${EndIf}
  ${If} $Downgrade == 1
    !insertmacro MUI_HEADER_TEXT "Install an Older Version" "A newer version of ${PRODUCT} is installed."
  ${Else}
    !insertmacro MUI_HEADER_TEXT "Upgrade ${PRODUCT}" "${PRODUCT} is installed already."
  ${EndIf}
  nsDialogs::Create 1018
  Pop $R0
  ${NSD_CreateLabel} 0 4u 100% 20u "$Replacing"
  Pop $R0
  ${NSD_CreateLabel} 0 28u 100% 10u "Folder: $Previous"
  Pop $R0
  ${NSD_CreateLabel} 0 48u 100% 30u "The folder is replaced whole, once ${PRODUCT} is closed. Your accounts are kept in your own profile, and stay as they are."
  Pop $R0
  ; The next page is the installation itself (the folder's is skipped).
  GetDlgItem $R0 $HWNDPARENT 1
  SendMessage $R0 ${WM_SETTEXT} 0 "STR:$(^InstallBtn)"
  nsDialogs::Show
FunctionEnd

Function UpgradePageLeave
  ${If} $Downgrade == 1
  ${AndIf} $AllowDowngrade == 0
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "${PRODUCT} $PreviousVersion is installed, which is newer than this installer's ${VERSION}. Replace it with the older version?" IDYES +2
    Abort
  ${EndIf}
FunctionEnd

Function SkipFolderOnUpgrade
  ${If} $Previous != ""
    Abort
  ${EndIf}
FunctionEnd

; The finish page's box. Explorer is the shell of the user who is logged on, and starts
; what it is given as that user, not elevated: so the program runs with the user's own
; rights, and finds the user's accounts, even when this installer was elevated to install
; for everyone.
Function RunProgram
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\${PROGRAM}"'
FunctionEnd

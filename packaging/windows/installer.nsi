; The Windows installer, in Simplified Chinese. scripts/windows makes it:
;   makensis -DVERSION=... -DSTAGE=<folder of the zip's files>
;            -DFILES=<install list> -DREMOVE=<uninstall list>
;            -DLICENCE_PAGE=<the licence page's text> -DICON=<the program's .ico>
;            -DOUTFILE=... -DSIZE_KB=...
Unicode true
; The default stub is 32-bit and Qt 6 is 64-bit only; a 64-bit-only Wine
; cannot run a 32-bit installer either.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define NAME "UC3909参数设计"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\uc3909-design"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\uc3909-design"
InstallDirRegKey HKLM "${KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

!define MUI_ABORTWARNING
; The program's own icon on the installer and the uninstaller too.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The stock Chinese text asks for [我同意(I)], a button that reads 我接受(I).
!define MUI_LICENSEPAGE_TEXT_BOTTOM "如果你接受许可证的条款，请点击 [我接受(I)] 继续安装。你必须接受许可证才能安装 $(^NameDA)。"
!define MUI_FINISHPAGE_RUN "$INSTDIR\uc3909-design.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE_PAGE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${NAME} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "MIT"

Section
  ; The Start-menu entry for every user of the machine.
  SetShellVarContext all
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\uc3909-design.exe" "" "$INSTDIR\uc3909-design.exe" 0

  ; The entry of "Programs and Features".
  WriteRegStr HKLM "${KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "uc3909-design maintainers"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\uc3909-design.exe,0"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; The uninstaller runs from a copy of itself in a temporary folder
; (%TEMP%\~nsuN.tmp), which it cannot remove while it runs: a hidden shell
; removes the copy and its folder once it has ended, the last thing it does
; (after its window has closed, or at once when silent). Started in place
; (with _?=), it has no such folder, and nothing is scheduled.
!macro REMOVE_TEMPORARY_COPY
  StrCmp "$EXEDIR" "$INSTDIR" +3
  SetOutPath "$TEMP" ; the shell's working folder, which must not be the one it removes
  ExecShell "" "$SYSDIR\cmd.exe" '/c ping -n 3 127.0.0.1 >nul & del /q "$EXEPATH" & rmdir "$EXEDIR"' SW_HIDE
!macroend
Function un.onUninstSuccess
  IfSilent 0 +2
  !insertmacro REMOVE_TEMPORARY_COPY
FunctionEnd
Function un.onGUIEnd
  !insertmacro REMOVE_TEMPORARY_COPY
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Only what the installer put there: a folder the user chose may hold more.
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  DeleteRegKey HKLM "${KEY}"
SectionEnd

; The musicdisk installer: the three programs and the default disk in Program
; Files (all users) or in the user's own programs folder, a Start-menu
; shortcut, an uninstaller and an entry in Apps & features.
;
;   makensis -DVERSION=1.0.0 -DSTAGE=FOLDER -DOUTFILE=SETUP.EXE musicdisk.nsi
;
; FOLDER holds musicdisk.exe, mkdisk.exe, thxrender.exe, data.bin and
; README.txt. Installing: SETUP.EXE [/S] [/AllUsers | /CurrentUser]; the
; default is all users when the user may, else the user alone.
Unicode true
; A 64-bit installer: the programs are 64-bit, and a 32-bit stub would see the
; 32-bit Program Files and registry.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\musicdisk"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "musicdisk"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_MUI
!include MultiUser.nsh
!include MUI2.nsh

Name "musicdisk ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "musicdisk ${VERSION}"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "musicdisk"
  SetOutPath "$INSTDIR"
  File "${STAGE}/musicdisk.exe"
  File "${STAGE}/mkdisk.exe"
  File "${STAGE}/thxrender.exe"
  File "${STAGE}/data.bin"
  File "${STAGE}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the disk in the user's documents: the program finds
  ; data.bin beside itself and extracts tunes into "elite" in its current
  ; folder, which must be writable (Program Files is not).
  SetOutPath "$DOCUMENTS"
  CreateShortCut "$SMPROGRAMS\musicdisk.lnk" "$INSTDIR\musicdisk.exe" "" "$INSTDIR\musicdisk.exe" 0
  SetOutPath "$INSTDIR"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "musicdisk"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The musicdisk authors"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\musicdisk.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\musicdisk.exe"
  Delete "$INSTDIR\mkdisk.exe"
  Delete "$INSTDIR\thxrender.exe"
  Delete "$INSTDIR\data.bin"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: nothing the user put there goes with it.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\musicdisk.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

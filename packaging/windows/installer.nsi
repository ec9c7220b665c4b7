; The Windows installer: puts the game under Program Files with a Start-menu
; shortcut, and registers an uninstaller under Add/Remove Programs.
;
; Built by the build's windows_package target (cmake/windows_package.cmake),
; which passes on makensis's command line everything that comes from
; project() or from the build:
;   NAME VERSION HOMEPAGE                     the product, from project()
;   VERSION4 PUBLISHER COPYRIGHT              as the game's version information
;   EXE ICON LICENSE                          the files to take in
;   WIZARD                                    the folder of the welcome and
;                                             finish page's picture, one
;                                             wizard-DPI.bmp for each scale
;   OUTFILE                                   the installer to write
; /S installs and uninstalls silently.

Unicode true
; A 64-bit stub: the game is 64-bit, and the 32-bit stub would need a 32-bit
; Windows layer beside it.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; The installed files take the time they are installed at, not the times
; of the files this build made: the same build then makes the same installer.
SetDateSave off
; Laid out and drawn at the display's scale, not stretched blurry by Windows.
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"
!define SHORTCUT "$SMPROGRAMS\${NAME}.lnk"

Name "${NAME}"
OutFile "${OUTFILE}"
; Where a 64-bit program belongs; the amd64 stub's $PROGRAMFILES is that too.
InstallDir "$PROGRAMFILES64\${NAME}"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The game's picture, not the installer tool's: the one drawn for the
; display's scale, shown as it is drawn (see .onGUIInit's pickWizardPicture).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}\wizard-96.bmp"
!define MUI_WELCOMEFINISHPAGE_BITMAP_STRETCH NoStretchNoCrop
!define MUI_CUSTOMFUNCTION_GUIINIT pickWizardPicture
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play ${NAME} now"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ; The shortcut and the uninstall entry are for every user of the machine.
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

; The welcome and finish pages' picture for the screen's dots per inch (96
; at 100%), over the one the pages took in: the largest drawn for no more
; than that, so that it fills the page's picture box without a stretch.
Function pickWizardPicture
    System::Call 'user32::GetDC(p0)p.r1'
    System::Call 'gdi32::GetDeviceCaps(pr1, i 88)i.r0' ; LOGPIXELSX
    System::Call 'user32::ReleaseDC(p0, pr1)'
    ${If} $0 >= 192
        File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${WIZARD}\wizard-192.bmp"
    ${ElseIf} $0 >= 168
        File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${WIZARD}\wizard-168.bmp"
    ${ElseIf} $0 >= 144
        File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${WIZARD}\wizard-144.bmp"
    ${ElseIf} $0 >= 120
        File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${WIZARD}\wizard-120.bmp"
    ${EndIf}
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File "/oname=quorvel.exe" "${EXE}"
    File "/oname=LICENSE.txt" "${LICENSE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\quorvel.exe" "" "$INSTDIR\quorvel.exe" 0 \
        SW_SHOWNORMAL "" "${NAME}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvel.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; Add/Remove Programs shows the size in KiB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    Delete "$INSTDIR\quorvel.exe"
    Delete "$INSTDIR\LICENSE.txt"
    ; This runs in a copy of the uninstaller that uninstall.exe started just
    ; before it ends; on a busy machine it may not have ended yet, and its
    ; file cannot go while it runs. Wait for it, up to 30 s, and failing
    ; that let Windows remove it at the next start.
    StrCpy $0 0
    uninstaller_still_running:
    Delete "$INSTDIR\uninstall.exe"
    IfFileExists "$INSTDIR\uninstall.exe" 0 uninstaller_gone
    IntOp $0 $0 + 1
    IntCmp $0 300 uninstaller_left 0 uninstaller_left
    Sleep 100
    Goto uninstaller_still_running
    uninstaller_left:
    Delete /REBOOTOK "$INSTDIR\uninstall.exe"
    uninstaller_gone:
    ; Only if empty: never take files the player put there.
    RMDir /REBOOTOK "$INSTDIR"
    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

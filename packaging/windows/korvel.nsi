; The Windows installer: korvel.exe and its notices under Program Files\Korvel, a Start menu
; shortcut, a desktop shortcut when ticked (or /DESKTOP on a silent install's command line), an
; uninstaller and the Add/Remove Programs entry. Built by windows_dist.sh, which defines
; KORVEL_STAGE (the folder with the files) and KORVEL_OUTFILE, and writes version.nsh from the
; game's version resource. The uninstaller removes what the installer made and nothing else:
; files by name and the folder only once it is empty, never a whole tree.
; Neither replaces nor removes a running game: both look for its main window and ask the player
; to close it (silently they stop at once, exit code 2).
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "${KORVEL_STAGE}\version.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvel"
; The window class the game registers for its main window (app/main_window.cpp).
!define GAME_WINDOW_CLASS "Korvel"

Name "${KORVEL_PRODUCT}"
OutFile "${KORVEL_OUTFILE}"
InstallDir "$PROGRAMFILES\Korvel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${KORVEL_COPYRIGHT}"

!define MUI_ICON "${KORVEL_STAGE}\korvel.ico"
!define MUI_UNICON "${KORVEL_STAGE}\korvel.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvel.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer's language follows the system's: the first is the one used for all others.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString SectionGame ${LANG_ENGLISH} "Korvel (required)"
LangString SectionGame ${LANG_SIMPCHINESE} "Korvel（必需）"
LangString SectionDesktop ${LANG_ENGLISH} "Desktop shortcut"
LangString SectionDesktop ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString DescriptionGame ${LANG_ENGLISH} "korvel.exe, its notices, the uninstaller and a Start menu shortcut."
LangString DescriptionGame ${LANG_SIMPCHINESE} "korvel.exe、许可声明、卸载程序和开始菜单快捷方式。"
LangString DescriptionDesktop ${LANG_ENGLISH} "A shortcut to Korvel on the desktop of every user."
LangString DescriptionDesktop ${LANG_SIMPCHINESE} "在所有用户的桌面上放一个 Korvel 快捷方式。"
LangString GameRunning ${LANG_ENGLISH} "Korvel is running, and Setup cannot replace it while it runs.$\r$\n$\r$\nClose the game, then click Retry; or click Cancel to leave Setup."
LangString GameRunning ${LANG_SIMPCHINESE} "Korvel 正在运行，运行时无法替换它。$\r$\n$\r$\n请关闭游戏，然后点“重试”；或者点“取消”退出安装程序。"
LangString un.GameRunning ${LANG_ENGLISH} "Korvel is running, and it cannot be removed while it runs.$\r$\n$\r$\nClose the game, then click Retry; or click Cancel to leave it installed."
LangString un.GameRunning ${LANG_SIMPCHINESE} "Korvel 正在运行，运行时无法删除它。$\r$\n$\r$\n请关闭游戏，然后点“重试”；或者点“取消”保留安装。"
LangString un.FilesLeft ${LANG_ENGLISH} "These files could not be removed:$\r$\n$0$\r$\nKorvel stays in the list of installed programs: close whatever uses them and uninstall it again."
LangString un.FilesLeft ${LANG_SIMPCHINESE} "以下文件无法删除：$\r$\n$0$\r$\nKorvel 仍留在已安装程序列表中：请关闭使用它们的程序后再次卸载。"

; Waits until no Korvel window is open: while one is, the player closes the game and retries,
; or cancels (exit code 1). A silent run cannot ask: it stops with exit code 2. Quits before
; anything is changed.
!macro WAIT_FOR_CLOSED_GAME PREFIX
Function ${PREFIX}WaitForClosedGame
    look:
    FindWindow $0 "${GAME_WINDOW_CLASS}"
    IntCmp $0 0 closed
    IfSilent 0 ask
    SetErrorLevel 2
    Quit
    ask:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(${PREFIX}GameRunning)" IDRETRY look
    SetErrorLevel 1
    Quit
    closed:
FunctionEnd
!macroend
!insertmacro WAIT_FOR_CLOSED_GAME ""
!insertmacro WAIT_FOR_CLOSED_GAME "un."

; The installer's own version resource, from the game's.
VIProductVersion "${KORVEL_VERSION}"
VIFileVersion "${KORVEL_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${KORVEL_PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${KORVEL_PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${KORVEL_COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${KORVEL_PRODUCT} ${KORVEL_VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${KORVEL_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${KORVEL_VERSION}"

Section "!$(SectionGame)" SectionGame
    SectionIn RO
    ; Again here: the game may have been started while the pages were shown.
    Call WaitForClosedGame
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${KORVEL_STAGE}\korvel.exe"
    File "${KORVEL_STAGE}\LICENSES.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Korvel.lnk" "$INSTDIR\korvel.exe" "" "$INSTDIR\korvel.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${KORVEL_PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${KORVEL_VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${KORVEL_PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Comments" "${KORVEL_COPYRIGHT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvel.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "$(SectionDesktop)" SectionDesktop
    SetShellVarContext all
    CreateShortcut "$DESKTOP\Korvel.lnk" "$INSTDIR\korvel.exe" "" "$INSTDIR\korvel.exe" 0
    ; Kept so that the uninstaller removes this shortcut only when it was made here.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DesktopShortcut" "$DESKTOP\Korvel.lnk"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionGame} $(DescriptionGame)
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionDesktop} $(DescriptionDesktop)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; /DESKTOP on the command line ticks the desktop shortcut (for silent installs, /S /DESKTOP).
Function .onInit
    Call WaitForClosedGame
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/DESKTOP" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SectionDesktop} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Function un.onInit
    Call un.WaitForClosedGame
FunctionEnd

; Appends FILE to $0 (one per line) when it is still there.
!macro CHECK_REMOVED FILE
    ${If} ${FileExists} "${FILE}"
        StrCpy $0 "$0${FILE}$\r$\n"
    ${EndIf}
!macroend

; The uninstaller and the Add/Remove Programs entry go only once every other file is gone, so
; that a file that could not be removed can still be uninstalled later.
Section "Uninstall"
    Call un.WaitForClosedGame
    SetShellVarContext all
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "DesktopShortcut"
    ${If} $1 != ""
        Delete "$1"
    ${EndIf}
    Delete "$SMPROGRAMS\Korvel.lnk"
    Delete "$INSTDIR\korvel.exe"
    Delete "$INSTDIR\LICENSES.txt"
    StrCpy $0 ""
    ${If} $1 != ""
        !insertmacro CHECK_REMOVED "$1"
    ${EndIf}
    !insertmacro CHECK_REMOVED "$SMPROGRAMS\Korvel.lnk"
    !insertmacro CHECK_REMOVED "$INSTDIR\korvel.exe"
    !insertmacro CHECK_REMOVED "$INSTDIR\LICENSES.txt"
    ${If} $0 != ""
        DetailPrint "$(un.FilesLeft)"
        MessageBox MB_OK|MB_ICONSTOP "$(un.FilesLeft)" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: whatever the player put there stays.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

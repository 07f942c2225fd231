# SPDX-License-Identifier: MIT
# The Windows installer: a per-user install that needs no administrator
# rights, silent with /S, listed among the user's installed programs, and
# upgraded in place by a later version. packaging/windows/CMakeLists.txt
# runs makensis with these defined:
#   VERSION   the project's version, four numbers
#   TARGET    amd64-unicode or x86-unicode
#   STAGE     the folder that holds the files named in PAYLOAD
#   PAYLOAD   the list of those files (the macro LUMOVAR_PAYLOAD)
#   ICON      the program's icon
#   OUTFILE   the installer to write

Target ${TARGET}
SetCompressor /SOLID lzma

!include FileFunc.nsh
!include WordFunc.nsh
!include "${PAYLOAD}"

!define PRODUCT "LUMOVAR710 Reprogrammer"
!define PUBLISHER "LUMOVAR710 Reprogrammer developers"
!define WINDOW_PROGRAM "lumovar710-reprogrammer.exe"
!define UNINSTALLER "uninstall.exe"
# The same name for both installers: a 64-bit install replaces a 32-bit one.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\LUMOVAR710Reprogrammer"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
# An earlier install's folder wins over the default: upgrades stay in place.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion ${VERSION}
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey FileDescription "${PRODUCT} Setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "MIT License (LICENSE.txt)"
VIAddVersionKey FileVersion ${VERSION}
VIAddVersionKey ProductVersion ${VERSION}

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

# The install and the uninstall change all or nothing. Windows will neither
# overwrite nor delete the file of a program that is running (the window, or
# the companion in a production line), so every file either of them
# replaces or removes is tried first, before anything changes: opened for
# writing, which a running program's file refuses (a folder in a file's
# place too). One in use is named and the user asked to close it; silent,
# or on Cancel, the install or uninstall ends with status 2, everything as
# it was. A file that still fails after the check (a program started in
# between) is named, the entry is left as it was, and the status is 1.
Var Failed

!macro DEFINE_WAIT_UNTIL_FREE UN
# Takes a path from the stack; returns once that file is free, or aborts.
Function ${UN}WaitUntilFree
  Exch $0
  Push $1
try_again:
  IfFileExists "$0" 0 free
  ClearErrors
  FileOpen $1 "$0" a
  IfErrors in_use
  FileClose $1
  Goto free
in_use:
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "$0 is in use: close ${PRODUCT} and lumovar710 where they run from $INSTDIR, then choose Retry.$\r$\nCancel leaves everything as it is." \
    /SD IDCANCEL IDRETRY try_again
  SetErrorLevel 2
  Abort
free:
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro DEFINE_WAIT_UNTIL_FREE ""
!insertmacro DEFINE_WAIT_UNTIL_FREE "un."

!macro FreeToReplace NAME
  Push "$INSTDIR\${NAME}"
  Call WaitUntilFree
!macroend

!macro FreeToRemove NAME
  Push "$INSTDIR\${NAME}"
  Call un.WaitUntilFree
!macroend

# After a step that sets the error flag when it fails: WHAT joins the list.
!macro NoteFailure WHAT
  IfErrors 0 +2
    StrCpy $Failed "$Failed$\r$\n${WHAT}"
!macroend

!macro InstallFile NAME
  File "${STAGE}/${NAME}"
  !insertmacro NoteFailure "$INSTDIR\${NAME}"
!macroend

!macro RemoveFile NAME
  Delete "$INSTDIR\${NAME}"
  !insertmacro NoteFailure "$INSTDIR\${NAME}"
!macroend

Function .onInit
  SetShellVarContext current
  # Going back to an older version takes an uninstall first, so that no
  # older program is left behind an entry that names the newer one.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  StrCmp $0 "" version_checked
  ${VersionCompare} "${VERSION}" "$0" $1
  StrCmp $1 2 0 version_checked
  MessageBox MB_OK|MB_ICONSTOP \
    "${PRODUCT} $0 is installed, which is newer than ${VERSION}. Uninstall it first to go back to ${VERSION}." \
    /SD IDOK
  SetErrorLevel 2
  Abort
version_checked:
FunctionEnd

Section
  !insertmacro LUMOVAR_PAYLOAD FreeToReplace
  !insertmacro FreeToReplace ${UNINSTALLER}
  Push "${SHORTCUT}"
  Call WaitUntilFree

  SetOutPath "$INSTDIR"
  # A file that cannot be written sets the error flag instead of asking.
  SetOverwrite try
  StrCpy $Failed ""
  ClearErrors
  !insertmacro LUMOVAR_PAYLOAD InstallFile
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  !insertmacro NoteFailure "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${WINDOW_PROGRAM}" "" "$INSTDIR\${WINDOW_PROGRAM}" 0
  !insertmacro NoteFailure "${SHORTCUT}"
  # The entry names this version only once every file is this version's.
  StrCmp $Failed "" all_written
  MessageBox MB_OK|MB_ICONSTOP \
    "${PRODUCT} ${VERSION} could not write:$Failed$\r$\nClose the program that holds it and run this installer again." \
    /SD IDOK
  SetErrorLevel 1
  Abort
all_written:

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${WINDOW_PROGRAM},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext current
  # Only the uninstaller of the install that the entry names removes
  # anything: run a second time, or left in a folder that a later install
  # moved away from, it would otherwise delete what it no longer owns.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "$INSTDIR" installed_here
  MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is not installed in $INSTDIR." /SD IDOK
  SetErrorLevel 2
  Abort
installed_here:
FunctionEnd

Section Uninstall
  !insertmacro LUMOVAR_PAYLOAD FreeToRemove
  !insertmacro FreeToRemove ${UNINSTALLER}
  Push "${SHORTCUT}"
  Call un.WaitUntilFree

  StrCpy $Failed ""
  ClearErrors
  !insertmacro LUMOVAR_PAYLOAD RemoveFile
  # What is left keeps its way out: the uninstaller, the shortcut and the
  # entry stay until every file is gone.
  StrCmp $Failed "" all_removed
  MessageBox MB_OK|MB_ICONSTOP \
    "${PRODUCT} could not remove:$Failed$\r$\nClose the program that holds it and uninstall again." \
    /SD IDOK
  SetErrorLevel 1
  Abort
all_removed:
  Delete "$INSTDIR\${UNINSTALLER}"
  # Not /r: the folder goes only if it is empty, so a file of the user's in
  # it stays. The companion's backups and serial counters live elsewhere,
  # in %LOCALAPPDATA%\lumovar710, and are never touched.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

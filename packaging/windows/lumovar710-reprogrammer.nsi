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

!macro InstallFile NAME
  File "${STAGE}/${NAME}"
!macroend

!macro RemoveFile NAME
  Delete "$INSTDIR\${NAME}"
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
  SetOutPath "$INSTDIR"
  !insertmacro LUMOVAR_PAYLOAD InstallFile
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${WINDOW_PROGRAM}" "" "$INSTDIR\${WINDOW_PROGRAM}" 0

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
  !insertmacro LUMOVAR_PAYLOAD RemoveFile
  Delete "$INSTDIR\${UNINSTALLER}"
  # Not /r: the folder goes only if it is empty, so a file of the user's in
  # it stays. The companion's backups and serial counters live elsewhere,
  # in %LOCALAPPDATA%\lumovar710, and are never touched.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

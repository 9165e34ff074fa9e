# The Windows packages, made by `cpack` in the cross build's folder:
#   cpack -G NSIS   VelkorPC-<version>-win64.exe, an installer that needs no
#                   administrator: it installs for the user who runs it into
#                   %LOCALAPPDATA%\Programs\VelkorPC, with a Start menu entry,
#                   the .qzc file type and an uninstaller
#   cpack -G ZIP    VelkorPC-<version>-win64.zip, the same files to unpack
#                   and run from anywhere
# Both hold bin\VelkorPC.exe, bin\velkor.exe and share\velkorpc\ (the
# dialogs and pictures the program finds one folder up from its own).

set(CPACK_GENERATOR NSIS ZIP)
# bin\ and share\ right in the installation folder, not under the Debian
# package's usr\.
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
# The values below reach the installer script as written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_FILE_NAME "VelkorPC-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY VelkorPC)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY VelkorPC)
set(CPACK_PACKAGE_EXECUTABLES VelkorPC VelkorPC)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME VelkorPC)
set(CPACK_NSIS_DISPLAY_NAME VelkorPC)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\Programs")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/res/windows/velkorpc.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/res/windows/velkorpc.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\VelkorPC.exe")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN VelkorPC.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

# The .qzc file type, for this user (HKCU\Software\Classes, which Windows
# merges into HKEY_CLASSES_ROOT): "Velkor.Document" with the document icon
# (resource 129 of the program) and the command that opens a file in
# VelkorPC; a program already running takes the file over. The shell is told
# so that Explorer shows the new icon at once.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [[
  WriteRegStr HKCU "Software\Classes\.qzc" "" "Velkor.Document"
  WriteRegStr HKCU "Software\Classes\Velkor.Document" "" "VelkorPC program"
  WriteRegStr HKCU "Software\Classes\Velkor.Document\DefaultIcon" "" "$INSTDIR\bin\VelkorPC.exe,-129"
  WriteRegStr HKCU "Software\Classes\Velkor.Document\shell\open\command" "" '"$INSTDIR\bin\VelkorPC.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [[
  ReadRegStr $0 HKCU "Software\Classes\.qzc" ""
  StrCmp $0 "Velkor.Document" 0 +2
    DeleteRegKey HKCU "Software\Classes\.qzc"
  DeleteRegKey HKCU "Software\Classes\Velkor.Document"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]])

# CPack's own installer script asks for an administrator and, for one,
# installs for all users. Ours is CPack's with those two lines changed: it
# runs as the user and writes only where that user may (the per-user shell
# folders and HKCU, through SHCTX). And it is a 64-bit Unicode installer (as
# the programs it installs are 64-bit), so a user folder with a Chinese name
# is written right.
set(VELKOR_NSIS_TEMPLATE_DIR ${PROJECT_BINARY_DIR}/cpack-nsis)
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in VELKOR_NSIS_TEMPLATE)
string(REPLACE "RequestExecutionLevel admin" "RequestExecutionLevel user" VELKOR_NSIS_TEMPLATE
  "${VELKOR_NSIS_TEMPLATE}")
string(REPLACE "SetShellVarContext all" "SetShellVarContext current" VELKOR_NSIS_TEMPLATE
  "${VELKOR_NSIS_TEMPLATE}")
# The target goes after the template's first line, a comment behind the byte
# order mark that makes makensis read the script as UTF-8.
string(FIND "${VELKOR_NSIS_TEMPLATE}" "\n" VELKOR_FIRST_LINE_END)
string(SUBSTRING "${VELKOR_NSIS_TEMPLATE}" 0 ${VELKOR_FIRST_LINE_END} VELKOR_NSIS_FIRST_LINE)
string(SUBSTRING "${VELKOR_NSIS_TEMPLATE}" ${VELKOR_FIRST_LINE_END} -1 VELKOR_NSIS_REST)
file(WRITE ${VELKOR_NSIS_TEMPLATE_DIR}/NSIS.template.in
  "${VELKOR_NSIS_FIRST_LINE}\nTarget amd64-unicode${VELKOR_NSIS_REST}")
list(PREPEND CMAKE_MODULE_PATH ${VELKOR_NSIS_TEMPLATE_DIR})

#pragma once

#include <string>

// The topographers' Windows folders and files (C:\TOPO, C:\EASYGRPH, C:\CA100\Calctemp.dat)
// live under a Windows drive root folder: the setting "Topographers/DriveRoot", else
// $WINEPREFIX/drive_c, else ~/.wine/drive_c.
std::string WindowsDriveRoot();

// True for a text that begins with a drive letter, ":" and a separator.
bool IsWindowsPath(const std::string& text);

// The Linux path of a Windows path under the drive root, each component matched without
// regard to case against what exists (a component not found is kept as written). "." and
// ".." components are dropped, so the result stays under the root.
std::string ResolveWindowsPath(const std::string& windowsPath);

// A path as the importers take it: a Windows path resolved, any other unchanged.
std::string ImportPath(const std::string& path);

// The settings "Topographers/<key>", with the system's own folder as default.
std::string OculusExportFolder(int variant); // 1 "C:\TOPO", otherwise "C:\EASYGRPH"
std::string TopConExportFile();              // "C:\CA100\Calctemp.dat"

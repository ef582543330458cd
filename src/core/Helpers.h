#pragma once
// Small shared procedures on paths, file sizes, the shell and the desktop.
#include <QString>

namespace vedral {

// The folder part of a path without its trailing separator ("\" when the path has one, else "/").
// The folder of a file in the root folder is "/" ("\a.jpg" gives ""). A path without separator leaves
// result as it was.
void FolderOf(const QString& path, QString& result);
// The file-name part of a path: after the last "\", or after the last "/" when it holds no "\".
void FileNameOf(const QString& path, QString& result);
// The same, starting from "" (so a bare name gives "" for FolderOf).
QString FolderOf(const QString& path);
QString FileNameOf(const QString& path);

// "1023 bytes", "1 K", "1.465 K": the size in KB rounded up, with "." between groups of three digits;
// "" for an empty path. A missing file throws vb::VbError 53.
QString FileSizeText(const QString& path);

// Opens the target (empty: the product's web page) with the shell verb "Open"; failures are reported in
// a message box. The show mode is kept for the callers' sake (0 means 1); the desktop decides the window.
void ShellOpen(const QString& target, int showMode);

// Raises the running volume control, or starts it. Never reports an error.
void OpenVolumeControl();

// The work area in twips; on failure the fixed message is shown and the values stay as they were.
void GetWorkArea(float& left, float& top, float& width, float& height);

} // namespace vedral

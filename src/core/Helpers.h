#pragma once
// Small shared procedures on paths and the desktop.
#include <QString>

namespace vedral {

// The folder part of a path without its trailing separator ("\" when the path has one, else "/");
// the folder of a file in the root folder is "/". A path without separator leaves result as it was.
void FolderOf(const QString& path, QString& result);
// The file-name part of a path.
void FileNameOf(const QString& path, QString& result);
QString FolderOf(const QString& path);
QString FileNameOf(const QString& path);

// The work area in twips; on failure the fixed message is shown and the values stay as they were.
void GetWorkArea(float& left, float& top, float& width, float& height);

} // namespace vedral

#pragma once
// The file information box's filling and showing.
#include <QString>

namespace vedral {

// The extension as the box reads it: the last four characters in upper case, cut after the first dot among them
// ("C:\A.JPEG" gives "JPEG", "\file.qt" gives "QT").
QString FileInfoExt(const QString& path);

// Fills frmMessage (loading it) for one file: name, path, type icon and name when kind is not "", and the text of
// dimensions, size and date. A file that vanished since the caller's test shows "File Not Found !" in place of
// its size and date.
void FillFileInfo(const QString& path, const QString& dimText, const QString& kind);

// Fills the box and shows it modal; returns when the user closed it. Nothing for an empty path.
void ShowFileInfo(const QString& path, const QString& dimText, const QString& kind);

} // namespace vedral

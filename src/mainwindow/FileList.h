#pragma once
// The rules of the folder file list.
#include <QSet>
#include <QString>
#include <optional>

namespace vedral {

// The extension by the last four characters of a name: "a.jpg" JPG, "a.qt" QT, "xMPEG" MPEG.
QString ExtensionOf(const QString& name);
// The extensions a key accepts; none for a key outside the table (every name passes).
std::optional<QSet<QString>> AcceptedExtensions(const QString& typeKey);
// Whether a name passes the type filter of a key (ALLSUP, ALLIMG, ALLMOV or one type).
bool PassesTypeFilter(const QString& name, const QString& typeKey);
// The listing pattern of a folder under a key: narrowed by the key for the single-extension types.
QString ListingPattern(const QString& folder, const QString& typeKey);
// count, five blanks, and the size in whole KB & " K", or in bytes & " byte" below 1 KB.
QString FolderSummaryText(int count, double totalBytes);

} // namespace vedral

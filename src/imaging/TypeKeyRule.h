#pragma once
// The type key of a file name: its extension (the last four characters decide), aliases folded.
#include <QString>

namespace vedral {

// "Photo.jpeg" gives "JPG", "clip.a.mpg" and "x.m1v" "MPEG", "song.ra" "RAM", "README" "ADME".
QString TypeKeyRule(const QString& name);

// MPEG, AVI, QT, IVF, ASF, RAM and IFO play in the media player.
bool isMovieKey(const QString& key);
// PPT: handed to the desktop's presentation program.
bool isPowerPointKey(const QString& key);

} // namespace vedral

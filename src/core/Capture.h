#pragma once
// The window-capture module: a rectangle of what a window shows copied into a picture, and the bitmap
// writer that the captures save through.
#include "runtime/Picture.h"

#include <QImage>
#include <QString>

class QWidget;

namespace vedral {

// Copies width x height pixels from (left, top) of the window's client area (clientOnly) or of the whole
// window with its frame into a new picture. Our own widgets are rendered (the movie player paints its frames
// itself, so they are included); the rectangle is not clipped, and is black where nothing is drawn, the
// frame included. Device pixel ratio 1: one picture pixel per logical pixel.
vb::Picture CaptureWindowArea(QWidget* window, bool clientOnly, int left, int top, int width, int height);

// A bitmap as a picture object (true colour: no palette).
vb::Picture PictureFromBitmap(const QImage& bitmap);

// Writes the picture as a 24-bit bitmap through a temporary file in the target's folder renamed into place,
// so that a failed write (a full disk, a read-only folder) leaves no partial file and an old file whole.
// VbError: 481 empty picture, 76 missing folder, 70 not writable, 61 disk full, 75 other failures.
void SaveBitmapWhole(const vb::Picture& picture, const QString& path);

} // namespace vedral

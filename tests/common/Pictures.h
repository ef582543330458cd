#pragma once
// Small real pictures for tests: one colour, in a format Qt writes ("BMP", "JPG", "PNG", "ICO").
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QString>

namespace vedral::test {

inline QByteArray pictureBytes(QSize size, QColor color, const char* format = "BMP")
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// Writes the picture at path, making its folder, and returns the path.
inline QString writePicture(const QString& path, QSize size, QColor color, const char* format = "BMP")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(pictureBytes(size, color, format));
    return path;
}

} // namespace vedral::test

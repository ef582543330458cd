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

// A JPEG of noise that compresses badly, so that decoding it takes a while (quality 95).
inline QByteArray noiseJpegBytes(QSize size)
{
    QImage noise(size, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xFF000000u | ((quint32(x) * 2654435761u) ^ (quint32(y) * 40503u));
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    noise.save(&buf, "JPG", 95);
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

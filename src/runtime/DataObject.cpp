/*
 * Reduces a drop's mime data to either local files or a text: the text is read only for paths
 * while no file is known and kept only if none came of it, so one object never reports both
 * formats.
 */
#include "runtime/DataObject.h"
#include <QMimeData>
#include <QUrl>

namespace vb {

bool DataObject::GetFormat(int format) const
{
    if (format == vbCFFiles)
        return !Files.isEmpty();
    if (format == vbCFText)
        return hasText;
    return false;
}

QString DataObject::GetData(int format) const { return format == vbCFText ? Text : QString(); }

DataObject dataObjectFrom(const QMimeData* mime)
{
    DataObject d;
    if (!mime)
        return d;
    if (mime->hasUrls()) {
        for (const QUrl& u : mime->urls())
            if (u.isLocalFile())
                d.Files << u.toLocalFile();
    }
    if (mime->hasText()) {
        const QString t = mime->text();
        // File managers put "file:///..." lines in text/plain too.
        if (d.Files.isEmpty() && t.trimmed().startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
            // Trimming each line drops the CR of a CRLF line end, which would otherwise end up in
            // the path.
            for (const QString& line : t.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QUrl u(line.trimmed());
                if (u.isLocalFile())
                    d.Files << u.toLocalFile();
            }
        }
        if (d.Files.isEmpty()) {
            d.Text = t;
            d.hasText = true;
        }
    }
    return d;
}

} // namespace vb

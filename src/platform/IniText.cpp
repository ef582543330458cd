/*
 * Turns the bytes of a text file into text and lines, and stamps a file so that two versions can
 * be compared. The functions keep no state.
 */
#include "platform/IniText.h"

#include <QFile>
#include <QStringDecoder>

#include <sys/stat.h>

namespace vedral::ini {

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    // Stateless makes a sequence cut off at the end count as an error. A lone byte E9 is not valid
    // UTF-8, so the text is read as Latin-1, where it is "é".
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one line end: "a\r\n\r\nb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A line end at the very end adds no empty line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

FileStamp stampOf(const QString& path)
{
    FileStamp s;
    struct stat st;
    // Missing files get the default stamp, so two of them compare equal.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

} // namespace vedral::ini

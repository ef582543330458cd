// The playlist reader on a damaged or hostile list: it never crashes or hangs, gives at most its limit of
// entries, and every entry is a URL or an absolute path.
#include "Fuzz.h"
#include "platform/VlcEngine.h"

#include <QFile>
#include <QRegularExpression>

using namespace vedral;

namespace vedral::fuzz {

std::vector<QByteArray> seeds()
{
    return {
        QByteArrayLiteral(
            "<ASX version=\"3.0\">\n<Entry><Ref href=\"clip one.asf\"/></Entry>\n"
            "<entry><ref HREF='http://example.com/a.asf'></entry>\n<ref href=c:\\movies\\b.wmv>\n</ASX>\n"),
        QByteArrayLiteral(
            "#EXTM3U\n#EXTINF:12,Title\nsub/one.mpg\r\n/abs/two.avi\r\nrtsp://host/stream.rm\n--stop\n\n"),
        QByteArrayLiteral("file:///tmp/x.ra\r..\\up\\y.rm\rpnm://a/b\r"),
        QByteArrayLiteral("<asx><entry><ref href=\"\"/><ref href=/><ref href=\"a\" href=\"b\"/></entry></asx>"),
        QByteArrayLiteral("\xEF\xBB\xBFnaïve.mpg\ncaf\xE9.mpg\n"),
    };
}

std::vector<QByteArray> tokens()
{
    return {"<ref href=\"", "<entry>", "<asx>", "\"", "'",  ">", "<",  "\n",      "\r\n",
            "://",          "http://", "#",     "--", "\\", "/", "..", " href = "};
}

} // namespace vedral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    const QString path = fuzz::scratchDir() + QStringLiteral("/list.asx");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(fuzz::bytes(data, size)) == qint64(size));
    }
    const QStringList entries = VlcEngine::readPlaylist(path);
    FUZZ_CHECK(entries.size() <= 64);
    for (const QString& e : entries) {
        FUZZ_CHECK(!e.isEmpty());
        // QFileInfo takes a leading ':' for its resource prefix, so such a line is left as written.
        FUZZ_CHECK(e.startsWith(u'/') || e.startsWith(u':') || scheme.match(e).hasMatch());
        FUZZ_CHECK(!e.contains(QChar(0)));
    }
    return 0;
}

// The message-file reader on a damaged or hostile file: it never crashes, keeps to the caller's buffer length,
// never hands back a NUL, and a damaged part spoils no section after it.
#include "Fuzz.h"
#include "platform/IniText.h"
#include "platform/ProfileReader.h"

#include <QFile>
#include <QStringList>

using namespace vedral;

namespace {

qsizetype codePoints(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n)
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

} // namespace

namespace vedral::fuzz {

std::vector<QByteArray> seeds()
{
    return {
        QByteArrayLiteral("[Messages]\n1=Open\n2=\"Quoted text \"\n3='single'\n; comment\n[Italiano]\n1=Apri\n"),
        QByteArrayLiteral("\xEF\xBB\xBF[M]\r\n1 = caf\xC3\xA9  \r\n1=second wins not\r\n[m]\r\n2=merged\r\n"),
        QByteArrayLiteral("[Latin]\n1=caf\xE9\r[x\n2=no close\n[ spaced ]\n 3 =v\n"),
        QByteArrayLiteral("key before any section=1\n[S]\n=empty key\nnoequals\n[S]]\n4=\"\n5=a\0b\n"),
        QByteArrayLiteral("\xFF\xFE[\0M\0]\0\n\0001\0=\0x\0\n\0"),
    };
}

std::vector<QByteArray> tokens() { return {"[", "]", "=", "\"", "'", ";", "\n", "\r\n", "\r", " ", "[Messages]\n"}; }

} // namespace vedral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int serial = 0;
    const QByteArray input = fuzz::bytes(data, size);
    const QString text = ini::decodeText(input);
    const bool utf16 = input.startsWith("\xFF\xFE") || input.startsWith("\xFE\xFF");
    const bool probed = !utf16 && !text.contains(QLatin1String("fuzzprobe"), Qt::CaseInsensitive);
    // A new name for each input: the reader keeps what it parsed until the file changes.
    const QString path = fuzz::scratchDir() + QStringLiteral("/KTMSG.%1").arg(serial++ % 64);
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray all = probed ? input + "\n[FuzzProbe]\nkey=  \"value\"  \n" : input;
        FUZZ_CHECK(f.write(all) == all.size());
    }
    if (probed)
        FUZZ_CHECK(readProfileString("FuzzProbe", "key", "default", path) == "value");

    // Names from the input's own lines, and a buffer length from its first byte.
    const int length = size ? 1 + data[0] % 64 : 300;
    QStringList sections = {"Messages"}, keys = {"1"};
    for (const QString& line : ini::splitLines(text)) {
        const QString t = line.trimmed();
        if (t.startsWith(u'[') && sections.size() < 8)
            sections << t.mid(1, t.indexOf(u']') < 0 ? -1 : t.indexOf(u']') - 1);
        else if (t.contains(u'=') && keys.size() < 8)
            keys << t.left(t.indexOf(u'='));
    }
    const QString def = text.left(80).remove(QChar(0)) + QStringLiteral("   ");
    for (const QString& s : sections)
        for (const QString& k : keys)
            for (int room : {length, 300}) {
                const QString v = readProfileString(s, k, def, path, room);
                FUZZ_CHECK(codePoints(v) <= room - 1);
                FUZZ_CHECK(!v.contains(QChar(0)));
            }
    return 0;
}

// The settings store reading a damaged or hostile file: it never crashes, a damaged part spoils nothing after
// it, and a save keeps every value it read and gives back exactly the text saved.
#include "Fuzz.h"
#include "platform/IniText.h"
#include "platform/SettingsStore.h"
#include "runtime/VbError.h"

#include <QFile>
#include <QStringList>

#include <utility>
#include <vector>

using namespace vedral;

namespace {

const QString Missing = QStringLiteral("\x01missing\x01");

bool hasLoneSurrogate(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (s.at(i).isSurrogate())
            return true;
    }
    return false;
}

// Section names the file seems to hold, read loosely: the store decides what they really are.
QStringList sectionsIn(const QString& text)
{
    QStringList names;
    for (const QString& line : ini::splitLines(text)) {
        if (!line.startsWith(u'[') || line.size() < 2)
            continue;
        QString name;
        const QStringView inner = QStringView(line).mid(1, line.size() - 2);
        for (qsizetype i = 0; i < inner.size(); ++i)
            name += (inner[i] == u'\\' && i + 1 < inner.size()) ? inner[++i] : inner[i];
        if (!names.contains(name) && names.size() < 32)
            names << name;
    }
    return names;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

struct Entry {
    QString section, key, value;
};

} // namespace

namespace vedral::fuzz {

std::vector<QByteArray> seeds()
{
    return {
        QByteArrayLiteral("[Options]\nView=1\nLast Folder=/home/me/pics\n\n[List]\nItem1=/a b/c.jpg\nItem2=/x\\=y\n"),
        QByteArrayLiteral("[A\\]B]\nk\\=1=v=w\n\\[notasection=1\n\\;x=2\n[a]]\nmore=\\n\\r\\0\\\\\n"),
        QByteArrayLiteral(
            "\xEF\xBB\xBF[Unicode]\nName=caf\xC3\xA9\n; comment\n# comment\r\n[unicode]\r\nname=second\r\n"),
        QByteArrayLiteral("[Latin]\nName=caf\xE9\r[Other]\rKey=1\r"),
        QByteArrayLiteral("\xFF\xFE[\0S\0]\0\n\0k\0=\0v\0\n\0"),
        QByteArrayLiteral("[broken\nlost=1\n[Fine]\nkept=1\nno equals sign\n=empty key\n"),
    };
}

std::vector<QByteArray> tokens() { return {"[", "]", "=", "\\", "\\=", "\\]", "\n", "\r\n", "\r", "[S]\n", ";", "#"}; }

} // namespace vedral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::scratchDir() + QStringLiteral("/Vedral.ini");
    const QString text = ini::decodeText(input);

    // A probe section after the input: no damage before it may hide it (a UTF-16 file would need it in UTF-16).
    const bool utf16 = input.startsWith("\xFF\xFE") || input.startsWith("\xFE\xFF");
    const bool probed = !utf16 && !text.contains(QLatin1String("fuzzprobe"), Qt::CaseInsensitive);
    writeFile(path, probed ? input + "\n[FuzzProbe]\nkey=value\n" : input);

    std::vector<Entry> seen;
    auto first = makeIniSettingsStore(path);
    if (probed)
        FUZZ_CHECK(first->GetSetting("FuzzProbe", "key", Missing) == "value");
    for (const QString& section : sectionsIn(text)) {
        for (const QString& key : first->GetAllKeys(section)) {
            const QString value = first->GetSetting(section, key, Missing);
            FUZZ_CHECK(value != Missing); // a listed key is there
            seen.push_back({section, key, value});
        }
    }

    // A save of a name and a text taken from the input: every character a user's data can hold.
    // (Cut between characters: half a pair of surrogates is no text and has no UTF-8 form.)
    const QString fresh = QString::fromUtf8(input);
    auto boundary = [&](qsizetype i) { return i > 0 && i < fresh.size() && fresh.at(i).isLowSurrogate() ? i + 1 : i; };
    const qsizetype a = boundary(std::min<qsizetype>(fresh.size() / 3, 40));
    const qsizetype b = boundary(std::min<qsizetype>(2 * fresh.size() / 3, a + 40));
    const Entry saved{fresh.left(a), fresh.mid(a, b - a), fresh.mid(b)};
    try {
        first->SaveSetting(saved.section, saved.key, saved.value);
    } catch (const vb::VbError&) {
        FUZZ_CHECK(!"a readable file in a writable folder could not be saved");
    }

    auto second = makeIniSettingsStore(path);
    FUZZ_CHECK(second->GetSetting(saved.section, saved.key, Missing) == saved.value);
    if (probed)
        FUZZ_CHECK(second->GetSetting("FuzzProbe", "key", Missing) == "value");
    for (const Entry& e : seen) {
        if (e.section.compare(saved.section, Qt::CaseInsensitive) == 0 &&
            e.key.compare(saved.key, Qt::CaseInsensitive) == 0)
            continue;
        // Only a damaged UTF-16 file can hold half a character pair, which UTF-8 cannot store.
        if (hasLoneSurrogate(e.section) || hasLoneSurrogate(e.key) || hasLoneSurrogate(e.value))
            continue;
        FUZZ_CHECK(second->GetSetting(e.section, e.key, Missing) == e.value);
    }
    return 0;
}

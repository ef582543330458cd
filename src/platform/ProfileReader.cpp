#include "platform/ProfileReader.h"

#include "platform/IniText.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <map>
#include <memory>

namespace vedral {

namespace {

// Sections and keys by their case-folded names; the first occurrence of a key wins, and sections of the
// same name count as one.
using Profile = QHash<QString, QHash<QString, QString>>;

Profile parseProfile(const QString& text)
{
    Profile profile;
    QHash<QString, QString>* section = nullptr;
    for (const QString& raw : ini::splitLines(text)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            qsizetype end = line.indexOf(u']');
            if (end < 0)
                end = line.size();
            section = &profile[line.mid(1, end - 1).trimmed().toCaseFolded()];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || !section)
            continue; // not a key line, or a key before any section
        const QString key = line.left(eq).trimmed().toCaseFolded();
        if (!section->contains(key))
            section->insert(key, line.mid(eq + 1).trimmed());
    }
    return profile;
}

struct CachedProfile {
    ini::FileStamp stamp;
    std::shared_ptr<const Profile> profile;
};

QMutex cacheMutex;
std::map<QString, CachedProfile> cache;

// The parsed file, read again only when it changed; null when it cannot be read.
std::shared_ptr<const Profile> profileOf(const QString& file)
{
    const ini::FileStamp stamp = ini::stampOf(file);
    QMutexLocker lock(&cacheMutex);
    auto it = cache.find(file);
    if (!stamp.exists) {
        if (it != cache.end())
            cache.erase(it);
        return nullptr;
    }
    if (it != cache.end() && it->second.stamp == stamp)
        return it->second.profile;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (it != cache.end())
            cache.erase(it);
        return nullptr;
    }
    auto profile = std::make_shared<const Profile>(parseProfile(ini::decodeText(f.readAll())));
    if (cache.size() >= 16)
        cache.clear();
    cache[file] = {stamp, profile};
    return profile;
}

// The first n characters (code points, so a pair of surrogates is never cut).
QString leftChars(const QString& s, qsizetype n)
{
    qsizetype i = 0;
    while (i < s.size() && n > 0) {
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        --n;
    }
    return s.left(i);
}

QString stripQuotes(const QString& v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QString readProfileString(const QString& section, const QString& key, const QString& def, const QString& file,
                          int bufferLength)
{
    const qsizetype room = bufferLength > 0 ? bufferLength - 1 : 0;
    if (std::shared_ptr<const Profile> profile = profileOf(file)) {
        auto s = profile->constFind(section.toCaseFolded());
        if (s != profile->constEnd()) {
            auto k = s->constFind(key.toCaseFolded());
            if (k != s->constEnd()) {
                QString value = stripQuotes(*k);
                const qsizetype nul = value.indexOf(QChar(0));
                if (nul >= 0)
                    value.truncate(nul);
                return leftChars(value, room);
            }
        }
    }
    qsizetype n = def.size();
    while (n > 0 && def.at(n - 1) == u' ')
        --n;
    return leftChars(def.left(n), room);
}

} // namespace vedral

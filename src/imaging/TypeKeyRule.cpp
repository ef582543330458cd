/*
 * Cuts a file name down to an upper-case type key, then sorts keys by exact comparison. The two
 * tests expect a key already folded by TypeKeyRule: a raw "MPG" or "PPS" matches neither.
 */
#include "imaging/TypeKeyRule.h"

namespace vedral {

QString TypeKeyRule(const QString& name)
{
    QString t = name.right(4).toUpper();
    // p is 0 without a dot, so "JPEG" stays whole; "clip.qt" leaves "P.QT", p is 2 and "QT"
    // remains.
    const qsizetype p = t.indexOf(QLatin1Char('.')) + 1;
    if (p > 0)
        t = t.right(4 - p);
    auto is = [&t](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (t == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"JPG", "JPEG"}))
        return QStringLiteral("JPG");
    // Every MPEG name the type filters list as a movie plays as one.
    if (is({"MPG", "MPEG", "MPE", "MPV", "M1V", "MP2", "MPV2", "MPA"}))
        return QStringLiteral("MPEG");
    if (is({"QT", "MOV"}))
        return QStringLiteral("QT");
    if (is({"ASF", "ASX", "LSF", "LSX"}))
        return QStringLiteral("ASF");
    if (is({"RAM", "RA", "RMM", "RM"}))
        return QStringLiteral("RAM");
    if (is({"PPT", "PPS"}))
        return QStringLiteral("PPT");
    // Unlisted types are their own key; an empty name gives an empty key.
    return t;
}

bool isMovieKey(const QString& key)
{
    for (const char* k : {"MPEG", "AVI", "QT", "IVF", "ASF", "RAM", "IFO"})
        if (key == QLatin1String(k))
            return true;
    return false;
}

bool isPowerPointKey(const QString& key) { return key == QLatin1String("PPT"); }

} // namespace vedral

/*
 * Converts between numbers, flags and text without throwing: text that cannot be read yields the
 * caller's fallback or an ok of false.
 */
#include "runtime/Units.h"

namespace vb {

QString singleText(double v)
{
    // Negative zero also compares equal to 0, so "-0" is not produced.
    if (v == 0)
        return QStringLiteral("0");
    QString s = QString::number(static_cast<float>(v), 'g', 7);
    // Eight whole digits exceed the precision: 12345678 becomes 1.234568e+07 and keeps its
    // exponent.
    if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E')))
        return s;
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

bool textToFlag(const QString& text, bool fallback)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // The whole text must be a number here: "12abc" gives the fallback, whereas leadingNumber
    // would read 12.
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok)
        return d != 0;
    return fallback;
}

long long leadingNumber(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    const int digitsStart = i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    // A lone sign or an empty text ends here.
    if (i == digitsStart) {
        if (ok)
            *ok = false;
        return 0;
    }
    bool conv = false;
    long long v = t.left(i).toLongLong(&conv);
    if (!conv) // more digits than fit: saturate
        v = t.startsWith(QLatin1Char('-')) ? -9223372036854775807LL : 9223372036854775807LL;
    if (ok)
        *ok = true;
    return v;
}

} // namespace vb

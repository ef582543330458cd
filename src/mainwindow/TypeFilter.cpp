/*
 * Holds the fixed rows of the type filter and assembles the texts that go with them.
 * BuildTypeFilters writes four strings into the shared state and TypeFilterTexts reads three of
 * them back, so the build must run first, and again after a change of language.
 */
#include "mainwindow/TypeFilter.h"
#include "core/Messages.h"
#include "core/State.h"

namespace vedral {

// Row order matters: TypeFilterTexts returns its texts in the same order, so index i there is row
// i here.
const std::array<TypeFilterEntry, 19> TypeFilterTable = {{
    {"", "ALLSUP", "", true},
    {"", "ALLIMG", "", true},
    {"", "ALLMOV", "", true},
    {"JPG,JPEG", "JPG", "JPG,JPEG", true},
    {"ICO", "ICO", "ICO", false},
    {"BMP", "BMP", "BMP", false},
    {"GIF", "GIF", "GIF", false},
    {"WMF", "WMF", "WMF", false},
    {"EMF", "EMF", "EMF", false},
    {"CUR", "CUR", "CUR", false},
    {"RLE", "RLE", "RLE", false},
    {"MPEG,MPG", "MPEG", "MPG,MPEG", true},
    {"AVI", "AVI", "AVI", false},
    {"IVF", "IVF", "IVF", false},
    {"QT,MOV", "QT", "QT,MOV", true},
    {"ASF,ASX", "ASF", "ASF,ASX,LSF,LSX", true},
    {"RA,RAM,RMM,RM", "RAM", "RA,RAM,RMM,RM", true},
    {"PPT,PPS", "PPT", "PPT,PPS", true},
    {"IFO", "IFO", "IFO", true},
}};

void BuildTypeFilters()
{
    auto& g = G();
    // The pattern list starts and ends with a bar, so the three texts can be joined into
    // OpenFilter without adding separators.
    g.AllSupFilter = GetMsg(381, QStringLiteral("All Supported")) + QString(58, QLatin1Char(' ')) +
                     QStringLiteral("ALLSUP") + QString::fromLatin1(AllSupPatterns).toUpper();
    g.AllImgFilter = GetMsg(386, QStringLiteral("Image Files")) + QString(60, QLatin1Char(' ')) +
                     QStringLiteral("ALLIMG") + QString::fromLatin1(AllImgPatterns).toUpper();
    g.AllMovFilter = GetMsg(387, QStringLiteral("Movies, Stream Media")) + QString(57, QLatin1Char(' ')) +
                     QStringLiteral("ALLMOV") + QString::fromLatin1(AllMovPatterns).toUpper();
    g.OpenFilter = g.AllSupFilter + g.AllImgFilter + g.AllMovFilter + GetMsg(382, QStringLiteral("All Files")) +
                   QStringLiteral(" (*.*)|*.*");
}

QStringList TypeFilterTexts()
{
    const auto& g = G();
    QStringList t{g.AllSupFilter, g.AllImgFilter, g.AllMovFilter};
    // Rows 0 to 2 came from the state, so the table is read from row 3, JPG,JPEG.
    for (size_t i = 3; i < TypeFilterTable.size(); ++i)
        t << QString::fromLatin1(TypeFilterTable[i].text);
    return t;
}

} // namespace vedral

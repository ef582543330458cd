#include "thumbindex/CellRules.h"
#include "core/State.h"

#include <utility>

namespace vedral
{

QString cellExt(const QString& path)
{
    const QString last = path.right(4);
    const qsizetype dot = last.indexOf(QLatin1Char('.'));
    return (dot < 0 ? last : last.mid(dot + 1)).toUpper();
}

bool shellOpenHidden(const QString& ext)
{
    const auto& g = G();
    const std::pair<const char*, bool> linked[] = {
        {"JPG", g.LinkedJPG}, {"BMP", g.LinkedBMP}, {"GIF", g.LinkedGIF},   {"WMF", g.LinkedWMF},
        {"EMF", g.LinkedEMF}, {"CUR", g.LinkedCUR}, {"MPEG", g.LinkedMPEG}, {"AVI", g.LinkedAVI},
        {"IVF", g.LinkedIVF}, {"QT", g.LinkedQT},   {"ASF", g.LinkedASF},   {"RAM", g.LinkedRAM},
    };
    for (const auto& [key, on] : linked)
        if (ext == QLatin1String(key))
            return on;
    return false;
}

} // namespace vedral

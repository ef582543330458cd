#include "core/State.h"

namespace vedral {

ProgramState& G()
{
    static ProgramState state;
    return state;
}

void resetProgramState() { G() = ProgramState{}; }

const std::vector<LinkedFlag>& LinkedFlags()
{
    using P = ProgramState;
    static const std::vector<LinkedFlag> flags = {
        {"JPG", &P::LinkedJPG}, {"BMP", &P::LinkedBMP}, {"GIF", &P::LinkedGIF},   {"WMF", &P::LinkedWMF},
        {"EMF", &P::LinkedEMF}, {"CUR", &P::LinkedCUR}, {"RLE", &P::LinkedRLE},   {"MPEG", &P::LinkedMPEG},
        {"AVI", &P::LinkedAVI}, {"IVF", &P::LinkedIVF}, {"QT", &P::LinkedQT},     {"ASF", &P::LinkedASF},
        {"RAM", &P::LinkedRAM},
    };
    return flags;
}

bool ShellOpenHiddenFor(const QString& typeKey)
{
    for (const auto& [key, flag] : LinkedFlags())
        if (typeKey == QLatin1String(key))
            return typeKey != QLatin1String("RLE") && G().*flag;
    return false;
}

} // namespace vedral

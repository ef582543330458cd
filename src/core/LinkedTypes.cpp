/*
 * Holds the table of associable file types and answers from it whether a popup should leave Shell
 * Open out. The table is built on first use and stays constant; each row reaches its flag through
 * a pointer to a ProgramState member, so an answer follows the value the flag has in G() at that
 * moment.
 */
#include "core/LinkedTypes.h"

namespace vedral {

namespace {
using P = ProgramState;
} // namespace

const std::vector<LinkedType>& linkedTypes()
{
    // Within a row the lists for extensions, descriptions and icons run in parallel and need the
    // same length and order: in the ASF row, ASX is second and so pairs with the Redirector text
    // and icon 4.
    static const std::vector<LinkedType> t = {
        {"CheckJPG", "JPEG file  (*.JPG/*.JPEG)", "JPG", &P::LinkedJPG, {"JPG", "JPEG"}, {"JPG File", "JPEG File"},
         {"JPG/JPEG File", "JPG/JPEG File"}, {2, 2}, 300, 2895},
        {"CheckBMP", "Bitmap file  (*.BMP)", "BMP", &P::LinkedBMP, {"BMP"}, {"Bitmap File"}, {"Bitmap File"}, {1},
         675, 2895},
        {"CheckGIF", "GIF File (*.GIF)", "GIF", &P::LinkedGIF, {"GIF"}, {"GIF File"}, {"GIF File"}, {1}, 1050, 2895},
        {"CheckWMF", "Windows MetaFile  (*.WMF)", "WMF", &P::LinkedWMF, {"WMF"}, {"Windows MetaFile"},
         {"Windows MetaFile"}, {1}, 1425, 2895},
        {"CheckEMF", "Enhanced MetaFile  (*.EMF)", "EMF", &P::LinkedEMF, {"EMF"}, {"Enhanced MetaFile"},
         {"Enhanced MetaFile"}, {1}, 1800, 2895},
        {"CheckCUR", "Cursor File  (*.CUR)", "CUR", &P::LinkedCUR, {"CUR"}, {"Cursor File"}, {"Cursor File"}, {1},
         2175, 2895},
        {"CheckRLE", "Run-lenght encoded  (*.RLE)", "RLE", &P::LinkedRLE, {"RLE"}, {"Run-Length Encoded File"},
         {"Run-Length Encoded File"}, {1}, 2550, 2895},
        {"chkMPEG", "MPEG Movie (*.MPG,*.MPEG)", "MPEG", &P::LinkedMPEG, {"MPG", "MPEG"}, {"MPG File", "MPEG File"},
         {"MPG File", "MPEG File"}, {7, 7}, 3165, 2895},
        {"chkAVI", "AVI Movie (*.AVI)", "AVI", &P::LinkedAVI, {"AVI"}, {"AVI Movie"}, {"AVI Movie"}, {8}, 3540, 2895},
        {"chkIVF", "Indeo Movie (*.IVF)", "IVF", &P::LinkedIVF, {"IVF"}, {"Indeo Movie"}, {"Indeo Movie"}, {7}, 3915,
         2895},
        {"chkQT", "QuickTime (*.QT,*.MOV)", "QT", &P::LinkedQT, {"QT", "MOV"},
         {"QT QuickTime File", "MOV QuickTime File"}, {"QT QuickTime File", "MOV QuickTime File"}, {6, 6}, 4290, 2895},
        {"chkASF", "Windows Media Stream  (*.ASF,*.ASX)", "ASF", &P::LinkedASF, {"ASF", "ASX"},
         {"ASF Windows Media Stream", "ASX Windows Media Stream Redirector"},
         {"ASF Windows Media Stream", "ASX Windows Media Stream Redirector"}, {5, 4}, 4665, 3135},
        {"chkRAM", "Real Media  (*.RA,*.RAM,*.RM,*.RMM)", "RAM", &P::LinkedRAM, {"RAM", "RA", "RMM", "RM"},
         {"RAM Real Media File", "RA Real Media File", "RMM Real Media File", "RM Real Media File"},
         {"RAM Real Media File", "RA Real Media File", "RMM Real Media File", "RM Real Media File"}, {3, 3, 3, 3},
         5040, 3135},
    };
    return t;
}

bool ShellOpenHiddenFor(const QString& typeKey)
{
    // The argument is compared with the row's key, not with its extensions: "MPEG" finds the movie
    // row, while "MPG" matches none and gives false. RLE gives false even when its flag is set.
    for (const LinkedType& t : linkedTypes())
        if (typeKey == QLatin1String(t.key))
            return typeKey != QLatin1String("RLE") && G().*t.flag;
    return false;
}

} // namespace vedral

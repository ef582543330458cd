#pragma once
// The 19 entries of the type filter and the texts built from them.
#include <QString>
#include <QStringList>
#include <array>

namespace vedral {

struct TypeFilterEntry {
    const char* text;       // entry text for rows 3..18 ("" for the three "all" rows)
    const char* key;        // ALLSUP, JPG, ...
    const char* extensions; // accepted extensions, comma separated, upper case
    bool allFiles;          // the listing takes every file ("*.*") rather than "*." & key
};

extern const std::array<TypeFilterEntry, 19> TypeFilterTable;

constexpr const char* AllSupPatterns =
    "|*.bmp;*.jpg;*.jpeg;*.gif;*.wmf;*.ico;*.emf;*.cur;*.rle;*.avi;*.ivf;*.mpeg;*.mpg;*.mpe;*.mpv;*.m1v;*.mp2;"
    "*.mpv2;*.mpa;*.mov;*.qt;*.asf;*.asx;*.lsf;*.lsx;*.ra;*.ram;*.rm;*.rmm;*.ppt;*.pps;*.ifo|";
constexpr const char* AllImgPatterns = "|*.bmp;*.jpg;*.jpeg;*.gif;*.wmf;*.ico;*.emf;*.cur;*.rle;*.ppt;*.pps|";
constexpr const char* AllMovPatterns =
    "|*.avi;*.ivf;*.mpeg;*.mpg;*.mpe;*.mpv;*.m1v;*.mp2;*.mpv2;*.mpa;*.mov;*.qt;*.asf;*.asx;*.lsf;*.lsx;*.ra;*.ram;"
    "*.rm;*.rmm;*.ifo|";

// Builds AllSupFilter, AllImgFilter, AllMovFilter and OpenFilter from the current language's texts.
void BuildTypeFilters();
// The 19 entry texts in table order (the three "all" ones as built).
QStringList TypeFilterTexts();

} // namespace vedral

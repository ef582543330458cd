#pragma once
// Twips and the number rules the windows rely on.
#include <QString>
#include <cmath>

namespace vb {

// 15 twips to a logical pixel on every screen.
constexpr int TwipsPerPixel = 15;

inline int twipsToPx(double twips) { return static_cast<int>(std::nearbyint(twips / TwipsPerPixel)); }
inline float pxToTwips(double px) { return static_cast<float>(px * TwipsPerPixel); }
inline double twipsToMm(double twips) { return twips * 25.4 / 1440.0; }
inline double twipsToCm(double twips) { return twips * 2.54 / 1440.0; }

// Fraction-to-whole conversions round half to even.
inline long long roundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

// Text of a single float: at most 7 significant digits, no trailing zeros, no leading blank.
QString singleText(double v);

// Text-to-flag: "True"/"False" (any case) or a number, non-zero meaning true.
bool textToFlag(const QString& text, bool fallback);
inline QString flagText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// Leading whole number of a text ("12abc" gives 12); ok false when there is none.
long long leadingNumber(const QString& text, bool* ok);

} // namespace vb

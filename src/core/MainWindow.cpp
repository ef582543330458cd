/*
 * Reaches the main window through the functions registered in mainWindowAccess, and formats movie
 * durations.
 */
#include "core/MainWindow.h"
#include "core/WindowRegistry.h"
#include "runtime/Units.h"

#include <stdexcept>

namespace vedral {

MainWindow& mainWindow()
{
    const auto& a = mainWindowAccess();
    // Calling this before registration is an error, whereas the two queries below then answer
    // false or null.
    if (!a.main)
        throw std::logic_error("no main window registered");
    return a.main();
}

bool mainWindowLoaded()
{
    const auto& a = mainWindowAccess();
    return a.loaded && a.loaded();
}

MainWindow* mainWindowIfMade()
{
    const auto& a = mainWindowAccess();
    return a.window ? a.window() : nullptr;
}

QString MainWindow::DurationText(double seconds)
{
    const long long d = vb::roundHalfEven(seconds);
    const QChar q = QLatin1Char('"');
    if (d < 10)
        return QStringLiteral("0") + QString::number(d) + q;
    if (d < 60)
        return QString::number(d) + q;
    // Minutes are not split into hours: 3725 seconds gives m = 62 and s = 5, shown as 62' 05".
    const long long m = d / 60, s = d - 60 * m;
    return QString::number(m) + (s < 10 ? QStringLiteral("' 0") : QStringLiteral("' ")) + QString::number(s) + q;
}

} // namespace vedral

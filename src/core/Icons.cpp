/*
 * Turns icon names into icons, asking the desktop theme first and falling back to the style's own
 * picture or a bundled SVG.
 */
#include "core/Icons.h"

#include <QApplication>

// The resources live in a static library: register them before first use.
static void initResources() { Q_INIT_RESOURCE(vedral); }

namespace vedral {

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    const QIcon fb = QApplication::style()->standardIcon(fallback);
    return QIcon::fromTheme(QString::fromLatin1(name), fb);
}

QIcon themeIcon(const char* name)
{
    // The static's initializer registers the resources once, before the first ":/vedral" path is
    // used here.
    static const bool once = (initResources(), true);
    (void)once;
    const QString n = QString::fromLatin1(name);
    return QIcon::fromTheme(n, QIcon(QStringLiteral(":/vedral/icons/") + n + QStringLiteral(".svg")));
}

QIcon appIcon()
{
    static const bool once = (initResources(), true);
    (void)once;
    return QIcon(QStringLiteral(":/vedral/icons/vedral.svg"));
}

} // namespace vedral

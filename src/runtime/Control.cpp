#include "runtime/Control.h"

namespace vb {

QString tooltipMarkup(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Rich text keeps leading and trailing blanks only when told to.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace vb

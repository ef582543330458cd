#include "runtime/Control.h"

#include <QtGlobal>

namespace vb {

QString tooltipMarkup(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Rich text keeps leading and trailing blanks only when told to.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void reportHandlerError(const char* what, const std::exception& e)
{
    qWarning("%s: unhandled error: %s", what, e.what());
}

} // namespace vb

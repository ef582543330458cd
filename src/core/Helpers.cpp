#include "core/Helpers.h"
#include "platform/MessageBoxes.h"
#include "platform/WorkArea.h"
#include "runtime/Units.h"

#include <QApplication>
#include <QWidget>

namespace vedral {

void FolderOf(const QString& path, QString& result)
{
    const QChar sep = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    const int p = path.lastIndexOf(sep);
    if (p < 0)
        return;
    if (p == path.size() - 1) {
        // A path ending in its separator: the folder is the path without it.
        const int q = p;
        if (q == 0) {
            result = sep == QLatin1Char('/') ? QStringLiteral("/") : QString();
            return;
        }
        result = path.left(q);
        return;
    }
    if (p == 0) {
        result = sep == QLatin1Char('/') ? QStringLiteral("/") : QString();
        return;
    }
    result = path.left(p);
}

void FileNameOf(const QString& path, QString& result)
{
    for (int pass = 0; pass < 2; ++pass) {
        const QChar sep = pass == 0 ? QLatin1Char('\\') : QLatin1Char('/');
        QString t = path;
        while (t.startsWith(sep))
            t.remove(0, 1);
        const int p = t.lastIndexOf(sep);
        if (p >= 0) {
            result = t.mid(p + 1);
            return;
        }
        if (pass == 0 && t.contains(QLatin1Char('/')))
            continue;
        result = t;
        return;
    }
}

QString FolderOf(const QString& path)
{
    QString r;
    FolderOf(path, r);
    return r;
}

QString FileNameOf(const QString& path)
{
    QString r;
    FileNameOf(path, r);
    return r;
}

void GetWorkArea(float& left, float& top, float& width, float& height)
{
    QRect px;
    QWidget* near = QApplication::activeWindow();
    if (!workArea().workArea(px, near)) {
        MsgBox(QStringLiteral("Call to SystemParametersInfo failed."), 0);
        return;
    }
    left = vb::pxToTwips(px.left());
    top = vb::pxToTwips(px.top());
    width = vb::pxToTwips(px.width());
    height = vb::pxToTwips(px.height());
}

} // namespace vedral

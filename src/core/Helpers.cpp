#include "core/Helpers.h"
#include "core/Messages.h"
#include "core/State.h"
#include "platform/MessageBoxes.h"
#include "platform/ShellLauncher.h"
#include "platform/VolumeLauncher.h"
#include "platform/WorkArea.h"
#include "runtime/FileSystem.h"
#include "runtime/Units.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>

namespace vedral {

void FolderOf(const QString& path, QString& result)
{
    const QChar sep = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    const qsizetype p = path.lastIndexOf(sep);
    if (p < 0)
        return;
    if (p > 0)
        result = path.left(p);
    else // only the leading separator: the root, which a "\" path does not name
        result = sep == QLatin1Char('/') ? QStringLiteral("/") : QString();
}

void FileNameOf(const QString& path, QString& result)
{
    QString t = path;
    for (QChar sep : {QLatin1Char('\\'), QLatin1Char('/')}) {
        while (t.startsWith(sep))
            t.remove(0, 1);
        const qsizetype p = t.lastIndexOf(sep);
        if (p >= 0) {
            result = t.mid(p + 1);
            return;
        }
        if (sep == QLatin1Char('/') || !t.contains(QLatin1Char('/')))
            break;
    }
    result = t;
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

namespace {

// "." before every group of three digits from the right.
QString grouped(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return digits;
}

} // namespace

QString FileSizeText(const QString& path)
{
    if (path.isEmpty())
        return {};
    const qint64 bytes = vb::FileLen(path);
    // Hundredths of a KB, cut; then whole KB rounded up.
    const double hundredths = std::floor(static_cast<double>(bytes) / 10.24);
    qint64 kb = 0;
    if (hundredths <= 16777216.0) {
        // Single precision, as the status bar always computed it (exact in this range).
        const float k = static_cast<float>(hundredths) / 100.0f;
        if (k < 1)
            return QString::number(bytes) + QLatin1Char(' ') + GetMsg(100, QStringLiteral("bytes"));
        const float whole = std::floor(k);
        kb = static_cast<qint64>(whole) + (k != whole ? 1 : 0);
    } else {
        // A single float no longer holds the value exactly: big files use double precision.
        const double k = hundredths / 100.0;
        const double whole = std::floor(k);
        kb = static_cast<qint64>(whole) + (k != whole ? 1 : 0);
    }
    return grouped(kb) + QStringLiteral(" K");
}

namespace {

struct ShellMessage {
    int result;
    int msg;
    const char* def;
};

const ShellMessage kShellMessages[] = {
    {2, 1101, "File not found"},
    {3, 1102, "Path not found"},
    {5, 1103, "Access denied"},
    {8, 1104, "Out of memory"},
    {11, 1112, "Invalid EXE file or error in EXE image"},
    {26, 1106, "A sharing violation occurred"},
    {27, 1107, "Incomplete or invalid file association"},
    {28, 1108, "DDE Time out"},
    {29, 1109, "DDE transaction failed"},
    {30, 1110, "DDE busy"},
    {31, 1111, "No association for file extension"},
    {32, 1105, "DLL not found"},
};

bool hasScheme(const QString& target)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://|^mailto:"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(target).hasMatch();
}

} // namespace

void ShellOpen(const QString& target, int showMode)
{
    QString t = target.isEmpty() ? G().WebPage : target;
    if (showMode == 0)
        showMode = 1; // a normal window; the desktop places it anyway
    (void)showMode;
    // The web page is written without a scheme ("host/page.htm"), which only a browser understands.
    const bool webPage = t == G().WebPage || t.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
    if (webPage && !t.isEmpty() && !hasScheme(t) && !QFileInfo::exists(t))
        t = QStringLiteral("https://") + t;

    const int r = shellLauncher().ShellExecute(QStringLiteral("Open"), t);
    if (r < 1 || r > 32)
        return;
    int msg = 1113;
    QString def = QStringLiteral("Unknown error");
    for (const ShellMessage& m : kShellMessages)
        if (m.result == r) {
            msg = m.msg;
            def = QString::fromLatin1(m.def);
        }
    G().MsgText = GetMsg(msg, def);
    MsgBox(G().MsgText, 0);
}

void OpenVolumeControl()
{
    try {
        volumeLauncher().open();
    } catch (...) {
        // The volume control is a convenience: nothing to report.
    }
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

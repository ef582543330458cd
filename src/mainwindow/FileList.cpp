// The folder file list: the names of the current folder that pass the type filter.
#include "mainwindow/FileList.h"
#include "core/Helpers.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "mainwindow/TypeFilter.h"
#include "mainwindow/frmMain.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"
#include "view/PictureCache.h"

#include <QElapsedTimer>

namespace vedral {

QString ExtensionOf(const QString& name)
{
    const QString last4 = name.right(4).toUpper();
    const int p = last4.indexOf(QLatin1Char('.'));
    if (p < 0)
        return last4;
    return last4.mid(p + 1);
}

namespace {

// Extensions accepted by an "all" filter text: the patterns "*.EXT" between the two "|".
QStringList allFilterExtensions(const QString& filterText)
{
    const int a = filterText.indexOf(QLatin1Char('|'));
    const int b = filterText.lastIndexOf(QLatin1Char('|'));
    QStringList exts;
    if (a < 0 || b <= a)
        return exts;
    for (const QString& pat : filterText.mid(a + 1, b - a - 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        exts << pat.mid(2).toUpper();
    return exts;
}

} // namespace

std::optional<QSet<QString>> AcceptedExtensions(const QString& typeKey)
{
    const auto& g = G();
    QStringList exts;
    if (typeKey == QLatin1String("ALLSUP"))
        exts = allFilterExtensions(g.AllSupFilter);
    else if (typeKey == QLatin1String("ALLIMG"))
        exts = allFilterExtensions(g.AllImgFilter);
    else if (typeKey == QLatin1String("ALLMOV"))
        exts = allFilterExtensions(g.AllMovFilter);
    else {
        bool found = false;
        for (const auto& e : TypeFilterTable) {
            if (typeKey == QLatin1String(e.key)) {
                exts = QString::fromLatin1(e.extensions).split(QLatin1Char(','));
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt; // any other key: every name passes
    }
    return QSet<QString>(exts.begin(), exts.end());
}

bool PassesTypeFilter(const QString& name, const QString& typeKey)
{
    const auto accepted = AcceptedExtensions(typeKey);
    return !accepted || accepted->contains(ExtensionOf(name));
}

QString ListingPattern(const QString& folder, const QString& typeKey)
{
    static const QStringList narrowed{QStringLiteral("ICO"), QStringLiteral("BMP"), QStringLiteral("GIF"),
                                      QStringLiteral("WMF"), QStringLiteral("EMF"), QStringLiteral("CUR"),
                                      QStringLiteral("RLE"), QStringLiteral("AVI"), QStringLiteral("IVF")};
    if (narrowed.contains(typeKey))
        return vb::joinPath(folder, QStringLiteral("*.") + typeKey);
    return vb::joinPath(folder, QStringLiteral("*.*"));
}

QString FolderSummaryText(int count, double totalBytes)
{
    const long long kb = static_cast<long long>(totalBytes / 1024);
    const QString size = kb == 0 ? QString::number(static_cast<long long>(totalBytes)) + QStringLiteral(" byte")
                                 : QString::number(kb) + QStringLiteral(" K");
    return QString::number(count) + QStringLiteral("     ") + size;
}

void FrmMain::Carica_ListaImages(QString StartFile)
{
    auto& g = G();
    // A later build that starts while this one yields wins: this one stops where it is.
    const quint64 generation = ++listGeneration;
    auto superseded = [&] { return generation != listGeneration; };

    SetFocus();
    vb::Screen().setMousePointer(vb::vbHourglass);
    TimerImage->setInterval(0);
    TimerImage->setEnabled(false);

    QString shownName;
    if (StartFile == g.CurFile) {
        shownName = StartFile;
    } else if (!g.KeepMovie) {
        ClearView();
    }
    for (vb::CommandButton* b : {cmdExpand, cmdReduce, cmdPrint, cmdSave, cmdClip, cmdAdd})
        b->setEnabled_(false);
    ImgEgg->setToolTipText(QString());
    vb::DoEvents();
    if (superseded())
        return;

    g.CurIndex = -1;
    g.FileList = QStringList{QString()};
    // The file to be shown decodes while the folder is read.
    if (g.PendingFile.isEmpty())
        viewPictures().clear();
    else
        wantEarly(viewPictures(), vb::joinPath(g.CurFolder, g.PendingFile));
    g.ThumbFailed = {false};
    vb::DoEvents();
    if (superseded())
        return;

    // The scan: each accepted name is added with its length, yielding after each one.
    const QString folder = g.CurFolder;
    const QString key = g.TypeKey;
    const auto accepted = AcceptedExtensions(key);
    // Filtered before the sort: in a big folder most names are not the type's.
    const QStringList names = vb::Dir(ListingPattern(folder, key), 0, [&accepted](const QString& name) {
        return !accepted || accepted->contains(ExtensionOf(name));
    });
    double total = 0;
    int index = -1;
    // The window's events are let in every few milliseconds: a yield at each of 10,000 names would cost more
    // than the scan.
    QElapsedTimer sinceYield;
    sinceYield.start();
    for (const QString& name : names) {
        g.CurFile = name;
        if (accepted && !accepted->contains(ExtensionOf(name))) {
            g.CurFile.clear();
            continue;
        }
        ++index;
        if (index > 0) {
            g.FileList.append(QString());
            g.ThumbFailed.push_back(false);
        }
        g.FileList[index] = name;
        bool lengthFailed = false;
        try {
            total += static_cast<double>(vb::FileLen(vb::joinPath(folder, name)));
        } catch (const vb::VbError&) {
            lengthFailed = true; // the name stays, its length is not counted, and the scan ends
        }
        if (lengthFailed || sinceYield.elapsed() >= 4 || &name == &names.last()) {
            vb::DoEvents();
            sinceYield.restart();
            if (superseded())
                return;
        }
        if (lengthFailed)
            break;
    }
    g.CurFile.clear();

    // Summary.
    const int upper = static_cast<int>(g.FileList.size()) - 1;
    const int count = (upper == 0 && g.FileList[0].isEmpty()) ? 0 : upper + 1;
    g.FolderSummary = FolderSummaryText(count, total);

    // Buttons and status bar.
    if (upper != 0) {
        for (vb::CommandButton* b : {cmdNext, cmdExpand, cmdReduce, cmdPrint, cmdSave, cmdClip, cmdAdd})
            b->setEnabled_(true);
        cmdBack->setEnabled_(false);
    } else {
        cmdNext->setEnabled_(false);
        cmdBack->setEnabled_(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ImgTyp, LabNum, LabFil, LabSiz, LabPix, LabZoom})
        w->hide();

    // The start-file rule.
    if (!StartFile.isEmpty()) {
        g.CurFile = shownName;
    } else if (g.FileList.last().isEmpty() || g.KeepMovie) {
        g.CurFile = FileNameOf(MovieFileOfPlayer());
    } else {
        QString taken;
        if (!g.PendingFile.isEmpty()) {
            taken = g.PendingFile;
            g.PendingFile.clear();
        }
        const QString first4 = g.FileList[0].right(4).toUpper();
        // The index page that follows a new list decodes from now on, beside the shown picture, which then
        // waits for the page before its neighbours are decoded.
        std::optional<PictureCache::Hold> hold;
        if (StartFile.isEmpty() && windowSeam().indexPrestarts() && count > 0 && !g.AppClosing && IsLoaded()) {
            hold.emplace(viewPictures());
            windowSeam().prestartIndexPage(0, g.FileList.contains(taken) ? taken : g.FileList.at(0));
        }
        if (first4 != QLatin1String(".PPT") && first4 != QLatin1String(".PPS"))
            Mostra_Image(false, taken, QString(), false, 0);
    }

    vb::Screen().setMousePointer(vb::vbDefault);
    if (g.CycleOn) {
        TimerImage->setInterval(g.SlideSeconds * 1000);
        TimerImage->setEnabled(true);
    }
    vb::DoEvents();
}

} // namespace vedral

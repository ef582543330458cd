/*
 * Puts Qt's file and print dialogs behind two replaceable services and translates between Qt's
 * values and the number codes, flags and NUL-separated texts of the requests. Each dialog lives
 * for one call: it is set up from the request, run modally, and read back into a result whose ok
 * stays false on cancel. ShowPrint works on a QPrinter of its own, so a choice made there reaches
 * the printer kept by RealPrinterSettings only when the caller passes it on through the setters.
 */
#include "platform/FileDialogs.h"

#include "platform/ServiceSlot.h"
#include "runtime/VbError.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace vedral {

namespace {

QString cutAtNull(const QString& s)
{
    const qsizetype i = s.indexOf(QChar(0));
    return i < 0 ? s : s.left(i);
}

// Auto is reported as 2, so it comes back from duplexMode as long side. Modes without a case of
// their own count as simplex.
int duplexCode(QPrinter::DuplexMode m)
{
    switch (m) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: return 2;
    case QPrinter::DuplexShortSide: return 3;
    default: return 1;
    }
}

// Takes any number: whatever is not 2 or 3, a zero included, means no duplex.
QPrinter::DuplexMode duplexMode(int code)
{
    return code == 2 ? QPrinter::DuplexLongSide : code == 3 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone;
}

int orientationCode(const QPrinter& p) { return p.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1; }

QPageLayout::Orientation orientationOf(int code) { return code == 2 ? QPageLayout::Landscape : QPageLayout::Portrait; }

class RealFileDialogs : public IFileDialogs {
public:
    QString BrowseForFolder(QWidget* owner, const QString& title) override
    {
        QFileDialog dlg(owner, title);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        // Drops a slash at the end, so "/home/a/" becomes "/home/a", while the root stays "/".
        return QDir::cleanPath(dlg.selectedFiles().front());
    }

    OpenDialogResult ShowOpen(const OpenDialogRequest& rq) override
    {
        QFileDialog dlg(rq.owner, rq.title);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setOption(QFileDialog::HideNameFilterDetails);
        // A target-name picker: a new name may be typed, and the callers ask their own replace questions.
        if (rq.flags & OFN_FILEMUSTEXIST) {
            dlg.setAcceptMode(QFileDialog::AcceptOpen);
            dlg.setFileMode(QFileDialog::ExistingFile);
        } else {
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setFileMode(QFileDialog::AnyFile);
            if (!(rq.flags & OFN_OVERWRITEPROMPT))
                dlg.setOption(QFileDialog::DontConfirmOverwrite);
        }
        QStringList filters;
        for (const auto& [desc, pat] : filterPairs(rq.filter))
            filters << qtNameFilter(desc, pat);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // filterIndex counts from 1 and may be out of range: with three filters, 0 selects the
            // first and 9 the third. The test for an empty list must stay, as clamp needs an upper
            // bound of at least 1.
            dlg.selectNameFilter(filters.value(std::clamp(rq.filterIndex, 1, int(filters.size())) - 1));
        }
        if (!rq.defaultExt.isEmpty())
            dlg.setDefaultSuffix(rq.defaultExt);
        if (!rq.initDir.isEmpty())
            dlg.setDirectory(rq.initDir);
        // The padding stands before the NUL, so the cut comes first and the blanks go after it:
        // "a.bmp", blanks and a NUL leave "a.bmp". A buffer of blanks only proposes no name.
        QString name = cutAtNull(rq.fileBuffer);
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        // Done after setDirectory, so that a bare name is taken as one in initDir.
        if (!name.isEmpty())
            dlg.selectFile(name);

        OpenDialogResult r;
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return r;
        r.ok = true;
        r.path = dlg.selectedFiles().front();
        r.fileTitle = QFileInfo(r.path).fileName();
        // indexOf counts from 0 and gives -1 for a filter not in the list, so adding 1 makes that
        // 0, which the next test replaces by the requested index. Of two equal filters the first
        // is reported.
        r.filterIndex = filters.isEmpty() ? rq.filterIndex : int(filters.indexOf(dlg.selectedNameFilter())) + 1;
        if (r.filterIndex < 1)
            r.filterIndex = rq.filterIndex;
        r.flags = rq.flags;
        return r;
    }

    PrintDialogResult ShowPrint(const PrintDialogRequest& rq) override
    {
        QPrinter printer;
        if (!rq.deviceName.isEmpty())
            printer.setPrinterName(rq.deviceName);
        printer.setPageOrientation(orientationOf(rq.orientation));
        printer.setDuplex(duplexMode(rq.duplex));
        printer.setCopyCount(std::max(1, rq.copies));
        // maxPage above 0 is what turns page choice on: only then are the range, its limits and
        // the page-range option set. A from and to of 0 mean no range to QPrinter.
        if (rq.maxPage > 0) {
            printer.setFromTo(std::max(rq.fromPage, 0), std::max(rq.toPage, 0));
        }
        QPrintDialog dlg(&printer, rq.owner);
        QAbstractPrintDialog::PrintDialogOptions opts = dlg.options();
        // The flag says what to leave out and the option what to offer, hence the negation.
        opts.setFlag(QAbstractPrintDialog::PrintSelection, !(rq.flags & PD_NOSELECTION));
        opts.setFlag(QAbstractPrintDialog::PrintPageRange, rq.maxPage > 0);
        dlg.setOptions(opts);
        if (rq.maxPage > 0)
            dlg.setMinMax(std::max(rq.minPage, 1), rq.maxPage);

        PrintDialogResult r;
        if (dlg.exec() != QDialog::Accepted)
            return r;
        r.ok = true;
        r.flags = rq.flags;
        r.fromPage = printer.fromPage();
        r.toPage = printer.toPage();
        r.minPage = rq.minPage;
        r.maxPage = rq.maxPage;
        const int count = std::max(1, printer.copyCount());
        // The printer makes the copies itself when it can; else the count comes back for the caller.
        if ((rq.flags & PD_USEDEVMODECOPIESANDCOLLATE) && !printer.supportsMultipleCopies())
            r.flags &= ~PD_USEDEVMODECOPIESANDCOLLATE;
        // For 3 copies, a printer that multiplies by itself gives copies = 1 and dmCopies = 3;
        // otherwise copies = 3 and dmCopies = 1. The product is always the number asked for, so a
        // caller repeating the job copies times does not print too many.
        if (r.flags & PD_USEDEVMODECOPIESANDCOLLATE) {
            r.copies = 1;
            r.dmCopies = count;
        } else {
            r.copies = count;
            r.dmCopies = 1;
        }
        // Output to PDF involves no printer, so the name is left empty and outputFile tells where
        // the pages go.
        r.deviceName = printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName();
        r.outputFile = printer.outputFileName();
        r.orientation = orientationCode(printer);
        r.duplex = duplexCode(printer.duplex());
        return r;
    }
};

// A local static, so the slot is ready at the first call, even one made while other static objects
// are being set up.
ServiceSlot<IFileDialogs>& dialogSlot()
{
    static ServiceSlot<IFileDialogs> s([] { return makeRealFileDialogs(); });
    return s;
}

// Works on a single QPrinter for the life of the object, so settings made through one method are
// seen by the others and by whoever prints through printer().
class RealPrinterSettings : public IPrinterSettings {
public:
    std::vector<PrinterInfo> Printers() override
    {
        std::vector<PrinterInfo> list;
        for (const QPrinterInfo& i : QPrinterInfo::availablePrinters())
            list.push_back({i.printerName(), i.makeAndModel(), QString()});
        return list;
    }
    PrinterInfo Current() override
    {
        const QString name = p().printerName();
        return {name, QPrinterInfo::printerInfo(name).makeAndModel(), QString()};
    }
    void SetCurrent(const PrinterInfo& printer) override
    {
        // A file set earlier through setOutputFile would go on receiving the output, so it is
        // cleared before the printer is chosen.
        p().setOutputFileName(QString());
        p().setPrinterName(printer.DeviceName);
    }
    int Orientation() override { return orientationCode(p()); }
    void setOrientation(int v) override { p().setPageOrientation(orientationOf(v)); }
    int Duplex() override
    {
        // An empty name means there is no printer to ask. The other getters do not make this test
        // and answer with what the QPrinter holds.
        if (p().printerName().isEmpty())
            throw vb::VbError(vb::ErrPrinter);
        return duplexCode(p().duplex());
    }
    void setDuplex(int v) override { p().setDuplex(duplexMode(v)); }
    int Copies() override { return p().copyCount(); }
    void setCopies(int v) override { p().setCopyCount(std::max(1, v)); }
    void setOutputFile(const QString& path) override { p().setOutputFileName(path); }
    // The object stays owned here; the pointer is good only as long as these settings live.
    QPrinter* printer() override { return &p(); }

private:
    QPrinter& p()
    {
        // Created at first use, because a QPrinter needs the running application object, which may
        // not exist yet when the service is made.
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer_;
    }
    std::unique_ptr<QPrinter> printer_;
};

ServiceSlot<IPrinterSettings>& printerSlot()
{
    static ServiceSlot<IPrinterSettings> s([] { return makeRealPrinterSettings(); });
    return s;
}

} // namespace

IFileDialogs& fileDialogs() { return dialogSlot().get(); }
void setFileDialogs(std::unique_ptr<IFileDialogs> impl) { dialogSlot().set(std::move(impl)); }
std::unique_ptr<IFileDialogs> makeRealFileDialogs() { return std::make_unique<RealFileDialogs>(); }

IPrinterSettings& printerSettings() { return printerSlot().get(); }
void setPrinterSettings(std::unique_ptr<IPrinterSettings> impl) { printerSlot().set(std::move(impl)); }
std::unique_ptr<IPrinterSettings> makeRealPrinterSettings() { return std::make_unique<RealPrinterSettings>(); }

std::vector<std::pair<QString, QString>> filterPairs(const QString& nulSeparated)
{
    // "Pictures NUL *.bmp NUL NUL" splits into four parts, the last two empty; dropping them
    // leaves one pair. An empty text splits into one empty part and so gives no pairs.
    QStringList parts = nulSeparated.split(QChar(0));
    while (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    std::vector<std::pair<QString, QString>> pairs;
    // With an odd number of parts, value() supplies "" for the missing pattern, which qtNameFilter
    // turns into "*".
    for (qsizetype i = 0; i < parts.size(); i += 2)
        pairs.emplace_back(parts[i], parts.value(i + 1));
    return pairs;
}

QString qtNameFilter(const QString& description, const QString& patterns)
{
    QStringList list;
    for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Qt separates patterns by blanks, so those around each one are removed: "*.bmp; *.jpg"
        // under "Pictures" becomes "Pictures (*.bmp *.jpg)".
        const QString t = p.trimmed();
        if (t.isEmpty())
            continue;
        list << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
    }
    if (list.isEmpty())
        list << QStringLiteral("*");
    // Qt reads the patterns from the last brackets; the description itself may hold some, as "(*.*)".
    return description + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace vedral

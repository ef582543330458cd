/*
 * Turns the members of one object into an Open or Print request, hands it to fileDialogs() and
 * copies the answer back into the same members. The page setters keep the four bounds of the print
 * range in step, and ShowPrinter sends them out and takes them back. Both Show methods clear the
 * error code first and return false on a cancel or failure, with that code telling the two apart.
 */
#include "core/clsCommonDialog.h"

#include "platform/FileDialogs.h"
#include "runtime/VbError.h"

namespace vedral {

QString clsCommonDialog::CutAtNull(const QString& text)
{
    const qsizetype i = text.indexOf(QChar(0));
    return i < 0 ? text : text.left(i);
}

QString clsCommonDialog::BytesToText(const QByteArray& bytes)
{
    const qsizetype i = bytes.indexOf('\0');
    return QString::fromLatin1(i < 0 ? bytes : bytes.left(i));
}

int clsCommonDialog::Copies() const { return (Flags & PD_USEDEVMODECOPIESANDCOLLATE) ? 1 : copies_; }
void clsCommonDialog::setCopies(int v) { copies_ = v < 1 ? 0 : v; }

void clsCommonDialog::setMax(int v)
{
    max_ = v < 1 ? 0 : v;
    // Lowering the maximum drags the others down: with pages 2 to 8, setMax(5) leaves 2 to 5.
    if (toPage_ > v)
        toPage_ = v;
    if (fromPage_ > v)
        fromPage_ = v;
    if (min_ > v)
        min_ = v;
}

void clsCommonDialog::setMin(int v)
{
    min_ = v < 1 ? 0 : v;
    if (max_ < v)
        max_ = v;
    if (fromPage_ < v)
        fromPage_ = v;
    if (toPage_ < v)
        toPage_ = v;
}

void clsCommonDialog::setFromPage(int v)
{
    fromPage_ = v < 1 ? 0 : v;
    if (max_ < v)
        max_ = v;
    if (toPage_ < v)
        toPage_ = v;
    // A first page below the minimum lowers the minimum instead of being refused.
    if (min_ > v)
        min_ = v;
}

void clsCommonDialog::setToPage(int v)
{
    toPage_ = v < 1 ? 0 : v;
    if (max_ < v)
        max_ = v;
    if (min_ > v)
        min_ = v;
    if (fromPage_ > v)
        fromPage_ = v;
}

bool clsCommonDialog::ShowOpen()
{
    extendedError_ = 0;

    // The dialog takes NUL-separated pairs closed by a double NUL, so "A|*.a" becomes A, NUL, *.a,
    // NUL, NUL.
    QString filter = Filter;
    filter.replace(QLatin1Char('|'), QChar(0));
    filter += QChar(0);
    filter += QChar(0);

    // One place is kept for the closing NUL: 256 gives 255 characters of name and blanks.
    const int room = std::max(0, MaxFileSize - 1);
    QString buffer = FileName.left(room);
    buffer += QString(room - buffer.size(), QLatin1Char(' '));
    buffer += QChar(0);

    if (fileTitle_.isEmpty())
        fileTitle_ = QString(256, QChar(0));

    OpenDialogRequest rq;
    rq.owner = parent_;
    rq.filter = filter;
    rq.filterIndex = FilterIndex;
    rq.fileBuffer = buffer;
    rq.maxFileSize = MaxFileSize;
    rq.initDir = InitDir;
    rq.title = DialogTitle();
    rq.flags = Flags;
    rq.defaultExt = DefaultExt;

    const OpenDialogResult r = fileDialogs().ShowOpen(rq);
    if (!r.ok) {
        FileName.clear();
        extendedError_ = r.extendedError;
        return false;
    }
    FilterIndex = r.filterIndex;
    // The dialog writes the path and a NUL over the start of the buffer; the rest stays. A path longer than
    // the buffer is kept whole rather than refused.
    const QString chosen = CutAtNull(r.path);
    // With a 256-character buffer and a 10-character path this is 10 + 1 + 245 = 256 again.
    FileName = chosen + QChar(0) + buffer.mid(chosen.size() + 1);
    QString title = CutAtNull(r.fileTitle);
    // For a path without "/" lastIndexOf gives -1, and the added 1 then takes the whole text.
    if (title.isEmpty())
        title = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    fileTitle_ = title;
    Flags = r.flags;
    return true;
}

bool clsCommonDialog::ShowPrinter()
{
    extendedError_ = 0;
    IPrinterSettings& printer = printerSettings();

    PrintDialogRequest rq;
    rq.owner = parent_;
    rq.flags = Flags;
    rq.fromPage = fromPage_;
    rq.toPage = toPage_;
    rq.minPage = min_;
    rq.maxPage = max_;
    rq.copies = copies_;
    const PrinterInfo current = printer.Current();
    rq.deviceName = current.DeviceName;
    rq.driverName = current.DriverName;
    rq.port = current.Port;
    // Reading these may raise an error; the request then keeps its default for that one.
    vb::ignoringErrors([&] { rq.orientation = printer.Orientation(); });
    vb::ignoringErrors([&] { rq.duplex = printer.Duplex(); });

    const PrintDialogResult r = fileDialogs().ShowPrint(rq);
    if (!r.ok) {
        extendedError_ = r.extendedError;
        return false;
    }
    hDC_ = r.hDC;
    Flags = r.flags;
    max_ = r.maxPage;
    min_ = r.minPage;
    fromPage_ = r.fromPage;
    toPage_ = r.toPage;
    copies_ = r.copies;

    // The chosen printer becomes current; the list is searched whenever the names differ, letter case included.
    const QString chosen = CutAtNull(r.deviceName).toUpper();
    if (current.DeviceName != chosen) {
        for (const PrinterInfo& p : printer.Printers())
            if (p.DeviceName.toUpper() == chosen)
                vb::ignoringErrors([&] { printer.SetCurrent(p); });
    }
    // Set after the switch, with the chosen printer current, and each on its own so that one error
    // does not stop the others.
    vb::ignoringErrors([&] { printer.setCopies(r.dmCopies); });
    vb::ignoringErrors([&] { printer.setDuplex(r.duplex); });
    vb::ignoringErrors([&] { printer.setOrientation(r.orientation); });
    vb::ignoringErrors([&] { printer.setOutputFile(r.outputFile); });
    return true;
}

} // namespace vedral

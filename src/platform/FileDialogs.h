#pragma once
// The folder browser, the Open dialog and the Print dialog, and the current printer's settings that the Print
// dialog starts from and changes. Real versions are Qt's widget dialogs (never the desktop's native ones, so
// tests can drive them).
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QPrinter;

namespace vedral {

// --- Open dialog ---

struct OpenDialogRequest {
    QWidget* owner = nullptr;
    QString filter;      // description NUL pattern NUL ... NUL NUL
    int filterIndex = 1; // 1-based
    QString fileBuffer;  // the proposed name, blank-padded, then a NUL
    int maxFileSize = 256;
    QString initDir;
    QString title;
    int flags = 0;
    QString defaultExt;
};

struct OpenDialogResult {
    bool ok = false;
    QString path;      // the chosen full path
    QString fileTitle; // its name without folder ("" lets the caller work it out)
    int filterIndex = 1;
    int flags = 0;
    int extendedError = 0; // 0 for a plain cancel
};

// Open-dialog flags the real dialog honours.
constexpr int OFN_OVERWRITEPROMPT = 0x2, OFN_FILEMUSTEXIST = 0x1000;

// --- Print dialog ---

// Printer settings: orientation 1 portrait, 2 landscape; duplex 1 simplex, 2 long edge, 3 short edge.
struct PrintDialogRequest {
    QWidget* owner = nullptr;
    int flags = 0;
    int fromPage = 0, toPage = 0, minPage = 0, maxPage = 0, copies = 0;
    QString deviceName, driverName, port;
    int orientation = 1;
    int duplex = 1;
};

struct PrintDialogResult {
    bool ok = false;
    int extendedError = 0;
    int flags = 0;
    int fromPage = 0, toPage = 0, minPage = 0, maxPage = 0, copies = 0;
    quintptr hDC = 0;
    // The device-mode part: the chosen printer and its settings.
    QString deviceName;
    int dmCopies = 1, orientation = 1, duplex = 1;
    QString outputFile; // set when the user printed into a file
};

// Print-dialog flags: the printer makes copies and collation itself when it can (the flag is cleared when it
// cannot, and the copies then come in the print record); no selection button.
constexpr int PD_NOSELECTION = 0x4, PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // Lets the user pick a file-system folder; "" when cancelled. A root comes back as "/".
    virtual QString BrowseForFolder(QWidget* owner, const QString& title) = 0;
    virtual OpenDialogResult ShowOpen(const OpenDialogRequest& request) = 0;
    virtual PrintDialogResult ShowPrint(const PrintDialogRequest& request) = 0;
};

IFileDialogs& fileDialogs();
void setFileDialogs(std::unique_ptr<IFileDialogs> impl);
std::unique_ptr<IFileDialogs> makeRealFileDialogs();

// The Open dialog's filter text split into (description, pattern) pairs; empty entries at the end are dropped.
std::vector<std::pair<QString, QString>> filterPairs(const QString& nulSeparated);
// One pair as a Qt name filter: "description (p1 p2)", "*.*" becoming "*" (it matches every name, also one without a
// dot).
QString qtNameFilter(const QString& description, const QString& patterns);

// --- The current printer ---

struct PrinterInfo {
    QString DeviceName, DriverName, Port;
};

// The printer that printing goes to (the form runtime's Printer object) and the list of printers.
class IPrinterSettings {
public:
    virtual ~IPrinterSettings() = default;
    virtual std::vector<PrinterInfo> Printers() = 0;
    virtual PrinterInfo Current() = 0;
    // Makes a printer of the list current.
    virtual void SetCurrent(const PrinterInfo& printer) = 0;
    virtual int Orientation() = 0;
    virtual void setOrientation(int v) = 0;
    // Throws vb::VbError when the printer cannot tell.
    virtual int Duplex() = 0;
    virtual void setDuplex(int v) = 0;
    virtual int Copies() = 0;
    virtual void setCopies(int v) = 0;
    // "" prints to the printer; a path prints into that file.
    virtual void setOutputFile(const QString& path) = 0;
    // The real printer behind it, or nullptr (fakes).
    virtual QPrinter* printer() { return nullptr; }
};

IPrinterSettings& printerSettings();
void setPrinterSettings(std::unique_ptr<IPrinterSettings> impl);
// The real one: a QPrinter on the system's default printer; the list from CUPS.
std::unique_ptr<IPrinterSettings> makeRealPrinterSettings();

} // namespace vedral

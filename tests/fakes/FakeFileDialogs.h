#pragma once
#include "platform/FileDialogs.h"

#include <QString>
#include <deque>
#include <vector>

namespace vedral {

// Records the requests and answers from scripts; with nothing scripted it cancels.
class FakeFileDialogs : public IFileDialogs {
public:
    struct FolderCall {
        // Not owned, and possibly dangling once the window is gone; compare it, don't dereference
        // it.
        QWidget* owner;
        QString title;
    };
    QString BrowseForFolder(QWidget* owner, const QString& title) override;
    OpenDialogResult ShowOpen(const OpenDialogRequest& request) override;
    PrintDialogResult ShowPrint(const PrintDialogRequest& request) override;

    std::vector<FolderCall> folderCalls;
    // One entry is used per call: with "a" and "b" queued, the third call returns an empty string.
    std::deque<QString> folders;
    std::vector<OpenDialogRequest> openCalls;
    std::deque<OpenDialogResult> openResults;
    std::vector<PrintDialogRequest> printCalls;
    std::deque<PrintDialogResult> printResults;
};

// A printer list and settings in memory; records every change.
class FakePrinterSettings : public IPrinterSettings {
public:
    std::vector<PrinterInfo> Printers() override { return printers; }
    PrinterInfo Current() override { return current; }
    // Counts every call, even one that sets the same printer again. Orientation, duplex and copies
    // are not kept per printer, so they stay as they were.
    void SetCurrent(const PrinterInfo& printer) override
    {
        current = printer;
        ++setCurrentCalls;
    }
    int Orientation() override { return orientation; }
    void setOrientation(int v) override { orientation = v; }
    int Duplex() override;
    void setDuplex(int v) override { duplex = v; }
    int Copies() override { return copies; }
    void setCopies(int v) override { copies = v; }
    void setOutputFile(const QString& path) override { outputFile = path; }

    std::vector<PrinterInfo> printers;
    // Independent of the printers list; nothing checks that it is one of them.
    PrinterInfo current;
    int orientation = 1, duplex = 1, copies = 1;
    bool duplexUnknown = false;
    QString outputFile;
    int setCurrentCalls = 0;
};

} // namespace vedral

#pragma once
// The Open and Print dialogs as one object: set the members, call ShowOpen or ShowPrinter, read the results.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vedral {

class clsCommonDialog {
public:
    clsCommonDialog() = default;

    QString p_DialogTitle;
    // Set by the callers; a cancelled dialog never raises an error anyway.
    bool CancelError = false;
    // In: the dialog's flags; after OK the flags the dialog gives back.
    int Flags = 0;
    QString DefaultExt;
    // In: the proposed name. After OK: the chosen path, a NUL and the rest of the name buffer (cut it with
    // StripNull). "" after a cancel or a failure.
    QString FileName;
    // "description|pattern|description|pattern..."
    QString Filter;
    // 1-based; after OK the pair the user chose.
    int FilterIndex = 0;
    QString InitDir;
    int MaxFileSize = 256;

    QString DialogTitle() const { return p_DialogTitle; }
    void setDialogTitle(const QString& v) { p_DialogTitle = v; }
    // 0 for a plain cancel; the dialog's error code after a failure.
    int ExtendedError() const { return extendedError_; }
    QWidget* Parent() const { return parent_; }
    void setParent(QWidget* w) { parent_ = w; }
    QString FileTitle() const { return fileTitle_; }
    quintptr hDC() const { return hDC_; }

    // 1 while Flags holds &H40000 (the printer makes the copies), else the stored value.
    int Copies() const;
    void setCopies(int v);
    int Max() const { return max_; }
    int Min() const { return min_; }
    int FromPage() const { return fromPage_; }
    int ToPage() const { return toPage_; }
    // Each stores v (0 for v below 1) and moves the other bounds to v itself where they cross it.
    void setMax(int v);
    void setMin(int v);
    void setFromPage(int v);
    void setToPage(int v);

    bool ShowOpen();
    bool ShowPrinter();

private:
    static QString CutAtNull(const QString& text);
    static QString BytesToText(const QByteArray& bytes);

    int extendedError_ = 0;
    QPointer<QWidget> parent_;
    QString fileTitle_;
    quintptr hDC_ = 0;
    int copies_ = 0;
    int max_ = 0, min_ = 0, fromPage_ = 0, toPage_ = 0;
};

} // namespace vedral

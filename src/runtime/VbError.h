#pragma once
// Errors with the classic numbers and English descriptions, since some messages show them.
#include <QLoggingCategory>
#include <QString>
#include <exception>

namespace vb {

enum ErrNo {
    ErrInvalidCall = 5,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrTypeMismatch = 13,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrFileExists = 58,
    ErrDiskFull = 61,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrDiskNotReady = 71,
    ErrRenameDifferentDrive = 74,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrInvalidProperty = 380,
    ErrInvalidPicture = 481,
    ErrPrinter = 482,
};

QString errorDescription(int number);

class VbError : public std::exception {
public:
    explicit VbError(int number, QString description = {}, QString source = {});
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    int number_;
    QString description_;
    QString source_;
    QByteArray what_;
};

// The last error, as the Err object keeps it (number 0: none).
struct ErrRecord {
    int Number = 0;
    QString Description;
    QString Source;
    void Clear()
    {
        Number = 0;
        Description.clear();
        Source.clear();
    }
    void Raise(const VbError& e)
    {
        Number = e.number();
        Description = e.description();
        Source = e.source();
    }
};
ErrRecord& Err();

// "vedral.errors": the errors a step drops, at debug level (off unless QT_LOGGING_RULES turns it on).
Q_DECLARE_LOGGING_CATEGORY(lcErrors)
void logDroppedError(const VbError& e);

// Runs one step with its errors ignored, as a handler that traps and goes on with the next step. Only the
// runtime's own errors (every failure of the file, settings and control layers) are dropped, each logged;
// anything else is a fault in the program and goes on to the caller.
template <class F>
void ignoringErrors(F&& f)
{
    try {
        f();
    } catch (const VbError& e) {
        logDroppedError(e);
    }
}

// Maps an errno of a file-system call to an error number; isFolder picks 76 over 53 for ENOENT.
int errnoToVb(int err, bool isFolder = false);
[[noreturn]] void raiseErrno(int err, bool isFolder = false, const QString& source = {});

} // namespace vb

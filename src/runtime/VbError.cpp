/*
 * Turns failures into numbered errors and keeps the last one. A failed system call enters through
 * raiseErrno, which maps its errno to a number and throws; the VbError constructor then looks up
 * the text for that number. Throwing does not fill the Err() record: a caller has to pass the
 * error to Raise.
 */
#include "runtime/VbError.h"
#include <cerrno>

namespace vb {

QString errorDescription(int number)
{
    switch (number) {
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 13: return QStringLiteral("Type mismatch");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 61: return QStringLiteral("Disk full");
    case 68: return QStringLiteral("Device unavailable");
    case 70: return QStringLiteral("Permission denied");
    case 71: return QStringLiteral("Disk not ready");
    case 74: return QStringLiteral("Can't rename with different drive");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 380: return QStringLiteral("Invalid property value");
    case 481: return QStringLiteral("Invalid picture");
    case 482: return QStringLiteral("Printer error");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

VbError::VbError(int number, QString description, QString source)
    : number_(number), description_(description.isEmpty() ? errorDescription(number) : std::move(description)),
      source_(std::move(source))
{
    // Built once and kept as a member, so the pointer what() returns stays valid while the error
    // lives; for example "53 File not found".
    what_ = (QString::number(number_) + QLatin1Char(' ') + description_).toUtf8();
}

// The QtInfoMsg threshold keeps debug output off by default, and qCDebug then skips evaluating its
// arguments.
Q_LOGGING_CATEGORY(lcErrors, "vedral.errors", QtInfoMsg)

void logDroppedError(const VbError& e)
{
    if (e.source().isEmpty())
        qCDebug(lcErrors, "dropped error %d: %s", e.number(), qUtf8Printable(e.description()));
    else
        qCDebug(lcErrors, "dropped error %d: %s (%s)", e.number(), qUtf8Printable(e.description()),
                qUtf8Printable(e.source()));
}

ErrRecord& Err()
{
    // One record for the whole program, created on the first call and shared by every thread.
    static ErrRecord rec;
    return rec;
}

int errnoToVb(int err, bool isFolder)
{
    switch (err) {
    // isFolder matters only for ENOENT; ENOTDIR gives 76 either way.
    case ENOENT: return isFolder ? ErrPathNotFound : ErrFileNotFound;
    case ENOTDIR: return ErrPathNotFound;
    case EACCES:
    case EPERM: return ErrPermissionDenied;
    case EEXIST: return ErrFileExists;
    case ENOSPC:
    case EDQUOT: return ErrDiskFull;
    case ENOMEM: return ErrOutOfMemory;
    case EXDEV: return ErrRenameDifferentDrive;
    case ENAMETOOLONG:
    case EINVAL: return ErrBadFileName;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM: return ErrDeviceUnavailable;
    case EIO: return 57;
    default: return ErrPathFileAccess;
    }
}

// The empty description makes the constructor supply the standard text, so ENOENT on a file throws
// 53 with "File not found".
void raiseErrno(int err, bool isFolder, const QString& source) { throw VbError(errnoToVb(err, isFolder), {}, source); }

} // namespace vb

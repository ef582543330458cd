#pragma once
// Copy, rename and delete-to-Trash with the questions and progress a desktop's file manager shows.
// The real service asks its questions through messageBoxes(), in Italian when the language is "IT".
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vedral {

// Results: 0 when the operation ran; the user's No or Cancel gives OpCancelled; a failure the error number
// (also reported to the user in an error box by the real service).
constexpr int OpCancelled = 1223;

class IShellFileOps {
public:
    virtual ~IShellFileOps() = default;
    // Copies one file. target: the full new path, or an existing folder (also one ending in "/"), which then
    // receives the file under its own name. An existing target is replaced only after the user's Yes.
    virtual int Copy(const QString& source, const QString& target) = 0;
    // Renames one file; a target in another folder moves it (also across file systems). Never replaces:
    // an existing target is reported and nothing changes.
    virtual int Rename(const QString& source, const QString& target) = 0;
    // Moves one file to the target path, also across file systems. An existing target is replaced only when
    // replace is true, and only by the move itself (atomically): when the move fails the target and the source
    // are as they were. Never moves onto the same file (a link to it, a linked folder).
    virtual int Move(const QString& source, const QString& target, bool replace) = 0;
    // Moves the files to the desktop Trash after one confirmation (one file, or several).
    virtual int Trash(const QStringList& paths) = 0;
};

IShellFileOps& shellFileOps();
void setShellFileOps(std::unique_ptr<IShellFileOps> impl);
std::unique_ptr<IShellFileOps> makeRealShellFileOps();
// "IT" gives the Italian texts, anything else the English ones.
void setShellFileOpsLanguage(const QString& langCode);

// The texts of the real service's questions and reports in the current language.
namespace shelltext {
QString replaceTitle();
QString replaceQuestion(const QString& target, const QString& source);
QString trashTitle(int count);
QString trashQuestion(const QStringList& paths);
QString copyErrorTitle();
QString renameErrorTitle();
QString moveErrorTitle();
QString trashErrorTitle();
QString cannotCopy(const QString& name, const QString& reason);
QString cannotRename(const QString& name, const QString& reason);
QString cannotMove(const QString& name, const QString& reason);
QString sourceKept(const QString& name, const QString& target, const QString& reason);
QString cannotTrash(const QString& name, const QString& reason);
QString sameFile();
QString targetExists();
QString copyingProgress(const QString& name);
} // namespace shelltext

} // namespace vedral

#pragma once
// Opens, edits, explores or prints a document with the desktop's applications, answering with the classic
// shell result codes: above 32 success; 2 file not found, 3 path not found, 5 access denied, 8 out of memory,
// 31 no application associated.
#include <QString>
#include <memory>
#include <utility>

namespace vedral {

constexpr int SE_ERR_FNF = 2, SE_ERR_PNF = 3, SE_ERR_ACCESSDENIED = 5, SE_ERR_OOM = 8, SE_ERR_NOASSOC = 31;
// What a successful launch gives.
constexpr int SE_OK = 42;

class IShellLauncher {
public:
    virtual ~IShellLauncher() = default;
    // verb: "Open"/"open", "edit", "Explore" or "Print" (any case). target: a path or an address.
    virtual int ShellExecute(const QString& verb, const QString& target) = 0;
};

IShellLauncher& shellLauncher();
void setShellLauncher(std::unique_ptr<IShellLauncher> impl);

// The real launcher: xdg-open (or gio open) with the target as one argument, never through a shell, its exit
// status mapped to the codes above (no browser or application: 31); local files are checked first (missing,
// unreadable, no default application). "edit" uses the default application's edit action, else the command
// in $VEDRAL_EDITOR, else opens. "Print" uses lp for the types it prints, LibreOffice for office documents,
// else 31.
std::unique_ptr<IShellLauncher> makeRealShellLauncher();
// How long the real launcher waits for the opener's verdict (3 s unless a test shortens it); an opener still
// running then has started its application.
void setOpenerWait(int ms);

} // namespace vedral

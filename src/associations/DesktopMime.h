#pragma once
// Makes an association take effect on the desktop: the program becomes the default application of the MIME
// types of a linked extension ($XDG_CONFIG_HOME/mimeapps.list, through the desktop entry vedral.desktop in
// $XDG_DATA_HOME/applications). The previous defaults are kept in the settings (section RegBak, key
// "Mime" & EXT) and put back by the restore.
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace vedral {

class IDesktopMime {
public:
    virtual ~IDesktopMime() = default;
    virtual void link(const QString& ext) = 0;
    virtual void restore(const QString& ext) = 0;
};

IDesktopMime& desktopMime();
void setDesktopMime(std::unique_ptr<IDesktopMime> impl);
std::unique_ptr<IDesktopMime> makeRealDesktopMime();

// The MIME types known for files with this extension (no generic binary type).
QStringList mimeTypesForExtension(const QString& ext);
// $XDG_CONFIG_HOME & "/mimeapps.list" and $XDG_DATA_HOME & "/applications/vedral.desktop".
QString mimeAppsListFile();
QString desktopEntryFile();
constexpr const char* DesktopEntryId = "vedral.desktop";
// The Exec line that starts `program` with the file, by the desktop-entry rules: the path as it is when it
// needs nothing, else quoted, with '"', '`', '$' and '\' escaped inside the quotes, '%' written "%%", and the
// key file's own backslash escapes on top.
QString desktopExecLine(const QString& program);
// The program the desktop entry starts; "" (the default) is the running one. A path that xdg-open could not
// read from an Exec line is started through the link $XDG_DATA_HOME/Vedral/vedral.
void setDesktopEntryProgram(const QString& path);

} // namespace vedral

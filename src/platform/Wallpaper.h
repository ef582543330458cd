#pragma once
// The desktop wallpaper. A set hands the desktop our own copy of the picture, under a new name in the per-user
// data folder ($XDG_DATA_HOME/Vedral: the desktop reads the file after we return, so it must stay), and first
// remembers the desktop's own setting; a remove puts that setting back. The desktop is told through its own
// setting (GNOME family, Cinnamon, MATE, Xfce, KDE Plasma, LXDE, LXQt), else through feh or xwallpaper.
// Outside commands run as argument lists with a time limit, and get only our own file name, quoted for the
// syntax it goes into.
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vedral {

// Key and value texts of one desktop's wallpaper setting, in the desktop's own syntax.
using WallpaperValues = QList<QPair<QString, QString>>;

// One desktop's way of setting the wallpaper. Errors come back as a short text.
class IWallpaperBackend {
public:
    virtual ~IWallpaperBackend() = default;
    virtual QString name() const = 0;
    // The desktop's current setting; false when it cannot be read.
    virtual bool read(WallpaperValues& values, QString& error) = 0;
    virtual bool set(const QString& file, QString& error) = 0;
    virtual bool restore(const WallpaperValues& values, QString& error) = 0;
};

// The backend for XDG_CURRENT_DESKTOP, else feh or xwallpaper when on PATH; nullptr when there is none.
std::unique_ptr<IWallpaperBackend> chooseWallpaperBackend();
// A backend by its name ("gnome", "cinnamon", "mate", "xfce", "kde", "lxde", "lxqt", "feh", "xwallpaper").
std::unique_ptr<IWallpaperBackend> wallpaperBackendNamed(const QString& name);
// How long one outside command may take (milliseconds); tests shorten it.
void setWallpaperCommandTimeout(int ms);

// Quoting for the syntaxes a file name goes into.
QString gvariantString(const QString& text); // 'text' with \ ' and control characters escaped
QString scriptString(const QString& text); // "text" for a JavaScript literal, everything but [A-Za-z0-9/._-] as \uXXXX
QString fileUri(const QString& path);      // file:// and the path with every byte but [A-Za-z0-9/._~-] %-encoded

// The service behind SetWallpaper and RemoveWallpaper.
class IWallpaper {
public:
    virtual ~IWallpaper() = default;
    // Copies the picture file for the desktop and sets it; false with a text for the user when it failed.
    virtual bool Set(const QString& path, QString& error) = 0;
    // Writes the image as a bitmap for the desktop and sets it.
    virtual bool SetImage(const QImage& image, QString& error) = 0;
    // Puts back the desktop's setting from before our first set; true (and nothing done) when none is kept.
    virtual bool Restore(QString& error) = 0;
};

IWallpaper& wallpaper();
void setWallpaper(std::unique_ptr<IWallpaper> impl);
std::unique_ptr<IWallpaper> makeRealWallpaper();

// Where our copies and the remembered setting live ($XDG_DATA_HOME/Vedral, made on demand).
QString wallpaperFolder();

// The user's language code ("EN", "IT"), for the texts of the wallpaper's own errors; set at start-up.
void setWallpaperLanguage(std::function<QString()> langCode);

// Module procedures: show a message box when the desktop could not be told.
void SetWallpaper(const QString& path);
void SetWallpaperImage(const QImage& image);
void RemoveWallpaper();

} // namespace vedral

/*
 * Builds a temporary folder tree and points the process environment at it, so that code looking up
 * its home, XDG or program folder lands inside. An object must therefore exist before the code
 * under test reads those variables. They are not put back at the end, and a later object simply
 * overwrites them.
 */
#include "common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vedral::test {

QString resourcesDir() { return QStringLiteral(VEDRAL_SOURCE_DIR "/resources"); }
QString fixturesDir() { return QStringLiteral(VEDRAL_SOURCE_DIR "/tests/fixtures"); }

TestEnv::TestEnv(bool withResources) : dir_(std::make_unique<QTemporaryDir>()), startDir_(QDir::currentPath())
{
    const QString r = dir_->path();
    appDir_ = r + "/app";
    home_ = r + "/home";
    config_ = r + "/config";
    for (const QString& d : {appDir_, home_, config_, r + "/data", r + "/cache", r + "/runtime"})
        QDir().mkpath(d);
    // The XDG rules want the runtime folder open to its owner alone, and Qt warns about other
    // permissions.
    QFile::setPermissions(r + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home_.toUtf8());
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    qputenv("XDG_DATA_HOME", (r + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (r + "/cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (r + "/runtime").toUtf8());
    qputenv("VEDRAL_APP_DIR", appDir_.toUtf8());
    if (withResources) {
        for (const QString& f : {QStringLiteral("KTMSG"), QStringLiteral("KT_EN.hlp"), QStringLiteral("KT_IT.hlp")})
            QFile::copy(resourcesDir() + "/" + f, appDir_ + "/" + f);
    }
}

// The folder itself is removed after this body, when dir_ is destroyed. The root folder serves
// when the starting folder no longer exists.
TestEnv::~TestEnv()
{
    // The program under test may have entered a folder of ours: leave it before it is removed.
    if (QDir::currentPath().startsWith(dir_->path()))
        QDir::setCurrent(QDir(startDir_).exists() ? startDir_ : QDir::rootPath());
}

QString TestEnv::mkdir(const QString& rel) const
{
    const QString p = dir_->path() + "/" + rel;
    QDir().mkpath(p);
    return p;
}

QString TestEnv::write(const QString& rel, const QByteArray& data) const
{
    const QString p = dir_->path() + "/" + rel;
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
    return p;
}

} // namespace vedral::test

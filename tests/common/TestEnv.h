#pragma once
// Every test gets its own HOME, XDG folders and program folder, so nothing touches the user's files.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace vedral::test {

class TestEnv {
public:
    // withResources: copy the real KTMSG and help files into the program folder.
    explicit TestEnv(bool withResources = true);
    ~TestEnv();
    QString root() const { return dir_->path(); }
    QString appDir() const { return appDir_; }
    QString home() const { return home_; }
    QString configHome() const { return config_; }
    // Creates a folder (and parents) under the root and returns its path.
    QString mkdir(const QString& rel) const;
    // Writes a file under the root and returns its path.
    QString write(const QString& rel, const QByteArray& data) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString appDir_, home_, config_, startDir_;
};

// The source tree's resources folder.
QString resourcesDir();
QString fixturesDir();

} // namespace vedral::test

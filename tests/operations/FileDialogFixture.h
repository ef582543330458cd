#pragma once
// The main window in English with the real file operations and scripted file dialogs, for the commands that
// ask for a file and then copy, move or rename.
#include "../mainwindow/StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakeFileDialogs.h"
#include "platform/ShellFileOps.h"

namespace vedral::test {

class FileDialogTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setShellFileOps(makeRealShellFileOps());
        auto d = std::make_unique<FakeFileDialogs>();
        dialogs = d.get();
        setFileDialogs(std::move(d));
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        setFileDialogs(nullptr);
        setShellFileOps(nullptr);
    }
    QString picture(const QString& rel, QColor c = Qt::blue) { return writePicture(env.root() + "/" + rel, {4, 3}, c); }
    // The Open dialog's next answer: path, or a cancel for "".
    void choose(const QString& path)
    {
        OpenDialogResult r;
        r.ok = !path.isEmpty();
        r.path = path;
        dialogs->openResults.push_back(r);
    }
    FakeFileDialogs* dialogs = nullptr;
};

} // namespace vedral::test

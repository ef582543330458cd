// The full screen's own "Copy to": a dialog that belongs to the full-screen window, opened in the browsed
// folder with the shown name; it remembers no folder and reloads nothing.
#include "FileDialogFixture.h"
#include "runtime/Globals.h"
#include "runtime/Timer.h"
#include "view/frmFull.h"

#include <QFile>
#include <QImage>

using namespace vedral;
using namespace vedral::test;

namespace {

class FullScreenCopyTest : public FileDialogTest {};

} // namespace

TEST_F(FullScreenCopyTest, TheDialogBelongsToTheFullScreenWindowAndNothingIsRemembered)
{
    const QString pics = env.mkdir("pics");
    const QString other = env.mkdir("other");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(pics + "/a.bmp", "BMP"));
    ASSERT_TRUE(img.save(pics + "/b.bmp", "BMP"));
    setSetting("UserDef", "Path", pics);
    setSetting("UserDef", "savDir", other);
    FrmMain& m = start();
    vb::DoEvents();
    ASSERT_EQ(G().CurFile, "a.bmp");
    m.mnuFullScreen_Click();
    ASSERT_TRUE(G().FullScreenOn);
    FrmFull& full = frmFull();
    G().CycleOn = true;
    G().SlideSeconds = 3;
    const quint64 builds = FrmMainProbe::listGeneration(m);

    // Into the browsed folder under a new name.
    choose(pics + "/copy.bmp");
    full.mnuSave_Click();
    ASSERT_EQ(dialogs->openCalls.size(), 1u);
    const OpenDialogRequest& r = dialogs->openCalls[0];
    EXPECT_EQ(r.owner, &full);
    EXPECT_EQ(r.title, "Select destination path for file copy");
    EXPECT_EQ(r.initDir, pics);
    EXPECT_TRUE(r.fileBuffer.startsWith("a.bmp")) << r.fileBuffer.toStdString();
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_TRUE(QFile::exists(pics + "/copy.bmp"));
    // Nothing is remembered or reloaded, the main window stays behind, and the slideshow goes on.
    EXPECT_EQ(G().SaveFolder, other);
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds);
    EXPECT_FALSE(G().FileList.contains("copy.bmp"));
    EXPECT_EQ(G().CurFile, "a.bmp");
    EXPECT_TRUE(G().FullScreenOn);
    EXPECT_TRUE(full.isVisible());
    EXPECT_FALSE(m.isActiveWindow());
    EXPECT_TRUE(m.TimerImage->Enabled());
    EXPECT_EQ(m.TimerImage->Interval(), 3000);

    // A cancel copies nothing and leaves the slideshow stopped.
    choose(QString());
    full.mnuSave_Click();
    EXPECT_EQ(dialogs->openCalls.size(), 2u);
    EXPECT_FALSE(m.TimerImage->Enabled());
}

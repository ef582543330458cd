// Drops on the main window, its browser control and the index window, on real temporary folders.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "runtime/DataObject.h"
#include "runtime/Globals.h"
#include "thumbindex/frmIndex.h"

#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

using namespace vedral;
using namespace vedral::test;

namespace {

class DropsTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        testSeam().buildIndexPage_ = [] {};
        testSeam().hideIndexGrid_ = [this] { ++gridsHidden; };
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        testSeam().buildIndexPage_ = nullptr;
        testSeam().hideIndexGrid_ = nullptr;
        StartupTest::TearDown();
    }

    QString picture(const QString& rel) { return writePicture(env.root() + "/" + rel, {4, 3}, Qt::green); }
    // "here" holds a.jpg, b.jpg, c.bmp and is opened; "there" holds x.jpg, y.jpg, z.bmp; "there/sub" holds s.jpg.
    FrmMain& startHere()
    {
        here = env.mkdir("here");
        there = env.mkdir("there");
        sub = env.mkdir("there/sub");
        for (const char* n : {"a.jpg", "b.jpg", "c.bmp"})
            picture(QStringLiteral("here/") + n);
        for (const char* n : {"x.jpg", "y.jpg", "z.bmp"})
            picture(QStringLiteral("there/") + n);
        picture("there/sub/s.jpg");
        setSetting("UserDef", "Path", here);
        FrmMain& m = start();
        EXPECT_EQ(G().CurFolder, here);
        EXPECT_EQ(G().CurFile, "a.jpg");
        return m;
    }
    static vb::DataObject files(const QStringList& paths)
    {
        vb::DataObject d;
        d.Files = paths;
        return d;
    }
    static vb::DataObject text(const QString& t)
    {
        vb::DataObject d;
        d.Text = t;
        d.hasText = true;
        return d;
    }
    // Applies the JPG entry of the type box as the user would.
    static void filterJpg(FrmMain& m)
    {
        m.CboType->setListIndex(3);
        ASSERT_EQ(G().TypeKey, "JPG");
    }
    void expectAllSupported(FrmMain& m)
    {
        EXPECT_EQ(G().TypeKey, "ALLSUP");
        EXPECT_EQ(G().TypeIndex, 0);
        EXPECT_EQ(m.CboType->ListIndex(), 0);
        EXPECT_TRUE(G().EventsOn);
    }

    QString here, there, sub;
    int gridsHidden = 0;
};

} // namespace

TEST_F(DropsTest, AFileOfTheCurrentFolderIsShownByNameWithoutARebuild)
{
    FrmMain& m = startHere();
    filterJpg(m);
    ASSERT_EQ(G().FileList, QStringList({"a.jpg", "b.jpg"}));
    const quint64 builds = FrmMainProbe::listGeneration(m);
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();

    vb::DataObject d = files({here + "/b.jpg"});
    m.HandleDropData(d);
    expectAllSupported(m);
    EXPECT_EQ(G().CurFile, "b.jpg");
    EXPECT_EQ(G().CurIndex, 1);
    EXPECT_TRUE(m.ImgEgg->isVisibleTo(&m));
    // The box changed with events off: neither the filter change nor a folder change ran.
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds);
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes);
    EXPECT_EQ(G().FileList, QStringList({"a.jpg", "b.jpg"}));
    EXPECT_TRUE(G().PendingFile.isEmpty());
    // The JPG entry chosen again now rebuilds the list, which is under another filter than the box says.
    m.CboType->setListIndex(3);
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds + 1);
}

TEST_F(DropsTest, AFileOfAnotherFolderOpensThatFolderWithTheFileShownFirst)
{
    FrmMain& m = startHere();
    filterJpg(m);
    vb::DataObject d = files({there + "/z.bmp"});
    m.HandleDropData(d);
    expectAllSupported(m);
    EXPECT_EQ(G().CurFolder, there);
    EXPECT_EQ(m.Dir1->Path(), there);
    // Built under All Supported, so the PNG is in the list, and it is the shown file rather than the first.
    EXPECT_EQ(G().FileList, QStringList({"x.jpg", "y.jpg", "z.bmp"}));
    EXPECT_EQ(G().CurFile, "z.bmp");
    EXPECT_EQ(G().CurIndex, 2);
    EXPECT_TRUE(G().PendingFile.isEmpty());
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
}

TEST_F(DropsTest, AFolderIsOpenedAndRefreshedWithItsFirstFileShown)
{
    FrmMain& m = startHere();
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();
    vb::DataObject d = files({sub});
    m.HandleDropData(d);
    expectAllSupported(m);
    EXPECT_EQ(G().CurFolder, sub);
    EXPECT_EQ(G().FileList, QStringList({"s.jpg"}));
    EXPECT_EQ(G().CurFile, "s.jpg");
    // The folder change, then the refresh's own one; the path box is filled again by them.
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes + 2);
    EXPECT_EQ(m.CboURL->Text(), sub);
    EXPECT_GE(gridsHidden, 1);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
    EXPECT_TRUE(m.ImgEgg->isVisibleTo(&m));

    // The folder that is already open: only the refresh runs, and the first file is shown again.
    picture("there/sub/t.jpg");
    m.cmdRefr_Click();
    vb::DataObject second = files({sub + "/t.jpg"});
    m.HandleDropData(second);
    ASSERT_EQ(G().CurFile, "t.jpg");
    const int before = FrmMainProbe::browsing(m).dirChangeCount();
    m.HandleDropData(d);
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), before + 1);
    EXPECT_EQ(G().CurFolder, sub);
    EXPECT_EQ(G().FileList, QStringList({"s.jpg", "t.jpg"}));
    EXPECT_EQ(G().CurFile, "s.jpg");
    EXPECT_EQ(G().CurIndex, 0);
    EXPECT_TRUE(m.ImgEgg->isVisibleTo(&m));
}

TEST_F(DropsTest, TextPathsAreTakenAsTheyAreOrAfterFilePrefixOrAsFileUris)
{
    struct Case {
        const char* label;
        std::function<QString(const QString& path)> make;
    };
    const std::vector<Case> cases = {
        {"plain", [](const QString& p) { return p; }},
        {"FILE:", [](const QString& p) { return "FILE:" + p; }},
        {"file: lower case", [](const QString& p) { return "file:" + p; }},
        {"file URI", [](const QString& p) { return QUrl::fromLocalFile(p).toString(); }},
        {"line break at the end", [](const QString& p) { return p + "\r\n"; }},
    };
    FrmMain& m = startHere();
    for (const Case& c : cases) {
        // Back in "here" with a.jpg shown, then the text names y.jpg of the other folder.
        m.Dir1->setPath(here);
        vb::DataObject back = files({here + "/a.jpg"});
        m.HandleDropData(back);
        ASSERT_EQ(G().CurFolder, here) << c.label;
        ASSERT_EQ(G().CurFile, "a.jpg") << c.label;

        vb::DataObject d = text(c.make(there + "/y.jpg"));
        m.HandleDropData(d);
        EXPECT_EQ(G().CurFolder, there) << c.label;
        EXPECT_EQ(G().CurFile, "y.jpg") << c.label;
        EXPECT_TRUE(G().PendingFile.isEmpty()) << c.label;
    }
    // A text naming a folder opens it.
    vb::DataObject d = text("FILE:" + sub);
    m.HandleDropData(d);
    EXPECT_EQ(G().CurFolder, sub);
    EXPECT_EQ(G().CurFile, "s.jpg");
}

TEST_F(DropsTest, OfSeveralFilesOnlyTheFirstIsUsed)
{
    FrmMain& m = startHere();
    vb::DataObject d = files({there + "/y.jpg", here + "/b.jpg", sub});
    m.HandleDropData(d);
    EXPECT_EQ(G().CurFolder, there);
    EXPECT_EQ(G().CurFile, "y.jpg");
    // A folder first: it is opened, the files after it are not looked at.
    vb::DataObject d2 = files({sub, there + "/x.jpg"});
    m.HandleDropData(d2);
    EXPECT_EQ(G().CurFolder, sub);
    EXPECT_EQ(G().CurFile, "s.jpg");
}

TEST_F(DropsTest, AFileOfTheCurrentFolderThatTheNarrowerListLacksIsShownUnderAllSupported)
{
    FrmMain& m = startHere();
    filterJpg(m);
    ASSERT_EQ(G().FileList, QStringList({"a.jpg", "b.jpg"}));
    vb::DataObject d = files({here + "/c.bmp"});
    m.HandleDropData(d);
    expectAllSupported(m);
    // The list is built again under the filter the box shows, with the dropped file shown.
    EXPECT_EQ(G().FileList, QStringList({"a.jpg", "b.jpg", "c.bmp"}));
    EXPECT_EQ(G().CurFolder, here);
    EXPECT_EQ(G().CurFile, "c.bmp");
    EXPECT_EQ(G().CurIndex, 2);
    EXPECT_TRUE(m.ImgEgg->isVisibleTo(&m));
    EXPECT_EQ(m.Caption(), " c.bmp  - Vedral ");
    EXPECT_TRUE(G().PendingFile.isEmpty());

    // A picture that came into the folder after its list was built: the same.
    picture("here/d.bmp");
    vb::DataObject late = files({here + "/d.bmp"});
    m.HandleDropData(late);
    EXPECT_EQ(G().FileList, QStringList({"a.jpg", "b.jpg", "c.bmp", "d.bmp"}));
    EXPECT_EQ(G().CurFile, "d.bmp");
    EXPECT_EQ(G().CurIndex, 3);
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(DropsTest, HiddenUnsupportedOrMissingFilesChangeNothing)
{
    FrmMain& m = startHere();
    picture("here/.hidden.jpg");
    env.write("here/notes.txt", "text");
    picture("there/.secret.bmp");
    env.write("there/readme", "text");
    filterJpg(m);
    vb::DataObject b = files({here + "/b.jpg"});
    m.HandleDropData(b);
    filterJpg(m);
    ASSERT_EQ(G().CurFile, "b.jpg");
    const quint64 builds = FrmMainProbe::listGeneration(m);
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();
    const int index = G().CurIndex;
    const int hidden = gridsHidden;
    const std::vector<vb::DataObject> drops = {
        files({here + "/.hidden.jpg"}), files({here + "/notes.txt"}), files({there + "/.secret.bmp"}),
        files({there + "/readme"}),     files({here + "/gone.jpg"}),  text(here + "/gone"),
        text(there + "/gone.bmp"),      text(here + "/*.jpg"),
    };
    for (const vb::DataObject& each : drops) {
        vb::DataObject d = each;
        const std::string label = (d.Files.isEmpty() ? d.Text : d.Files.first()).toStdString();
        m.HandleDropData(d);
        EXPECT_TRUE(boxes->calls.empty()) << label;
        EXPECT_EQ(G().TypeKey, "JPG") << label;
        EXPECT_EQ(m.CboType->ListIndex(), 3) << label;
        EXPECT_EQ(G().CurFolder, here) << label;
        EXPECT_EQ(G().CurFile, "b.jpg") << label;
        EXPECT_EQ(G().CurIndex, index) << label;
        EXPECT_TRUE(m.ImgEgg->isVisibleTo(&m)) << label;
        EXPECT_EQ(m.CboURL->Text(), here) << label;
        EXPECT_TRUE(G().PendingFile.isEmpty()) << label;
    }
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds);
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(), changes);
    EXPECT_EQ(gridsHidden, hidden);
}

TEST_F(DropsTest, NothingHappensForPathsWithoutAFolderAndForEmptyDrops)
{
    FrmMain& m = startHere();
    filterJpg(m);
    const quint64 builds = FrmMainProbe::listGeneration(m);
    const std::vector<vb::DataObject> drops = {
        files({env.root() + "/nowhere/b.jpg"}),
        text(env.root() + "/h*/a.jpg"), // patterns name no folder
        text(env.root() + "/he?e/a.jpg"),
        text(env.root() + "/nowhere/deeper"),
        text(""),
        text("FILE:"),
        vb::DataObject{},
    };
    for (const vb::DataObject& each : drops) {
        vb::DataObject d = each;
        m.HandleDropData(d);
        EXPECT_TRUE(boxes->calls.empty()) << d.Text.toStdString();
        EXPECT_EQ(G().TypeKey, "JPG");
        EXPECT_EQ(m.CboType->ListIndex(), 3);
        EXPECT_EQ(G().CurFile, "a.jpg");
        EXPECT_EQ(G().CurFolder, here);
        EXPECT_TRUE(G().PendingFile.isEmpty());
    }
    EXPECT_EQ(FrmMainProbe::listGeneration(m), builds);
}

TEST_F(DropsTest, ADropEndsCropMode)
{
    FrmMain& m = startHere();
    m.cmdRitaglia_Click();
    ASSERT_TRUE(G().CropMode);
    vb::DataObject d = files({here + "/b.jpg"});
    m.HandleDropData(d);
    EXPECT_FALSE(G().CropMode);
    EXPECT_EQ(G().CurFile, "b.jpg");
}

TEST_F(DropsTest, DuringTheSlideshow)
{
    FrmMain& m = startHere();
    m.ChkCicle->setValue(1);
    ASSERT_TRUE(G().CycleOn);

    // A file of the same folder: shown, and the slideshow goes on from it.
    vb::DataObject same = files({here + "/c.bmp"});
    m.HandleDropData(same);
    EXPECT_EQ(G().CurFile, "c.bmp");
    EXPECT_TRUE(G().CycleOn);
    EXPECT_TRUE(m.TimerImage->Enabled());
    EXPECT_EQ(m.TimerImage->Interval(), G().SlideSeconds * 1000);
    m.TimerImage_Timer();
    EXPECT_EQ(G().CurFile, "a.jpg"); // after the last comes the first again

    // A file of another folder: the folder change switches the slideshow off.
    vb::DataObject other = files({there + "/y.jpg"});
    m.HandleDropData(other);
    EXPECT_EQ(G().CurFolder, there);
    EXPECT_EQ(G().CurFile, "y.jpg");
    EXPECT_FALSE(G().CycleOn);
    EXPECT_EQ(m.ChkCicle->Value(), 0);
    EXPECT_FALSE(m.TimerImage->Enabled());
}

namespace {

// Sends a drag-enter and a drop of the mime data to the widget, as a drag from a file manager would.
void dropOn(QWidget* target, QMimeData& mime)
{
    const QPoint pos(5, 5);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

TEST_F(DropsTest, RealDropsOnTheWindowTheBrowserAndTheIndexHook)
{
    FrmMain& m = startHere();

    // File-manager drop on the window itself: URLs plus the same lines as text.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(there + "/y.jpg"), QUrl::fromLocalFile(here + "/b.jpg")});
    mime.setText(QUrl::fromLocalFile(there + "/y.jpg").toString() + "\n" +
                 QUrl::fromLocalFile(here + "/b.jpg").toString());
    dropOn(&m, mime);
    EXPECT_EQ(G().CurFolder, there);
    EXPECT_EQ(G().CurFile, "y.jpg");

    // A text of file URIs only, dropped on the browser control: handled once, as a file.
    const int changes = FrmMainProbe::browsing(m).dirChangeCount();
    QMimeData uriText;
    uriText.setText(QUrl::fromLocalFile(sub).toString());
    dropOn(m.WebBrowser1, uriText);
    EXPECT_EQ(G().CurFolder, sub);
    EXPECT_EQ(G().CurFile, "s.jpg");
    EXPECT_EQ(FrmMainProbe::browsing(m).dirChangeCount(),
              changes + 2); // the folder change and the refresh, not one per drag event

    // The index window hands its drops to the same handler.
    ASSERT_TRUE(hasWindowSeam());
    vb::DataObject d = text("FILE:" + here + "/c.bmp");
    windowSeam().handleDrop(d);
    EXPECT_EQ(G().CurFolder, here);
    EXPECT_EQ(G().CurFile, "c.bmp");
}

TEST_F(DropsTest, APathOnANetworkVolumeGoesOnEvenWithoutItsFolder)
{
    FrmMain& m = startHere();
    const QString net = env.mkdir("net");
    addDrive(net, DriveNetwork);
    // Locally such a path does nothing; on the network volume the opening is tried and its failure reported.
    vb::DataObject local = files({env.root() + "/nowhere/share/dir"});
    m.HandleDropData(local);
    EXPECT_TRUE(boxes->calls.empty());

    vb::DataObject remote = files({net + "/nowhere/share/dir"});
    m.HandleDropData(remote);
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].text, "Error : 76 Path not found");
    EXPECT_EQ(G().CurFolder, here);
    EXPECT_EQ(G().CurFile, "a.jpg");
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
}

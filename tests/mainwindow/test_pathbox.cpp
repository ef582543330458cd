// The path box: typing completion from the history, opening a typed or picked folder, the history's order
// and length, and clearing it.
#include "StartupFixture.h"
#include "common/Pictures.h"
#include "fakes/FakeMediaEngine.h"
#include "runtime/Globals.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// Drives the main window's path box with key and mouse events, and with direct handler calls,
// against a settings store in memory. A test first puts its history into the store and starts the
// window on a folder of its own; then it acts on the box and compares three views of the result:
// the box's own list, the keys in the store and the globals behind G(). The history and the start
// folder must be stored before the window starts. EventsOn, SkipUrlInsert and the box's busy flag
// are shared by the handlers, so several tests check that they are back at rest.
class PathBoxTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<FakeMediaEngine>()); });
    }
    // The engine factory is cleared after the base tear-down, so it is still in place while that
    // runs.
    void TearDown() override
    {
        StartupTest::TearDown();
        setMediaEngineFactory({});
    }

    // A folder under the test root holding one picture (or none).
    QString folderWithPicture(const QString& rel, bool picture = true)
    {
        const QString f = env.mkdir(rel);
        if (picture)
            writePicture(f + QStringLiteral("/p.bmp"), {40, 30}, Qt::gray);
        return f;
    }

    // Starts on a folder of its own, with these history entries (newest first) in the store.
    FrmMain& startWithHistory(const QStringList& history)
    {
        // The keys are "0", "1", "2" without a gap, because loading stops at the first number that
        // is missing.
        for (int i = 0; i < history.size(); ++i)
            settings->data[QStringLiteral("URL")][QString::number(i)] = history[i];
        setSetting("UserDef", "Language", QStringLiteral("EN"));
        // The start folder holds a picture but does not enter the history by being opened at
        // startup, so tests find just the entries they passed in.
        setSetting("UserDef", "Path", folderWithPicture(QStringLiteral("start")));
        FrmMain& m = start();
        QCoreApplication::processEvents();
        m.activateWindow();
        // Qt gives the keyboard focus to a widget only in the active window, so the window is made
        // active before the box asks for it.
        QApplication::setActiveWindow(&m);
        m.CboURL->setFocus();
        return m;
    }

    QStringList listed(FrmMain& m)
    {
        QStringList l;
        for (int i = 0; i < m.CboURL->ListCount(); ++i)
            l << m.CboURL->List(i);
        return l;
    }
    // Reads the store itself, not the box, from key 0 upwards. The loop has no upper bound and
    // ends at the first missing key, so entries behind a gap do not show up here.
    QStringList storedHistory()
    {
        QStringList l;
        for (int i = 0;; ++i) {
            // The byte array made by toLatin1() lives until the end of this statement, so the
            // pointer is valid for the whole call.
            const QString v = stored("URL", QString::number(i).toLatin1().constData());
            if (v == QLatin1String("<missing>"))
                return l;
            l << v;
        }
    }

    static QLineEdit* edit(FrmMain& m) { return m.CboURL->lineEdit(); }
    // The box's text with its selection shown in brackets: "/d/P[hotos/]".
    static QString shown(FrmMain& m)
    {
        const QString t = m.CboURL->Text();
        // For "/d/Photos/" with the part after "/d/P" selected, the start is 4 and the length 6,
        // which puts the brackets around "hotos/".
        const int s = m.CboURL->SelStart(), n = m.CboURL->SelLength();
        if (n == 0)
            return t;
        return t.left(s) + QLatin1Char('[') + t.mid(s, n) + QLatin1Char(']') + t.mid(s + n);
    }
};

} // namespace

TEST_F(PathBoxTest, TypingCompletesFromTheHistoryAndDeletingDoesNot)
{
    FrmMain& m = startWithHistory({QStringLiteral("/d/Photos"), QStringLiteral("/d/Photos/2000")});
    // With everything selected, the first key replaces the start folder's path instead of adding
    // to it.
    edit(m)->selectAll();
    QTest::keyClicks(edit(m), QStringLiteral("/d/P"));
    EXPECT_EQ(shown(m), "/d/P[hotos/]") << "the first entry plus the separator, its added part selected";
    // The remembered length is that of the completed text, "/d/Photos/", not of the four typed
    // characters. That is why the next key, which leaves five characters, counts as a shrink.
    EXPECT_EQ(FrmMainProbe::UrlTypedLen(m), 10);

    // One more character replaces the selection: the text is shorter than the completion, nothing completes.
    QTest::keyClick(edit(m), Qt::Key_H);
    EXPECT_EQ(shown(m), "/d/Ph");
    // The next one completes again.
    QTest::keyClick(edit(m), Qt::Key_O);
    // "/d/Pho" has six characters, one more than the "/d/Ph" before it, so this counts as growth
    // and completes.
    EXPECT_EQ(shown(m), "/d/Pho[tos/]");
    // Backspace removes the selected tail and completes nothing.
    QTest::keyClick(edit(m), Qt::Key_Backspace);
    EXPECT_EQ(shown(m), "/d/Pho");

    // Letter case does not matter to the completion, and the entry keeps its own spelling.
    edit(m)->setText(QStringLiteral("/D/PHOTOS/"));
    // The text was set by code, so the remembered length is set by hand to match its 10
    // characters. The 2 then makes 11, which is growth; the first entry plus separator has only 10
    // characters, so the second entry is the one that matches.
    FrmMainProbe::UrlTypedLen(m) = 10;
    QTest::keyClick(edit(m), Qt::Key_2);
    EXPECT_EQ(shown(m), "/d/Photos/2[000/]");
    EXPECT_EQ(listed(m), QStringList({"/d/Photos", "/d/Photos/2000"})) << "typing changes no list";
}

// A key that arrives while a completion yields is part of what is completed, not overwritten by it.
TEST_F(PathBoxTest, AKeyTypedDuringACompletionIsKept)
{
    FrmMain& m = startWithHistory({QStringLiteral("/d/Photos")});
    edit(m)->selectAll();
    QTest::keyClicks(edit(m), QStringLiteral("/d/"));
    // Typing may have left a completed tail, so the text and its remembered length are put back to
    // a known start of three characters.
    edit(m)->setText(QStringLiteral("/d/"));
    FrmMainProbe::UrlTypedLen(m) = 3;
    // Queued now, delivered by the yield inside the change that the P below raises.
    QCoreApplication::postEvent(edit(m),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, QStringLiteral("h")));
    QTest::keyClick(edit(m), Qt::Key_P);
    // The P key without Shift types a small p; the capital comes from the entry, whose spelling
    // replaces the typed one. The brackets start behind the h, so both keys count as typed.
    EXPECT_EQ(shown(m), "/d/Ph[otos/]");
}

TEST_F(PathBoxTest, AnEntryPlusTheSeparatorCompletesNothing)
{
    // The second entry gives "/e" something to complete to in the last part, so plain text there
    // shows that the switched-off events held the completion back.
    FrmMain& m = startWithHistory({QStringLiteral("/d/Photos"), QStringLiteral("/e/Music")});
    edit(m)->setText(QStringLiteral("/d/Photos"));
    FrmMainProbe::UrlTypedLen(m) = 9;
    // The slash makes the text equal to the first entry plus the separator. There is no tail left
    // to add, so the remembered length stays at 9 although the text now has 10 characters.
    QTest::keyClick(edit(m), Qt::Key_Slash);
    EXPECT_EQ(shown(m), "/d/Photos/");
    EXPECT_EQ(FrmMainProbe::UrlTypedLen(m), 9) << "nothing completed and the text did not shrink";

    // While code sets the box, or control events are off, nothing completes.
    G().EventsOn = false;
    edit(m)->selectAll();
    QTest::keyClicks(edit(m), QStringLiteral("/e"));
    EXPECT_EQ(shown(m), "/e");
    G().EventsOn = true;
}

// One typed character is enough to end both modes. The timer gets a non-zero interval and is
// enabled first, so that the 0 and the disabled state afterwards can only come from what follows.
TEST_F(PathBoxTest, TypingStopsTheSlideshowAndEndsCropMode)
{
    FrmMain& m = startWithHistory({QStringLiteral("/d/Photos")});
    m.TimerImage->setInterval(5000);
    m.TimerImage->setEnabled(true);
    m.cmdRitaglia_Click();
    m.CboURL->setFocus();
    QTest::keyClick(edit(m), Qt::Key_X);
    EXPECT_FALSE(G().CropMode);
    EXPECT_EQ(m.TimerImage->Interval(), 0);
    EXPECT_FALSE(m.TimerImage->Enabled());
}

TEST_F(PathBoxTest, PickingAnEntryOpensItsFolderAndKeepsTheHistoryOrder)
{
    const QString a = folderWithPicture(QStringLiteral("a"));
    const QString b = folderWithPicture(QStringLiteral("b"));
    FrmMain& m = startWithHistory({a, b});
    const QStringList before = storedHistory();
    // Pins the starting order: without it, a history already changed by the startup would go
    // unnoticed in the comparison after the pick.
    ASSERT_EQ(before, QStringList({a, b}));

    // The user opens the list and clicks the second entry.
    m.CboURL->showPopup();
    QAbstractItemView* view = m.CboURL->view();
    // Row 1 is the second entry. The rectangle is in the coordinates of the view's viewport, so
    // the click has to go to the viewport and not to the view.
    const QRect r = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QCoreApplication::processEvents();

    EXPECT_EQ(G().CurFolder, b);
    EXPECT_EQ(m.Dir1->Path(), b);
    EXPECT_EQ(storedHistory(), before) << "a pick opens the folder without moving it in the history";
    EXPECT_EQ(listed(m), before);
    // Opening a folder uses these flags on the way and has to leave them at rest. With EventsOn
    // still off, for example, typing would no longer complete.
    EXPECT_FALSE(G().SkipUrlInsert);
    EXPECT_FALSE(FrmMainProbe::UrlBusy(m));
    EXPECT_TRUE(G().EventsOn);
    EXPECT_EQ(m.CboURL->Text(), b);
}

// The history compares paths with their letter case, unlike the completion. The folders need not
// exist: Inserisci_URL records the text it is given.
TEST_F(PathBoxTest, FoldersDifferingInLetterCaseAreTwoEntries)
{
    FrmMain& m = startWithHistory({});
    m.Inserisci_URL(QStringLiteral("/a/Photos"));
    m.Inserisci_URL(QStringLiteral("/a/photos"));
    EXPECT_EQ(listed(m), QStringList({"/a/photos", "/a/Photos"}));
    // Adding an entry that is there moves it to the head instead of doubling it.
    m.Inserisci_URL(QStringLiteral("/a/Photos"));
    EXPECT_EQ(listed(m), QStringList({"/a/Photos", "/a/photos"}));
    // The store follows each change of the list, including the move to the head.
    EXPECT_EQ(storedHistory(), QStringList({"/a/Photos", "/a/photos"}));
    EXPECT_TRUE(m.cmdClear->Enabled());
    EXPECT_EQ(m.CboURL->Text(), G().CurFolder) << "the box shows the current folder, all selected";
    EXPECT_EQ(m.CboURL->SelLength(), G().CurFolder.size());
}

TEST_F(PathBoxTest, OpeningAFolderThroughTheFolderListPutsItAtTheHead)
{
    const QString a = folderWithPicture(QStringLiteral("a"));
    const QString sub = folderWithPicture(QStringLiteral("start/sub"));
    FrmMain& m = startWithHistory({a});
    // Setting the folder list's path is all that is done here; the current folder and the history
    // have to follow from it.
    m.Dir1->setPath(sub);
    QCoreApplication::processEvents();
    ASSERT_EQ(G().CurFolder, sub);
    // value() gives an empty string for an index past the end, so a list that is too short fails
    // the check instead of stopping the program.
    EXPECT_EQ(listed(m).value(0), sub);
    EXPECT_EQ(listed(m).value(1), a);
    EXPECT_EQ(storedHistory().value(0), sub);
}

TEST_F(PathBoxTest, TheFortySecondFolderPushesTheOldestOutOfWhatIsRead)
{
    FrmMain& m = startWithHistory({});
    // Each insert goes to the head, so after /f0 to /f41 entry i is /f(41-i): /f41 at 0 and /f1 at
    // 40. /f0 would be at 41, one past the 41 entries the box holds.
    for (int i = 0; i < 42; ++i)
        m.Inserisci_URL(QStringLiteral("/f%1").arg(i));
    ASSERT_EQ(m.CboURL->ListCount(), 41);
    EXPECT_EQ(m.CboURL->List(0), "/f41");
    EXPECT_EQ(m.CboURL->List(40), "/f1");
    EXPECT_FALSE(listed(m).contains("/f0"));
    // It is still written under key 41, which is never read back.
    EXPECT_EQ(stored("URL", "41"), "/f0");
    // Key 41 is in the store at this point, so the count shows that loading has a limit of its own
    // and does not rely on a missing key.
    m.Carica_URL();
    EXPECT_EQ(m.CboURL->ListCount(), 41);
}

TEST_F(PathBoxTest, LoadingStopsAtTheFirstMissingKey)
{
    FrmMain& m = startWithHistory({QStringLiteral("/x"), QStringLiteral("/y")});
    settings->data[QStringLiteral("URL")][QStringLiteral("3")] = QStringLiteral("/after-a-gap");
    // Keys 0, 1 and 3 exist and 2 does not, so reading ends after /y. The entries were already in
    // the box from the startup; seeing each once shows that loading replaces the list.
    m.Carica_URL();
    EXPECT_EQ(listed(m), QStringList({"/x", "/y"}));
}

TEST_F(PathBoxTest, ClearingAsksFirstAndNoKeepsEveryEntry)
{
    FrmMain& m = startWithHistory({QStringLiteral("/x"), QStringLiteral("/y"), QStringLiteral("/z")});
    ASSERT_TRUE(m.cmdClear->Enabled());
    const QString text = m.CboURL->Text();

    // The prepared answers are used up by the message boxes in turn, so each click on the button
    // needs one pushed before it.
    boxes->answers.push_back(vbNo);
    QTest::mouseClick(m.cmdClear, Qt::LeftButton);
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].text, "Clear Path box ?");
    EXPECT_EQ(boxes->calls[0].style, 292);
    EXPECT_EQ(listed(m), QStringList({"/x", "/y", "/z"}));
    EXPECT_EQ(storedHistory(), QStringList({"/x", "/y", "/z"}));
    EXPECT_TRUE(m.cmdClear->Enabled());

    // Yes deletes them, also when one key has meanwhile gone from the store.
    settings->data[QStringLiteral("URL")].erase(QStringLiteral("1"));
    boxes->answers.push_back(vbYes);
    QTest::mouseClick(m.cmdClear, Qt::LeftButton);
    EXPECT_EQ(m.CboURL->ListCount(), 0);
    EXPECT_TRUE(storedHistory().isEmpty());
    // storedHistory() stops at the missing key 0 and could not see an entry left further on, so
    // key 2, which lies behind the gap at 1, is looked up directly.
    EXPECT_EQ(stored("URL", "2"), "<missing>");
    EXPECT_FALSE(m.cmdClear->Enabled());
    EXPECT_EQ(m.CboURL->Text(), text) << "the box's text is left as it is";
}

TEST_F(PathBoxTest, EnterOnATypedFolderOpensItAndAddsItWhenAFileIsShown)
{
    const QString photos = folderWithPicture(QStringLiteral("Photos"));
    // No picture is written here, so opening this folder leaves no current file, which is the
    // condition for not adding it to the history.
    const QString empty = folderWithPicture(QStringLiteral("Empty"), false);
    FrmMain& m = startWithHistory({});
    m.Carica_URL();
    const QStringList before = listed(m);

    edit(m)->setText(photos);
    QTest::keyClick(edit(m), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(G().CurFolder, photos);
    EXPECT_FALSE(G().CurFile.isEmpty());
    EXPECT_EQ(listed(m).value(0), photos) << "a file is shown in the typed folder: it heads the history";
    EXPECT_FALSE(G().SkipUrlInsert);
    EXPECT_TRUE(boxes->calls.empty());

    // A typed folder where no file is shown is opened but not added.
    const QStringList withPhotos = listed(m);
    edit(m)->setText(empty);
    QTest::keyClick(edit(m), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(G().CurFolder, empty);
    EXPECT_TRUE(G().CurFile.isEmpty());
    // The whole list is compared, so the folder may neither be added nor change the order of what
    // is there.
    EXPECT_EQ(listed(m), withPhotos);
}

TEST_F(PathBoxTest, ARelativePathIsReadFromTheBrowsedFolder)
{
    FrmMain& m = startWithHistory({});
    const QString start = G().CurFolder;
    // Created after the window has started: the typed path is looked up when Enter is pressed.
    const QString sub = folderWithPicture(QStringLiteral("start/sub"));
    const QString other = folderWithPicture(QStringLiteral("other"));
    struct Case {
        QString typed;
        QString opened;
    };
    // Each from the folder the one before opened.
    for (const Case& c :
         {Case{"sub", sub}, Case{"../../other", other}, Case{"./../start/sub/", sub}, Case{"..", start}}) {
        // From start, "sub" gives start/sub. From there "../../other" goes up twice to the test
        // root and into other, "./../start/sub/" leads back to start/sub without its final slash,
        // and ".." ends in start again. The order of the cases therefore matters.
        edit(m)->setText(c.typed);
        QTest::keyClick(edit(m), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(G().CurFolder.toStdString(), c.opened.toStdString()) << c.typed.toStdString();
        EXPECT_EQ(m.Dir1->Path().toStdString(), c.opened.toStdString()) << c.typed.toStdString();
        EXPECT_TRUE(boxes->calls.empty()) << c.typed.toStdString();
        // Emptied for the next round, so that a message box in one case is not counted against the
        // ones after it.
        boxes->calls.clear();
    }
    // A relative path to nothing is a missing folder: the box is emptied and the folder stays.
    edit(m)->setText(QStringLiteral("no such"));
    QTest::keyClick(edit(m), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(G().CurFolder, start);
    EXPECT_EQ(m.CboURL->Text(), "");
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(PathBoxTest, EnterOnAMissingFolderEmptiesTheBoxQuietly)
{
    FrmMain& m = startWithHistory({QStringLiteral("/x")});
    const QString folder = G().CurFolder;
    edit(m)->setText(env.root() + QStringLiteral("/no/such/folder"));
    QTest::keyClick(edit(m), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.CboURL->Text(), "");
    EXPECT_EQ(G().CurFolder, folder);
    EXPECT_EQ(m.Dir1->Path(), folder);
    EXPECT_TRUE(boxes->calls.empty()) << "no message";
    // A failed open must leave no trace: events on, box not busy, inserts allowed, history as it
    // was and the normal mouse pointer.
    EXPECT_TRUE(G().EventsOn);
    EXPECT_FALSE(FrmMainProbe::UrlBusy(m));
    EXPECT_FALSE(G().SkipUrlInsert);
    EXPECT_EQ(listed(m), QStringList({"/x"}));
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
}

TEST_F(PathBoxTest, APathOnADriveThatIsNotReadyAsksRetryOrCancel)
{
    addDrive(QStringLiteral("/media/cd"), DriveCDRom, false);
    FrmMain& m = startWithHistory({});
    const QString folder = G().CurFolder;
    // Retry answers the first box. The drive is still not ready, so a second box comes up and
    // Cancel ends the loop, which makes two calls.
    boxes->answers = {vbRetry, vbCancel};
    m.CboURL->setText(QStringLiteral("/media/cd/photos"));
    m.CboURL_Click();
    ASSERT_EQ(boxes->calls.size(), 2u) << "Retry tests the drive again";
    // The message names the drive, /media/cd, and not the whole path that was typed.
    EXPECT_EQ(boxes->calls[0].text, "Drive /media/cd Not Ready ...");
    EXPECT_EQ(boxes->calls[0].style, 293);
    EXPECT_EQ(m.CboURL->Text(), "") << "Cancel empties the box";
    EXPECT_EQ(G().CurFolder, folder);
    EXPECT_TRUE(G().EventsOn);
    EXPECT_FALSE(FrmMainProbe::UrlBusy(m));
}

TEST_F(PathBoxTest, OpeningTheListStopsTheSlideshowAndTheThumbnailBuild)
{
    FrmMain& m = startWithHistory({QStringLiteral("/x")});
    m.TimerImage->setInterval(5000);
    m.TimerImage->setEnabled(true);
    // Set to false first, so that the true below comes from opening the list.
    G().IndexAbort = false;
    m.CboURL->showPopup();
    EXPECT_EQ(m.TimerImage->Interval(), 0);
    EXPECT_FALSE(m.TimerImage->Enabled());
    EXPECT_TRUE(G().IndexAbort);
    // Closes the list so that it is not still open when the test is torn down.
    m.CboURL->hidePopup();
}

// The Open and Print dialogs object over scripted dialogs and a printer in memory, and the real Qt dialogs
// driven through their widgets.
#include "common/TestEnv.h"
#include "core/Messages.h"
#include "core/clsCommonDialog.h"
#include "fakes/FakeFileDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vedral;

namespace {

// Joined to texts as a QChar, because a NUL inside a plain C literal would end the text there.
const QChar NUL(0);

// Puts scripted dialogs and a printer list in memory behind the program's two setters. Tests queue
// results in dialogs, run the object and then read the recorded requests; the raw pointers serve
// until TearDown.
class CommonDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto d = std::make_unique<FakeFileDialogs>();
        dialogs = d.get();
        setFileDialogs(std::move(d));
        auto p = std::make_unique<FakePrinterSettings>();
        printer = p.get();
        printer->printers = {{"Office", "hp", "usb"}, {"Lab", "canon", "net"}, {"PDF", "cups-pdf", ""}};
        // The first printer is the current one, so a test that ends on "Lab" proves a change.
        printer->current = printer->printers[0];
        setPrinterSettings(std::move(p));
    }
    void TearDown() override
    {
        setFileDialogs(nullptr);
        setPrinterSettings(nullptr);
    }
    FakeFileDialogs* dialogs = nullptr;
    FakePrinterSettings* printer = nullptr;
};

// A dialog that was accepted, by default with the first filter and no flags.
OpenDialogResult chosen(const QString& path, int filterIndex = 1, int flags = 0)
{
    OpenDialogResult r;
    r.ok = true;
    r.path = path;
    r.filterIndex = filterIndex;
    r.flags = flags;
    return r;
}

} // namespace

TEST_F(CommonDialogTest, CreationValues)
{
    clsCommonDialog d;
    EXPECT_FALSE(d.CancelError);
    // This is also the length of the name buffer that ShowOpen hands to the dialog.
    EXPECT_EQ(d.MaxFileSize, 256);
    EXPECT_EQ(d.Min() + d.Max() + d.FromPage() + d.ToPage() + d.Flags + d.FilterIndex + d.ExtendedError(), 0);
    EXPECT_EQ(d.Parent(), nullptr);
    EXPECT_TRUE(d.FileName.isEmpty() && d.Filter.isEmpty() && d.DialogTitle().isEmpty());
}

TEST_F(CommonDialogTest, OpenHandsTheDialogItsRecordAndGivesBackThePathBeforeANul)
{
    QWidget owner;
    clsCommonDialog d;
    d.setParent(&owner);
    d.CancelError = true;
    d.setDialogTitle("Copy to");
    d.InitDir = "/pics";
    d.Filter = "Bitmap (*.BMP)|*.bmp|All Files (*.*)|*.*";
    d.FilterIndex = 1;
    d.FileName = "photo.bmp";
    dialogs->openResults = {chosen("/pics/out/new name.bmp", 2)};

    ASSERT_TRUE(d.ShowOpen());
    ASSERT_EQ(dialogs->openCalls.size(), 1u);
    const OpenDialogRequest& rq = dialogs->openCalls[0];
    EXPECT_EQ(rq.owner, &owner);
    EXPECT_EQ(rq.title, "Copy to");
    EXPECT_EQ(rq.initDir, "/pics");
    // Each bar becomes a NUL, and one more NUL after the last pattern ends the list.
    EXPECT_EQ(rq.filter, "Bitmap (*.BMP)" + QString(NUL) + "*.bmp" + NUL + "All Files (*.*)" + NUL + "*.*" + NUL + NUL);
    // The name is padded with blanks to 255 characters and a NUL takes the last place, which makes
    // 256.
    EXPECT_EQ(rq.fileBuffer.size(), 256);
    EXPECT_TRUE(rq.fileBuffer.startsWith("photo.bmp   "));
    EXPECT_EQ(rq.fileBuffer.back(), NUL);

    EXPECT_EQ(StripNull(d.FileName), "/pics/out/new name.bmp");
    EXPECT_EQ(d.FileName.size(), 256) << "the rest of the buffer follows the NUL";
    EXPECT_EQ(d.FilterIndex, 2);
    // The title is the chosen path without its folders.
    EXPECT_EQ(d.FileTitle(), "new name.bmp");
    EXPECT_EQ(d.ExtendedError(), 0);
}

TEST_F(CommonDialogTest, OpenFilterAndNameEdges)
{
    clsCommonDialog d;
    d.Filter = "All Files (*.*)|*.*";
    // Of the 300 characters 255 fit, since the last of the 256 places belongs to the NUL.
    d.FileName = QString(300, 'n');
    EXPECT_FALSE(d.ShowOpen()); // nothing scripted: cancelled
    // Read only before the next ShowOpen, as another recorded call may move the earlier ones.
    const OpenDialogRequest& rq = dialogs->openCalls.back();
    EXPECT_EQ(rq.filter, "All Files (*.*)" + QString(NUL) + "*.*" + NUL + NUL);
    EXPECT_EQ(rq.fileBuffer, QString(255, 'n') + NUL);

    // A path longer than the buffer comes back whole.
    const QString longPath = "/" + QString(400, 'p') + ".bmp";
    // This path has 1 + 400 + 4 = 405 characters against a buffer of 256.
    dialogs->openResults = {chosen(longPath)};
    ASSERT_TRUE(d.ShowOpen());
    EXPECT_EQ(StripNull(d.FileName), longPath);
}

// The return value and the emptied name are the same in both cases, so a caller can tell a failure
// from a cancel only by ExtendedError, which is 0 after a cancel.
TEST_F(CommonDialogTest, OpenCancelAndFailureBothGiveFalseAndAnEmptyName)
{
    clsCommonDialog d;
    d.FileName = "x.bmp";
    EXPECT_FALSE(d.ShowOpen());
    EXPECT_EQ(d.FileName, "");
    EXPECT_EQ(d.ExtendedError(), 0);

    OpenDialogResult failed;
    failed.extendedError = 0x3003;
    dialogs->openResults = {failed};
    d.FileName = "x.bmp";
    EXPECT_FALSE(d.ShowOpen());
    EXPECT_EQ(d.FileName, "");
    EXPECT_EQ(d.ExtendedError(), 0x3003);

    // The next dialog starts from 0 again.
    dialogs->openResults = {chosen("/a.bmp", 1, 0x4)};
    EXPECT_TRUE(d.ShowOpen());
    EXPECT_EQ(d.ExtendedError(), 0);
    EXPECT_EQ(d.Flags, 0x4) << "the flags the dialog gives back";
}

TEST_F(CommonDialogTest, PageBoundsFollowTheLetRules)
{
    struct Step {
        char member;
        int v;
    };
    // Each case starts from a new object with all four bounds at 0 and applies its steps in order.
    // In the fourth, Max becomes 10, then Min 6 lifts FromPage and ToPage to 6, then FromPage 3
    // pulls Min down to 3 while ToPage stays at 6.
    const struct {
        std::vector<Step> steps;
        int min, max, from, to;
    } cases[] = {
        {{{'X', 2}, {'N', 5}}, 5, 5, 5, 5},             // Min above Max raises Max, FromPage and ToPage
        {{{'X', 10}, {'T', 8}, {'F', 3}}, 0, 10, 3, 8}, // inside the bounds nothing else moves
        {{{'X', 10}, {'N', 4}, {'X', 2}}, 2, 2, 2, 2},  // Max lowers everything above it
        {{{'X', 10}, {'N', 6}, {'F', 3}}, 3, 10, 3, 6}, // FromPage below Min lowers Min
        {{{'X', 10}, {'F', 7}, {'T', 4}}, 0, 10, 4, 4}, // ToPage below FromPage lowers FromPage
        {{{'T', 12}}, 0, 12, 0, 12},                    // ToPage above Max raises Max
        {{{'X', 5}, {'X', 0}}, 0, 0, 0, 0},
        {{{'N', -3}}, 0, 0, 0, 0}, // below 1 is stored as 0
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        clsCommonDialog d;
        for (const Step& s : cases[i].steps) {
            // The letters stand for Max, Min, FromPage and ToPage.
            switch (s.member) {
            case 'X': d.setMax(s.v); break;
            case 'N': d.setMin(s.v); break;
            case 'F': d.setFromPage(s.v); break;
            case 'T': d.setToPage(s.v); break;
            }
        }
        EXPECT_EQ(d.Min(), cases[i].min) << i;
        EXPECT_EQ(d.Max(), cases[i].max) << i;
        EXPECT_EQ(d.FromPage(), cases[i].from) << i;
        EXPECT_EQ(d.ToPage(), cases[i].to) << i;
    }
    clsCommonDialog d;
    d.setCopies(-2);
    EXPECT_EQ(d.Copies(), 0);
    d.setCopies(3);
    EXPECT_EQ(d.Copies(), 3);
    // With this flag the printer makes the copies, so the object reports 1 although 3 was set just
    // before.
    d.Flags = PD_USEDEVMODECOPIESANDCOLLATE;
    EXPECT_EQ(d.Copies(), 1);
}

TEST_F(CommonDialogTest, PrintStartsFromTheCurrentPrinterAndSetsItFromTheDialog)
{
    // The printer starts with values unlike those the dialog returns, so the test can tell what
    // went into the request from what came back.
    printer->orientation = 2;
    printer->duplex = 3;
    QWidget owner;
    clsCommonDialog d;
    d.setParent(&owner);
    d.CancelError = true;
    d.Flags = 0x40004;

    // The flag for copies made by the printer is set here, so the real count of 3 is in dmCopies
    // and copies stays at 1.
    PrintDialogResult r;
    r.ok = true;
    r.flags = 0x40004;
    r.copies = 1;
    r.dmCopies = 3;
    r.deviceName = "lab"; // the dialog's name in another letter case
    r.orientation = 1;
    r.duplex = 2;
    dialogs->printResults = {r};

    ASSERT_TRUE(d.ShowPrinter());
    const PrintDialogRequest& rq = dialogs->printCalls.at(0);
    EXPECT_EQ(rq.owner, &owner);
    EXPECT_EQ(rq.flags, 0x40004);
    EXPECT_EQ(rq.deviceName, "Office");
    EXPECT_EQ(rq.orientation, 2);
    EXPECT_EQ(rq.duplex, 3);

    EXPECT_EQ(d.Copies(), 1) << "the printer makes the copies";
    // The match ignores letter case, and the printer keeps its name as listed.
    EXPECT_EQ(printer->current.DeviceName, "Lab");
    EXPECT_EQ(printer->copies, 3);
    EXPECT_EQ(printer->orientation, 1);
    EXPECT_EQ(printer->duplex, 2);

    // A printer that cannot make copies: the flag comes back cleared and the count is the caller's.
    r.flags = 0x4;
    // Now the caller has to print 4 times, while the printer itself is set to a single copy.
    r.copies = 4;
    r.dmCopies = 1;
    r.deviceName = "LAB";
    dialogs->printResults = {r};
    d.Flags = 0x40004;
    ASSERT_TRUE(d.ShowPrinter());
    EXPECT_EQ(d.Copies(), 4);
    EXPECT_EQ(printer->copies, 1);
}

TEST_F(CommonDialogTest, KeepingAMixedCasePrinterSearchesTheListAndKeepsIt)
{
    PrintDialogResult r;
    r.ok = true;
    // The device name counts up to the first NUL, so the rest must not spoil the match.
    r.deviceName = "Office" + QString(NUL) + "junk";
    dialogs->printResults = {r};
    clsCommonDialog d;
    ASSERT_TRUE(d.ShowPrinter());
    // Choosing the printer that is already current still sets it once.
    EXPECT_EQ(printer->setCurrentCalls, 1);
    EXPECT_EQ(printer->current.DeviceName, "Office");

    // A name that no printer has leaves the current one.
    r.deviceName = "Gone";
    dialogs->printResults = {r};
    ASSERT_TRUE(d.ShowPrinter());
    EXPECT_EQ(printer->current.DeviceName, "Office");
}

TEST_F(CommonDialogTest, PrintCancelChangesNothingAndAnUnknownDuplexIsNoError)
{
    // Makes the duplex setting unreadable; the request then carries 1 instead of failing.
    printer->duplexUnknown = true;
    printer->copies = 2;
    clsCommonDialog d;
    d.Flags = 0x40004;
    PrintDialogResult failed;
    failed.extendedError = 0x1008;
    dialogs->printResults = {failed};
    EXPECT_FALSE(d.ShowPrinter());
    EXPECT_EQ(d.ExtendedError(), 0x1008);
    EXPECT_EQ(dialogs->printCalls.at(0).duplex, 1);
    EXPECT_EQ(printer->copies, 2);
    EXPECT_EQ(printer->current.DeviceName, "Office");
    // The one scripted result is used up, so this is a plain cancel, and it clears the error code
    // of the failure before it.
    EXPECT_FALSE(d.ShowPrinter());
    EXPECT_EQ(d.ExtendedError(), 0);
}

// The text is a run of NUL-ended pairs, closed by one more NUL. Qt separates patterns by spaces,
// so semicolons change to spaces, and "*.*" becomes "*" because as a Qt wildcard it would leave
// out names without a dot.
TEST(FilterText, PairsBecomeQtNameFilters)
{
    const auto pairs = filterPairs("Pictures (*.jpg)" + QString(QChar(0)) + "*.jpg;*.JPEG" + QChar(0) + "All (*.*)" +
                                   QChar(0) + "*.*" + QChar(0) + QChar(0));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(qtNameFilter(pairs[0].first, pairs[0].second), "Pictures (*.jpg) (*.jpg *.JPEG)");
    EXPECT_EQ(qtNameFilter(pairs[1].first, pairs[1].second), "All (*.*) (*)");
}

// --- the real dialogs, answered through their widgets ---

namespace {

// Runs `answer` on the first visible file dialog once it is up.
void whenFileDialogShows(std::function<void(QFileDialog*)> answer)
{
    // Has to be set up before the call that shows the dialog: that call blocks, and the timer
    // fires inside the dialog's own event loop. Both captures are by value, as the timer outlives
    // this function.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QFileDialog*>(w); dlg && dlg->isVisible()) {
                // Stopped before the answer runs, so the same dialog is not answered twice, and
                // deleted later because this code is running in the timer's own signal.
                poll->stop();
                poll->deleteLater();
                answer(dlg);
                return;
            }
    });
    poll->start();
}

} // namespace

TEST(RealFileDialogs, OpenDialogShowsTheFiltersAndReturnsTheTypedName)
{
    vedral::test::TestEnv env;
    const QString folder = env.mkdir("pics");
    env.write("pics/a.BMP", "x");
    setFileDialogs(makeRealFileDialogs());
    QStringList filtersSeen;
    QString titleSeen;
    // Starts at the failing value, so the check at the end also fails if the answer never ran.
    bool overwriteAsked = true;
    whenFileDialogShows([&](QFileDialog* dlg) {
        filtersSeen = dlg->nameFilters();
        titleSeen = dlg->windowTitle();
        overwriteAsked = !dlg->testOption(QFileDialog::DontConfirmOverwrite);
        // The name that Qt gives to the edit box of its own file dialog; a native dialog would
        // have no such child.
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText("a.BMP");               // an existing file: the caller asks its own question
        // QFileDialog makes accept() protected, so the call goes through the public one of
        // QDialog; being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(dlg)->accept(); // as the Save or Choose button does
    });
    clsCommonDialog d;
    d.setDialogTitle("Save Area");
    d.InitDir = folder;
    d.Filter = "Bitmap (*.BMP)|*.bmp|All Files (*.*)|*.*";
    d.FilterIndex = 1;
    d.FileName = "proposed.bmp";
    const bool ok = d.ShowOpen();
    // Taken down before the ASSERT, which may leave the test early and would otherwise keep the
    // real dialogs in place for later tests.
    setFileDialogs(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(StripNull(d.FileName), folder + "/a.BMP");
    EXPECT_EQ(d.FilterIndex, 1);
    EXPECT_EQ(titleSeen, "Save Area");
    EXPECT_EQ(filtersSeen, QStringList({"Bitmap (*.BMP) (*.bmp)", "All Files (*.*) (*)"}));
    EXPECT_FALSE(overwriteAsked);
}

TEST(RealFileDialogs, FolderBrowserGivesTheChosenFolderOrNothing)
{
    vedral::test::TestEnv env;
    const QString folder = env.mkdir("dest");
    auto real = makeRealFileDialogs();
    bool settled = false;
    whenFileDialogShows([&](QFileDialog* dlg) {
        // Typed as the user would: selectFile() leaves the name box alone once it has the focus, and the
        // dialog loads its folder in the background, so wait until the dialog itself names the folder.
        dlg->setDirectory(env.root());
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText("dest");
        auto* settle = new QTimer(dlg);
        settle->setInterval(10);
        auto* since = new QElapsedTimer;
        since->start();
        // The check repeats every 10 ms until the dialog reports the folder, for at most 30
        // seconds. The pointers are copied because the enclosing function has returned by then;
        // settled is a reference into the test body, which is still waiting in BrowseForFolder.
        QObject::connect(settle, &QTimer::timeout, dlg, [=, &settled] {
            settled = dlg->selectedFiles() == QStringList{folder};
            if (!settled && since->elapsed() < 30000)
                return;
            // Stopped before since is deleted, so no later tick can read it.
            settle->stop();
            delete since;
            if (settled)
                static_cast<QDialog*>(dlg)->accept(); // as the Save or Choose button does
            else
                dlg->reject();
        });
        settle->start();
    });
    EXPECT_EQ(real->BrowseForFolder(nullptr, "Choose"), folder);
    EXPECT_TRUE(settled) << "the dialog never named the typed folder";
    // A rejected dialog gives an empty string instead of a path.
    whenFileDialogShows([](QFileDialog* dlg) { dlg->reject(); });
    EXPECT_EQ(real->BrowseForFolder(nullptr, "Choose"), QString());
}

TEST(RealFileDialogs, PrintDialogGivesBackTheCopiesAndOrientationItWasLeftWith)
{
    vedral::test::TestEnv env;
    auto real = makeRealFileDialogs();
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    bool seen = false;
    // A separate poll is needed because the print dialog is no QFileDialog. It is recognised by
    // its class name, which spares the test the print headers.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QDialog*>(w); dlg && dlg->isVisible() && dlg->inherits("QPrintDialog")) {
                poll->stop();
                poll->deleteLater();
                seen = true;
                dlg->accept();
                return;
            }
    });
    poll->start();
    PrintDialogRequest rq;
    rq.flags = 0x40004;
    rq.copies = 3;
    rq.orientation = 2;
    rq.duplex = 1;
    const PrintDialogResult r = real->ShowPrint(rq);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.orientation, 2);
    // The dialog may leave the count to the caller, 3 * 1, or to the printer, 1 * 3, so the
    // product is 3 either way.
    EXPECT_EQ(r.copies * r.dmCopies, 3) << "the count is in one of the two places";
    // The returned flag has to agree with the place that holds the count, or a caller would print
    // too many copies or too few.
    EXPECT_EQ(bool(r.flags & PD_USEDEVMODECOPIESANDCOLLATE), r.dmCopies == 3);
}

// The about box: its texts, the link, F1, and the ways it closes; the slideshow pauses meanwhile.
#include "StartupFixture.h"
#include "core/Messages.h"
#include "fakes/FakeHelpViewer.h"
#include "fakes/FakeShellLauncher.h"
#include "mainwindow/TechCre.h"
#include "runtime/Globals.h"

#include <QFile>
#include <QTest>

using namespace vedral;
using namespace vedral::test;

namespace {

// Other tests of this binary reach the About button through its key (Alt+O) and wait for nothing:
// outside these tests a shown about box closes at once, so that no test blocks on it.
class AboutBoxCloser : public QObject, public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        active_ = std::string(info.test_suite_name()) != "AboutTest";
        if (!installed_ && qApp) {
            qApp->installEventFilter(this);
            installed_ = true;
        }
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Closed as it shows, before its modal loop begins.
        if (active_ && e->type() == QEvent::Show && o->objectName() == QLatin1String("TechCre") && techCreLoaded())
            techCre().Unload();
        return false;
    }

private:
    bool active_ = false, installed_ = false;
};

const bool closerRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AboutBoxCloser);
    return true;
}();

class AboutTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        auto s = std::make_unique<FakeShellLauncher>();
        shell = s.get();
        setShellLauncher(std::move(s));
        auto h = std::make_unique<FakeHelpViewer>();
        help = h.get();
        setHelpViewer(std::move(h));
        // F1 reaches the help viewer as the program wires it.
        vb::App().HelpHandler = [](const QString& file, int topic) {
            helpViewer().showHelp(file, HELP_CONTEXT, topic);
        };
        setSetting("UserDef", "Language", "EN");
    }
    void TearDown() override
    {
        vb::App().HelpHandler = nullptr;
        StartupTest::TearDown();
        setShellLauncher(nullptr);
    }

    // Clicks the About button; `during` runs while the box is open and must close it. A box left open
    // is unloaded after a while, so that a failing test cannot hang.
    void whileAboutOpen(FrmMain& m, const std::function<void(TechCre&)>& during)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            ASSERT_TRUE(techCreLoaded());
            during(techCre());
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (techCreLoaded())
                techCre().Unload();
        });
        guard.start(5000);
        QTest::mouseClick(m.cmdAbout, Qt::LeftButton);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(techCreLoaded());
    }

    FakeShellLauncher* shell = nullptr;
    FakeHelpViewer* help = nullptr;
};

} // namespace

TEST_F(AboutTest, ShowsItsTextsModallyWhileTheSlideshowWaitsAndEscapeClosesIt)
{
    FrmMain& m = start();
    G().CycleOn = true;
    G().SlideSeconds = 4;
    m.RestartSlideshow();
    ASSERT_TRUE(m.TimerImage->Enabled());

    whileAboutOpen(m, [&](TechCre& box) {
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(m.TimerImage->Interval(), 0);
        EXPECT_FALSE(m.TimerImage->Enabled());
        EXPECT_EQ(box.Caption(), " About Vedral");
        EXPECT_EQ(box.LabName->Caption(), "Vedral");
        EXPECT_EQ(box.LabVers->Caption(), "Version 2.1");
        EXPECT_EQ(box.LabPlatf->Caption(), "Linux");
        EXPECT_FALSE(box.LabCop->Caption().isEmpty());
        EXPECT_EQ(box.LabRights->Caption(), rightsLineDefault());
        EXPECT_EQ(box.LabHome->Caption(), "Visit the Vedral Home Page");
        EXPECT_EQ(box.LabInt->Caption(), G().WebPage);
        EXPECT_EQ(box.LabInt->ToolTipText(), " Vedral   Web Site ");
        EXPECT_EQ(box.LabCopyr->Caption(), legalWarningDefault());
        EXPECT_EQ(box.Cmdok->text(), "&Exit");
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(m.TimerImage->Interval(), 4000);
    EXPECT_TRUE(m.TimerImage->Enabled());
}

TEST_F(AboutTest, LinkOpensTheWebPageAndF1ItsTopicWhileTheBoxStaysOpen)
{
    FrmMain& m = start();
    shell->results = {SE_ERR_NOASSOC, SE_OK};
    whileAboutOpen(m, [&](TechCre& box) {
        const auto boxesBefore = boxes->calls.size();
        // A shell that cannot open the page reports it; the box stays.
        QTest::mouseClick(box.LabInt, Qt::LeftButton);
        EXPECT_GT(boxes->calls.size(), boxesBefore);
        EXPECT_TRUE(techCreLoaded());
        QTest::mouseClick(box.LabInt, Qt::LeftButton);
        ASSERT_EQ(shell->calls.size(), 2u);
        EXPECT_TRUE(shell->calls[1].target.endsWith(G().WebPage)) << shell->calls[1].target.toStdString();
        EXPECT_EQ(shell->calls[1].verb.toLower(), "open");

        help->calls.clear();
        QTest::keyClick(&box, Qt::Key_F1);
        ASSERT_EQ(help->calls.size(), 1u);
        EXPECT_EQ(help->calls[0].command, HELP_CONTEXT);
        EXPECT_EQ(help->calls[0].data, 126);
        EXPECT_TRUE(techCreLoaded());
        QTest::mouseClick(box.Cmdok, Qt::LeftButton);
    });
}

TEST_F(AboutTest, EveryShowingStartsFreshWithTheTooltipSettingInForce)
{
    FrmMain& m = start();
    G().ShowTips = false;
    whileAboutOpen(m, [](TechCre& box) {
        EXPECT_EQ(box.LabInt->ToolTipText(), "");
        box.close(); // the close box
    });
    G().ShowTips = true;
    whileAboutOpen(m, [](TechCre& box) {
        EXPECT_EQ(box.LabInt->ToolTipText(), " Vedral   Web Site ");
        QTest::mouseClick(box.Cmdok, Qt::LeftButton);
    });
}

TEST_F(AboutTest, ClosingTheProgramWhileTheBoxIsOpenEndsBothAndSavesThePreferences)
{
    FrmMain& m = start();
    G().CycleOn = true;
    G().SlideSeconds = 4;
    whileAboutOpen(m, [&](TechCre&) { m.Unload(); });
    EXPECT_TRUE(G().AppClosing);
    EXPECT_FALSE(frmMainLoaded());
    EXPECT_NE(stored("UserDef", "Path"), "<missing>");
    // Nothing was restarted on the way out.
    EXPECT_FALSE(m.TimerImage->Enabled());
}

TEST_F(AboutTest, TheLinkWaitsForTheOpenersVerdictAndReportsNoBrowser)
{
    // The desktop's own opener, stood in for by a script first on PATH that ends as told.
    const QString bin = env.mkdir("bin");
    const QString verdict = env.root() + "/verdict";
    QFile script(bin + "/xdg-open");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + (env.root() + "/opened").toUtf8() + "'\nexit $(cat '" +
                 verdict.toUtf8() + "')\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);
    setShellLauncher(makeRealShellLauncher());

    FrmMain& m = start();
    struct Case {
        const char* exitCode;
        const char* message; // "" for none
    };
    const Case cases[] = {
        {"3", "No association for file extension"}, // no browser found
        {"4", "No association for file extension"}, // the browser failed
        {"0", ""},
    };
    whileAboutOpen(m, [&](TechCre& box) {
        for (const Case& c : cases) {
            env.write("verdict", c.exitCode);
            boxes->calls.clear();
            QTest::mouseClick(box.LabInt, Qt::LeftButton);
            if (*c.message) {
                ASSERT_EQ(boxes->calls.size(), 1u) << c.exitCode;
                EXPECT_EQ(boxes->calls[0].text, c.message) << c.exitCode;
                EXPECT_EQ(boxes->calls[0].style, 0);
            } else {
                EXPECT_TRUE(boxes->calls.empty()) << c.exitCode;
            }
            EXPECT_TRUE(techCreLoaded());
        }
        QFile opened(env.root() + "/opened");
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(opened.readAll()), "https://" + G().WebPage);
        QTest::mouseClick(box.Cmdok, Qt::LeftButton);
    });
    qputenv("PATH", oldPath);
}

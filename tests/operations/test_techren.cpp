// The rename box: what it leaves in RenameText for each way the user ends it.
#include "common/ModalDriver.h"
#include "core/State.h"
#include "operations/TechRen.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vedral;

namespace {

// The box takes its input from G().RenameText and answers there too, and it lives in a
// program-wide holder. Each test therefore starts and ends with the program state reset and the
// holder emptied, or one test's text would reach the next.
class TechRenTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramState(); }
    void TearDown() override
    {
        // The box goes before the state is reset. Deferred deletions are handed out explicitly,
        // because Qt otherwise keeps them for an event loop that a test may not run again.
        techRenRef().destroy();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vb::Screen().setMousePointer(vb::vbDefault);
        resetProgramState();
    }

    // The caller's steps: the value, the place and size (which load the box), the modal showing.
    bool rename(const QString& value, const std::function<void(TechRen&)>& user)
    {
        // The value must be in place before techRen() is called, because that call loads the box
        // and loading copies RenameText into txtFile.
        G().RenameText = value;
        TechRen& box = techRen();
        box.Move(1200, 1500, 3300, 300);
        box.txtFile->Move(0, 0, 3300, 300);
        box.txtFile->setFontSize(8);
        // The modal Show does not come back until the box is closed, so the user's part is handed
        // over as a function to be run while the box is up. The box is looked up through
        // techRenRef each time, since it is gone once it has been answered.
        return test::driveModal([] { return techRenRef().get(); },
                                [&] {
                                    TechRen* f = techRenRef().get();
                                    // A fatal assertion in a lambda leaves just the lambda. It
                                    // keeps user from being called on a null box, while the test
                                    // itself goes on.
                                    ASSERT_NE(f, nullptr);
                                    user(*f);
                                },
                                [] { techRen().Show(vb::vbModal); });
    }
};

TEST_F(TechRenTest, LoadsFromRenameTextAllSelected)
{
    G().RenameText = QStringLiteral("holiday 01.jpg");
    TechRen& box = techRen();
    EXPECT_TRUE(techRenLoaded());
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.txtFile->Text(), "holiday 01.jpg");
    EXPECT_EQ(box.txtFile->SelStart(), 0);
    // The length of "holiday 01.jpg": 7 letters, a blank, 2 digits and 4 for the extension make
    // 14, so the whole name is selected.
    EXPECT_EQ(box.txtFile->SelLength(), 14);
    EXPECT_EQ(box.txtFile->ToolTipText(), " Type new name and press Enter / Escape to exit ");
    EXPECT_TRUE(box.KeyPreview);
    EXPECT_DOUBLE_EQ(box.font().pointSizeF(), 6.75);
}

// Enter: the typed text trimmed of blanks, or "" when that is the value given.
TEST_F(TechRenTest, EnterGivesTheTrimmedNewTextOrNothing)
{
    // The result is compared with the given name after trimming: "  a.jpg " becomes "a.jpg",
    // equals the value given and yields "". Blanks inside the name stay, as do a backslash and a
    // full path.
    const struct {
        const char* given;
        const char* typed; // nullptr: Enter at once
        const char* result;
    } cases[] = {
        {"a.jpg", nullptr, ""},
        {"a.jpg", "a.jpg", ""},
        {"a.jpg", "A.JPG", "A.JPG"}, // a change of case only still renames
        {"a.jpg", "   ", ""},
        {"a.jpg", "  new  name.jpg  ", "new  name.jpg"},
        {"a.jpg", "  a.jpg ", ""},
        {"a.jpg", "sub\\b.jpg", "sub\\b.jpg"},
        {"/home/u/pics/a.jpg", "/home/u/pics/b.jpg", "/home/u/pics/b.jpg"},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        // The null check is needed here too, because adding a null char pointer to a std::string
        // is undefined.
        SCOPED_TRACE(std::string(c.given) + " -> " + (c.typed ? c.typed : "(none)"));
        EXPECT_TRUE(rename(QString::fromLatin1(c.given), [&](TechRen& f) {
            if (c.typed)
                QTest::keyClicks(f.txtFile, QString::fromLatin1(c.typed)); // replaces the selection
            // Enter is sent to the form and not to the text box, so it is the form's own key
            // handling that has to answer.
            test::pressKey(&f, Qt::Key_Return);
        }));
        EXPECT_EQ(G().RenameText, QString::fromLatin1(c.result));
        // RenameText is read on loading, so a box still loaded here would carry this case's text
        // into the next one.
        EXPECT_FALSE(techRenLoaded());
    }
}

TEST_F(TechRenTest, TypedKeysReachTheTextBox)
{
    EXPECT_TRUE(rename("a.jpg", [](TechRen& f) {
        f.txtFile->setFocus();
        // Under load the focus arrives a little later: wait for it, as a typing user would.
        QDeadlineTimer deadline(10000);
        // The wait is bounded to 10 seconds, and the assertion after the loop tells a focus that
        // arrived from a deadline that ran out.
        while (QApplication::focusWidget() != f.txtFile && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(QApplication::focusWidget(), f.txtFile);
        // Puts the caret behind the "a" and drops the full selection made on loading. Without it
        // the typed "b" would replace the whole name instead of giving "ab.jpg".
        f.txtFile->setSelStart(1);
        test::pressKey(&f, Qt::Key_B, Qt::NoModifier, "b");
        EXPECT_EQ(f.txtFile->Text(), "ab.jpg");
        test::pressKey(&f, Qt::Key_Return);
    }));
    EXPECT_EQ(G().RenameText, "ab.jpg");
}

TEST_F(TechRenTest, EscapeGivesNothingEvenAfterEditing)
{
    EXPECT_TRUE(rename("a.jpg", [](TechRen& f) {
        QTest::keyClicks(f.txtFile, "b.jpg");
        test::pressKey(&f, Qt::Key_Escape);
    }));
    // The same "" that Enter leaves for an unchanged name, so a caller has one value to test for
    // "do not rename".
    EXPECT_EQ(G().RenameText, "");
    EXPECT_FALSE(techRenLoaded());
}

// Only Enter and Escape answer: a box closed another way leaves the caller's value.
TEST_F(TechRenTest, OtherCloseKeepsTheGivenValue)
{
    EXPECT_TRUE(rename("a.jpg", [](TechRen& f) {
        QTest::keyClicks(f.txtFile, "b.jpg");
        // Alt+F4 closes the box without an answer, so neither the typed "b.jpg" nor an empty text
        // may appear in RenameText.
        test::pressKey(&f, Qt::Key_F4, Qt::AltModifier);
    }));
    EXPECT_EQ(G().RenameText, "a.jpg");
    EXPECT_FALSE(techRenLoaded());
}

TEST_F(TechRenTest, EachUseStartsFromTheDesignState)
{
    EXPECT_TRUE(rename("a.jpg", [](TechRen& f) {
        EXPECT_EQ(f.Left(), 1200);
        EXPECT_EQ(f.txtFile->Width(), 3300);
        EXPECT_TRUE(f.isModal());
        test::pressKey(&f, Qt::Key_Escape);
    }));
    G().RenameText = QStringLiteral("second.png");
    // This box is loaded without the Move and font calls that rename makes, so the sizes below are
    // those it is built with. A leftover of the first use would show as 1200 for Left or 3300 for
    // the text box width.
    TechRen& box = techRen();
    EXPECT_EQ(box.txtFile->Text(), "second.png");
    EXPECT_EQ(box.Left(), 15);
    EXPECT_EQ(box.Top(), 15);
    EXPECT_EQ(box.Width(), 1200);
    EXPECT_EQ(box.Height(), 270);
    EXPECT_EQ(box.txtFile->Width(), 3190);
    EXPECT_EQ(box.txtFile->Height(), 270);
    EXPECT_DOUBLE_EQ(box.txtFile->font().pointSizeF(), 6.75);
}

TEST_F(TechRenTest, MouseOverTheBoxRestoresThePointer)
{
    TechRen& box = techRen();
    vb::Screen().setMousePointer(vb::vbHourglass);
    box.show();
    QMouseEvent move(QEvent::MouseMove, QPointF(box.width() - 1, box.height() - 1), QPointF(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // The event is sent straight to the form, so it does not depend on where the real pointer is
    // or on which child lies under the point.
    QApplication::sendEvent(&box, &move);
    EXPECT_EQ(vb::Screen().MousePointer(), vb::vbDefault);
}

} // namespace

/*
 * Checks message boxes at two levels: a recording fake that answers from a script, and the real Qt
 * box. The key and click tests build a box from a style number, show it without blocking, act on
 * it and read the answer from it. One test goes through MsgBox itself, which holds the caller
 * until the box closes, so a timer must be armed first to press the button. The installed
 * implementation and the language outlive a single test, so tests set what they rely on.
 */
#include "fakes/FakeMessageBoxes.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vedral;

namespace {

// Clicks a button of the modal box the real MsgBox runs; closes every box if it never appears.
void clickWhenShown(QMessageBox::StandardButton which)
{
    auto tries = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    // The step holds itself weakly and each timer strongly, so the chain is freed when it ends.
    *step = [which, tries, self = std::weak_ptr(step)] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Top-level widgets include hidden ones, and a visible box may lack the wanted button;
            // both are passed over and the search goes on.
            if (box && box->isVisible() && box->button(which)) {
                box->button(which)->click();
                return;
            }
        }
        // Tries 1 to 199 each wait another 10 ms and the 200th gives up, so a missing box costs
        // about two seconds.
        if (++*tries < 200) {
            // The timer that runs this step still holds it strongly, so the lock succeeds and the
            // next timer gets its own reference.
            QTimer::singleShot(10, [s = self.lock()] { (*s)(); });
            return;
        }
        // Closing the boxes ends the modal loop, so MsgBox returns and the test fails on the
        // answer instead of hanging.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->done(0);
    };
    // Zero delay only queues the step; it first runs when an event loop turns, here the one of the
    // modal box.
    QTimer::singleShot(0, [step] { (*step)(); });
}

} // namespace

TEST(FakeMessageBoxes, RecordsAndAnswersFromTheScriptThenTheFirstButton)
{
    auto fake = std::make_unique<FakeMessageBoxes>();
    // Ownership moves away on the next line, so this plain pointer stays as the way to the script
    // and the records. It must not be used after the reset at the end.
    FakeMessageBoxes* boxes = fake.get();
    setMessageBoxes(std::move(fake));
    boxes->answers = {vbNo, vbCancel};

    EXPECT_EQ(MsgBox("Clear List ?", 292), vbNo);
    EXPECT_EQ(MsgBox("Drive /media/cd Not Ready ...", 293, "Other"), vbCancel);
    // Both scripted answers are used up by now. A style is a sum: 291 is 3 (Yes, No, Cancel) + 32
    // (question icon) + 256 (second button is the default). The fake still answers vbYes, the
    // first button, because the default plays no part in its choice.
    const std::vector<std::pair<int, int>> firstButton = {{0, vbOK},    {16, vbOK},     {272, vbOK},    {36, vbYes},
                                                          {291, vbYes}, {292, vbYes},   {293, vbRetry}, {1, vbOK},
                                                          {2, vbAbort}, {48 + 3, vbYes}};
    for (const auto& [style, answer] : firstButton)
        EXPECT_EQ(MsgBox("x", style), answer) << style;

    // Must stop on a wrong count, as the records are indexed below: two scripted calls and ten
    // from the table make twelve.
    ASSERT_EQ(boxes->calls.size(), 2 + firstButton.size());
    EXPECT_EQ(boxes->calls[0].text, "Clear List ?");
    EXPECT_EQ(boxes->calls[0].style, 292);
    EXPECT_EQ(boxes->calls[0].title, vb::App().Title) << "an empty title is the application's";
    EXPECT_EQ(boxes->calls[0].title, "Vedral");
    EXPECT_EQ(boxes->calls[1].title, "Other");
    setMessageBoxes(nullptr);
}

TEST(RealMessageBox, StylesGiveTheirButtonsIconDefaultAndEscape)
{
    using B = QMessageBox::StandardButton;
    struct Row {
        int style;
        QMessageBox::StandardButtons buttons;
        B defaultButton;
        B escapeButton; // NoButton: Escape does nothing
        QMessageBox::Icon icon;
    };
    // The default is chosen by position: 512 in 2 + 48 + 512 means the third button, Ignore.
    // Positions past the last button are covered too: 272 asks for the second of one and gets OK,
    // 3 + 768 asks for the fourth of three and gets Cancel.
    const std::vector<Row> rows = {
        {0, B::Ok, B::Ok, B::Ok, QMessageBox::NoIcon},
        {16, B::Ok, B::Ok, B::Ok, QMessageBox::Critical},
        {272, B::Ok, B::Ok, B::Ok, QMessageBox::Critical},
        {36, B::Yes | B::No, B::Yes, B::NoButton, QMessageBox::Question},
        {291, B::Yes | B::No | B::Cancel, B::No, B::Cancel, QMessageBox::Question},
        {292, B::Yes | B::No, B::No, B::NoButton, QMessageBox::Question},
        {293, B::Retry | B::Cancel, B::Cancel, B::Cancel, QMessageBox::Question},
        {1 + 64, B::Ok | B::Cancel, B::Ok, B::Cancel, QMessageBox::Information},
        {2 + 48 + 512, B::Abort | B::Retry | B::Ignore, B::Ignore, B::NoButton, QMessageBox::Warning},
        {3 + 768, B::Yes | B::No | B::Cancel, B::Cancel, B::Cancel, QMessageBox::NoIcon},
    };
    for (const Row& r : rows) {
        auto box = buildMessageBox("text", r.style, "Vedral");
        EXPECT_EQ(box->standardButtons(), r.buttons) << r.style;
        EXPECT_EQ(box->defaultButton(), box->button(r.defaultButton)) << r.style;
        EXPECT_EQ(box->icon(), r.icon) << r.style;
        EXPECT_EQ(box->windowTitle(), "Vedral");

        // Unlike exec(), show() returns at once, so the key can be sent from here.
        box->show();
        QTest::keyClick(box.get(), Qt::Key_Escape);
        if (r.escapeButton == B::NoButton) {
            EXPECT_TRUE(box->isVisible()) << r.style << ": Escape must do nothing";
            box->close();
            EXPECT_TRUE(box->isVisible()) << r.style << ": the close box must do nothing";
            // No button has been clicked yet, which reads as 0 and matches none of the real
            // answers.
            EXPECT_EQ(messageBoxAnswer(*box), 0);
        } else {
            EXPECT_FALSE(box->isVisible()) << r.style;
            // Escape works by clicking a button, so it leaves the same trace as a mouse click:
            // Cancel if present, else a lone OK.
            EXPECT_EQ(box->clickedButton(), box->button(r.escapeButton)) << r.style;
        }
    }
}

TEST(RealMessageBox, ButtonsGiveTheClassicAnswers)
{
    using B = QMessageBox::StandardButton;
    const std::vector<std::tuple<int, B, int>> clicks = {
        {292, B::Yes, vbYes}, {292, B::No, vbNo},       {291, B::Cancel, vbCancel}, {293, B::Retry, vbRetry},
        {16, B::Ok, vbOK},    {2, B::Ignore, vbIgnore}, {2, B::Abort, vbAbort}};
    for (const auto& [style, button, answer] : clicks) {
        auto box = buildMessageBox("q", style, "Vedral");
        box->show();
        box->button(button)->click();
        EXPECT_EQ(messageBoxAnswer(*box), answer) << style;
    }
    auto esc = buildMessageBox("q", 293, "Vedral");
    esc->show();
    QTest::keyClick(esc.get(), Qt::Key_Escape);
    EXPECT_EQ(messageBoxAnswer(*esc), vbCancel);
}

TEST(RealMessageBox, TextIsPlainWithCrLfLineBreaks)
{
    // Plain text keeps the tags and the ampersand as literal characters; Qt's automatic format
    // could take the file name for markup. Each CR LF pair becomes one LF.
    auto box = buildMessageBox("file : <b>a&b.jpg</b>\r\n\r\nALREADY EXISTING ... REPLACE ?", 292, "Vedral");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), "file : <b>a&b.jpg</b>\n\nALREADY EXISTING ... REPLACE ?");
}

TEST(RealMessageBox, MsgBoxRunsTheBoxAndReturnsTheClickedAnswer)
{
    setMessageBoxes(nullptr);
    // Has to come before MsgBox, which does not return until something closes the box.
    clickWhenShown(QMessageBox::No);
    EXPECT_EQ(MsgBox("Clear List ?", 292), vbNo);
    clickWhenShown(QMessageBox::Retry);
    EXPECT_EQ(MsgBox("Drive not ready", 293, "Vedral"), vbRetry);
}

TEST(RealMessageBox, ItalianLoadsQtsOwnButtonTexts)
{
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_it.qm"))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    setMessageBoxLanguage("IT");
    auto it = buildMessageBox("q", 291, "Vedral");
    // The mnuemonic ampersand is stripped, since its place in the text differs between
    // translations and platforms.
    EXPECT_EQ(it->button(QMessageBox::Yes)->text().remove('&'), QString::fromUtf8("Sì"));
    EXPECT_EQ(it->button(QMessageBox::No)->text().remove('&'), "No");
    EXPECT_EQ(it->button(QMessageBox::Cancel)->text().remove('&'), "Annulla");
    EXPECT_EQ(buildMessageBox("q", 293, "Vedral")->button(QMessageBox::Retry)->text().remove('&'), "Riprova");

    setMessageBoxLanguage("EN");
    auto en = buildMessageBox("q", 291, "Vedral");
    EXPECT_EQ(en->button(QMessageBox::Yes)->text().remove('&'), "Yes");
    EXPECT_EQ(en->button(QMessageBox::Cancel)->text().remove('&'), "Cancel");
    // Italian is loaded again so that the Retry text below shows the language was replaced, not
    // just left in English.
    setMessageBoxLanguage("IT");
    setMessageBoxLanguage("");
    EXPECT_EQ(buildMessageBox("q", 293, "Vedral")->button(QMessageBox::Retry)->text().remove('&'), "Retry");
}

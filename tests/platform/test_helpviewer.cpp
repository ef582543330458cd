/*
 * Shows HTML help files in one shared window and checks which topic the text is scrolled to. Each
 * test calls showHelp with a file, a command and a topic number, and then reads title, source and
 * scroll position from the window that HelpWindow::existing() returns. Where a scroll position is
 * read, the event loop has to run first. The window outlives a single call and is used again by
 * the next one, so the tests hide it when they are done.
 */
#include "common/TestEnv.h"
#include "platform/HelpViewer.h"
#include "platform/HelpWindow.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vedral;

namespace {

// A help file long enough to scroll, with the contents anchor a little way down and topics further on.
QByteArray helpHtml(const QString& title, const QString& other = {})
{
    QString h = "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1>";
    // Forty lines stand above the contents anchor, so that going to it gives a scroll position
    // above 0 and can be told from staying at the top.
    for (int i = 0; i < 40; ++i)
        h += QString("<p>Introduction line %1</p>").arg(i);
    h += "<a name=\"contents\"></a><h2>Contents</h2><p><a href=\"#101\">Main window</a></p>";
    if (!other.isEmpty())
        h += "<p><a href=\"" + other + "#101\">Other language</a></p>";
    for (int i = 0; i < 150; ++i)
        h += QString("<p>Filler %1</p>").arg(i);
    h += "<a name=\"101\"></a><h2>Main window</h2><p>Topic 101</p>";
    for (int i = 0; i < 150; ++i)
        h += QString("<p>More %1</p>").arg(i);
    h += "<a name=\"102\"></a><h2>Index window</h2>";
    // Text is needed below the last topic as well: without it the scroll bar would reach its end
    // before the heading of 102 got to the top of the view.
    for (int i = 0; i < 150; ++i)
        h += QString("<p>Tail %1</p>").arg(i);
    return (h + "</body></html>").toUtf8();
}

int scrollOf(const HelpWindow& w) { return w.browser()->verticalScrollBar()->value(); }

} // namespace

TEST(HelpViewer, ContextCommandScrollsToTheTopicAnchor)
{
    test::TestEnv env(false);
    const QString file = env.write("app/KT_EN.hlp", helpHtml("Vedral Guide"));
    setHelpViewer(nullptr);
    helpViewer().showHelp(file, HELP_CONTEXT, 101);
    QApplication::processEvents();

    HelpWindow* w = HelpWindow::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "Vedral Guide");
    EXPECT_EQ(w->browser()->source().fragment(), "101");
    EXPECT_EQ(w->browser()->source().toLocalFile(), file);
    // Kept as a mark for the order of the anchors: the contents must give a smaller value and
    // topic 102 a greater one, whatever the fonts make of the exact numbers.
    const int at101 = scrollOf(*w);
    EXPECT_GT(at101, 0);
    EXPECT_TRUE(w->browser()->toPlainText().contains("Topic 101"));

    helpViewer().showHelp(file, HELP_CONTEXT, 102);
    QApplication::processEvents();
    EXPECT_EQ(HelpWindow::existing(), w) << "one window";
    EXPECT_GT(scrollOf(*w), at101);

    helpViewer().showHelp(file, HELP_CONTENTS, 0);
    QApplication::processEvents();
    EXPECT_EQ(w->browser()->source().fragment(), "contents");
    EXPECT_GT(scrollOf(*w), 0);
    EXPECT_LT(scrollOf(*w), at101);

    helpViewer().showHelp(file, HELP_CONTEXT, 999); // no such topic: the top
    QApplication::processEvents();
    // The view stood at the contents before, so 0 shows that an unknown topic moves it back up and
    // does not leave it where it was.
    EXPECT_EQ(scrollOf(*w), 0);
    w->hide();
}

TEST(HelpViewer, MissingFileShowsOurMessageAndAFileThatAppearsIsShown)
{
    test::TestEnv env(false);
    // The path is put together without writing the file, so the first call finds nothing there.
    const QString file = env.root() + "/app/KT_IT.hlp";
    setHelpViewer(nullptr);
    helpViewer().showHelp(file, HELP_CONTENTS, 0);
    QApplication::processEvents();
    HelpWindow* w = HelpWindow::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const QString text = w->browser()->toPlainText();
    EXPECT_TRUE(text.contains("Cannot find the help file")) << qPrintable(text);
    // The message names the full path that was looked for.
    EXPECT_TRUE(text.contains(file));
    EXPECT_EQ(w->windowTitle(), "Vedral Help");

    env.write("app/KT_IT.hlp", helpHtml("Guida di Vedral"));
    // The same path as before: the failure must not be remembered once the file is there.
    helpViewer().showHelp(file, HELP_CONTEXT, 101);
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "Guida di Vedral");
    EXPECT_TRUE(w->browser()->toPlainText().contains("Topic 101"));
    EXPECT_GT(scrollOf(*w), 0);

    // Rewritten on disk: shown anew.
    env.write("app/KT_IT.hlp", helpHtml("Guida nuova di Vedral"));
    // The path was shown a moment ago, so a viewer that skips a source it already has would keep
    // the old title.
    helpViewer().showHelp(file, HELP_CONTENTS, 0);
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "Guida nuova di Vedral");
    w->hide();
}

TEST(HelpViewer, LinksToAnotherHelpFileOpenAsHtml)
{
    test::TestEnv env(false);
    const QString en = env.write("app/KT_EN.hlp", helpHtml("Vedral Guide", "KT_IT.hlp"));
    env.write("app/KT_IT.hlp", helpHtml("Guida di Vedral"));
    setHelpViewer(nullptr);
    helpViewer().showHelp(en, HELP_CONTENTS, 0);
    QApplication::processEvents();
    HelpWindow* w = HelpWindow::existing();
    ASSERT_NE(w, nullptr);
    // The link has no folder, so it is resolved against the file being shown, which is why both
    // files are written to app.
    w->browser()->setSource(QUrl("KT_IT.hlp#101")); // what following the link does
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "Guida di Vedral");
    EXPECT_TRUE(w->browser()->toHtml().contains("Topic 101")) << "read as HTML, not as plain text";
    // The stronger of the two checks: read as plain text, the tags themselves would be visible in
    // the window.
    EXPECT_FALSE(w->browser()->toPlainText().contains("<p>"));
    EXPECT_GT(scrollOf(*w), 0);
    w->hide();
}

TEST(HelpViewer, ShippedHelpFilesHaveEveryTopicTheWindowsOpen)
{
    test::TestEnv env;
    setHelpViewer(nullptr);
    for (const char* name : {"KT_EN.hlp", "KT_IT.hlp"}) {
        const QString file = env.appDir() + "/" + name;
        // A topic missing from one language fails with the name of that file.
        for (int topic : {101, 102, 103, 126}) {
            helpViewer().showHelp(file, HELP_CONTEXT, topic);
            QApplication::processEvents();
            HelpWindow* w = HelpWindow::existing();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->browser()->source().fragment(), QString::number(topic)) << name;
        }
        // No events are run here, since the source and title are read and not the scroll position.
        helpViewer().showHelp(file, HELP_CONTENTS, 0);
        EXPECT_EQ(HelpWindow::existing()->browser()->source().fragment(), "contents") << name;
        EXPECT_NE(HelpWindow::existing()->windowTitle(), "") << name;
    }
    HelpWindow::existing()->hide();
}

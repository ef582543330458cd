#pragma once
// A window seam whose requests a test may answer itself; what it leaves unset the program answers.
#include "mainwindow/ProgramWindows.h"

#include <functional>

namespace vedral::test {

struct TestSeam : ProgramWindows {
    std::function<void()> buildIndexPage_, hideIndexGrid_, saveImageList_, openLinkWindow_;
    std::function<bool(const QString& path)> imageListContains_;
    std::function<bool()> appActive_;
    std::function<void(const QString& path)> releaseIndexFile_;

    void buildIndexPage() override { buildIndexPage_ ? buildIndexPage_() : ProgramWindows::buildIndexPage(); }
    // A test that builds the pages itself has no page prestarted.
    bool indexPrestarts() override { return buildIndexPage_ ? false : ProgramWindows::indexPrestarts(); }
    void hideIndexGrid() override { hideIndexGrid_ ? hideIndexGrid_() : ProgramWindows::hideIndexGrid(); }
    void saveImageList() override { saveImageList_ ? saveImageList_() : ProgramWindows::saveImageList(); }
    void openLinkWindow() override { openLinkWindow_ ? openLinkWindow_() : ProgramWindows::openLinkWindow(); }
    bool imageListContains(const QString& path) override
    {
        return imageListContains_ ? imageListContains_(path) : ProgramWindows::imageListContains(path);
    }
    void releaseIndexFile(const QString& path) override
    {
        releaseIndexFile_ ? releaseIndexFile_(path) : ProgramWindows::releaseIndexFile(path);
    }
    bool appActive() override { return appActive_ ? appActive_() : ProgramWindows::appActive(); }
};

// Installs a test seam in place of the program's (the main window then keeps it) and gives it to the test.
inline TestSeam& installTestSeam()
{
    auto s = std::make_unique<TestSeam>();
    TestSeam& seam = *s;
    setWindowSeam(std::move(s));
    return seam;
}

} // namespace vedral::test

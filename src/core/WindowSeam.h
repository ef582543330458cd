#pragma once
// How one window asks another for something, so that no window reaches into another's insides. The
// program's answers are installed once, when the main window (whose load brings the system up) is made,
// unless one is installed already (a test's). With none installed, a request does nothing.
#include <QString>

#include <memory>

namespace vb {
class DataObject;
}

namespace vedral {

class WindowSeam {
public:
    virtual ~WindowSeam() = default;

    // The thumbnail index: builds page IndexPage of the current list; hides its cell grid and progress label.
    virtual void buildIndexPage() {}
    virtual void hideIndexGrid() {}
    // Whether an index window takes the prestart of a page: the decodes of a page of a new list, started
    // ahead of its build (shownName is left to the main window).
    virtual bool indexPrestarts() { return false; }
    virtual void prestartIndexPage(int page, const QString& shownName)
    {
        (void)page;
        (void)shownName;
    }
    // Shows or hides the index window, when it is loaded.
    virtual void showIndexWindow(bool visible) { (void)visible; }
    // The index cells that play path hold still (one movie plays in one place).
    virtual void pauseIndexCellsPlaying(const QString& path) { (void)path; }
    // The index cells that hold path let it go (before the file is moved, renamed or deleted).
    virtual void releaseIndexFile(const QString& path) { (void)path; }
    // The image list: whether it holds a path (the index marks those cells); writes it (section Favor).
    virtual bool imageListContains(const QString& path);
    virtual void saveImageList() {}
    // Shows or hides the index cell's mark that its file is in the image list.
    virtual void markInIndex(const QString& path, bool listed)
    {
        (void)path;
        (void)listed;
    }
    // The main window's one drop handler, for the drops on the index window.
    virtual void handleDrop(vb::DataObject& data);
    // Opens the association dialog.
    virtual void openLinkWindow() {}
    // Whether Vedral is the active application.
    virtual bool appActive();

    // What the file commands ask of the index window: whether it is loaded; enabling it (while loaded);
    // letting go of the movie path in the first cell player that holds it; reading its page again after
    // its folder changed.
    virtual bool indexWindowLoaded() { return false; }
    virtual void enableIndexWindow(bool enabled) { (void)enabled; }
    virtual void releaseIndexCellMovie(const QString& path) { (void)path; }
    virtual void reloadIndexPage() {}
};

WindowSeam& windowSeam();
bool hasWindowSeam();
// nullptr: none (requests do nothing).
void setWindowSeam(std::unique_ptr<WindowSeam> seam);

} // namespace vedral

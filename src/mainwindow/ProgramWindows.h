#pragma once
// The program's answers to the windows' requests of one another.
#include "core/WindowSeam.h"

namespace vedral {

class ProgramWindows : public WindowSeam {
public:
    // The index answers once its load has run, until it is gone.
    void buildIndexPage() override;
    void hideIndexGrid() override;
    bool indexPrestarts() override;
    void prestartIndexPage(int page, const QString& shownName) override;
    void showIndexWindow(bool visible) override;
    void pauseIndexCellsPlaying(const QString& path) override;
    void releaseIndexFile(const QString& path) override;
    bool imageListContains(const QString& path) override;
    void saveImageList() override;
    void markInIndex(const QString& path, bool listed) override;
    void handleDrop(vb::DataObject& data) override;
    void openLinkWindow() override;

    // The file commands' requests.
    bool indexWindowLoaded() override;
    void enableIndexWindow(bool enabled) override;
    void releaseIndexCellMovie(const QString& path) override;
    void reloadIndexPage() override;
};

} // namespace vedral

/*
 * Forwards requests that windows make of one another to the index window, the image list, the main
 * window and the link dialog. Most methods test for their target first and do nothing when it is
 * missing, so a request does not reach into a window that is absent. The index is tested in three
 * ways: loaded, loaded and taking requests, or merely made.
 */
#include "mainwindow/ProgramWindows.h"
#include "associations/TechLink.h"
#include "imagelist/frmList.h"
#include "mainwindow/frmMain.h"
#include "thumbindex/frmIndex.h"

namespace vedral {

namespace {

// Null unless the index is loaded and also takes requests; the loaded test comes first, so
// frmIndex() is not reached otherwise.
FrmIndex* answeringIndex()
{
    if (!frmIndexLoaded() || !frmIndex().takesRequests())
        return nullptr;
    return &frmIndex();
}

} // namespace

void ProgramWindows::buildIndexPage()
{
    if (FrmIndex* index = answeringIndex())
        index->Carica_Preview();
}

bool ProgramWindows::indexPrestarts() { return answeringIndex() != nullptr; }

void ProgramWindows::prestartIndexPage(int page, const QString& shownName)
{
    if (frmIndexLoaded())
        frmIndex().PrestartPage(page, shownName);
}

void ProgramWindows::hideIndexGrid()
{
    if (FrmIndex* index = answeringIndex()) {
        index->FraFondo->hide();
        index->LabLoad->hide();
    }
}

void ProgramWindows::showIndexWindow(bool visible)
{
    if (!frmIndexLoaded())
        return;
    visible ? frmIndex().Show() : frmIndex().Hide();
}

void ProgramWindows::releaseIndexFile(const QString& path)
{
    // Goes by the pointer alone, not the loaded test, so cell files can be released even where
    // frmIndexLoaded() would refuse.
    if (FrmIndex* index = frmIndexIfMade())
        index->releaseCellFiles(path);
}

void ProgramWindows::pauseIndexCellsPlaying(const QString& path)
{
    if (frmIndexLoaded())
        frmIndex().pauseCellsPlaying(path);
}

bool ProgramWindows::imageListContains(const QString& path) { return ImageListContains(path); }

void ProgramWindows::saveImageList()
{
    if (frmListLoaded())
        frmList().SaveFavorList();
}

void ProgramWindows::markInIndex(const QString& path, bool listed)
{
    if (frmIndexLoaded())
        frmIndex().MarkListed(path, listed);
}

void ProgramWindows::handleDrop(vb::DataObject& data)
{
    if (FrmMain* m = frmMainRef().get())
        m->HandleDropData(data);
}

void ProgramWindows::openLinkWindow() { openAssociationDialog(); }

bool ProgramWindows::indexWindowLoaded() { return frmIndexLoaded(); }

void ProgramWindows::enableIndexWindow(bool enabled)
{
    if (frmIndexLoaded())
        frmIndex().setEnabled(enabled);
}

void ProgramWindows::releaseIndexCellMovie(const QString& path)
{
    if (frmIndexLoaded())
        frmIndex().releaseFirstCellMovie(path);
}

void ProgramWindows::reloadIndexPage()
{
    // Unlike buildIndexPage, this does not ask takesRequests(): being loaded is enough.
    if (frmIndexLoaded())
        frmIndex().Carica_Preview();
}

} // namespace vedral

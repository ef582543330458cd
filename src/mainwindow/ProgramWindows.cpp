#include "mainwindow/ProgramWindows.h"
#include "associations/TechLink.h"
#include "imagelist/frmList.h"
#include "mainwindow/frmMain.h"
#include "thumbindex/frmIndex.h"

namespace vedral {

namespace {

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

bool ProgramWindows::imageListContains(const QString& path) { return ImageListContains(path); }

void ProgramWindows::saveImageList()
{
    if (frmListLoaded())
        frmList().SaveFavorList();
}

void ProgramWindows::handleDrop(vb::DataObject& data)
{
    if (FrmMain* m = frmMainRef().get())
        m->HandleDropData(data);
}

void ProgramWindows::openLinkWindow() { openAssociationDialog(); }

} // namespace vedral

// Copy of the shown file to a path the user picks: proposes "Copy of" the name when the copy would land in the
// browsed folder, remembers the target folder, and reloads the folder when the copy landed there.
#include "core/FileOps.h"
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "core/clsCommonDialog.h"
#include "operations/FileCommands.h"
#include "platform/MessageBoxes.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"

namespace vedral {

void FileCommands::cmdSave_Click()
{
    auto& g = G();
    m.PauseSlideshow();
    QString target;
    try {
        clsCommonDialog dlg;
        dlg.setParent(&m);
        dlg.CancelError = true;
        dlg.InitDir = g.SaveFolder;
        dlg.Flags = 0;
        dlg.Filter = g.OpenFilter;
        dlg.FilterIndex = 1;
        dlg.setDialogTitle(QStringLiteral(" ") + GetMsg(10109, QStringLiteral("Make a Copy of current file")));
        dlg.FileName = g.SaveFolder == g.CurFolder
                           ? GetMsg(10121, QStringLiteral("Copy of")) + QStringLiteral(" ") + g.CurFile
                           : g.CurFile;
        // A cancel leaves the slideshow stopped.
        if (!dlg.ShowOpen())
            return;
        target = StripNull(dlg.FileName);
    } catch (const vb::VbError& e) {
        if (!e.description().isEmpty())
            MsgBox(e.description(), 0);
        return;
    }
    if (!target.isEmpty()) {
        const QString source = vb::joinPath(g.CurFolder, g.CurFile);
        if (target == source)
            return;
        vb::Screen().setMousePointer(vb::vbHourglass);
        vb::ignoringErrors([&] { CopyThisFile(source, target); });
        // The replace question is the copy's own; a declined copy still counts as the folder chosen.
        g.SaveFolder = FolderOf(target);
        ReloadIfShownFolder(g.SaveFolder);
        vb::Screen().setMousePointer(vb::vbDefault);
    }
    vb::ignoringErrors([&] { m.cmdNext->setFocus(); });
    m.RestartSlideshow();
}

void FileCommands::ReloadIfShownFolder(const QString& folder)
{
    auto& g = G();
    if (folder != g.CurFolder)
        return;
    m.Carica_ListaImages(g.CurFile); // by value: the scan overwrites CurFile as it goes
    windowSeam().reloadIndexPage();
}

} // namespace vedral

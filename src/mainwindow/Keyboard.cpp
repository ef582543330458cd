// The main window's keys: the window sees every key before its controls, runs the key's command and
// swallows the key or passes it on.
#include "core/Localize.h"
#include "core/Messages.h"
#include "core/State.h"
#include "imagelist/frmList.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"
#include "runtime/Keys.h"
#include "thumbindex/frmIndex.h"

#include <QApplication>

namespace vedral {

namespace {

constexpr int kKeyA = 65, kKeyC = 67, kKeyD = 68, kKeyE = 69, kKeyF = 70, kKeyG = 71, kKeyI = 73, kKeyL = 76,
              kKeyM = 77, kKeyN = 78, kKeyO = 79, kKeyP = 80, kKeyR = 82, kKeyS = 83, kKeyT = 84, kKeyV = 86,
              kKeyW = 87;

void relocalize(vb::Form& w)
{
    SetCaptions(w);
    SetToolTips(w, G().ShowTips ? -1 : 0);
}

} // namespace

void FrmMain::Form_KeyDown(int& KeyCode, int Shift)
{
    auto& g = G();
    lastKeyCommand.clear();
    // Runs the command of a row and records it.
    auto run = [this](const char* name, auto&& command) {
        lastKeyCommand = QString::fromLatin1(name);
        command();
    };

    // Escape leaves the crop tool in every state.
    if (KeyCode == vb::vbKeyEscape) {
        if (g.CropMode)
            EndCropMode();
        vb::Screen().setMousePointer(vb::vbDefault);
        KeyCode = 0;
        return;
    }

    // During start-up, before the first type-filter entry is selected, Enter starts the first list.
    if (CboType->Text().isEmpty()) {
        if (KeyCode == vb::vbKeyReturn) {
            ImgEgg->setBorderStyle(1);
            g.EventsOn = true;
            CboType->setListIndex(0);
        } else {
            g.EventsOn = false;
        }
        return;
    }

    // Stepping, also while a list has the focus: the key never moves the list.
    if (KeyCode == vb::vbKeyUp || KeyCode == vb::vbKeyPageUp) {
        run("Mostra_Image(previous)", [&] { Mostra_Image(true, QString(), QString(), false, 0); });
        KeyCode = 0;
    } else if (KeyCode == vb::vbKeyDown || KeyCode == vb::vbKeyPageDown) {
        run("Mostra_Image(next)", [&] { Mostra_Image(false, QString(), QString(), false, 0); });
        KeyCode = 0;
    }

    QWidget* const focused = QApplication::focusWidget();
    const bool alt = Shift == vb::vbAltMask;
    const bool ctrl = Shift == vb::vbCtrlMask;
    bool keep = false;
    switch (KeyCode) {
    case 0: return;
    case vb::vbKeySpace:
        if (g.MovieShown)
            run("mnuPlay_Click", [&] { mnuPlay_Click(); });
        else if (ChkCicle->Value() == 1)
            run("ChkCicle", [&] { ChkCicle->setValue(0); }); // its click stops the slideshow
        else
            run("Mostra_Image(next)", [&] { Mostra_Image(false, QString(), QString(), false, 0); });
        break;
    case vb::vbKeyReturn:
        if (g.EventsOn) {
            run("CboURL_Click", [&] {
                // A typed path: when it led to the current folder, that folder heads the history.
                const QString typed = CboURL->Text().toUpper();
                CboURL_Click();
                vb::DoEvents();
                if (!g.CurFile.isEmpty() && g.CurFolder.toUpper().startsWith(typed))
                    Inserisci_URL(g.CurFolder);
            });
        }
        keep = true;
        break;
    case vb::vbKeyF2:
        run("ChooseLanguage", [&] {
            ChooseLanguage();
            relocalize(*this);
            if (frmIndexLoaded())
                relocalize(frmIndex());
            if (g.ListWindowOpen && frmListLoaded())
                relocalize(frmList());
        });
        break;
    case vb::vbKeyAdd: run("cmdExpand_Click", [&] { cmdExpand_Click(); }); break;
    case vb::vbKeySubtract: run("cmdReduce_Click", [&] { cmdReduce_Click(); }); break;
    case vb::vbKeyDelete: run("SFDelete_Click", [&] { SFDelete_Click(); }); break;
    case vb::vbKeyF5: run("cmdRefr_Click", [&] { cmdRefr_Click(); }); break;
    case vb::vbKeyF6: run("cmdRitaglia_Click", [&] { cmdRitaglia_Click(); }); break;
    case vb::vbKeyF8:
        if (g.MovieShown)
            run("cmdGrab_Click", [&] { cmdGrab_Click(); });
        break;
    case vb::vbKeyF4:
        run("CboURL.SetFocus", [&] { CboURL->SetFocus(); });
        keep = true;
        break;
    default:
        if (ctrl) {
            switch (KeyCode) {
            case kKeyA: // as F8
                if (g.MovieShown)
                    run("cmdGrab_Click", [&] { cmdGrab_Click(); });
                break;
            case kKeyC: run("mnuClipboard_Click", [&] { mnuClipboard_Click(); }); break;
            default: return;
            }
        } else if (alt) {
            switch (KeyCode) {
            case kKeyD: run("SFDelete_Click", [&] { SFDelete_Click(); }); break;
            case kKeyA: run("cmdAdd_Click", [&] { cmdAdd_Click(); }); break;
            case kKeyR: run("mnuRemove_Click", [&] { mnuRemove_Click(); }); break;
            case kKeyG: run("mnuGlobal_Click", [&] { mnuGlobal_Click(); }); break;
            case kKeyC: run("cmdSave_Click", [&] { cmdSave_Click(); }); break;
            case kKeyM: run("mnuMove_Click", [&] { mnuMove_Click(); }); break;
            case kKeyP: run("cmdPrint_Click", [&] { cmdPrint_Click(); }); break;
            // In full screen these three do nothing, and the key is still swallowed.
            case kKeyL:
                if (!g.FullScreenOn)
                    run("mnuFull_Click", [&] { mnuFull_Click(); });
                break;
            case kKeyF:
                if (!g.FullScreenOn)
                    run("mnufit_Click", [&] { mnufit_Click(); });
                break;
            case kKeyT:
                if (!g.FullScreenOn)
                    run("cmdIndex_Click", [&] { cmdIndex_Click(); });
                break;
            case kKeyW:
            case kKeyS: run("mnuWall_Click", [&] { mnuWall_Click(); }); break;
            case kKeyE:
            case kKeyV: run("mnuRemoveWall_Click", [&] { mnuRemoveWall_Click(); }); break;
            case kKeyN: run("SFRename_Click", [&] { SFRename_Click(); }); break;
            case kKeyI: run("SFInfo_Click", [&] { SFInfo_Click(); }); break;
            case kKeyO:
                run("cmdAbout_Click", [&] { cmdAbout_Click(); });
                keep = true;
                break;
            default: return;
            }
        } else {
            return; // no row for this key: the control gets it
        }
        break;
    }
    // A kept key belongs to the control it was typed in. When the command moved the focus, the window
    // system would hand the key to the newly focused control instead (Enter would press cmdNext after a
    // typed path is opened), so it ends here.
    if (!keep || QApplication::focusWidget() != focused)
        KeyCode = 0;
}

} // namespace vedral

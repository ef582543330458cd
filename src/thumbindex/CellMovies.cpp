// The movies of the cells: play, pause and stop for all and per cell, the seek bars, the popup's movie items
// and the volume button.
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "runtime/VbError.h"
#include "thumbindex/frmIndex.h"

namespace vedral {

using vb::ignoringErrors;

namespace {

constexpr int kKeyA = 65, kKeyR = 82;

} // namespace

void FrmIndex::cmdPlay_Click()
{
    auto& g = G();
    g.IndexAbort = false;
    for (int k = 0; k < g.IndexPageSize && k < Cells; ++k) {
        if (g.IndexAbort)
            break;
        MediaPlayer* p = MediaPlayer1[k];
        if (p->MovieFile().isEmpty())
            continue;
        ignoringErrors([&] {
            if (p->PlayerState() != MediaPlayer::Playing)
                p->StartPlay();
        });
    }
}

void FrmIndex::cmdPause_Click()
{
    for (int k = 0; k < G().IndexPageSize && k < Cells; ++k) {
        MediaPlayer* p = MediaPlayer1[k];
        // A failing player leaves the others to be handled.
        ignoringErrors([&] {
            if (!p->MovieFile().isEmpty() && p->PlayerState() == MediaPlayer::Playing)
                p->PausePlay();
        });
    }
}

void FrmIndex::cmdStop_Click()
{
    for (int k = 0; k < G().IndexPageSize && k < Cells; ++k) {
        MediaPlayer* p = MediaPlayer1[k];
        if (p->MovieFile().isEmpty())
            continue;
        // A paused movie is only rewound.
        ignoringErrors([&] {
            if (p->PlayerState() == MediaPlayer::Playing)
                p->StopPlay();
            p->setPlayPosition(0);
            HScroll1[k]->setValue(0);
        });
    }
}

void FrmIndex::cmdPlaySmall_Click(int Index)
{
    auto& g = G();
    if (Index < 0 || Index >= Cells)
        return;
    MediaPlayer* p = MediaPlayer1[Index];
    MediaPlayer* main = mainWindow().MediaPlayer1;
    // The main window playing the same movie keeps it to itself.
    const bool mainPlaysIt =
        g.MovieShown && main->MovieFile() == p->MovieFile() && main->PlayerState() == MediaPlayer::Playing;
    if (!mainPlaysIt)
        ignoringErrors([&] { p->StartPlay(); });
    cmdTrucco->SetFocus();
}

void FrmIndex::cmdPauseSmall_Click(int Index)
{
    if (Index < 0 || Index >= Cells)
        return;
    ignoringErrors([&] { MediaPlayer1[Index]->PausePlay(); });
    cmdTrucco->SetFocus();
}

void FrmIndex::cmdStopSmall_Click(int Index)
{
    if (Index < 0 || Index >= Cells)
        return;
    ignoringErrors([&] {
        MediaPlayer1[Index]->StopPlay();
        MediaPlayer1[Index]->setPlayPosition(0);
    });
    ignoringErrors([&] { HScroll1[Index]->setValue(0); });
    cmdTrucco->SetFocus();
}

void FrmIndex::HScroll1_Change(int Index)
{
    if (Index < 0 || Index >= Cells)
        return;
    ignoringErrors([&] {
        double v = HScroll1[Index]->Value();
        if (v > 0)
            v = v / 100;
        MediaPlayer* p = MediaPlayer1[Index];
        p->setPlayPosition(p->MovieLength() * v);
    });
}

void FrmIndex::MediaPlayer1_PlayStateChange(int Index, int OldState, int NewState)
{
    (void)OldState;
    (void)NewState;
    if (Index < 0 || Index >= Cells)
        return;
    // Read again: the state may have moved on since the event was raised.
    if (MediaPlayer1[Index]->PlayerState() == MediaPlayer::Stopped)
        HScroll1[Index]->setValue(0);
}

// A cell movie that tells its length only once it plays: its tag and tooltips take it then, and so does its
// seek bar, which reads the length when it is moved.
void FrmIndex::MediaPlayer1_LengthChange(int Index)
{
    if (Index < 0 || Index >= Cells)
        return;
    MediaPlayer* p = MediaPlayer1[Index];
    const QString prefix = p->MovieFile() + QStringLiteral(" / ");
    // Until the duration pass has written the cell, the pass takes the length itself.
    if (p->MovieFile().isEmpty() || !p->LengthKnown() || !p->Tag.startsWith(prefix))
        return;
    const QString info = MainWindow::DurationText(p->MovieLength());
    p->Tag = prefix + info;
    ignoringErrors([&] {
        p->setToolTipText(QStringLiteral(" ") + LabImage[Index]->Caption() + QStringLiteral("  (") + info +
                          QStringLiteral(")  ") + FileSizeText(p->MovieFile()) + QStringLiteral(" "));
        Frame2[Index]->setToolTipText(p->ToolTipText());
    });
}

void FrmIndex::MediaPlayer1_KeyDown(int Index, int& KeyCode, int Shift)
{
    (void)Index;
    if (Shift != vb::vbAltMask)
        return;
    if (KeyCode == kKeyA)
        mnuAdd_Click();
    else if (KeyCode == kKeyR)
        mnuRemove_Click();
}

void FrmIndex::mnuPlay_Click()
{
    MediaPlayer* p = MediaPlayer1[std::clamp(SelectedCell, 0, Cells - 1)];
    if (p->PlayerState() == MediaPlayer::Playing)
        p->PausePlay();
    else
        ignoringErrors([&] { p->StartPlay(); });
    mnuStop->Enabled = true;
}

void FrmIndex::mnuStop_Click()
{
    MediaPlayer* p = MediaPlayer1[std::clamp(SelectedCell, 0, Cells - 1)];
    ignoringErrors([&] {
        p->StopPlay();
        p->setPlayPosition(0);
    });
    mnuPlay->Enabled = true;
    mnuStop->Enabled = false;
}

void FrmIndex::cmdVol_Click()
{
    ignoringErrors([&] {
        cmdTrucco->SetFocus();
        OpenVolumeControl();
    });
}

} // namespace vedral

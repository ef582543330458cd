// The display operation: shows a file in the view area by its type, then the status bar, the caption and the
// buttons that make sense for it.
#include "core/Helpers.h"
#include "core/Icons.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "imaging/PictureDecoders.h"
#include "imaging/TypeKeyRule.h"
#include "platform/ShellLauncher.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"
#include "view/PictureCache.h"
#include "view/PictureDisplay.h"
#include "view/frmMessage.h"

namespace vedral {

using vb::ignoringErrors;

namespace {

// The text is padded and joined as " file  (dim)  size ". For a picture dim is a size such as "640
// x 480", for a movie it is the duration, and an unknown length leaves empty brackets.
QString tipText(const QString& file, const QString& dim, const QString& size)
{
    return QStringLiteral(" ") + file + QStringLiteral("  (") + dim + QStringLiteral(")  ") + size +
           QStringLiteral(" ");
}

} // namespace

// Built from the globals at the moment of the call, so CurFolder and CurFile must both be set
// first; Mostra_Image settles them before it asks for the path.
QString PictureDisplay::ShownPath() const { return vb::joinPath(G().CurFolder, G().CurFile); }

// Source says where the picture comes from. Empty decodes the shown file through the picture
// cache, "ImgEgg" keeps what the control already holds, and other text must be a number that
// CellPicture turns into a picture. Failures leave as exceptions: Mostra_Image's "Full size"
// branch catches them, and also resets the pointer, because a failed load skips the reset below.
void PictureDisplay::LoadViewPicture(const QString& Source)
{
    if (Source.isEmpty()) {
        installPictureDecoders();
        vb::Screen().setMousePointer(vb::vbHourglass);
        m.ImgEgg->setPicture(viewPictures().load(ShownPath(), vb::LoadPictureYielding));
        vb::Screen().setMousePointer(vb::vbDefault);
    } else if (Source != QLatin1String("ImgEgg")) {
        bool ok = false;
        const int index = Source.toInt(&ok);
        // Text that is not a number and an unset CellPicture end in the same error, so the control
        // is not touched in either case.
        if (!ok || !m.CellPicture)
            throw vb::VbError(vb::ErrInvalidPicture);
        m.ImgEgg->setPicture(m.CellPicture(index));
    }
}

// Call this after the picture is installed with stretching off, since it measures the control and
// not the file. It fills NaturalWidthPx and DimText, which AppendPixelsPerCm and the status bar
// read afterwards.
void PictureDisplay::NoteNaturalSize()
{
    if (m.ImgEgg->Picture().isEmpty()) { // nothing shown (a presentation, a failed load): no size to tell
        NaturalWidthPx = 0;
        DimText.clear();
        return;
    }
    // Read as the window's pixel scale gives it: the control's size, which is the picture's when not stretched.
    NaturalWidthPx = m.ImgEgg->Width() / vb::TwipsPerPixel;
    // The width keeps its fraction in NaturalWidthPx for later division; rounding is applied just
    // to the text, so 640 by 480 pixels reads "640 x 480".
    const long long h = vb::roundHalfEven(m.ImgEgg->Height() / vb::TwipsPerPixel);
    DimText = QString::number(vb::roundHalfEven(NaturalWidthPx)) + QStringLiteral(" x ") + QString::number(h);
    m.ImgEgg->setToolTipText(tipText(G().CurFile, DimText, G().CurSizeText));
}

// Divides the natural pixel width by the control's width in centimetres: 800 pixels over 20 cm
// adds " (40 pixels/cm)". NoteNaturalSize must run first, and as it has already built the tooltip,
// the density is added to DimText for the status bar and not to the tip.
void PictureDisplay::AppendPixelsPerCm()
{
    const double cm = vb::twipsToCm(m.ImgEgg->Width());
    // A zero width would divide by zero, and an empty DimText means there is no picture to
    // describe.
    if (cm <= 0 || DimText.isEmpty())
        return;
    const long long n = vb::roundHalfEven(static_cast<float>(NaturalWidthPx / cm));
    DimText += QStringLiteral(" (") + QString::number(n) + QStringLiteral(" pixels/cm)");
}

// The type key of the shown file picks the icon. Keys with no icon of their own, GIF among them,
// fall through to the window's icon.
vb::Picture PictureDisplay::StatusIcon()
{
    const QString& t = G().ShownType;
    FrmMessage* f = nullptr;
    // The form that holds the icons is fetched on first use, so an ICO file or the fallback never
    // asks for it.
    auto icons = [&f]() -> FrmMessage& {
        if (!f)
            f = &frmMessage();
        return *f;
    };
    if (t == QLatin1String("MPEG"))
        return icons().ImgMPG->Picture();
    if (t == QLatin1String("AVI"))
        return icons().ImgAvi->Picture();
    if (t == QLatin1String("ASF"))
        return icons().ImgASF->Picture();
    if (t == QLatin1String("RAM"))
        return icons().ImgRAM->Picture();
    if (t == QLatin1String("QT"))
        return icons().ImgQT->Picture();
    if (t == QLatin1String("PPT"))
        return icons().ImgPPT->Picture();
    if (t == QLatin1String("JPG"))
        return icons().ImgJPG->Picture();
    // An icon file stands for itself. If it can't be read, the error is swallowed and the picture
    // stays empty.
    if (t == QLatin1String("ICO")) {
        vb::Picture own;
        ignoringErrors([&] { own = vb::LoadPicture(ShownPath()); });
        return own;
    }
    // Converted once, at the first type that needs it, and kept for later calls.
    static const vb::Picture windowIcon =
        vb::Picture::fromImage(appIcon().pixmap(32, 32).toImage(), vb::PictureKind::Icon);
    return windowIcon;
}

// The labels are first chained from the left to learn how much room they take, then the file label
// gets the rest and the three others move right by its width. Each caption is set before the next
// position is computed from that label's width, so the order matters. A ZoomPercent of 0 means no
// scaling was recorded and reads 100%.
void PictureDisplay::LayoutStatusBar()
{
    auto& g = G();
    const int upper = static_cast<int>(g.FileList.size()) - 1;
    const QString sp = QStringLiteral(" ");
    // CurIndex counts from zero: index 0 in a list of 12 reads " 1/12 ".
    m.LabNum->setCaption(sp + QString::number(g.CurIndex + 1) + QStringLiteral("/") + QString::number(upper + 1) + sp);
    m.LabSiz->setLeft(m.LabNum->Left() + m.LabNum->Width());
    m.LabSiz->setCaption(sp + g.CurSizeText + sp);
    m.LabPix->setLeft(m.LabSiz->Left() + m.LabSiz->Width());
    m.LabPix->setCaption(sp + DimText + sp);
    m.LabZoom->setLeft(m.LabPix->Left() + m.LabPix->Width());
    // A movie's fit leaves an unrounded percent: the label shows it whole, as every other scaling does.
    m.LabZoom->setCaption(ZoomPercent > 0 ? sp + QString::number(vb::roundHalfEven(ZoomPercent)) + QStringLiteral("% ")
                                          : QStringLiteral(" 100% "));
    // With a bar of 10000, LabNum at 100 and LabZoom at 3000 with width 700, the file label gets
    // 10000 - 3000 - 700 - 100 - 120 = 6080. After the shift LabZoom ends at 9780, which leaves
    // the left margin of 100 plus 120 free at the right.
    m.LabFil->setWidth(m.FraFondoBot->Width() - m.LabZoom->Left() - m.LabZoom->Width() - m.LabNum->Left() - 120);
    m.LabFil->setLeft(m.LabNum->Left() + m.LabNum->Width());
    m.ImgTyp->setLeft(m.LabFil->Left() + 50);
    m.ImgTyp->setPicture(StatusIcon());
    // The three labels end at the right edge; the file label fills the space between.
    for (vb::Label* l : {m.LabSiz, m.LabPix, m.LabZoom})
        l->setLeft(l->Left() + m.LabFil->Width());
    // The leading spaces keep the name clear of the type icon, which sits 50 twips inside this
    // label.
    m.LabFil->setCaption(QStringLiteral("      ") + g.CurFile + sp);
    if (m.LabNum->isHidden())
        for (QWidget* w : std::initializer_list<QWidget*>{m.LabNum, m.LabFil, m.LabSiz, m.LabPix, m.LabZoom, m.ImgTyp})
            w->show();
}

// An empty FileName steps through the list, a plain name is looked up in it, and a full path is
// shown without the list. The view is cleared, the file is settled, one of three branches
// (presentation, movie, picture) shows it, and the buttons and status bar follow. Events are let
// through between the stages, so after each such yield the display must check that it is still the
// current one.
void PictureDisplay::Mostra_Image(bool Back, const QString& FileName, const QString& Source, bool FullPath,
                                  double StartPos)
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();

    // Stepping past either end changes nothing.
    const int upper = static_cast<int>(g.FileList.size()) - 1;
    // With five files, upper is 4: a forward step from 4 gives 5, which becomes 0 in a cycle and
    // otherwise goes back to 4 and returns. A back step from 0 returns even in a cycle. These
    // returns come before the view is cleared, so the shown file stays.
    if (FileName.isEmpty()) {
        if (Back) {
            if (--g.CurIndex < 0) {
                g.CurIndex = 0;
                return;
            }
        } else if (++g.CurIndex > upper) {
            if (g.CycleOn) {
                g.CurIndex = 0;
            } else {
                g.CurIndex = upper;
                return;
            }
        }
    }

    // Counted after the early returns, so a refused step does not cancel a display under way. If
    // display 7 yields and a handler starts display 8, then 7 finds the numbers different and
    // stops.
    const quint64 generation = ++displayGeneration;
    // A handler that runs during a yield may show another file; this display then leaves the view to it.
    auto yieldSuperseded = [&] {
        vb::DoEvents();
        return generation != displayGeneration;
    };

    // Status bar and view back to the cleared state.
    m.ImgTyp->setPicture(vb::Picture());
    // Hidden labels also mark a display in progress: MediaPlayer1_LengthChange then leaves the
    // status bar alone.
    for (QWidget* w : std::initializer_list<QWidget*>{m.LabNum, m.LabFil, m.LabSiz, m.LabPix, m.LabZoom})
        w->hide();
    m.ImgEgg->setEnabled_(false);
    // The slideshow timer stops here so that it can't advance during a load; it is armed again
    // near the end.
    m.TimerImage->setInterval(0);
    m.TimerImage->setEnabled(false);
    ZoomPercent = 0;
    m.Picture1->setPicture(vb::Picture());

    // Each player call has its own guard, so one that fails does not keep the next from running.
    ignoringErrors([&] { m.MediaPlayer1->hide(); });
    ignoringErrors([&] { m.MediaPlayer1->StopPlay(); });
    ignoringErrors([&] { m.MediaPlayer1->setMovieFile(QString()); });
    ignoringErrors([&] {
        m.ImgEgg->hide();
        m.ImgEgg->setPicture(vb::Picture());
    });
    ignoringErrors([&] { m.WebBrowser1->hide(); });
    for (vb::CommandButton* b : {m.cmdExpand, m.cmdReduce, m.cmdPrint, m.cmdSave, m.cmdClip, m.cmdAdd})
        b->setEnabled_(false);
    g.AnimOn = false;
    if (yieldSuperseded())
        return;

    // The file.
    if (FullPath) {
        // The list's folder is kept once: a second full-path display must not take the first one's folder.
        if (!shownByFullPath_)
            m.setListFolder(g.CurFolder);
        shownByFullPath_ = true;
        g.CurFile = FileNameOf(FileName);
        g.CurFolder = FolderOf(FileName);
    } else {
        // A display from the list goes back to the list's own folder, which an earlier full-path
        // display may have replaced in CurFolder.
        shownByFullPath_ = false;
        g.CurFolder = m.listFolder();
        g.CurFile.clear();
        if (!FileName.isEmpty()) {
            // The exact name first (names that differ only in case are different files here), else the first
            // entry equal ignoring case.
            qsizetype found = g.FileList.indexOf(FileName);
            if (found < 0)
                for (qsizetype i = 0; i < g.FileList.size(); ++i)
                    if (g.FileList[i].compare(FileName, Qt::CaseInsensitive) == 0) {
                        found = i;
                        break;
                    }
            if (found >= 0) {
                g.CurFile = FileName;
                g.CurIndex = static_cast<int>(found);
            }
        } else {
            if (g.CurIndex >= 0 && g.CurIndex <= upper)
                g.CurFile = g.FileList[g.CurIndex];
            // Reached with an empty list in a cycle, for example: the index is 0 but upper is -1.
            // The view stays cleared and the status bar hidden.
            if (g.CurFile.isEmpty()) {
                vb::Screen().setMousePointer(vb::vbDefault);
                return;
            }
        }
    }
    const QString path = ShownPath();

    CaptionText = QStringLiteral(" ") + g.CurFile + QStringLiteral("  - ") + vb::App().Title + QStringLiteral(" ");
    // Cleared first, so a size that can't be read shows as blank and not as the previous file's.
    g.CurSizeText.clear();
    ignoringErrors([&] { g.CurSizeText = FileSizeText(path); });
    g.ShownType = TypeKeyRule(g.CurFile);

    for (QWidget* w : std::initializer_list<QWidget*>{m.cmdExpand, m.cmdReduce, m.Option1[0], m.Option1[1]})
        w->setEnabled(true);
    if (!m.Option1[0]->Value() && !m.Option1[1]->Value()) {
        // After a zoom: back to "Full size", without the option's own scaling.
        OptionClickOn = false;
        m.Option1[1]->setValue(true);
        OptionClickOn = true;
    }

    // Enable runs the block that frees the buttons and arms the slideshow timer. Status skips it,
    // for a missing movie or a picture that failed to load.
    enum class Tail { Enable, Status };
    Tail tail = Tail::Enable;
    // A presentation opens through the shell and not in the view. During a slideshow it is passed
    // over without being opened.
    if (isPowerPointKey(g.ShownType)) {
        if (!g.CycleOn)
            ignoringErrors([&] { PptShellResult = shellLauncher().ShellExecute(QStringLiteral("Open"), path); });
        g.MovieShown = false;
    } else if (isMovieKey(g.ShownType)) {
        g.MovieShown = true;
        if (!vb::fileExists(path)) {
            tail = Tail::Status;
        } else {
            MediaPlayer& mp = *m.MediaPlayer1;
            ignoringErrors([&] {
                mp.StopPlay();
                mp.setMovieFile(QString());
            });
            if (yieldSuperseded())
                return;
            // These calls share one guard, so the first failure skips the rest. The start option
            // comes before the file so that it is already in force when the file loads.
            ignoringErrors([&] {
                mp.setStartOnLoad(g.AutoPlay);
                mp.setMovieFile(path);
                mp.setPlayerFlag1056(true);
                mp.setPlayerFlag23(true);
                mp.setPlayerFlag26(true);
                mp.setPlayerFlag24(true);
                mp.setPlayerFlag1084(false);
                mp.setPlayerFlag1107(mp.PlayerFlag53());
                mp.setPlayerFlag1018(true);
                mp.setPlayerFlag1025(true);
                mp.setPlayerFlag1014(true);
                mp.setPlayerFlag1015(true);
                mp.setPlayerFlag1013(true);
                mp.setPlayerFlag1021(false);
            });
            if (yieldSuperseded())
                return;
            ignoringErrors([&] { mp.setPlayerFlag1020(true); });
            ignoringErrors([&] { m.Option1[1]->Value() ? Reale_Image(Source) : Adatta_Image(Source); });
            if (yieldSuperseded())
                return;
            // A given start position wins over the remembered one and replaces it; without either,
            // the movie starts at 0.
            if (StartPos > 0) {
                g.MoviePosition = StartPos;
                ignoringErrors([&] { mp.setPlayPosition(StartPos); });
                if (yieldSuperseded())
                    return;
                mp.show();
            } else if (g.KeepMovie) {
                // A list reload keeps the shown movie where it was.
                ignoringErrors([&] { mp.setPlayPosition(g.MoviePosition); });
            } else {
                g.MoviePosition = 0;
                ignoringErrors([&] { mp.setPlayPosition(0); });
                mp.show();
            }
            // A length not known yet gives an empty text, which MediaPlayer1_LengthChange fills in
            // later.
            DimText = mp.LengthKnown() ? MainWindow::DurationText(mp.MovieLength()) : QString();
            mp.setToolTipText(tipText(g.CurFile, DimText, g.CurSizeText));
            if (yieldSuperseded())
                return;
        }
    } else {
        g.MovieShown = false;
        m.WebBrowser1->hide();
        bool loaded = true;
        // "Full size" turns stretching off before the load, because NoteNaturalSize reads the
        // picture's size from the control.
        if (m.Option1[1]->Value()) {
            m.ImgEgg->setStretch(false);
            try {
                LoadViewPicture(Source);
            } catch (const std::exception&) {
                loaded = false;
                // The status bar must not show the size of the file shown before.
                DimText.clear();
                vb::Screen().setMousePointer(vb::vbDefault);
            }
            if (loaded) {
                NoteNaturalSize();
                AppendPixelsPerCm();
                Centra_Image(m.ImgEgg);
            }
        } else {
            Adatta_Image(Source);
            // Another display may have begun inside Adatta_Image, so the number is compared here
            // without a further yield.
            if (generation != displayGeneration)
                return;
        }
        if (!loaded) {
            tail = Tail::Status;
        } else {
            // The browser gets the file even when animation is off. AnimOn then decides which of
            // the two controls appears, and in full screen neither is shown here.
            if (g.ShownType == QLatin1String("GIF")) {
                ignoringErrors([&] {
                    m.WebBrowser1->NavigateTo(path);
                    if (m.chkAnim->Value() == 1)
                        g.AnimOn = true;
                    if (!g.FullScreenOn) {
                        if (g.AnimOn)
                            m.WebBrowser1->show();
                        else
                            m.ImgEgg->show();
                    }
                });
            } else {
                m.ImgEgg->show();
            }
            if (yieldSuperseded())
                return;
            // The picture takes the mouse again only now that it is loaded; it was disabled when
            // the view was cleared.
            m.ImgEgg->setEnabled_(true);
            if (vb::MenuItem* item = m.menu(QStringLiteral("mnuClipboard")))
                item->Enabled = true;
            m.cmdClip->setEnabled_(true);
        }
    }

    if (tail == Tail::Enable) {
        for (vb::CommandButton* b : {m.cmdPrint, m.cmdSave, m.cmdClip, m.cmdAdd})
            b->setEnabled_(true);
        if (yieldSuperseded())
            return;
        // Stepping and the slideshow need at least two files. The timer counts from here, after
        // the load, and takes milliseconds: 5 seconds give 5000.
        if (upper >= 1) {
            if (g.CycleOn) {
                m.TimerImage->setInterval(g.SlideSeconds * 1000);
                m.TimerImage->setEnabled(true);
            }
            m.cmdNext->setEnabled_(g.CurIndex < upper);
            if (g.CurIndex <= 0)
                m.cmdBack->setEnabled_(false);
            else if (g.CurIndex - 1 <= upper && !g.FileList[g.CurIndex - 1].isEmpty())
                m.cmdBack->setEnabled_(true);
        }
    }

    // Status.
    if (g.FullScreenOn)
        m.mnuFullScreen_Click();
    m.cmdSave->setEnabled_(true);
    m.cmdAdd->setEnabled_(true);
    m.setCaption(CaptionText);
    // Must follow the branches above, which settle DimText and ZoomPercent; it also brings the
    // hidden labels back.
    LayoutStatusBar();
    m.cmdGrab->setEnabled_(g.MovieShown);
    // cmdNext may be disabled, as at the last file, and a refused focus must not undo a finished
    // display.
    ignoringErrors([&] { m.cmdNext->SetFocus(); });
    // The neighbours are decoded while this one is looked at; while an index page is built, once it is built.
    if (!g.MovieShown && !shownByFullPath_ && g.IndexLoading == 0 && !m.ImgEgg->Picture().isEmpty())
        wantAround(viewPictures(), g.CurFolder, g.FileList, g.CurIndex, g.CycleOn);
    else
        viewPictures().want({});
}

// The player learnt the length after the display (an MPEG stream, a DVD): the duration text, the tooltip, the
// status bar and the properties follow.
void PictureDisplay::MediaPlayer1_LengthChange()
{
    auto& g = G();
    MediaPlayer& mp = *m.MediaPlayer1;
    if (!g.MovieShown || mp.MovieFile().isEmpty() || !mp.LengthKnown())
        return;
    const QString text = MainWindow::DurationText(mp.MovieLength());
    // A repeated notice with the same duration changes nothing.
    if (text == DimText)
        return;
    DimText = text;
    mp.setToolTipText(tipText(g.CurFile, DimText, g.CurSizeText));
    // While the status bar is hidden (a display under way) the display writes it.
    if (m.LabPix->isHidden())
        return;
    // The right end of the row is noted before the new caption can alter the width of LabPix, then
    // the labels are aligned again.
    LabZoomRight = m.LabZoom->Left() + m.LabZoom->Width();
    m.LabPix->setCaption(QStringLiteral(" ") + DimText + QStringLiteral(" "));
    RightAlignLabels();
}

// A movie that tells its size only once it plays (a DVD) is placed again at "Full size".
void PictureDisplay::MediaPlayer1_NaturalSizeChange()
{
    MediaPlayer& mp = *m.MediaPlayer1;
    // Applies only while the player is at its natural size and fits itself to the movie; under
    // another scaling the late size must not move it.
    if (G().MovieShown && m.Option1[1]->Value() && mp.FitToMovie() && mp.ViewSize() == MediaPlayer::NaturalSize)
        Centra_Image(m.MediaPlayer1);
}

// Empties the three view controls but leaves the current file, the type and the other globals as
// they are. Unlike in Mostra_Image, a player error here reaches the caller.
void PictureDisplay::ClearView()
{
    m.ImgEgg->hide();
    m.ImgEgg->setPicture(vb::Picture());
    m.WebBrowser1->hide();
    m.MediaPlayer1->setMovieFile(QString());
    m.MediaPlayer1->setPlayerFlag23(false);
    m.MediaPlayer1->hide();
}

QString PictureDisplay::MovieFileOfPlayer() const { return m.MediaPlayer1->MovieFile(); }

} // namespace vedral

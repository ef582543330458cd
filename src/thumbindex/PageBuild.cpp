// The page build: clears the 24 cells, fills one per file of the page (a shrunk picture, a presentation icon
// or a movie player), then opens the page's movies for their durations. It yields often, so other handlers
// (paging, folder change, closing) run in the middle of it; IndexAbort and IndexLoading keep that consistent,
// and a generation count keeps an interrupted build out of the cells of a newer one.
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "imaging/PictureDecoders.h"
#include "imaging/TypeKeyRule.h"
#include "platform/MessageBoxes.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"
#include "thumbindex/ThumbLoader.h"
#include "thumbindex/frmIndex.h"
#include "view/PictureCache.h"
#include "view/frmMessage.h"

#include <QFileInfo>
#include <cmath>
#include <malloc.h>
#include <optional>

namespace vedral {

using vb::ignoringErrors;

namespace {

// The number of files in the list: entry 0 is "" only when the list is empty.
qsizetype fileCount()
{
    const QStringList& l = G().FileList;
    return (l.isEmpty() || l.at(0).isEmpty()) ? 0 : l.size();
}

// What the type label says about the type-filter entry (fixed English).
QString typeLabel(const QString& text)
{
    static const std::pair<const char*, const char*> table[] = {
        {"MPEG", "MPEG Movies"},
        {"AVI", "AVI Movies"},
        {"IVF", "Indeo Movies"},
        {"ASF", "ASF Streaming Media"},
        {"ASX", "ASF Stream Locators"},
        {"RA", "Real Media"},
        {"QT", "QuickTime Movies"},
        {"PP", "PowerPoint Files"},
        {"BMP", "Bitmap Files"},
        {"ICO", "Icons"},
        {"IFO", "DVD IFO"},
    };
    for (const auto& [prefix, label] : table)
        if (text.startsWith(QLatin1String(prefix)))
            return QString::fromLatin1(label);
    return text + QStringLiteral(" Files");
}

QString tipText(const QString& name, const QString& info, const QString& sizeText)
{
    return QStringLiteral(" ") + name + QStringLiteral("  (") + info + QStringLiteral(")  ") + sizeText +
           QStringLiteral(" ");
}

} // namespace

bool FrmIndex::yieldFor(quint64 gen)
{
    vb::DoEvents();
    return gen == buildGen_;
}

vb::Picture FrmIndex::CellFullPicture(int cell) const
{
    if (cell < 0 || cell >= Cells)
        return {};
    return full_[static_cast<size_t>(cell)];
}

void FrmIndex::thumbError(const QString& path, int i, int number, const QString& description)
{
    auto& g = G();
    MsgBox(QStringLiteral("file ") + path + QStringLiteral("\r\n") + QStringLiteral("Error : ") +
               QString::number(number) + QLatin1Char(' ') + description,
           0);
    if (i >= 0 && i < static_cast<int>(g.ThumbFailed.size()))
        g.ThumbFailed[static_cast<size_t>(i)] = true;
}

void FrmIndex::placeThumbnail(int j, float w, float h)
{
    vb::ImageBox* img = Image1[j];
    // Shrink (never enlarge) into 1300 x 975, the aspect kept.
    if (w > 1300 || h > 975) {
        const float s1 = 1300 / w, s2 = 975 / h;
        const float f = (s2 > 0 && s2 < s1) ? s2 : s1;
        w *= f;
        h *= f;
        img->Move(img->Left(), img->Top(), w, h);
        img->setStretch(true);
    } else {
        img->Move(img->Left(), img->Top(), w, h);
    }
    // Centred in the cell, above the name.
    img->Move((Frame2[j]->Width() - w) / 2, (Frame2[j]->Height() - h - 165) / 2 + 40);
}

void FrmIndex::fillEmptyThumbnail(int Index, const vb::Picture& picture)
{
    if (picture.isEmpty() || Index < 0 || Index >= Cells)
        return;
    vb::ImageBox* img = Image1[Index];
    img->setStretch(false);
    img->setPicture(picture);
    placeThumbnail(Index, img->Width(), img->Height());
    full_[static_cast<size_t>(Index)] = picture;
}

void FrmIndex::queuePage(ThumbLoader& loader, qsizetype page, const QString& shownName)
{
    auto& g = G();
    const int s = (g.FileList.isEmpty() || g.FileList.at(0).isEmpty()) ? 1 : 0;
    const qsizetype first = qsizetype(g.IndexPageSize) * page + s;
    for (qsizetype i = first; i < g.FileList.size() && i < first + g.IndexPageSize; ++i) {
        const QString& name = g.FileList.at(i);
        // The main window's picture is taken as it is; movies and presentations are not decoded.
        if (name.isEmpty() || (name == shownName && !shownName.isEmpty()))
            continue;
        const QString kind = TypeKeyRule(name);
        if (isMovieKey(kind) || kind == QLatin1String("PPT"))
            continue;
        loader.add(vb::joinPath(g.CurFolder, name));
    }
}

QSize FrmIndex::thumbBox() const
{
    const qreal dpr = std::max<qreal>(1, devicePixelRatioF());
    return QSize(int(std::ceil(1300.0 / vb::TwipsPerPixel * dpr)), int(std::ceil(975.0 / vb::TwipsPerPixel * dpr)));
}

void FrmIndex::PrestartPage(int page, const QString& shownName)
{
    if (early_)
        early_->cancel();
    installPictureDecoders();
    earlyBox_ = thumbBox();
    early_ = std::make_unique<ThumbLoader>(earlyBox_, FullPictureBudget);
    ThumbLoader::narrow(true);
    earlyFolder_ = G().CurFolder;
    earlyPage_ = page;
    queuePage(*early_, page, shownName);
}

int FrmIndex::PageDecodesRunning() { return ThumbLoader::pending(); }

void FrmIndex::Carica_Preview()
{
    auto& g = G();
    MainWindow& m = mainWindow();
    const quint64 gen = ++buildGen_;
    // The main window's neighbours wait for the page: its decodes need the memory and the cores.
    std::optional<PictureCache::Hold> holdView(std::in_place, viewPictures());
    if (m.listFolder() == g.CurFolder && !g.CurFile.isEmpty())
        viewPictures().want({}, vb::joinPath(g.CurFolder, g.CurFile));
    else
        viewPictures().want({});
    // The older build's decodes are dropped, and its whole pictures let go before new ones are decoded.
    if (loader_)
        loader_->cancel();
    loader_.reset();
    full_.fill(vb::Picture());

    // The page's pictures are decoded ahead, from now on, while the cells are cleared and filled: those of a
    // page started before the build (beside the main window's picture) are taken over.
    installPictureDecoders();
    ThumbLoader::narrow(false); // the main window's picture is shown by now
    const QSize box = thumbBox();
    if (early_ && earlyFolder_ == g.CurFolder && earlyPage_ == g.IndexPage && earlyBox_ == box) {
        loader_ = std::move(early_);
    } else {
        if (early_)
            early_->cancel();
        early_.reset();
        loader_ = std::make_unique<ThumbLoader>(box, FullPictureBudget);
    }
    queuePage(*loader_, g.IndexPage, g.CurFile);

    // 1.
    g.IndexAbort = false;
    g.IndexLoading = -1;
    if (!yieldFor(gen))
        return;

    // 2-7.
    ignoringErrors([&] {
        setCaption(QStringLiteral(" ") + g.CurFolder);
        FraFondo->hide();
        cmdBack->setEnabled_(g.IndexPage > 0);
        cmdNext->setEnabled_(fileCount() > qsizetype(g.IndexPageSize) * (g.IndexPage + 1));
        LabLoad->hide();
        LabLoad->setCaption(QStringLiteral("0 Files ..."));
        LabType->setCaption(typeLabel(m.CboType->Text()));
        for (vb::CommandButton* b : {cmdPlay, cmdPause, cmdStop, cmdVol})
            b->setEnabled_(false);
    });

    // Clearing.
    for (int k = 0; k < g.IndexPageSize && k < Cells; ++k) {
        if (g.IndexAbort) // 8
            return;
        MediaPlayer* p = MediaPlayer1[k];
        p->hide(); // 9
        if (!yieldFor(gen))
            return;
        ignoringErrors([&] {
            if (p->PlayerState() == MediaPlayer::Playing)
                p->StopPlay();
        });
        ignoringErrors([&] { p->setMovieFile(QString()); });
        p->setPlayerFlag23(false);
        p->setPlayerFlag26(false);
        p->setPlayerFlag1084(false);
        p->setPlayerFlag24(false);
        // 10.
        HScroll1[k]->hide();
        HScroll1[k]->setEnabled_(false);
        ignoringErrors([&] { HScroll1[k]->setValue(0); });
        for (vb::CommandButton* b : {cmdPlaySmall[k], cmdPauseSmall[k], cmdStopSmall[k]}) {
            b->hide();
            b->setEnabled_(false);
        }
        // 11.
        Image1[k]->hide();
        Image1[k]->setPicture(vb::Picture());
        ImgList[k]->hide();
        Frame2[k]->hide();
    }

    // 12-13.
    if (!yieldFor(gen))
        return;
    FraFondo->show();
    const int s = (g.FileList.isEmpty() || g.FileList.at(0).isEmpty()) ? 1 : 0;
    vb::Screen().setMousePointer(vb::vbHourglass);
    bool pageHasMovies = false;

    // File loop; the bound is read once.
    const qsizetype upper = g.FileList.size() - 1;
    for (qsizetype i = s; i <= upper; ++i) {
        // 14-15.
        if (g.IndexAbort || g.IndexLoading == 0)
            return;
        if (!yieldFor(gen))
            return;
        // 16-18.
        const qsizetype pageStart = qsizetype(g.IndexPageSize) * g.IndexPage;
        if (g.IndexPage > 0 && i < pageStart + s)
            continue;
        const int j = static_cast<int>(i - pageStart - s);
        if (j > g.IndexPageSize - 1 || j >= Cells)
            break;
        SelectedInfo.clear();
        const qsizetype n = i - s + 1;
        const qsizetype f = g.IndexPage > 0 ? pageStart + 1 : 1;

        // 19-22: an error here skips the file.
        QString name, path;
        {
            // 20. The list was rebuilt or emptied while events ran.
            if (g.FileList.size() - 1 < i) {
                g.IndexAbort = true;
                g.FileList = QStringList{QString()};
                g.ThumbFailed.assign(1, false);
                g.IndexLoading = 0;
                return;
            }
            if (!yieldFor(gen))
                return;
            if (i >= g.FileList.size())
                continue;
            name = g.FileList.at(i);
            path = vb::joinPath(g.CurFolder, name);
            if (!yieldFor(gen))
                return;
            LabLoad->setCaption(QString::number(f) + QLatin1Char('-') + QString::number(n) + QStringLiteral(" / ") +
                                g.FolderSummary);
            if (LabLoad->isHidden())
                LabLoad->show();
            if (!yieldFor(gen))
                return;
        }

        // 23. From here an error takes the thumbnail error path and the build goes on with the next step.
        auto attempt = [&](auto&& step) {
            try {
                step();
            } catch (const vb::VbError& e) {
                thumbError(path, static_cast<int>(i), e.number(), e.description());
            } catch (const std::bad_alloc&) {
                thumbError(path, static_cast<int>(i), vb::ErrOutOfMemory, vb::errorDescription(vb::ErrOutOfMemory));
            }
            return gen == buildGen_;
        };

        // 24. A file that is gone leaves its cell hidden.
        if (!vb::fileExists(path))
            continue;

        // 25-26.
        LabImage[j]->setCaption(name);
        if (name.size() < 18) {
            LabImage[j]->setAlignment(2);
            LabImage[j]->setToolTipText(QString());
        } else {
            LabImage[j]->setAlignment(0);
            LabImage[j]->setToolTipText(QStringLiteral(" ") + name + QStringLiteral(" "));
        }
        Frame2[j]->show();
        const QString kind = TypeKeyRule(name);
        Image1[j]->setStretch(false);

        if (!isMovieKey(kind)) {
            // 27. Pictures and presentations.
            const bool ppt = kind == QLatin1String("PPT");
            vb::ImageBox* wall = m.ImgWall;
            wall->setPicture(vb::Picture());
            wall->setStretch(false);
            vb::Picture shown, whole;
            float w = 0, h = 0;
            bool sized = false;
            bool current = true;
            const bool ok = attempt([&] {
                if (name == g.CurFile && !g.CurFile.isEmpty() && !ppt) {
                    // The main window's picture: not loaded a second time.
                    wall->setPicture(m.ImgEgg->Picture());
                    shown = whole = wall->Picture();
                } else if (!ppt) {
                    Thumb t;
                    if (!loader_->has(path))
                        loader_->add(path);
                    // Waits for the workers, keeping the windows responsive through a slow decode; a stop
                    // request ends the wait (and the decodes) at once.
                    while (!loader_->take(path, 25, t)) {
                        if (!yieldFor(gen) || g.IndexAbort) {
                            if (gen == buildGen_)
                                loader_->cancel();
                            current = false;
                            return;
                        }
                        if (!loader_->has(path))
                            loader_->add(path);
                        if (!loader_->has(path)) { // cancelled: the window is going
                            current = false;
                            return;
                        }
                    }
                    if (t.uiDecode) {
                        wall->setPicture(vb::LoadPicture(path));
                        shown = whole = wall->Picture();
                    } else if (t.error) {
                        throw vb::VbError(t.error, t.description);
                    } else {
                        shown = t.shown;
                        whole = t.full;
                        w = t.naturalTwips.width();
                        h = t.naturalTwips.height();
                        sized = true;
                    }
                }
            });
            if (!ok || !current)
                return;
            // 27.3-27.4.
            if (!sized) {
                w = wall->Width();
                h = wall->Height();
            }
            SelectedInfo = vb::singleText(w) + QStringLiteral(" x ") + vb::singleText(h);
            Image1[j]->Tag = path + QStringLiteral(" / ") + SelectedInfo;
            if (!attempt([&] {
                    const QString tip = tipText(name, SelectedInfo, FileSizeText(path));
                    Image1[j]->setToolTipText(tip);
                    Frame2[j]->setToolTipText(tip);
                }))
                return;
            // 27.5.
            if (!ppt) {
                Image1[j]->setPicture(vb::Picture());
                if (!yieldFor(gen))
                    return;
                Image1[j]->setPicture(shown);
                if (sized)
                    Image1[j]->Move(Image1[j]->Left(), Image1[j]->Top(), w, h);
                Image1[j]->setBorderStyle(1);
                full_[static_cast<size_t>(j)] = whole;
            } else {
                if (!attempt([&] {
                        const QString own = QFileInfo(name).suffix().toUpper();
                        Image1[j]->setPicture(own != QLatin1String("PPT") ? frmMessage().ImgPPS->Picture()
                                                                          : frmMessage().ImgPPT->Picture());
                    }))
                    return;
                Image1[j]->setBorderStyle(0);
                full_[static_cast<size_t>(j)] = vb::Picture();
            }
            // 27.6-27.9.
            if (!yieldFor(gen))
                return;
            placeThumbnail(j, Image1[j]->Width(), Image1[j]->Height());
            Image1[j]->show();
            if (!yieldFor(gen))
                return;
            if (CellShown)
                CellShown(j);
        } else {
            // 28. Movies: the player is set up now and opened in the duration pass.
            Image1[j]->hide();
            full_[static_cast<size_t>(j)] = vb::Picture();
            if (!vb::fileExists(path)) {
                vb::Screen().setMousePointer(vb::vbDefault);
                g.IndexAbort = true;
                g.IndexLoading = 0;
                return;
            }
            MediaPlayer* p = MediaPlayer1[j];
            ignoringErrors([&] {
                p->setPlayerFlag1020(false);
                p->setStartOnLoad(false);
                p->setPlayerFlag1018(true);
                p->setFitToMovie(false);
                p->setPlayerFlag1056(false);
                p->setViewSize(MediaPlayer::FitToSize);
                p->setPlayerFlag1022(false);
                p->setPlayerFlag1107(false);
                p->setPlayerFlag24(false);
                p->setPlayerFlag23(false);
                p->setPlayerFlag1084(false);
                p->setPlayerFlag1025(false);
                p->setPlayerFlag1021(false);
                p->setPlayerFlag1014(true);
                p->setPlayerFlag1015(true);
                p->setPlayerFlag1013(true);
                p->Tag = path;
                p->show();
                for (QWidget* c :
                     std::initializer_list<QWidget*>{HScroll1[j], cmdPlaySmall[j], cmdPauseSmall[j], cmdStopSmall[j]})
                    c->show();
            });
            pageHasMovies = true;
        }

        // 29-30.
        if (!attempt([&] {
                if (windowSeam().imageListContains(path))
                    ImgList[j]->show();
            }))
            return;
        vb::Screen().setMousePointer(vb::vbHourglass);
    }

    // 31-33. End of the first pass.
    if (!yieldFor(gen))
        return;
    LabLoad->show();
    m.ImgWall->setPicture(vb::Picture());
    if (!g.IndexHiddenByMinimize && g.IndexOpen && !g.FullScreenOn && !isVisible())
        show();
    g.IndexLoading = 0;
    // The workers' scratch memory (file bytes, full-size decodes) goes back to the system.
    ::malloc_trim(0);
    // The page is built: the main window's neighbours are decoded ahead now.
    holdView.reset();
    if (!g.MovieShown && m.listFolder() == g.CurFolder && g.CurIndex >= 0 && g.CurIndex < g.FileList.size() &&
        g.FileList.at(g.CurIndex) == g.CurFile && !m.ImgEgg->Picture().isEmpty())
        wantAround(viewPictures(), g.CurFolder, g.FileList, g.CurIndex, g.CycleOn);
    if (!yieldFor(gen))
        return;

    // 34. The duration pass opens each movie of the page.
    if (pageHasMovies) {
        for (int k = 0; k < g.IndexPageSize && k < Cells; ++k) {
            if (g.IndexAbort)
                return;
            if (!yieldFor(gen))
                return;
            MediaPlayer* p = MediaPlayer1[k];
            if (!p->Visible())
                continue;
            ignoringErrors([&] {
                p->setMovieFile(p->Tag);
                p->setPlayPosition(0);
            });
            if (!yieldFor(gen))
                return;
            SelectedInfo.clear();
            if (p->LengthKnown())
                SelectedInfo = MainWindow::DurationText(p->MovieLength());
            if (!yieldFor(gen))
                return;
            // A length that the player learnt during the yield is taken too (later ones reach the cell by itself).
            if (p->LengthKnown())
                SelectedInfo = MainWindow::DurationText(p->MovieLength());
            for (QWidget* c :
                 std::initializer_list<QWidget*>{cmdPlaySmall[k], cmdPauseSmall[k], cmdStopSmall[k], HScroll1[k]})
                c->setEnabled(true);
            p->Tag = p->Tag + QStringLiteral(" / ") + SelectedInfo;
            ignoringErrors([&] {
                p->setToolTipText(tipText(LabImage[k]->Caption(), SelectedInfo, FileSizeText(p->MovieFile())));
                Frame2[k]->setToolTipText(p->ToolTipText());
            });
        }
        // 35.
        g.IndexAbort = true;
        if (!yieldFor(gen))
            return;
        for (vb::CommandButton* b : {cmdPlay, cmdPause, cmdStop, cmdVol}) {
            b->show();
            b->setEnabled_(true);
        }
        if (!yieldFor(gen))
            return;
    }
    // 36.
    vb::Screen().setMousePointer(vb::vbDefault);
}

} // namespace vedral

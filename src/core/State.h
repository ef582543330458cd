#pragma once
// Program-wide state, under the names the windows use. Flags are bools here; the settings
// store keeps their text forms.
#include <QString>
#include <QStringList>
#include <vector>

namespace vedral {

struct ProgramState {
    // Core services.
    QString AppFolder; // program folder, ending in "/"
    QString LangCode;  // "EN", "IT" or "" while none was chosen
    QString MsgSection = QStringLiteral("msg  ");
    QString MsgFile;
    QString HelpFile;
    QString WebPage;
    QString CommandLine; // the file named on the command line, taken whole
    bool ShowTips = true;
    bool AppClosing = false;
    QString MsgText;
    int MsgStyle = 0;
    int MsgAnswer = 0;
    float WorkLeft = 0, WorkTop = 0, WorkWidth = 0, WorkHeight = 0;

    // Main window and folder browsing.
    QString CurFolder; // no trailing "/" except the root "/"
    QString CurFile;   // name only
    QString PendingFile;
    bool EventsOn = false;
    bool CycleOn = false;
    int SlideSeconds = 0;
    bool KeepMovie = false;
    bool SkipUrlInsert = false;
    bool ListWindowOpen = false;
    bool LinkWindowOpen = false;

    // Folder file list.
    QStringList FileList;
    std::vector<bool> ThumbFailed;
    int CurIndex = -1;
    QString FolderSummary;
    QString TypeKey;
    int TypeIndex = 0;
    QString LastTypeText;
    QString AllSupFilter, AllImgFilter, AllMovFilter, OpenFilter;

    // View.
    QString ShownType;
    bool MovieShown = false;
    bool AnimOn = false;
    bool AutoPlay = false;
    bool FullScreenOn = false;
    double MoviePosition = 0;
    QString CurSizeText;
    bool CropMode = false;
    float CropStartX = 0, CropStartY = 0, CropEndX = 0, CropEndY = 0;

    // Index.
    int IndexPage = 0;
    int IndexPageSize = 24;
    int IndexLoading = 0;
    bool IndexAbort = false;
    bool IndexOpen = false;
    bool IndexHiddenByMinimize = false;
    QString IndexSelPath;
    bool IndexSelIsMovie = false;

    // Operations.
    QString SaveFolder;
    QString GrabFolder;
    QString RenameText;

    // Associations (section Linked).
    bool LinkedJPG = false, LinkedBMP = false, LinkedGIF = false, LinkedWMF = false, LinkedEMF = false,
         LinkedCUR = false, LinkedRLE = false, LinkedMPEG = false, LinkedAVI = false, LinkedIVF = false,
         LinkedQT = false, LinkedASF = false, LinkedRAM = false;
};

ProgramState& G();
// Tests: back to the state at program start.
void resetProgramState();

} // namespace vedral

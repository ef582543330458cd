#pragma once
// The main window's folder browsing: the drive list, the folder list, the parent button and the folder popup.
// Every way of opening a folder ends in Dir1_Change.
#include <QString>

namespace vedral {

class FrmMain;

class FolderBrowsing {
public:
    explicit FolderBrowsing(FrmMain& m) : m(m) {}

    bool Testa_CDPronto(const QString& DriveText);
    bool Testa_CDRom(const QString& path);
    // The drive list's drive as the handlers name it: its mount point (an optical drive without a disc: its
    // device).
    QString DriveOfList() const;
    // Testa_CDPronto for the drive list's entry, looked up again among the drives as they are now (the list
    // keeps the entry it was read with: an ejected disc or an unmounted volume is not ready).
    bool DriveListReady();
    // The drive prompt the folder handlers share: "Drive <drive> Not Ready ..." for error 68, else
    // "Error reading Drive <drive>", with Retry and Cancel. True on Retry.
    bool DrivePrompt(int error, const QString& drive);
    // After Cancel in the drive prompt: the drive list goes to the drive when its volume has a label, else
    // to AppDrive with control events off. Control events are on at the end.
    void RestoreDriveList(const QString& drive);
    void Drive1_Change();
    void Drive1_Scroll();
    void Dir1_Change();
    void cmdUp_Click();
    void Dir1_MouseDown(int Button, int Shift, float X, float Y);
    void mnuDirOpen_Click();
    void mnuDirExpl_Click();

    // Set by the refresh: the next folder change clears it and leaves the player alone.
    void setKeepPlayer(bool keep) { keepPlayer_ = keep; }
    bool keepsPlayer() const { return keepPlayer_; }
    // What the shell answered when a folder was last explored, from here or from the index window.
    void noteExplored(int shellResult);
    int exploreShellResult() const { return exploreShellResult_; }
    // How often a folder change did its work.
    int dirChangeCount() const { return dirChangeCount_; }

private:
    FrmMain& m;
    bool keepPlayer_ = false;
    int exploreShellResult_ = 0;
    int dirChangeCount_ = 0;
};

} // namespace vedral

#pragma once
// Brings the desktop's volume control (mixer) to the front, starting it when it does not run.
#include <QString>
#include <QStringList>
#include <memory>

namespace vedral {

class IVolumeLauncher {
public:
    virtual ~IVolumeLauncher() = default;
    // Never reports an error.
    virtual void open() = 0;
};

IVolumeLauncher& volumeLauncher();
void setVolumeLauncher(std::unique_ptr<IVolumeLauncher> impl);
std::unique_ptr<IVolumeLauncher> makeRealVolumeLauncher();

// The real launcher: the command in $VEDRAL_MIXER (words split as a shell would, but run without one),
// else pavucontrol. It keeps the process id of the mixer it started: while that one runs, a press raises
// its window (xdotool by process id, else wmctrl by the title "Volume Control"); otherwise it starts
// the mixer again, detached, so that it outlives this program.
class RealVolumeLauncher : public IVolumeLauncher {
public:
    void open() override;
    // The mixer started last; 0 when none.
    qint64 pid() const { return pid_; }
    bool running() const;

private:
    void raise();
    qint64 pid_ = 0;
    QString program_;
};

} // namespace vedral

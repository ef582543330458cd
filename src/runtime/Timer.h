#pragma once
// A timer: OnTimer runs every Interval milliseconds while Enabled. Interval 0 stops it whatever Enabled
// says; assigning Interval while it runs starts the count again. A tick that falls due while the last
// tick's handler is still running (it yields) is dropped.
#include <QObject>
#include <QTimer>
#include <functional>

namespace vb {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    // True while the timer is counting (Enabled with an Interval above 0).
    bool isRunning() const { return timer_.isActive(); }

    std::function<void()> OnTimer;

private:
    void apply();
    void tick();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
    bool inTick_ = false;
};

} // namespace vb

/*
 * Swaps in a Qt message handler on construction and puts the previous one back on destruction. Qt
 * takes a plain function, so the static handler finds the living object through a shared pointer;
 * this allows one log at a time.
 */
#pragma once
// Collects the program's qWarning/qCritical lines while it lives, so a test can check what was reported.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vedral::test {

class WarningLog {
public:
    WarningLog() : previous_(qInstallMessageHandler(&WarningLog::collect)) { current() = this; }
    ~WarningLog()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList lines;
    bool contains(const QString& part) const
    {
        for (const QString& l : lines)
            if (l.contains(part))
                return true;
        return false;
    }

private:
    static WarningLog*& current()
    {
        static WarningLog* log = nullptr;
        return log;
    }
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& msg)
    {
        // Other message types are dropped, and nothing is passed on to the previous handler.
        if (current() && (type == QtWarningMsg || type == QtCriticalMsg))
            current()->lines << msg;
    }
    QtMessageHandler previous_;
};

} // namespace vedral::test

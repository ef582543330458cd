#pragma once
// The help window: one top-level window with a browser showing an HTML help file, one anchor per topic.
#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace vedral {

class HelpWindow : public QWidget {
public:
    // The one window, made on first use.
    static HelpWindow& instance();
    // The window if it was made, else null.
    static HelpWindow* existing();

    // Shows `file` at `anchor` ("" or a missing anchor: the top) and brings the window to the front.
    // A missing or unreadable file shows our own message in the window.
    void showTopic(const QString& file, const QString& anchor);

    QTextBrowser* browser() const { return browser_; }
    // The file shown, "" while the missing-file message is shown.
    QString shownFile() const { return shownFile_; }

private:
    HelpWindow();
    void load(const QString& file);
    void updateTitle();

    QTextBrowser* browser_;
    QToolButton *back_, *forward_, *home_;
    QString shownFile_;
    qint64 shownStamp_ = 0;
};

} // namespace vedral

#include "platform/HelpViewer.h"

#include "platform/HelpWindow.h"
#include "platform/ServiceSlot.h"

#include <QApplication>

namespace vedral {

namespace {

// Our help window: command 3 opens the contents page (the anchor "contents", else the top), command 1 the
// topic's anchor ("101", ...); any other command shows the file at its top.
class RealHelpViewer : public IHelpViewer {
public:
    void showHelp(const QString& file, int command, int data) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        QString anchor;
        if (command == HELP_CONTENTS)
            anchor = QStringLiteral("contents");
        else if (command == HELP_CONTEXT)
            anchor = QString::number(data);
        HelpWindow::instance().showTopic(file, anchor);
    }
};

ServiceSlot<IHelpViewer>& slot()
{
    static ServiceSlot<IHelpViewer> s(makeRealHelpViewer);
    return s;
}

} // namespace

IHelpViewer& helpViewer() { return slot().get(); }
void setHelpViewer(std::unique_ptr<IHelpViewer> impl) { slot().set(std::move(impl)); }
std::unique_ptr<IHelpViewer> makeRealHelpViewer() { return std::make_unique<RealHelpViewer>(); }

} // namespace vedral

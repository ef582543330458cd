#pragma once
// Opens a help file (HTML with one anchor per topic) at its contents page or at a topic.
#include <QString>
#include <memory>

namespace vedral {

constexpr int HELP_CONTEXT = 1, HELP_CONTENTS = 3;

class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    // command 3: contents page; command 1: topic `data`.
    virtual void showHelp(const QString& file, int command, int data) = 0;
};

IHelpViewer& helpViewer();
void setHelpViewer(std::unique_ptr<IHelpViewer> impl);
std::unique_ptr<IHelpViewer> makeRealHelpViewer();

} // namespace vedral

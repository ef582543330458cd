#pragma once
// Opens a help file (HTML with one anchor per topic) at its contents page or at a topic.
#include <QString>
#include <memory>
#include <vector>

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

class FakeHelpViewer : public IHelpViewer {
public:
    struct Call {
        QString file;
        int command;
        int data;
    };
    std::vector<Call> calls;
    void showHelp(const QString& file, int command, int data) override { calls.push_back({file, command, data}); }
};

} // namespace vedral

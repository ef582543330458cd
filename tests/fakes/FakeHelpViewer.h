/*
 * Keeps the arguments of each help request in call order and opens nothing, so tests can check
 * file, command and data.
 */
#pragma once
#include "platform/HelpViewer.h"

#include <QString>
#include <vector>

namespace vedral {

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

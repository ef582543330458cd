// The termination signals reach the program on its user-interface thread, each once, in order.
#include "platform/TermSignals.h"

#include <QCoreApplication>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

using namespace vedral;

TEST(TermSignalsTest, EachSignalRunsTheCallbackFromTheEventLoop)
{
    std::vector<int> seen;
    bool inHandlerContext = false;
    onTerminationSignals([&](int sig) {
        seen.push_back(sig);
        inHandlerContext = QCoreApplication::instance() != nullptr;
    });
    ::raise(SIGTERM);
    // Nothing runs inside the signal handler itself: only when events are processed.
    EXPECT_TRUE(seen.empty());
    ::raise(SIGINT);
    ::raise(SIGHUP);
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), size_t(3), 10000);
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    EXPECT_TRUE(inHandlerContext);

    // A later call replaces the callback.
    int other = 0;
    onTerminationSignals([&](int) { ++other; });
    ::raise(SIGTERM);
    QTRY_COMPARE_WITH_TIMEOUT(other, 1, 10000);
    EXPECT_EQ(seen.size(), 3u);

    onTerminationSignals({});
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::signal(sig, SIG_DFL);
}

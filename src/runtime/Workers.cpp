#include "runtime/Workers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <algorithm>
#include <mutex>
#include <vector>

namespace vb {

namespace {

struct Ending {
    QThreadPool* pool;
    bool keepQueued;
};

std::mutex& endingMutex()
{
    static std::mutex m;
    return m;
}

std::vector<Ending>& endings()
{
    static std::vector<Ending> e;
    return e;
}

// Long enough for any decode that is not stuck; the program's end waits no longer than this for all pools.
constexpr int kEndWaitMs = 2000;

void endPools()
{
    std::vector<Ending> all;
    {
        std::lock_guard<std::mutex> lock(endingMutex());
        all.swap(endings());
    }
    for (const Ending& e : all)
        if (!e.keepQueued)
            e.pool->clear();
    QElapsedTimer waited;
    waited.start();
    for (const Ending& e : all)
        e.pool->waitForDone(static_cast<int>(std::max<qint64>(0, kEndWaitMs - waited.elapsed())));
}

} // namespace

void endWithApplication(QThreadPool& pool, bool keepQueued)
{
    if (!QCoreApplication::instance())
        return;
    std::lock_guard<std::mutex> lock(endingMutex());
    if (endings().empty())
        qAddPostRoutine(endPools);
    endings().push_back({&pool, keepQueued});
}

} // namespace vb

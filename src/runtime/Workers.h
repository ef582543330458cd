#pragma once
// Worker pools that end with the application: what they still run may use statics that go after it.
class QThreadPool;

namespace vb {

// At the application's end the pool drops its queued work (unless keepQueued) and its running work gets a
// bounded time to end, shared by all such pools: work blocked on a pipe or a dead mount must not keep the program from
// ending. Call once per pool, while the application object exists (without one it does nothing).
void endWithApplication(QThreadPool& pool, bool keepQueued = false);

} // namespace vb

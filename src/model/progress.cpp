/*
 * Keeps one progress receiver per thread: a helper thread starts with none, so its reports are
 * dropped until it sets one.
 */
#include "model/progress.h"

#include <utility>

namespace {
thread_local IProgress *threadProgress = nullptr;
} // namespace

IProgress *SetThreadProgress(IProgress *receiver)
{
    return std::exchange(threadProgress, receiver);
}

IProgress *ThreadProgress()
{
    return threadProgress;
}

void ReportProgress(int64_t done, int64_t total)
{
    if (threadProgress)
        threadProgress->Step(done, total);
}

// How far a long job (loading, saving, importing) has come, for the windows' progress bar. The
// job's thread names a receiver; the model and the readers report to it as they go, and report
// nothing when there is none (the command-line tool and the tests).
#pragma once

#include <cstdint>

class IProgress
{
public:
    virtual ~IProgress() = default;
    // Done of Total units so far; Total <= 0 says nothing. May be called from helper threads of the
    // job at the same time, so receivers must be thread-safe.
    virtual void Step(int64_t done, int64_t total) = 0;
};

// The receiver of the calling thread (null: none); returns the previous one.
IProgress *SetThreadProgress(IProgress *receiver);
IProgress *ThreadProgress();
// Hands Done of Total to the calling thread's receiver, if any.
void ReportProgress(int64_t done, int64_t total);

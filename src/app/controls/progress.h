// Long jobs of the windows (loading, saving, importing and exporting a large sheet) run on a worker
// thread while the user-interface thread only keeps the windows painted and, after half a second,
// shows a progress bar in a status bar. The user cannot change anything meanwhile: every mouse and
// key input of the program is held back, except for the job's Cancel button and the message boxes
// the job itself opens. Questions and messages of the worker (Messages()) are shown by the
// user-interface thread while the worker waits for the answer.
#pragma once

#include <QString>

#include <functional>

class QStatusBar;

class TProgressJob
{
public:
    // Runs AWork on a worker thread and returns when it has finished (true) or, with ACancellable,
    // when the user pressed Cancel (false). A cancelled job goes on in the background until its
    // work ends, so AWork must own (or share) everything it touches and change nothing the caller
    // keeps; once cancelled, its messages are dropped and its questions answered Yes ("Cancel
    // import?"), which lets an import stop at the next question. An exception of AWork is thrown
    // again here. ABar may be null: then nothing is shown, but input is held back all the same.
    static bool Run(QStatusBar *ABar, const QString &ACaption, bool ACancellable,
                    const std::function<void()> &AWork);

    // How long a job runs before its bar shows, milliseconds (tests shorten it).
    static int ShowDelay();
    static void SetShowDelay(int AMilliseconds);
    // Waits for the jobs that were cancelled but are still working (at the program's end).
    static void WaitForCancelled();
};

#include "app/controls/progress.h"

#include "model/messages.h"
#include "model/progress.h"
#include "model/translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int showDelay = 500;

struct TJobState;

// The worker's messages, shown by the user-interface thread while the worker waits.
class TRelayMessages final : public IMessages
{
public:
    explicit TRelayMessages(TJobState &AState) : FState(AState) {}
    void Error(const QString &text) override;
    void Information(const QString &text) override;
    bool Confirm(const QString &text) override;

private:
    TJobState &FState;
};

// How far the worker is, in thousandths; -1 while it has not said. Only ever grows, so helper
// threads reporting out of order never move the bar back.
class TJobProgress final : public IProgress
{
public:
    void Step(int64_t done, int64_t total) override
    {
        if (total <= 0)
            return;
        const int permille = int(std::clamp<int64_t>(done, 0, total) * 1000 / total);
        int seen = FPermille.load();
        while (permille > seen && !FPermille.compare_exchange_weak(seen, permille)) {
        }
    }
    int Permille() const { return FPermille.load(); }

private:
    std::atomic<int> FPermille{-1};
};

struct TJobState
{
    TJobState() : Relay(*this) {}
    TJobProgress Progress;
    std::atomic<bool> Done{false};
    std::atomic<bool> Cancelled{false};
    std::exception_ptr Failure;
    TRelayMessages Relay;
};

// On the user-interface thread, waiting for it; nothing once the job was cancelled.
template<class F>
void OnGuiThread(const TJobState &AState, F &&AFn)
{
    if (AState.Cancelled)
        return;
    QMetaObject::invokeMethod(qApp, std::forward<F>(AFn), Qt::BlockingQueuedConnection);
}

void TRelayMessages::Error(const QString &text)
{
    OnGuiThread(FState, [&] { Messages().Error(text); });
}

void TRelayMessages::Information(const QString &text)
{
    OnGuiThread(FState, [&] { Messages().Information(text); });
}

bool TRelayMessages::Confirm(const QString &text)
{
    // After Cancel the only question left to answer is whether to stop.
    bool answer = true;
    OnGuiThread(FState, [&] { answer = Messages().Confirm(text); });
    return answer;
}

// Cancelled jobs still at work, with their threads.
struct TLeftJob
{
    std::shared_ptr<TJobState> State;
    std::thread Thread;
};
std::mutex leftMutex;
std::vector<TLeftJob> leftJobs;

void JoinFinishedLeftJobs(bool AAll)
{
    std::vector<TLeftJob> finished;
    {
        std::lock_guard lock(leftMutex);
        for (auto it = leftJobs.begin(); it != leftJobs.end();) {
            if (AAll || it->State->Done) {
                finished.push_back(std::move(*it));
                it = leftJobs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (TLeftJob &j : finished)
        j.Thread.join();
}

// Holds back what the user could do to the windows while the job runs: clicks, keys, the wheel,
// shortcuts, drops and closing a window. Paint, resize and timer events pass, so the windows stay
// alive. The Cancel button and modal windows opened during the job (the job's own messages) work.
class TInputGuard final : public QObject
{
public:
    TInputGuard() : FModalAtStart(QApplication::activeModalWidget()) { qApp->installEventFilter(this); }
    ~TInputGuard() override { qApp->removeEventFilter(this); }
    QPointer<QWidget> Allowed;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        switch (AEvent->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            if (Passes(AWatched))
                return false;
            AEvent->ignore();
            return true;
        case QEvent::Close:
            if (Passes(AWatched))
                return false;
            AEvent->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    bool Passes(QObject *AWatched) const
    {
        auto *w = qobject_cast<QWidget *>(AWatched);
        if (!w) {
            // What comes to a window is handed on to its widgets and judged there; actions and
            // shortcuts are held back.
            return AWatched->isWindowType();
        }
        if (Allowed && (w == Allowed || Allowed->isAncestorOf(w)))
            return true;
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != FModalAtStart && (w->window() == modal || modal->isAncestorOf(w));
    }

    QPointer<QWidget> FModalAtStart;
};

} // namespace

int TProgressJob::ShowDelay()
{
    return showDelay;
}

void TProgressJob::SetShowDelay(int AMilliseconds)
{
    showDelay = std::max(0, AMilliseconds);
}

void TProgressJob::WaitForCancelled()
{
    JoinFinishedLeftJobs(true);
}

bool TProgressJob::Run(QStatusBar *ABar, const QString &ACaption, bool ACancellable,
                       const std::function<void()> &AWork)
{
    JoinFinishedLeftJobs(false);
    auto state = std::make_shared<TJobState>();
    std::thread worker([state, work = AWork] {
        SetThreadMessages(&state->Relay);
        SetThreadProgress(&state->Progress);
        try {
            work();
        } catch (...) {
            state->Failure = std::current_exception();
        }
        SetThreadProgress(nullptr);
        SetThreadMessages(nullptr);
        state->Done = true;
    });

    QEventLoop loop;
    TInputGuard guard;
    QPointer<QStatusBar> bar = ABar;
    QPointer<QWidget> panel;
    QPointer<QProgressBar> progress;
    bool barWasHidden = false, cursorSet = false;

    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (state->Done)
            loop.quit();
        // A job that tells how far it is gets a percentage; the others keep a running bar.
        const int permille = state->Progress.Permille();
        if (progress && permille >= 0) {
            if (progress->maximum() != 1000)
                progress->setRange(0, 1000);
            progress->setValue(permille);
        }
    });
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &loop, [&] {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        cursorSet = true;
        if (!bar)
            return;
        panel = new QWidget(bar);
        panel->setObjectName(QStringLiteral("JobProgress"));
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(ACaption, panel);
        progress = new QProgressBar(panel);
        progress->setObjectName(QStringLiteral("pbJob"));
        // Running until the job first says how far it is.
        progress->setRange(0, 0);
        progress->setMaximumWidth(160);
        row->addWidget(label);
        row->addWidget(progress);
        if (ACancellable) {
            auto *cancel = new QPushButton(_("Cancel"), panel);
            cancel->setObjectName(QStringLiteral("btCancelJob"));
            // Clicks on the button pass the guard; the busy cursor is not shown over it.
            cancel->setCursor(Qt::ArrowCursor);
            QObject::connect(cancel, &QPushButton::clicked, &loop, [&] {
                state->Cancelled = true;
                loop.quit();
            });
            guard.Allowed = cancel;
            row->addWidget(cancel);
        }
        barWasHidden = bar->isHidden();
        bar->addPermanentWidget(panel);
        panel->show();
        bar->show();
    });

    if (!state->Done) {
        poll.start();
        show.start(showDelay);
        loop.exec();
    }
    poll.stop();
    show.stop();
    if (cursorSet)
        QApplication::restoreOverrideCursor();
    delete panel.data();
    if (bar && barWasHidden)
        bar->hide();

    if (!state->Done && state->Cancelled) {
        std::lock_guard lock(leftMutex);
        leftJobs.push_back({state, std::move(worker)});
        return false;
    }
    worker.join();
    if (state->Failure)
        std::rethrow_exception(state->Failure);
    return true;
}

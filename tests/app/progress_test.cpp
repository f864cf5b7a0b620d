// Long jobs on a worker thread: the windows keep running, the bar shows, the user can change nothing
// but can cancel where that is offered, and the worker's messages reach the user-interface thread.
#include "app/controls/progress.h"
#include "model/messages.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// A click as the window system delivers it.
void Click(QWidget *AWidget)
{
    const QPointF pos(AWidget->width() / 2.0, AWidget->height() / 2.0);
    const QPointF global = AWidget->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(AWidget, &press);
    QApplication::sendEvent(AWidget, &release);
}

class ProgressJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FDelay = TProgressJob::ShowDelay();
        TProgressJob::SetShowDelay(0);
        auto *layout = new QVBoxLayout(&Window);
        Other = new QPushButton(QStringLiteral("Other"), &Window);
        layout->addWidget(Other);
        Bar = new QStatusBar(&Window);
        layout->addWidget(Bar);
        Bar->hide();
        Window.show();
    }
    void TearDown() override
    {
        TProgressJob::SetShowDelay(FDelay);
        TProgressJob::WaitForCancelled();
    }

    // Runs AWhile on this thread, from the job's event loop, as soon as the bar is up.
    template<class F>
    void WhenShown(F AWhile)
    {
        auto *timer = new QTimer(&Window);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, AWhile] {
            if (!Bar->findChild<QProgressBar *>())
                return;
            timer->stop();
            timer->deleteLater();
            AWhile();
        });
        timer->start(5);
    }

    QWidget Window;
    QPushButton *Other = nullptr;
    QStatusBar *Bar = nullptr;
    int FDelay = 500;
};

} // namespace

TEST_F(ProgressJob, RunsOnAWorkerWhileTheWindowsKeepRunning)
{
    std::atomic<bool> release{false};
    std::thread::id workerId;
    bool sawBar = false, barVisible = false, otherClicked = false;
    QObject::connect(Other, &QPushButton::clicked, [&] { otherClicked = true; });
    WhenShown([&] {
        sawBar = true;
        barVisible = Bar->isVisible();
        // Input to the windows is held back while the job runs.
        Click(Other);
        EXPECT_EQ(Bar->findChild<QPushButton *>(QStringLiteral("btCancelJob")), nullptr);
        release = true;
    });
    const bool done = TProgressJob::Run(Bar, QStringLiteral("Saving"), false, [&] {
        workerId = std::this_thread::get_id();
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_TRUE(done);
    EXPECT_TRUE(sawBar);
    EXPECT_TRUE(barVisible);
    EXPECT_NE(workerId, std::this_thread::get_id());
    EXPECT_FALSE(otherClicked);
    // The bar goes with the job, and the status bar is hidden again as it was.
    EXPECT_EQ(Bar->findChild<QProgressBar *>(), nullptr);
    EXPECT_TRUE(Bar->isHidden());
    Click(Other);
    EXPECT_TRUE(otherClicked);
}

TEST_F(ProgressJob, MessagesOfTheWorkerAreAnsweredOnThisThread)
{
    TMessageRecorder rec;
    rec.Answer = true;
    TScopedMessages scope(&rec);
    bool answer = false;
    TProgressJob::Run(Bar, QStringLiteral("Loading"), false, [&] {
        Messages().Error(QStringLiteral("broken"));
        answer = Messages().Confirm(QStringLiteral("go on?"));
    });
    EXPECT_EQ(rec.Errors, QStringList{QStringLiteral("broken")});
    EXPECT_EQ(rec.Questions, QStringList{QStringLiteral("go on?")});
    EXPECT_TRUE(answer);
}

TEST_F(ProgressJob, CancelReturnsAtOnceAndTheWorkGoesOnAlone)
{
    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<std::atomic<int>>(0);
    auto answer = std::make_shared<std::atomic<bool>>(false);
    WhenShown([&] {
        QPushButton *cancel = Bar->findChild<QPushButton *>(QStringLiteral("btCancelJob"));
        ASSERT_NE(cancel, nullptr);
        Click(cancel);
    });
    const bool done = TProgressJob::Run(Bar, QStringLiteral("Importing"), true, [release, result, answer] {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // After Cancel nothing reaches the user, and the question whether to stop is answered Yes.
        Messages().Error(QStringLiteral("late"));
        *answer = Messages().Confirm(QStringLiteral("Cancel import?"));
        *result = 1;
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(*result, 0);
    *release = true;
    TProgressJob::WaitForCancelled();
    EXPECT_EQ(*result, 1);
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(rec.Errors.isEmpty());
    EXPECT_TRUE(rec.Questions.isEmpty());
}

TEST_F(ProgressJob, AShortJobShowsNoBarAndAFailureComesBackHere)
{
    TProgressJob::SetShowDelay(10000);
    EXPECT_TRUE(TProgressJob::Run(Bar, QStringLiteral("Quick"), false, [] {}));
    EXPECT_EQ(Bar->findChild<QProgressBar *>(), nullptr);
    EXPECT_THROW(
        TProgressJob::Run(Bar, QStringLiteral("Failing"), false, [] { throw std::runtime_error("disk"); }),
        std::runtime_error);
}

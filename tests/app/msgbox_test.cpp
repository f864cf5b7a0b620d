// Message boxes (placement, width, answers) and the view window's cursors.
#include "app/cursors.h"
#include "app/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include "shelltest.h"

// Each case is moved by the least amount that keeps the whole 300 × 120 box inside the work area:
// x 900 becomes 1000 - 300 = 700, y 700 becomes 760 - 120 = 640, and a single negative coordinate
// becomes 0. Only a point with both coordinates negative means "no point given". It is centred on
// the full screen, not the work area, so y is (800 - 120) / 2 = 340.
TEST(MessageBoxPlacement, TopLeftAtThePointInsideTheWorkArea)
{
    const QRect screen(0, 0, 1000, 800);
    const QRect work(0, 0, 1000, 760); // a panel takes the bottom 40 pixels
    const QSize box(300, 120);
    struct Case
    {
        const char *name;
        QPoint at, expected;
    } cases[] = {
        {"inside", {100, 200}, {100, 200}},
        {"right edge", {900, 200}, {700, 200}},
        {"bottom edge over the panel", {100, 700}, {100, 640}},
        {"one coordinate negative", {-50, 300}, {0, 300}},
        {"both negative: centred on the screen", {-1, -1}, {350, 340}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MessageBoxPosition(box, c.at, work, screen), c.expected) << c.name;
    // Larger than the work area: its top-left corner stays visible.
    EXPECT_EQ(MessageBoxPosition({1200, 900}, {10, 10}, work, screen), QPoint(0, 0));
}

// Centring comes first and the clamp to the work area second. The owner at x 800, width 400, gives
// 800 + 50 = 850, which is then pulled back to 1000 - 300 = 700. When the owner is smaller than
// the box the offset turns negative, so the box sticks out evenly: 500 - 100 = 400 and 300 - 35 =
// 265.
TEST(MessageBoxPlacement, CentredOverTheWindowItBelongsTo)
{
    const QRect work(0, 0, 1000, 760);
    const QSize box(300, 120);
    struct Case
    {
        const char *name;
        QRect owner;
        QPoint expected;
    } cases[] = {
        {"in the middle of its window", {100, 100, 500, 400}, {200, 240}},
        {"a window at the bottom right: kept inside", {800, 600, 400, 300}, {700, 640}},
        {"a window partly off the left edge", {-400, 50, 500, 200}, {0, 90}},
        {"a window smaller than the box", {500, 300, 100, 50}, {400, 265}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CentredOverOwner(box, c.owner, work), c.expected) << c.name;
}

// The installed handler stands in for the real box, so nothing waits for a click here. It reads
// next by reference, which lets the test change the coming answer between calls.
TEST(MessageBoxes, AnswersComeFromAnInstalledHandler)
{
    QList<TMsgKind> kinds;
    QStringList captions;
    TMsgAnswer next = maYes;
    TMsgBoxHandler previous =
        SetMessageBoxHandler([&](TMsgKind k, const QString &caption, const QString &, QPoint) {
            kinds << k;
            captions << caption;
            return next;
        });
    ErrorBox(QStringLiteral("e"));
    InfoBox(QStringLiteral("i"));
    EXPECT_TRUE(ConfirmBox(QStringLiteral("c")));
    next = maNo;
    EXPECT_FALSE(ConfirmBox(QStringLiteral("c")));
    EXPECT_EQ(ConfirmCancelBox(QStringLiteral("c")), maNo);
    next = maCancel;
    EXPECT_EQ(ConfirmCancelBox(QStringLiteral("c")), maCancel);

    // TBoxMessages must reach the same handler as the free functions; its two calls are the last
    // two entries of kinds.
    TBoxMessages messages;
    next = maYes;
    EXPECT_TRUE(messages.Confirm(QStringLiteral("model question")));
    messages.Error(QStringLiteral("model error"));
    EXPECT_EQ(kinds, QList<TMsgKind>({mkError, mkInformation, mkConfirm, mkConfirm, mkConfirmCancel,
                                      mkConfirmCancel, mkConfirm, mkError}));
    EXPECT_EQ(captions.mid(0, 3), QStringList({"Error", "Information", "Confirmation"}));
    // The handler holds references to this test's locals, so it has to be taken out before they
    // go.
    SetMessageBoxHandler(previous);
}

// The call blocks in the box's own event loop, so the timer has to be set before it. The callback
// then runs while the box is open, the only time its geometry and title can be read.
TEST(MessageBoxes, RealBoxIsPlacedWidenedAndAnswered)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect work = screen->availableGeometry();
    const QPoint at(work.x() + 40, work.y() + 30);
    QRect geometry;
    int minimum = 0;
    QString title;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        geometry = box->frameGeometry();
        title = box->windowTitle();
        // The box has to be at least as wide as its title text plus 50 pixels, measured in the
        // font of the box, so the expected width follows the desktop's font.
        minimum = box->fontMetrics().horizontalAdvance(title) + 50;
        // Modal over the program, but above no other program's windows.
        EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ConfirmCancelBox(QStringLiteral("Save?"), at), maNo);
    EXPECT_EQ(title, QStringLiteral("Confirmation"));
    EXPECT_EQ(geometry.topLeft(), at);
    EXPECT_GE(geometry.width(), minimum);

    // Closing the window presses no button, and that has to count as Cancel, not as No.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(ConfirmCancelBox(QStringLiteral("Closed without a button")), maCancel);
}

// The import's question about a bad line came up far from the dialog that asked it: a box without a
// point of its own opens over the dialog running, whatever the mouse does.
TEST(MessageBoxes, ABoxWithoutAPointOpensCentredOverTheDialogRunning)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect work = screen->availableGeometry();
    QDialog dialog;
    dialog.setGeometry(work.x() + 60, work.y() + 50, 520, 400);
    QRect owner, box;
    bool asked = false;
    QTimer::singleShot(0, [&] {
        owner = dialog.frameGeometry();
        // This inner timer is queued before Confirm blocks, so it fires in the message box's loop,
        // while the outer one fires in the dialog's loop. Set after Confirm, it would come too
        // late to answer the box.
        QTimer::singleShot(0, [&] {
            auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(b, nullptr);
            box = b->frameGeometry();
            EXPECT_EQ(b->parentWidget(), &dialog);
            b->button(QMessageBox::Yes)->click();
        });
        TBoxMessages messages;
        asked = messages.Confirm(QStringLiteral("Error in\ndata.csv - Line:1\nCancel import?"));
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(asked);
    // The distance is the sum of both axes. Two pixels leave room for the integer halving when the
    // box is centred and when the centres are taken.
    EXPECT_LE((box.center() - owner.center()).manhattanLength(), 2);
}

// The arrow check only holds while nothing has registered the cursors yet, so it stands before
// RegisterCustomCursors. Valid ids run from 1 to CustomCursorCount; 0 and 6 lie just outside and
// fall back to the arrow.
TEST(Cursors, FiveDistinctCursorsWithHotSpotsOnTheirImage)
{
    EXPECT_EQ(CustomCursor(crEyeDrop).shape(), Qt::ArrowCursor); // before registration
    RegisterCustomCursors();
    QList<QImage> images;
    for (int id = 1; id <= CustomCursorCount; ++id) {
        const QCursor c = CustomCursor(id);
        ASSERT_EQ(c.shape(), Qt::BitmapCursor) << id;
        const QImage img = c.pixmap().toImage();
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(img.rect().contains(c.hotSpot())) << id;
        // Counts the pixels that are more than half opaque. An empty image fails the lower bound,
        // a filled rectangle the upper one.
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                opaque += qAlpha(img.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 40) << id;
        EXPECT_LT(opaque, img.width() * img.height() / 2) << id; // a shape, not a block
        // Each image is compared with those of the lower ids, so after the loop every pair has
        // been checked once.
        for (const QImage &other : images)
            EXPECT_NE(img, other) << id;
        images << img;
    }
    EXPECT_EQ(CustomCursor(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(CustomCursor(6).shape(), Qt::ArrowCursor);
}

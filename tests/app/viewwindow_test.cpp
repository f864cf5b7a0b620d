// The view window with a recording host: selecting by click, dragging a text box and the ends and
// corners of drawings, right-click edits, zoom by command and wheel, panning, hover names, the colour
// pipette with its dialog, and the window's settings.
#include "app/addcolordlg.h"
#include "app/inifile.h"
#include "app/viewwindow.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "render/screentarget.h"
#include "shelltest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace {

class TFakeHost : public IViewHost
{
public:
    TSheet *Sheet() override { return FSheet; }
    void SelectItem(TChartItemIndex AItemIndex) override { Selected.push_back(AItemIndex); }
    QString GetItemName(TChartItemIndex AItemIndex) override
    {
        return QStringLiteral("item %1/%2").arg(AItemIndex.ChartNr).arg(AItemIndex.ItemNr);
    }
    bool EditItem(int AIndex) override
    {
        Edited.push_back(AIndex);
        return EditAnswer;
    }
    void EditChart() override { ++ChartEdits; }
    void SetChangeStatus(bool Status) override { Changes.push_back(Status); }
    void UpdateSheet(int ChartIndex, int ObjectIndex) override
    {
        Updates.push_back({ChartIndex, ObjectIndex});
    }
    void ReleaseColorPicker() override { ++PickerReleases; }
    void BringToFront() override { ++FrontCalls; }
    QString CustomColors() override { return Colors; }
    void SetCustomColors(const QString &AColors) override { Colors = AColors; }

    TSheet *FSheet = nullptr;
    std::vector<TChartItemIndex> Selected;
    std::vector<int> Edited;
    std::vector<bool> Changes;
    std::vector<TChartItemIndex> Updates;
    int ChartEdits = 0, PickerReleases = 0, FrontCalls = 0;
    bool EditAnswer = true;
    QString Colors = QStringLiteral("ColorA=FF");
};

bool WaitExposed(QWidget *w)
{
    QElapsedTimer t;
    t.start();
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return w->windowHandle() && w->windowHandle()->isExposed();
}

void SendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A metric A4 sheet with 2 cm margins, one chart over the whole plot field (its plotting field starts
// at the plot field's corner), holding a text box, a line and a rectangle.
class ViewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.SetSize({21, 29.7});
        S.SetMargin(FRect(2, 2, 2, 2));
        Chart = S.AddChart(FloatArea(0, 0, 17, 25.7));
        Chart->FInnerArea = FloatArea(0, 0, 17, 25.7);
        Chart->SetChartColor(0x00C000); // green: the pipette's test colour
        Text = Chart->AddText(ttText);
        Text->Text = QStringLiteral("Some text");
        Text->FPosition = {3, 20};
        Line = Chart->AddDrawing(dtLine);
        Line->FStartPt = {2, 4};
        Line->FEndPt = {8, 8};
        Rect = Chart->AddDrawing(dtRect);
        Rect->FStartPt = {10, 3};
        Rect->FEndPt = {14, 7};
        Host.FSheet = &S;

        View = std::make_unique<TfrmView>(&Host);
        View->InitWindowPlot();
        View->InitView();
        View->show();
        ASSERT_TRUE(WaitExposed(View.get()));
        Paint();
    }
    void TearDown() override { View.reset(); }

    // Draws at once, which also records the items' outlines for hit tests.
    void Paint() { View->GraphArea()->repaint(); }
    QWidget *Area() const { return View->GraphArea(); }
    // A point relative to the plot field's corner, in paint-box pixels.
    QPoint At(TFPoint p) const { return View->UnitToView({p.X + 2, p.Y + 2}); }
    TFPoint Unit(QPoint p) const { return View->ViewToUnit(p); }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        SendMouse(Area(), QEvent::MouseButtonPress, p, b, b);
    }
    void Drag(QPoint p) { SendMouse(Area(), QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Hover(QPoint p) { SendMouse(Area(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        SendMouse(Area(), QEvent::MouseButtonRelease, p, b, Qt::NoButton);
    }
    void Wheel(int delta)
    {
        const QPoint p(50, 50);
        QWheelEvent e(QPointF(p), Area()->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Area(), &e);
    }
    TFPoint Center(const TFRect &r) const { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

    TMessageRecorder Msgs;
    TScopedMessages Scope{&Msgs};
    TSheet S{puMetric};
    TChart *Chart = nullptr;
    TTextItem *Text = nullptr;
    TDrawingItem *Line = nullptr, *Rect = nullptr;
    TFakeHost Host;
    std::unique_ptr<TfrmView> View;
};

} // namespace

TEST_F(ViewWindow, DraggingATextBoxMovesItByTheSheetOffsetAndSelectsIt)
{
    const TFRect box = Text->OutLine();
    ASSERT_LT(box.Left, box.Right);
    const QPoint p1 = At(Center(box));
    Hover(p1);
    EXPECT_EQ(View->ItemAction(), iaMoveBox);
    EXPECT_EQ(View->StatusText(1), "item 0/0");

    Press(p1);
    EXPECT_EQ(View->CurrentAction(), caBox);
    ASSERT_EQ(Host.Selected.size(), 1u);
    EXPECT_EQ(Host.Selected[0], (TChartItemIndex{0, 0}));
    EXPECT_EQ(View->ChartIndex(), 0);
    EXPECT_EQ(View->ItemIndex(), 0);
    const TRect before = View->Frame();

    const QPoint p2 = p1 + QPoint(40, 25);
    Drag(p1 + QPoint(20, 10));
    Drag(p2);
    // The whole frame follows the mouse; the item itself, and the change report, wait for the
    // release.
    const TRect after = View->Frame();
    EXPECT_GT(after.Left, before.Left);
    EXPECT_EQ(after.Right - after.Left, before.Right - before.Left);
    EXPECT_EQ(after.Top - after.Bottom, before.Top - before.Bottom);
    EXPECT_LT(after.Top, before.Top);
    EXPECT_EQ(Text->FPosition, (TFPoint{3, 20}));
    EXPECT_TRUE(Host.Changes.empty());

    Release(p2);
    EXPECT_EQ(Host.Changes, std::vector<bool>{true});
    const TFPoint u1 = Unit(p1), u2 = Unit(p2);
    EXPECT_NEAR(Text->FPosition.X, 3 + (u2.X - u1.X), 1e-9);
    EXPECT_NEAR(Text->FPosition.Y, 20 + (u2.Y - u1.Y), 1e-9);
    EXPECT_GT(u2.X - u1.X, 1);
    EXPECT_LT(u2.Y - u1.Y, -0.5);
    EXPECT_EQ(View->CurrentAction(), caNone);
    // The mark stays on the moved item.
    EXPECT_EQ(View->ChartIndex(), 0);
    EXPECT_EQ(View->ItemIndex(), 0);
}

TEST_F(ViewWindow, ADragThatEndsWhereItStartedChangesNothing)
{
    const QPoint p1 = At(Center(Text->OutLine()));
    Hover(p1);
    Press(p1);
    Drag(p1 + QPoint(40, 0));
    Drag(p1);
    Release(p1);
    EXPECT_EQ(Text->FPosition, (TFPoint{3, 20}));
    EXPECT_TRUE(Host.Changes.empty());
}

TEST_F(ViewWindow, ASecondButtonDuringADragNeitherEditsNorEndsIt)
{
    const QPoint p1 = At(Center(Text->OutLine()));
    const QPoint p2 = p1 + QPoint(30, 0);
    Hover(p1);
    Press(p1);
    Drag(p2);
    SendMouse(Area(), QEvent::MouseButtonPress, p2, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(Host.Edited.empty());
    EXPECT_EQ(View->CurrentAction(), caBox);
    SendMouse(Area(), QEvent::MouseButtonRelease, p2, Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(View->CurrentAction(), caBox);
    EXPECT_EQ(Text->FPosition, (TFPoint{3, 20}));
    Release(p2);
    EXPECT_NEAR(Text->FPosition.X, 3 + Unit(p2).X - Unit(p1).X, 1e-9);
}

TEST_F(ViewWindow, APressFindsItsOwnObjectAndAReleaseElsewhereCountsAsAChange)
{
    // The last hover was over empty space; the press lands on the line's end.
    Hover(At({12, 15}));
    const QPoint p1 = At({8, 8});
    Press(p1);
    EXPECT_EQ(View->CurrentAction(), caLine);
    EXPECT_EQ(View->SelIndex(), (TChartItemIndex{0, 1}));
    // Released away from the press with no move event in between.
    const QPoint p2 = p1 + QPoint(20, 0);
    Release(p2);
    EXPECT_NEAR(Line->FEndPt.X, 8 + Unit(p2).X - Unit(p1).X, 1e-9);
    EXPECT_EQ(Line->FStartPt, (TFPoint{2, 4}));
    EXPECT_EQ(Host.Changes, std::vector<bool>{true});
}

TEST_F(ViewWindow, EndsAndCornersOfDrawingsMoveAlone)
{
    struct TRow
    {
        const char *Name;
        TDrawingItem *Item;
        TFPoint Grab;
        TItemAction Action;
        TCurrentAction State;
        bool StartMoves, EndMoves;
    };
    const TRow rows[] = {
        {"start of the line", Line, {2, 4}, iaMoveStart, caLine, true, false},
        {"end of the line", Line, {8, 8}, iaMoveEnd, caLine, false, true},
        {"whole line", Line, {5, 6}, iaMoveLine, caLine, true, true},
        {"start corner of the rectangle", Rect, {10, 3}, iaMoveSS, caRect, true, false},
        {"end corner of the rectangle", Rect, {14, 7}, iaMoveEE, caRect, false, true},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Name);
        Paint();
        const TFPoint s0 = r.Item->StartPoint(), e0 = r.Item->EndPoint();
        const QPoint p1 = At(r.Grab);
        Hover(p1);
        ASSERT_EQ(View->ItemAction(), r.Action);
        Press(p1);
        ASSERT_EQ(View->CurrentAction(), r.State);
        const TRect f0 = View->Frame();
        const QPoint p2 = p1 + QPoint(-15, 12);
        Drag(p2);
        const TRect f1 = View->Frame();
        // The feedback figure: Left/Bottom is the start, Right/Top the end.
        EXPECT_EQ(f1.Left != f0.Left, r.StartMoves);
        EXPECT_EQ(f1.Bottom != f0.Bottom, r.StartMoves);
        EXPECT_EQ(f1.Right != f0.Right, r.EndMoves);
        EXPECT_EQ(f1.Top != f0.Top, r.EndMoves);
        Release(p2);
        const TFPoint d{Unit(p2).X - Unit(p1).X, Unit(p2).Y - Unit(p1).Y};
        const TFPoint s1 = r.Item->StartPoint(), e1 = r.Item->EndPoint();
        EXPECT_NEAR(s1.X, s0.X + (r.StartMoves ? d.X : 0), 1e-9);
        EXPECT_NEAR(s1.Y, s0.Y + (r.StartMoves ? d.Y : 0), 1e-9);
        EXPECT_NEAR(e1.X, e0.X + (r.EndMoves ? d.X : 0), 1e-9);
        EXPECT_NEAR(e1.Y, e0.Y + (r.EndMoves ? d.Y : 0), 1e-9);
        // Put it back for the next row.
        r.Item->SetStartPoint(s0);
        r.Item->SetEndPoint(e0);
        View->UpdateView();
    }
}

TEST_F(ViewWindow, MarksLieOverTheSheetAndLeaveNoTrace)
{
    const QImage clean = View->ShownImage();
    View->ShowOutline(0, 1);
    Paint();
    const QImage marked = View->ShownImage();
    EXPECT_NE(marked, clean);
    // The mark runs around the line's outline.
    const QPoint corner = At({Line->OutLine().Left, Line->OutLine().Bottom});
    bool changed = false;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            changed =
                changed || marked.pixel(corner + QPoint(dx, dy)) != clean.pixel(corner + QPoint(dx, dy));
    EXPECT_TRUE(changed);
    if (qEnvironmentVariableIsSet("TAVEX_VIEW_SHOTS"))
        marked.save(qEnvironmentVariable("TAVEX_VIEW_SHOTS") + QStringLiteral("/marked.png"));
    View->ShowOutline(-1, -1);
    Paint();
    EXPECT_EQ(View->ShownImage(), clean);
    View->ShowOutline(0, 1);
    Paint();
    EXPECT_EQ(View->ShownImage(), marked);
}

TEST_F(ViewWindow, ClickOnEmptyChartSpaceSelectsTheChartAndDropsTheMark)
{
    View->ShowOutline(0, 1);
    const QPoint p = At({12, 15});
    Press(p);
    EXPECT_EQ(View->CurrentAction(), caNone);
    ASSERT_EQ(Host.Selected.size(), 1u);
    EXPECT_EQ(Host.Selected[0], (TChartItemIndex{0, -1}));
    EXPECT_EQ(View->ChartIndex(), 0);
    Release(p);
    EXPECT_EQ(View->ChartIndex(), -1);
    EXPECT_TRUE(Host.Changes.empty());
}

TEST_F(ViewWindow, RightButtonEditsWithoutMoving)
{
    const QPoint p = At(Center(Text->OutLine()));
    Hover(p);
    Press(p, Qt::RightButton);
    EXPECT_EQ(Host.Edited, std::vector<int>{0});
    EXPECT_EQ(View->CurrentAction(), caNone);
    Release(p + QPoint(30, 30), Qt::RightButton);
    EXPECT_EQ(Text->FPosition, (TFPoint{3, 20}));
    // Accepted: the main window's lists show the new name.
    ASSERT_EQ(Host.Updates.size(), 1u);
    EXPECT_EQ(Host.Updates[0], (TChartItemIndex{0, 0}));

    // Empty chart space: the chart's dialog.
    Host.EditAnswer = false;
    const QPoint q = At({12, 15});
    Press(q, Qt::RightButton);
    Release(q, Qt::RightButton);
    EXPECT_EQ(Host.ChartEdits, 1);
    EXPECT_EQ(Host.Edited.size(), 1u);
    EXPECT_EQ(Host.Updates.size(), 1u);
}

TEST_F(ViewWindow, RightButtonOnATextOverAnotherChartEditsTheText)
{
    // A small chart on top whose caption was moved out over the big chart's empty space.
    TChart *inset = S.AddChart(FloatArea(10, 10, 5, 5));
    inset->FInnerArea = FloatArea(10, 10, 5, 5);
    TTextItem *caption = inset->AddText(ttText);
    caption->Text = QStringLiteral("Inset caption");
    caption->FPosition = {-8, 2}; // relative to the inset's plotting field
    Paint();
    ASSERT_FALSE(inset->IsInChart(Center(caption->OutLine())));
    ASSERT_TRUE(Chart->IsInChart(Center(caption->OutLine())));
    const QPoint p = At(Center(caption->OutLine()));
    Hover(p);
    Press(p, Qt::RightButton);
    Release(p, Qt::RightButton);
    EXPECT_EQ(Host.ChartEdits, 0);
    EXPECT_EQ(Host.Edited, std::vector<int>{0});
    ASSERT_FALSE(Host.Selected.empty());
    EXPECT_EQ(Host.Selected.back(), (TChartItemIndex{1, 0}));
}

TEST_F(ViewWindow, DoubleClickEditsAsTheRightButtonDoes)
{
    const QPoint p = At(Center(Text->OutLine()));
    Hover(p);
    Press(p);
    Release(p);
    SendMouse(Area(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Release(p);
    EXPECT_EQ(Host.Edited, std::vector<int>{0});
    EXPECT_EQ(Text->FPosition, (TFPoint{3, 20}));
    EXPECT_EQ(View->CurrentAction(), caNone);

    const QPoint q = At({12, 15});
    Press(q);
    Release(q);
    SendMouse(Area(), QEvent::MouseButtonDblClick, q, Qt::LeftButton, Qt::LeftButton);
    Release(q);
    EXPECT_EQ(Host.ChartEdits, 1);
}

TEST_F(ViewWindow, ZoomByCommandAndWheelStaysInRangeAndShowsScrollBars)
{
    EXPECT_TRUE(View->HorzBar()->isHidden());
    View->ZoomView(zmIn);
    View->ZoomView(zmIn);
    EXPECT_DOUBLE_EQ(View->Zoom(), 1.4 * 1.4);
    EXPECT_FALSE(View->HorzBar()->isHidden());
    EXPECT_FALSE(View->VertBar()->isHidden());
    View->ZoomView(ZmOut);
    EXPECT_DOUBLE_EQ(View->Zoom(), 1.4);
    View->ZoomView(zmOrg);
    EXPECT_EQ(View->Zoom(), 1);
    EXPECT_TRUE(View->HorzBar()->isHidden());

    Wheel(120);
    EXPECT_DOUBLE_EQ(View->Zoom(), 1.1);
    Wheel(-120);
    EXPECT_EQ(View->Zoom(), 1);
    EXPECT_TRUE(View->VertBar()->isHidden());
    Wheel(-240);
    EXPECT_DOUBLE_EQ(View->Zoom(), 1 / 1.2);

    // However far the wheel turns, the mapping and hit tests stay finite.
    for (int delta : {120000, -120000}) {
        for (int i = 0; i < 200; ++i)
            Wheel(delta);
        EXPECT_TRUE(View->Zoom() >= TSheetToWindow::MinZoom && View->Zoom() <= TSheetToWindow::MaxZoom);
        Paint();
        const TFPoint u = Unit({100, 100});
        EXPECT_TRUE(std::isfinite(u.X) && std::isfinite(u.Y));
        Hover({100, 100});
        EXPECT_TRUE(std::isfinite(View->ViewPlot()->GetHitDelta()));
    }
}

namespace {
// Pixel columns of the left and right edge of the page with its rulers.
std::pair<int, int> PageColumns(TfrmView &AView)
{
    AView.UnitToView({0, 0}); // maps the target for the paint box as it is now
    const TRect f = AView.ViewPlot()->ScreenField();
    return {AView.ViewPlot()->WindowToView({f.Left, f.Top}).X,
            AView.ViewPlot()->WindowToView({f.Right, f.Top}).X};
}
} // namespace

TEST_F(ViewWindow, FitPageAndFitWidthFollowTheWindowAFactorStays)
{
    // A new view fits the page, centred: the same room on both sides.
    EXPECT_EQ(View->ZoomFit(), zfPage);
    auto [left, right] = PageColumns(*View);
    EXPECT_LE(std::abs(left - (Area()->width() - right)), 1);
    EXPECT_TRUE(View->HorzBar()->isHidden() && View->VertBar()->isHidden());

    View->ZoomView(zmFitWidth);
    QApplication::processEvents();
    EXPECT_EQ(View->ZoomFit(), zfWidth);
    for (int wider : {0, 300}) {
        View->resize(View->width() + wider, View->height());
        QApplication::processEvents();
        std::tie(left, right) = PageColumns(*View);
        EXPECT_LE(std::abs(left), 1) << wider;
        EXPECT_LE(std::abs(right - Area()->width()), 1) << wider;
        // A portrait page as wide as the window is taller than it: it scrolls down, not across.
        EXPECT_TRUE(View->HorzBar()->isHidden()) << wider;
        EXPECT_FALSE(View->VertBar()->isHidden()) << wider;
    }

    // A zoom of the user's stays when the window changes.
    View->ZoomView(zmIn);
    EXPECT_EQ(View->ZoomFit(), zfFactor);
    const double zoom = View->Zoom();
    View->resize(View->width() - 200, View->height());
    QApplication::processEvents();
    EXPECT_EQ(View->Zoom(), zoom);

    View->ZoomView(zmOrg);
    QApplication::processEvents();
    EXPECT_EQ(View->ZoomFit(), zfPage);
    EXPECT_EQ(View->Zoom(), 1);
    EXPECT_TRUE(View->HorzBar()->isHidden() && View->VertBar()->isHidden());
}

TEST_F(ViewWindow, AnOrdinaryWindowThatNoStatusTextWidens)
{
    // Above no other window: a maximised view must not hide the main window for good.
    EXPECT_FALSE(View->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QApplication::processEvents();
    const QSize before = View->size();
    // A long printer name and the bar of a file job with a long file name.
    View->ShowPrinter(QStringLiteral(" Printer: ") + QString(200, u'x'));
    auto *bar = View->findChild<QStatusBar *>(QStringLiteral("StatusBar"));
    ASSERT_NE(bar, nullptr);
    auto *job = new QLabel(QStringLiteral("Loading ") + QString(120, u'y') + QStringLiteral(".xtv"));
    bar->addPermanentWidget(job);
    QApplication::processEvents();
    EXPECT_EQ(View->size(), before);
    EXPECT_LE(View->minimumSizeHint().width(), before.width());
}

TEST_F(ViewWindow, DraggingEmptySpacePansTheZoomedSheetOneToOne)
{
    // Slow drags of a pixel per event and quick ones of many pixels end alike: the point grabbed
    // stays under the mouse, also at a zoom where one scroll step is many pixels wide.
    struct Case
    {
        double zoom;
        int step;     // pixels per mouse event
        QPoint total; // the whole drag
    };
    const Case cases[] = {{3, 1, {40, 30}},   {3, 2, {-36, 24}}, {3, 3, {-45, -33}}, {3, 10, {60, 40}},
                          {3, 70, {70, -70}}, {12, 1, {25, 25}}, {12, 7, {-70, 35}}, {2, 1, {-20, -30}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", step " << c.step);
        View->SetZoom(c.zoom);
        View->HorzBar()->setValue(50);
        View->VertBar()->setValue(50);
        Paint();
        const QPoint p = At({12, 15});
        const TFPoint grabbed = Unit(p);
        // How far one scroll step moves the sheet, in pixels.
        View->HorzBar()->setValue(51);
        View->VertBar()->setValue(51);
        const QPoint perStep = View->UnitToView(grabbed) - p;
        View->HorzBar()->setValue(50);
        View->VertBar()->setValue(50);
        ASSERT_GE(std::abs(perStep.x()), 1);
        ASSERT_GE(std::abs(perStep.y()), 1);
        // The mapping places the sheet in whole device units (0.1 mm), several pixels at a high
        // zoom: that much, and the rounding to pixels, is the allowance.
        const double perUnit = (View->UnitToView({grabbed.X + 1, grabbed.Y}).x() - p.x()) / 100.0;
        const int allowance = 2 + int(std::ceil(perUnit));

        Press(p);
        const int events = std::max(std::abs(c.total.x()), std::abs(c.total.y())) / c.step;
        QPoint q = p;
        for (int i = 1; i <= events; ++i) {
            q = p + c.total * i / events;
            Drag(q);
            const QPoint now = View->UnitToView(grabbed);
            EXPECT_LE(std::abs(now.x() - q.x()), allowance) << i;
            EXPECT_LE(std::abs(now.y() - q.y()), allowance) << i;
        }
        EXPECT_EQ(View->CurrentAction(), caMove);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
        Release(q);
        EXPECT_EQ(View->CurrentAction(), caNone);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The picture shows the sheet where the pan left it.
        Paint();
        EXPECT_LE(std::abs(View->UnitToView(grabbed).x() - q.x()), allowance);
    }
    EXPECT_TRUE(Host.Changes.empty());
}

TEST_F(ViewWindow, PanningStopsAtTheEdgeAndDoesNothingAtZoomOne)
{
    View->SetZoom(2);
    View->HorzBar()->setValue(0);
    View->VertBar()->setValue(0);
    Paint();
    const QPoint p = At({12, 15});
    Press(p);
    Drag(p + QPoint(300, 300)); // beyond the top-left corner
    EXPECT_EQ(View->HorzBar()->value(), 0);
    EXPECT_EQ(View->VertBar()->value(), 0);
    Drag(p - QPoint(20, 20)); // back and beyond the press: the sheet follows at once
    EXPECT_GT(View->HorzBar()->value(), 0);
    EXPECT_GT(View->VertBar()->value(), 0);
    Release(p);

    View->SetZoom(1);
    Press(p);
    Drag(p - QPoint(50, 50));
    EXPECT_EQ(View->CurrentAction(), caMove);
    Release(p - QPoint(50, 50));
    View->SetZoom(2);
    EXPECT_GT(View->HorzBar()->value(), 0); // unchanged by the drag at zoom 1
}

TEST_F(ViewWindow, HoverNamesTheObjectUnderTheMouse)
{
    Hover(At(Center(Text->OutLine())));
    EXPECT_EQ(View->StatusText(1), "item 0/0");
    Hover(At({8, 8}));
    EXPECT_EQ(View->ItemAction(), iaMoveEnd);
    EXPECT_EQ(View->StatusText(1), "item 0/1");
    Hover(At({12, 15}));
    EXPECT_EQ(View->ItemAction(), iaNone);
    EXPECT_EQ(View->StatusText(1), "");
    // Outside every chart.
    Hover({2, 2});
    EXPECT_EQ(View->SelIndex(), (TChartItemIndex{-1, -1}));

    View->ShowPrinter(" Printer: PDF");
    EXPECT_EQ(View->StatusText(0), " Printer: PDF");
}

TEST_F(ViewWindow, PipettePicksTheColourUnderTheMouse)
{
    std::vector<TColor> offered;
    View->AddColorDialog = [&](TColor c, QString &list) {
        offered.push_back(c);
        list = QStringLiteral("ColorA=C000");
        return true;
    };
    View->SelectColor(true);
    EXPECT_EQ(View->CurrentAction(), caColor);
    const QPoint p = At({12, 15});
    Hover(p);
    EXPECT_EQ(View->StatusText(1), "R: 0, G: 192, B: 0");
    Press(p);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], 0x00C000);
    EXPECT_EQ(Host.Colors, "ColorA=C000");
    EXPECT_EQ(Host.PickerReleases, 1);
    EXPECT_EQ(View->StatusText(1), "");
    EXPECT_TRUE(Host.Selected.empty());
    // Picking ends with the press: the dialog's event loop may take the release.
    EXPECT_EQ(View->CurrentAction(), caNone);
    View->ShowOutline(0, 0);
    Release(p);
    EXPECT_EQ(View->ChartIndex(), 0);

    // Cancelled: the list stays; the right button picks nothing.
    View->AddColorDialog = [&](TColor, QString &) { return false; };
    View->SelectColor(true);
    Press(p);
    Release(p);
    EXPECT_EQ(Host.Colors, "ColorA=C000");
    View->SelectColor(true);
    Press(p, Qt::RightButton);
    Release(p, Qt::RightButton);
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(Host.PickerReleases, 3);
    View->SelectColor(true);
    View->SelectColor(false);
    EXPECT_EQ(View->CurrentAction(), caNone);
}

TEST(AddColorDialog, PutsTheNewColourOnTheClickedSlot)
{
    TAddColorDialog d;
    d.Init(0x123456, QStringLiteral("ColorA=FF,ColorB=nonsense,ColorC=FFFFFFFF"));
    d.ColorButton(3)->click();
    EXPECT_EQ(d.ColorList(),
              "ColorA=0FF,ColorB=FFFFFFFF,ColorC=FFFFFFFF,ColorD=123456,ColorE=FFFFFFFF,"
              "ColorF=FFFFFFFF,ColorG=FFFFFFFF,ColorH=FFFFFFFF,ColorI=FFFFFFFF,ColorJ=FFFFFFFF,"
              "ColorK=FFFFFFFF,ColorL=FFFFFFFF,ColorM=FFFFFFFF,ColorN=FFFFFFFF,ColorO=FFFFFFFF,"
              "ColorP=FFFFFFFF");
    EXPECT_EQ(d.windowTitle(), "Add new color to list of user defined colors");
}

TEST(ViewWindowSettings, PlaceZoomAndScrollPositionsRoundTrip)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tavex.ini"));
    TFakeHost host;
    {
        TIniFile f(ini);
        f.WriteInteger(QStringLiteral("View"), QStringLiteral("Width"), 500);
        f.WriteInteger(QStringLiteral("View"), QStringLiteral("Height"), 400);
        f.WriteInteger(QStringLiteral("View"), QStringLiteral("Zoom"), 250);
        f.WriteInteger(QStringLiteral("View"), QStringLiteral("HorzPos"), 30);
        f.WriteInteger(QStringLiteral("View"), QStringLiteral("VertPos"), 140);
        ASSERT_TRUE(f.UpdateFile());
    }
    {
        TfrmView view(&host);
        view.LoadFromIni(ini);
        EXPECT_EQ(view.size(), QSize(500, 400));
        EXPECT_DOUBLE_EQ(view.Zoom(), 2.5);
        EXPECT_EQ(view.HorzBar()->value(), 30);
        EXPECT_EQ(view.VertBar()->value(), 100);
        view.SetZoom(1);
        view.ZoomView(zmIn);
        view.ZoomView(zmIn);
    }
    const TIniFile f(ini);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("View"), QStringLiteral("Zoom"), 0), 196);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("View"), QStringLiteral("Width"), 0), 500);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("View"), QStringLiteral("VertPos"), 0), 100);

    // A zoom of nothing or of nonsense starts at the whole sheet.
    {
        TIniFile g(ini);
        g.WriteInteger(QStringLiteral("View"), QStringLiteral("Zoom"), 0);
        ASSERT_TRUE(g.UpdateFile());
    }
    TfrmView view(&host);
    view.LoadFromIni(ini);
    EXPECT_EQ(view.Zoom(), 1);

    // How the zoom is kept: stored with it; settings without it know 100 as the whole page.
    struct
    {
        int Zoom, Fit;
        TZoomFit Expected;
    } cases[] = {{100, -1, zfPage}, {250, -1, zfFactor}, {250, zfWidth, zfWidth}, {100, 7, zfFactor}};
    for (const auto &c : cases) {
        {
            TIniFile g(ini);
            g.WriteInteger(QStringLiteral("View"), QStringLiteral("Zoom"), c.Zoom);
            if (c.Fit < 0)
                g.DeleteKey(QStringLiteral("View"), QStringLiteral("Fit"));
            else
                g.WriteInteger(QStringLiteral("View"), QStringLiteral("Fit"), c.Fit);
            ASSERT_TRUE(g.UpdateFile());
        }
        TfrmView v(&host);
        v.LoadFromIni(ini);
        EXPECT_EQ(v.ZoomFit(), c.Expected) << c.Zoom << " " << c.Fit;
        v.ZoomView(zmFitWidth);
        v.SaveToIni();
        EXPECT_EQ(TIniFile(ini).ReadInteger(QStringLiteral("View"), QStringLiteral("Fit"), -1), zfWidth);
    }
}

TEST_F(ViewWindow, UpdateViewBringsBackAClosedWindowAndTheMainWindowComesAlong)
{
    const int fronts = Host.FrontCalls;
    EXPECT_GE(fronts, 1);
    View->close();
    EXPECT_FALSE(View->isVisible());
    View->UpdateView();
    EXPECT_TRUE(View->isVisible());
    EXPECT_EQ(Host.FrontCalls, fronts + 1);
    // The clip window is the plot field of the bound sheet: 17 × 25.7 cm in 0.1 mm.
    const TRect clip = View->GetClipWindow();
    EXPECT_EQ(clip.Right - clip.Left, 1700);
    EXPECT_EQ(clip.Top - clip.Bottom, 2570);
}

// While another thread saves or exports the sheet, paints show the last picture and leave the sheet
// alone; afterwards the sheet is drawn anew.
TEST_F(ViewWindow, AFrozenViewShowsItsLastPictureWithoutDrawingTheSheet)
{
    const QImage before = View->ShownImage();
    const QPoint inside = At({16, 24});
    View->FreezePicture(true);
    Chart->SetChartColor(0x0000C0);
    Text->SetOutLine(FRect(0, 0, 0, 0));
    View->UpdateView();
    Paint();
    EXPECT_EQ(View->ShownImage(), before);
    // The text was not drawn: its outline is as it was left.
    EXPECT_EQ(Text->OutLine(), FRect(0, 0, 0, 0));
    View->FreezePicture(false);
    Paint();
    EXPECT_NE(View->ShownImage().pixel(inside), before.pixel(inside));
    EXPECT_NE(Text->OutLine(), FRect(0, 0, 0, 0));
}

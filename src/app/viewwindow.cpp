#include "app/viewwindow.h"

#include "app/addcolordlg.h"
#include "app/cursors.h"
#include "app/inifile.h"
#include "app/langutils.h"
#include "app/settings.h"
#include "app/windowplace.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/screentarget.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

QString IViewHost::CustomColors()
{
    return CollectCustomColors();
}

void IViewHost::SetCustomColors(const QString &AColors)
{
    ApplyCustomColors(AColors);
}

namespace {

const QString viewSection = QStringLiteral("View");

constexpr double ZoomStep = 1.4;

TColor ToTColor(QRgb c)
{
    return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

} // namespace

// The paint box: hands its paint, mouse and wheel events to the window.
class TViewPaintBox final : public QWidget
{
public:
    explicit TViewPaintBox(TfrmView *AView) : QWidget(AView), FView(AView)
    {
        setObjectName(QStringLiteral("GraphArea"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::WheelFocus);
        setMinimumSize(1, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override { FView->GraphAreaPaint(); }
    void resizeEvent(QResizeEvent *) override { FView->GraphAreaResized(); }
    // One interaction at a time: a second button pressed during a drag neither starts another nor
    // ends the first; the drag ends when the last button is up.
    void mousePressEvent(QMouseEvent *e) override
    {
        if ((e->buttons() & ~e->button()) == Qt::NoButton)
            FView->GraphAreaMouseDown(e->button(), e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        FView->GraphAreaMouseMove(e->buttons(), e->position().toPoint());
    }
    // A double click with the left button edits as the right button does.
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton)
            FView->GraphAreaDoubleClick(e->position().toPoint());
        else
            mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->buttons() == Qt::NoButton)
            FView->GraphAreaMouseUp(e->position().toPoint());
    }
    void wheelEvent(QWheelEvent *e) override
    {
        FView->GraphBoxMouseWheel(e->angleDelta().y());
        e->accept();
    }
    // The wheel goes where the mouse is.
    void enterEvent(QEnterEvent *) override { setFocus(Qt::MouseFocusReason); }

private:
    TfrmView *FView;
};

TfrmView::TfrmView(IViewHost *AHost, QWidget *AParent) : QWidget(AParent, Qt::Window), FHost(AHost)
{
    setObjectName(QStringLiteral("frmView"));
    // An ordinary window beside the main window: it stays above no other window, so a maximised
    // view never hides the main window for good, and the main window's tool tips show while the
    // view has the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    FGraphArea = new TViewPaintBox(this);
    sbHorz = new QScrollBar(Qt::Horizontal, this);
    sbVert = new QScrollBar(Qt::Vertical, this);
    sbHorz->setObjectName(QStringLiteral("sbHorz"));
    sbVert->setObjectName(QStringLiteral("sbVert"));
    for (QScrollBar *bar : {sbHorz, sbVert}) {
        bar->setRange(0, 100);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            FPanRest = {};
            Invalidate();
            FGraphArea->update();
        });
    }

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    // Long texts and the bar of a file job are cut rather than widening the window, which would
    // then grow over the main window beside it.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (int i = 0; i < 2; ++i) {
        FStatus[i] = new QLabel(status);
        FStatus[i]->setMinimumWidth(i == 0 ? 300 : 150);
        FStatus[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        status->addWidget(FStatus[i], i == 0 ? 0 : 1);
    }

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(FGraphArea, 0, 0);
    grid->addWidget(sbVert, 0, 1);
    grid->addWidget(sbHorz, 1, 0);
    grid->addWidget(status, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    resize(622, 563);
    AddColorDialog = [this](TColor AColor, QString &AColors) {
        TAddColorDialog dialog(this);
        return dialog.Execute(AColor, AColors);
    };
}

TfrmView::~TfrmView()
{
    if (FPanCursor)
        QApplication::restoreOverrideCursor();
    SaveToIni();
    // The target keeps a pointer to the mapping canvas, which goes after it.
    FViewPlot.reset();
}

// ---------------------------------------------------------------------------------------------
// Settings

void TfrmView::LoadFromIni(const QString &AIniName)
{
    FIniName = AIniName;
    if (FIniName.isEmpty())
        return;
    const TIniFile ini(FIniName);
    const int left = ini.ReadInteger(viewSection, QStringLiteral("Left"), x());
    const int top = ini.ReadInteger(viewSection, QStringLiteral("Top"), y());
    const int width = ini.ReadInteger(viewSection, QStringLiteral("Width"), this->width());
    const int height = ini.ReadInteger(viewSection, QStringLiteral("Height"), this->height());
    resize(std::clamp(width, 100, 20000), std::clamp(height, 100, 20000));
    // Left and Top are the frame's, as saved; a place on a monitor that is gone, or above the
    // screen, comes back to where the title bar can be taken.
    PlaceWindowFrame(this, {left, top});
    const int zoom = ini.ReadInteger(viewSection, QStringLiteral("Zoom"), 100);
    SetZoom(zoom > 0 ? zoom / 100.0 : 1);
    // Settings of older versions know only the factor, where 100 was the whole page.
    const int fit = ini.ReadInteger(viewSection, QStringLiteral("Fit"), zoom == 100 ? zfPage : zfFactor);
    FFit = fit == zfPage || fit == zfWidth ? TZoomFit(fit) : zfFactor;
    Refit();
    sbHorz->setValue(ini.ReadInteger(viewSection, QStringLiteral("HorzPos"), 0));
    sbVert->setValue(ini.ReadInteger(viewSection, QStringLiteral("VertPos"), 0));
}

bool TfrmView::SaveToIni()
{
    if (FIniName.isEmpty())
        return false;
    TIniFile ini(FIniName);
    ini.WriteInteger(viewSection, QStringLiteral("Left"), x());
    ini.WriteInteger(viewSection, QStringLiteral("Top"), y());
    ini.WriteInteger(viewSection, QStringLiteral("Width"), width());
    ini.WriteInteger(viewSection, QStringLiteral("Height"), height());
    ini.WriteInteger(viewSection, QStringLiteral("Zoom"), int(std::lround(FZoom * 100)));
    ini.WriteInteger(viewSection, QStringLiteral("Fit"), int(FFit));
    ini.WriteInteger(viewSection, QStringLiteral("HorzPos"), sbHorz->value());
    ini.WriteInteger(viewSection, QStringLiteral("VertPos"), sbVert->value());
    return ini.UpdateFile();
}

// ---------------------------------------------------------------------------------------------
// Operations of the main window

void TfrmView::InitWindowPlot()
{
    if (!FViewPlot) {
        FViewPlot = std::make_unique<TSheetToWindow>(&FMapCanvas);
        // Scrolling and marks redraw the same curves: large ones are replayed from what they drew.
        FViewPlot->SetCurveCaching(true);
        FViewPlot->SetRulerSeparator(InterfaceDecimalSeparator());
    }
}

void TfrmView::InitView()
{
    if (!FViewPlot)
        return;
    if (TSheet *sheet = FHost->Sheet()) {
        FViewPlot->InitSheet(sheet);
        CurrrentOutline = FViewPlot->SheetField();
    }
    // Another page size fits at another zoom.
    Refit();
    Invalidate();
    FGraphArea->update();
}

void TfrmView::UpdateView()
{
    if (isHidden())
        show();
    if (isMinimized())
        showNormal();
    // Asked for after every change of the sheet (and at a new zoom): the curves are drawn anew.
    if (FViewPlot)
        FViewPlot->ClearCurveCache();
    Invalidate();
    FGraphArea->update();
}

void TfrmView::ZoomView(TZoomMode AZoomMode)
{
    switch (AZoomMode) {
    case zmIn:
        SetZoom(FZoom * ZoomStep);
        break;
    case ZmOut:
        SetZoom(FZoom / ZoomStep);
        break;
    case zmOrg:
        FFit = zfPage;
        Refit();
        break;
    case zmFitWidth:
        FFit = zfWidth;
        Refit();
        break;
    }
    UpdateView();
}

void TfrmView::SetZoom(double AZoom)
{
    FFit = zfFactor;
    ApplyZoom(AZoom);
}

TIntSize TfrmView::FullArea() const
{
    const int w = FGraphArea->width() + (sbVert->isHidden() ? 0 : sbVert->sizeHint().width());
    const int h = FGraphArea->height() + (sbHorz->isHidden() ? 0 : sbHorz->sizeHint().height());
    return {w, h};
}

void TfrmView::Refit()
{
    if (FFit == zfFactor) {
        UpdateScrollBars();
        return;
    }
    double zoom = 1;
    if (FFit == zfWidth && FViewPlot && FHost->Sheet()) {
        PrepareView();
        const TIntSize full = FullArea();
        zoom = FViewPlot->FitWidthZoom(full);
        // A page taller than the window leaves the vertical scroll bar's room to the width.
        if (FViewPlot->PageExtent(full, zoom).Height > full.Height)
            zoom = FViewPlot->FitWidthZoom({full.Width - sbVert->sizeHint().width(), full.Height});
    }
    ApplyZoom(zoom);
}

void TfrmView::GraphAreaResized()
{
    Invalidate();
    // While the scroll bars come and go the paint box changes its size, but not the whole area.
    if (FFit == zfWidth)
        Refit();
    else
        UpdateScrollBars();
}

void TfrmView::ApplyZoom(double AZoom)
{
    if (!std::isfinite(AZoom) || AZoom <= 0)
        AZoom = 1;
    // Zooming in and out again by the wheel comes back to 1 only up to rounding; the scroll bars
    // must then go away all the same.
    if (std::fabs(AZoom - 1) < 1e-9)
        AZoom = 1;
    FZoom = std::clamp(AZoom, TSheetToWindow::MinZoom, TSheetToWindow::MaxZoom);
    // A pan goes on from here at the new scale.
    FPanRest = {};
    if (FCurrentAction == caMove)
        StartPan(MPos);
    UpdateScrollBars();
    Invalidate();
    FGraphArea->update();
}

void TfrmView::ShowOutline(int ChNdx, int ItNdx)
{
    if (ChNdx == FChartIndex && ItNdx == FItemIndex)
        return;
    if (ChNdx < 0) {
        FChartIndex = -1;
        FItemIndex = -1;
    } else {
        FChartIndex = ChNdx;
        FItemIndex = ItNdx;
    }
    // The mark is drawn over the kept picture of the sheet at the next paint.
    FGraphArea->update();
}

void TfrmView::ShowPrinter(const QString &AName)
{
    SetStatus(0, AName);
}

void TfrmView::SelectColor(bool Enable)
{
    if (Enable) {
        FCurrentAction = caColor;
        FGraphArea->setCursor(CustomCursor(crEyeDrop));
        show();
        raise();
        activateWindow();
    } else {
        if (FCurrentAction == caColor)
            FCurrentAction = caNone;
        FGraphArea->unsetCursor();
    }
    SetStatus(1, QString());
}

void TfrmView::ShowWindow()
{
    show();
}

void TfrmView::FreezePicture(bool AFrozen)
{
    FFrozen = AFrozen;
    if (!AFrozen) {
        Invalidate();
        FGraphArea->update();
    }
}

QString TfrmView::StatusText(int AField) const
{
    return AField == 0 || AField == 1 ? FStatus[AField]->text() : QString();
}

void TfrmView::SetStatus(int AField, const QString &AText)
{
    FStatus[AField]->setText(AText);
}

void TfrmView::changeEvent(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::LanguageChange && FViewPlot) {
        FViewPlot->SetRulerSeparator(InterfaceDecimalSeparator());
        Invalidate();
        FGraphArea->update();
    }
    QWidget::changeEvent(AEvent);
}

void TfrmView::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    if (!AEvent->spontaneous())
        FHost->BringToFront();
}

// ---------------------------------------------------------------------------------------------
// Mapping and painting

bool TfrmView::PrepareView()
{
    TSheet *sheet = FHost->Sheet();
    if (!FViewPlot || !sheet)
        return false;
    // A sheet replaced without a new InitView would leave the target on freed memory.
    if (FViewPlot->Sheet() != sheet) {
        FViewPlot->InitSheet(sheet);
        CurrrentOutline = FViewPlot->SheetField();
        FSheetValid = false;
    }
    FViewPlot->InitViewExact({FGraphArea->width(), FGraphArea->height()}, ScrollOrigin(), FZoom);
    return true;
}

TFPoint TfrmView::ViewToUnit(QPoint APos)
{
    if (!PrepareView())
        return {};
    return FViewPlot->ViewToUnit(TPoint{APos.x(), APos.y()});
}

QPoint TfrmView::UnitToView(TFPoint APos)
{
    if (!PrepareView())
        return {};
    const TPoint p = FViewPlot->UnitToView(APos);
    return {p.X, p.Y};
}

void TfrmView::Invalidate()
{
    FSheetValid = false;
}

void TfrmView::UpdateScrollBars()
{
    // A bar for each direction in which the page is larger than the window. Judged on the whole
    // area, whatever the bars take of it now, so that showing one does not make it go again.
    bool horz = false, vert = false;
    if (FViewPlot && FHost->Sheet() && PrepareView()) {
        const TIntSize full = FullArea();
        const TIntSize page = FViewPlot->PageExtent(full, FZoom);
        horz = page.Width > full.Width;
        vert = page.Height > full.Height;
        if (horz != vert) {
            const TIntSize less{full.Width - (vert ? sbVert->sizeHint().width() : 0),
                                full.Height - (horz ? sbHorz->sizeHint().height() : 0)};
            const TIntSize again = FViewPlot->PageExtent(less, FZoom);
            horz = horz || again.Width > less.Width;
            vert = vert || again.Height > less.Height;
        }
    } else {
        horz = vert = FZoom > 1;
    }
    if (sbHorz->isHidden() == horz)
        sbHorz->setVisible(horz);
    if (sbVert->isHidden() == vert)
        sbVert->setVisible(vert);
}

void TfrmView::GraphAreaPaint()
{
    const QSize size = FGraphArea->size();
    const qreal dpr = FGraphArea->devicePixelRatioF();
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    // A message box of a failing computation runs an event loop inside the drawing; a paint from
    // there shows the last picture instead of drawing the sheet again.
    if (!FPainting && !FFrozen && isVisible() && PrepareView() && !pixels.isEmpty()) {
        FPainting = true;
        if (!FSheetValid || FSheetImage.size() != pixels) {
            FSheetImage = QImage(pixels, QImage::Format_RGB32);
            FSheetImage.setDevicePixelRatio(dpr);
            FSheetImage.fill(palette().color(QPalette::Button));
            TCanvas canvas(&FSheetImage);
            FViewPlot->SetCanvas(&canvas);
            FViewPlot->InitViewExact({size.width(), size.height()}, ScrollOrigin(), FZoom);
            FViewPlot->PlotSheet(true);
            canvas.End();
            FViewPlot->SetCanvas(&FMapCanvas);
            FSheetValid = true;
        }
        // The marks lie over a copy: the sheet's picture stays clean for the next move.
        FShownImage = FSheetImage.copy();
        {
            TCanvas canvas(&FShownImage);
            FViewPlot->SetCanvas(&canvas);
            FViewPlot->InitViewExact({size.width(), size.height()}, ScrollOrigin(), FZoom);
            if (FChartIndex >= 0)
                FViewPlot->PlotOutline(FChartIndex, FItemIndex);
            if (FCurrentAction == caBox || FCurrentAction == caRect)
                FViewPlot->PlotFrame(FFrame, clBlack, psDash, pmNotXor);
            else if (FCurrentAction == caLine)
                FViewPlot->PlotWay(FFrame, clBlack, psDash, pmNotXor);
            canvas.End();
            FViewPlot->SetCanvas(&FMapCanvas);
        }
        FPainting = false;
    }
    QPainter painter(FGraphArea);
    if (FShownImage.isNull() || FShownImage.size() != pixels || !FViewPlot || !FHost->Sheet())
        painter.fillRect(FGraphArea->rect(), palette().color(QPalette::Button));
    else
        painter.drawImage(0, 0, FShownImage);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TfrmView::GraphBoxMouseWheel(int ADelta)
{
    if (ADelta == 0)
        return;
    // One notch (120) is ten per cent.
    if (ADelta > 0)
        SetZoom(FZoom * (1 + ADelta / 1200.0));
    else
        SetZoom(FZoom / (1 - ADelta / 1200.0));
    UpdateView();
}

void TfrmView::Hover(QPoint APos)
{
    if (!PrepareView())
        return;
    DPos = FViewPlot->ViewToUnit(TPoint{APos.x(), APos.y()});
    FItemAction = FViewPlot->GetItemFromPos(DPos, FSelIndex);
    switch (FItemAction) {
    case iaFixed:
        FGraphArea->setCursor(CustomCursor(crArrowCheck));
        break;
    case iaMoveRect:
    case iaMoveBox:
    case iaMoveLine:
        FGraphArea->setCursor(CustomCursor(crMoveObject));
        break;
    case iaMoveSS:
    case iaMoveSE:
    case iaMoveES:
    case iaMoveEE:
    case iaMoveStart:
    case iaMoveEnd:
        FGraphArea->setCursor(CustomCursor(crMovePoint));
        break;
    case iaNone:
        FGraphArea->unsetCursor();
        break;
    }
    SetStatus(1, FItemAction != iaNone ? FHost->GetItemName(FSelIndex) : QString());
}

TColor TfrmView::PixelColor(QPoint APos) const
{
    const qreal dpr = FShownImage.devicePixelRatio();
    const QPoint p(int(APos.x() * dpr), int(APos.y() * dpr));
    if (!FShownImage.valid(p))
        return clNone;
    return ToTColor(FShownImage.pixel(p));
}

void TfrmView::GraphAreaMouseMove(Qt::MouseButtons AButtons, QPoint APos)
{
    MPos = APos;
    if (AButtons & Qt::LeftButton) {
        switch (FCurrentAction) {
        case caNone:
        case caMove:
            Pan(APos);
            break;
        case caLine:
        case caRect:
        case caBox:
            MoveFeedback();
            break;
        default:
            break;
        }
    } else if (FCurrentAction == caNone) {
        Hover(APos);
    } else if (FCurrentAction == caColor) {
        const TColor c = PixelColor(APos);
        SetStatus(1, c < 0 ? QString()
                           : _("R: ") + QString::number(c & 0xFF) + _(", G: ") +
                                 QString::number((c >> 8) & 0xFF) + _(", B: ") +
                                 QString::number((c >> 16) & 0xFF));
    }
    OldMPos = MPos;
}

void TfrmView::Pan(QPoint APos)
{
    if (FCurrentAction == caNone) {
        FCurrentAction = caMove;
        if (!FPanCursor) {
            QApplication::setOverrideCursor(Qt::ClosedHandCursor);
            FPanCursor = true;
        }
        ShowOutline(-1, -1);
    }
    // At zoom 1 and below the scroll positions have no effect; changing them there would only make
    // the next zoom-in jump.
    if (FZoom <= 1)
        return;
    // The point grabbed stays under the mouse: the scroll positions follow from the whole movement
    // since the press, so that slow steps of a pixel add up and quick ones do not overshoot.
    // The scroll bars take the nearest whole step; the view keeps the rest, so that the sheet
    // moves by the pixel even where a step is many pixels wide.
    const QPointF perPixel = ScrollPerPixel();
    const QPoint moved = APos - FPanStart;
    const double h = std::clamp(FPanOrigin.x() - moved.x() * perPixel.x(), 0.0, 100.0);
    const double v = std::clamp(FPanOrigin.y() - moved.y() * perPixel.y(), 0.0, 100.0);
    if (QPointF(h, v) == ScrollOriginF())
        return;
    const QSignalBlocker blockH(sbHorz), blockV(sbVert);
    sbHorz->setValue(int(std::lround(h)));
    sbVert->setValue(int(std::lround(v)));
    FPanRest = QPointF(h - sbHorz->value(), v - sbVert->value());
    Invalidate();
    FGraphArea->update();
}

void TfrmView::StartPan(QPoint APos)
{
    FPanStart = APos;
    FPanOrigin = ScrollOriginF();
}

QPointF TfrmView::ScrollOriginF() const
{
    return QPointF(sbHorz->value(), sbVert->value()) + FPanRest;
}

TFPoint TfrmView::ScrollOrigin() const
{
    const QPointF o = ScrollOriginF();
    return {o.x(), o.y()};
}

QPointF TfrmView::ScrollPerPixel()
{
    // A scroll step shows a hundredth more of the part of the sheet that is hidden at this zoom;
    // the mapping at both ends of the range tells how large that part is in pixels.
    if (!PrepareView())
        return {};
    const TIntSize size{FGraphArea->width(), FGraphArea->height()};
    constexpr int span = 1000;
    FViewPlot->InitView(size, {0, 0}, FZoom);
    const TPoint first = FViewPlot->ViewToWindow(TPoint{0, 0});
    const TPoint far = FViewPlot->ViewToWindow(TPoint{span, span});
    FViewPlot->InitView(size, {100, 100}, FZoom);
    const TPoint last = FViewPlot->ViewToWindow(TPoint{0, 0});
    PrepareView();
    auto per = [](double logicalPerPixel, double hidden) {
        return hidden != 0 ? 100.0 * logicalPerPixel / hidden : 0.0;
    };
    return {per((far.X - first.X) / double(span), last.X - first.X),
            per((far.Y - first.Y) / double(span), last.Y - first.Y)};
}

void TfrmView::MoveFeedback()
{
    if (!PrepareView())
        return;
    const TPoint a = FViewPlot->ViewToWindow(TPoint{MPos.x(), MPos.y()});
    const TPoint b = FViewPlot->ViewToWindow(TPoint{OldMPos.x(), OldMPos.y()});
    const int32_t dx = a.X - b.X, dy = a.Y - b.Y;
    if (dx == 0 && dy == 0)
        return;
    bool left = true, right = true, top = true, bottom = true;
    if (FCurrentAction == caRect) {
        switch (FItemAction) {
        case iaMoveSS:
            right = top = false;
            break;
        case iaMoveSE:
            right = bottom = false;
            break;
        case iaMoveES:
            left = top = false;
            break;
        case iaMoveEE:
            left = bottom = false;
            break;
        default:
            break;
        }
    } else if (FCurrentAction == caLine) {
        if (FItemAction == iaMoveStart)
            right = top = false;
        else if (FItemAction == iaMoveEnd)
            left = bottom = false;
    }
    if (left)
        FFrame.Left += dx;
    if (right)
        FFrame.Right += dx;
    if (top)
        FFrame.Top += dy;
    if (bottom)
        FFrame.Bottom += dy;
    // Only the frame moves here; the object moves, and the sheet changes, at the release, which
    // reports the change once (one step of the sheet's history per move).
    FGraphArea->update();
}

void TfrmView::GraphAreaMouseDown(Qt::MouseButton AButton, QPoint APos)
{
    if (FCurrentAction == caColor) {
        if (AButton == Qt::LeftButton) {
            const TColor c = PixelColor(APos);
            QString colors = FHost->CustomColors();
            if (c >= 0 && AddColorDialog && AddColorDialog(c, colors))
                FHost->SetCustomColors(colors);
        }
        SetStatus(1, QString());
        FHost->ReleaseColorPicker();
        FHost->BringToFront();
        // The dialog's own event loop usually takes the release: picking ends here, and a release
        // that still comes is not taken for the end of another action.
        FCurrentAction = caNone;
        FGraphArea->unsetCursor();
        FSwallowRelease = true;
        return;
    }
    FSwallowRelease = false;
    if (!PrepareView())
        return;
    FCurrentAction = caNone;
    MPos = OldMPos = APos;
    StartPan(APos);
    // The object under the press itself, not the one of the last hover: the sheet may have changed
    // since, and a press can come without a move before it.
    Hover(APos);
    const TChartItemIndex sel = FSelIndex;
    ShowOutline(-1, -1);
    ShowOutline(sel.ChartNr, sel.ItemNr);
    FHost->SelectItem(sel);
    // The host may have re-initialised the view; the mapping is set again for the frames below.
    PrepareView();
    switch (FItemAction) {
    case iaNone:
        break;
    case iaFixed:
        FCurrentAction = caFrame;
        break;
    case iaMoveBox:
        FCurrentAction = FViewPlot->GetFrame(sel, FFrame) ? caBox : caFrame;
        break;
    case iaMoveRect:
    case iaMoveSS:
    case iaMoveSE:
    case iaMoveES:
    case iaMoveEE:
        FCurrentAction = FViewPlot->GetRect(sel, FFrame) ? caRect : caFrame;
        break;
    case iaMoveLine:
    case iaMoveStart:
    case iaMoveEnd:
        FCurrentAction = FViewPlot->GetLine(sel, FFrame) ? caLine : caFrame;
        break;
    }
    FGraphArea->update();

    // The right button edits: the object's dialog, or the chart's on its empty space.
    if (AButton == Qt::RightButton && sel.ChartNr >= 0 && (FItemAction != iaNone || sel.ItemNr < 0)) {
        // The dialog opens over the window the user clicked in, even where the click has not
        // activated it yet.
        if (!isActiveWindow()) {
            activateWindow();
            QApplication::setActiveWindow(this);
        }
        bool accepted = false;
        if (sel.ItemNr < 0)
            FHost->EditChart();
        else
            accepted = FHost->EditItem(sel.ItemNr);
        FinishMouse(APos);
        // The lists show the object's new name.
        if (accepted)
            FHost->UpdateSheet(sel.ChartNr, sel.ItemNr);
    }
}

void TfrmView::GraphAreaDoubleClick(QPoint APos)
{
    GraphAreaMouseDown(FCurrentAction == caColor ? Qt::LeftButton : Qt::RightButton, APos);
}

void TfrmView::GraphAreaMouseUp(QPoint APos)
{
    if (FSwallowRelease) {
        FSwallowRelease = false;
        return;
    }
    FinishMouse(APos);
}

void TfrmView::FinishMouse(QPoint APos)
{
    MPos = APos;
    switch (FCurrentAction) {
    case caColor:
        FCurrentAction = caNone;
        FGraphArea->unsetCursor();
        break;
    case caNone:
        ShowOutline(-1, -1);
        break;
    case caMove:
        FCurrentAction = caNone;
        if (FPanCursor) {
            QApplication::restoreOverrideCursor();
            FPanCursor = false;
        }
        break;
    default: {
        if (PrepareView()) {
            const TFPoint p2 = FViewPlot->ViewToUnit(TPoint{APos.x(), APos.y()});
            const bool moving =
                FCurrentAction == caBox || FCurrentAction == caRect || FCurrentAction == caLine;
            FViewPlot->MoveItem(DPos, p2, FSelIndex, FItemAction);
            // A release away from the last move event still moved the object.
            if (moving && !(p2 == DPos))
                FHost->SetChangeStatus(true);
        }
        ShowOutline(FSelIndex.ChartNr, FSelIndex.ItemNr);
        FCurrentAction = caNone;
        Invalidate();
        break;
    }
    }
    FGraphArea->update();
}

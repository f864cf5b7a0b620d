// The view window: shows the current sheet through the screen target with zoom, scroll bars and
// rulers, marks the selected object, names the object under the mouse, moves texts, images, lines
// and rectangle corners by mouse, pans the sheet and picks colours from it. The main window owns the
// sheet and the commands; the view reaches it only through IViewHost.
#pragma once

#include "model/types.h"
#include "render/canvas.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollBar;
class TSheet;
class TSheetToWindow;

// Argument of the view's zoom command: the whole page fits ("Fit page"), one step in, one step
// out, the page's width fills the window ("Fit width").
enum TZoomMode { zmOrg, zmIn, ZmOut, zmFitWidth };

// How the view keeps its zoom when the window or the sheet changes: a factor the user chose, or
// fitted anew to the page or to its width. Stored in the settings by ordinal.
enum TZoomFit { zfFactor, zfPage, zfWidth };

// State of a mouse interaction in the view.
enum TCurrentAction { caNone, caFrame, caBox, caLine, caRect, caColor, caMove };

// What the view needs from the main window.
class IViewHost
{
public:
    virtual ~IViewHost() = default;
    // The current sheet; may be null while none exists.
    virtual TSheet *Sheet() = 0;
    // Makes the object (ItemNr -1: the chart) the selected one in the main window's lists.
    virtual void SelectItem(TChartItemIndex AItemIndex) = 0;
    // The object's name for the status bar; empty for no chart.
    virtual QString GetItemName(TChartItemIndex AItemIndex) = 0;
    // Opens the dialog of item AIndex of the selected chart; true when accepted.
    virtual bool EditItem(int AIndex) = 0;
    // Opens the dialog of the selected chart.
    virtual void EditChart() = 0;
    virtual void SetChangeStatus(bool Status) = 0;
    // Refreshes the main window's lists from the sheet and re-initialises the view.
    virtual void UpdateSheet(int ChartIndex, int ObjectIndex) = 0;
    // Releases the main window's colour-picker button after a pick.
    virtual void ReleaseColorPicker() = 0;
    // Shows the main window and brings it to the front.
    virtual void BringToFront() = 0;
    // The program's list of user colours in the settings form ("ColorA=…,…,ColorP=…"). By default
    // the list that every colour dialog shares.
    virtual QString CustomColors();
    virtual void SetCustomColors(const QString &AColors);
};

class TfrmView : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmView(IViewHost *AHost, QWidget *AParent = nullptr);
    // Writes the window's place and zoom into the settings file given to LoadFromIni.
    ~TfrmView() override;

    // ---- Called by the main window
    // Remembers the settings file and takes the window's place, client size, zoom and scroll
    // positions from its section "View".
    void LoadFromIni(const QString &AIniName);
    // Writes section "View" now (the destructor does it too); nothing without a settings file.
    bool SaveToIni();
    // Creates the screen target.
    void InitWindowPlot();
    // Binds the screen target to the host's sheet (again after the sheet was replaced or its
    // geometry changed) and repaints.
    void InitView();
    // Shows the window (restored when minimised) and draws the sheet anew.
    void UpdateView();
    void ZoomView(TZoomMode AZoomMode);
    // Marks an object (ItNdx not an item: the chart); (-1, -1) removes the mark.
    void ShowOutline(int ChNdx, int ItNdx);
    // First field of the status bar.
    void ShowPrinter(const QString &AName);
    // Colour picking on (pipette cursor, the view comes to the front) or off.
    void SelectColor(bool Enable);
    // The plot field in logical units as of the last InitView: what goes on the clipboard.
    TRect GetClipWindow() const { return CurrrentOutline; }
    void ShowWindow();
    // While another thread saves or draws the sheet, paints show the last picture and do not touch
    // the sheet; unfreezing draws it anew.
    void FreezePicture(bool AFrozen);

    // ---- State, for the main window and for tests
    double Zoom() const { return FZoom; }
    // A factor of the user's: held inside the range where drawing and hit testing stay finite;
    // repaints.
    void SetZoom(double AZoom);
    TZoomFit ZoomFit() const { return FFit; }
    int ChartIndex() const { return FChartIndex; }
    int ItemIndex() const { return FItemIndex; }
    TCurrentAction CurrentAction() const { return FCurrentAction; }
    TItemAction ItemAction() const { return FItemAction; }
    TChartItemIndex SelIndex() const { return FSelIndex; }
    // Feedback figure of the drag in progress, logical units.
    TRect Frame() const { return FFrame; }
    QWidget *GraphArea() const { return FGraphArea; }
    QScrollBar *HorzBar() const { return sbHorz; }
    QScrollBar *VertBar() const { return sbVert; }
    // Status bar field 0 (printer) or 1 (object under the mouse, picked colour).
    QString StatusText(int AField) const;
    TSheetToWindow *ViewPlot() const { return FViewPlot.get(); }
    // The picture last shown in the paint box, marks included.
    const QImage &ShownImage() const { return FShownImage; }
    // Sheet position of a paint-box pixel with the current size, scroll positions and zoom.
    TFPoint ViewToUnit(QPoint APos);
    QPoint UnitToView(TFPoint APos);

    // The dialog that adds a picked colour to the user colours: receives the colour and the list,
    // returns true with the new list when accepted. Tests replace it.
    std::function<bool(TColor AColor, QString &AColors)> AddColorDialog;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    friend class TViewPaintBox;

    // Events of the paint box.
    void GraphAreaPaint();
    void GraphAreaMouseDown(Qt::MouseButton AButton, QPoint APos);
    // Opens the dialog of the object (or of the chart) under APos, as the right button does.
    void GraphAreaDoubleClick(QPoint APos);
    void GraphAreaMouseMove(Qt::MouseButtons AButtons, QPoint APos);
    void GraphAreaMouseUp(QPoint APos);
    void GraphBoxMouseWheel(int ADelta);

    // The screen target mapped for the paint box as it is now; false without a target.
    bool PrepareView();
    // The sheet is drawn anew at the next paint (the marks alone are drawn over the kept picture).
    void Invalidate();
    void UpdateScrollBars();
    // The zoom without changing how it is kept.
    void ApplyZoom(double AZoom);
    // A fitted zoom anew for the window's and the sheet's size as they are now.
    void Refit();
    // The paint box with the room of the scroll bars, whether they are shown or not.
    TIntSize FullArea() const;
    void GraphAreaResized();
    void Hover(QPoint APos);
    void Pan(QPoint APos);
    // Where a pan starts: the mouse position and the scroll positions there.
    void StartPan(QPoint APos);
    // Scroll steps per pixel of mouse movement, horizontal and vertical, at the current zoom.
    QPointF ScrollPerPixel();
    // The scroll positions with what a pan left between the whole steps.
    QPointF ScrollOriginF() const;
    TFPoint ScrollOrigin() const;
    void MoveFeedback();
    void PickColor(QPoint APos, bool AAdd);
    TColor PixelColor(QPoint APos) const;
    void FinishMouse(QPoint APos);
    void SetStatus(int AField, const QString &AText);

    IViewHost *FHost;
    QString FIniName;
    double FZoom = 1;
    TZoomFit FFit = zfPage;
    int FChartIndex = -1, FItemIndex = -1;
    TRect FFrame;
    TRect CurrrentOutline;
    TItemAction FItemAction = iaNone;
    TCurrentAction FCurrentAction = caNone;
    TChartItemIndex FSelIndex{-1, -1};
    TFPoint DPos;
    QPoint OldMPos, MPos;
    QPoint FPanStart;
    QPointF FPanOrigin;
    QPointF FPanRest; // a pan's part of a scroll step, -0.5 … 0.5

    // Conversions need the mapping but no device: a canvas without one serves them, and each paint
    // lends the target a canvas on the picture for a moment.
    TCanvas FMapCanvas{static_cast<QPaintDevice *>(nullptr)};
    std::unique_ptr<TSheetToWindow> FViewPlot;
    QImage FSheetImage; // the sheet alone, kept while only marks change
    QImage FShownImage; // the sheet with the marks, as last painted
    bool FSheetValid = false;
    bool FPanCursor = false;
    bool FPainting = false;
    bool FFrozen = false;
    bool FSwallowRelease = false;

    QWidget *FGraphArea = nullptr;
    QScrollBar *sbHorz = nullptr;
    QScrollBar *sbVert = nullptr;
    QLabel *FStatus[2] = {nullptr, nullptr};
};

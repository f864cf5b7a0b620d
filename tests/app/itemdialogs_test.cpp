// The curve and best-fit dialogs: Cancel and an untouched OK leave the sheet byte-identical and keep
// what was computed; which edits drop a spline or a fit; a curve moved to another axis gets a new
// spline; the axis and curve lists and their checks; alignment through the data editor; templates;
// German texts and the small screen.
#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/dataeditor.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/curvedialog.h"
#include "app/dialogs/datadialog.h"
#include "app/dialogs/fitdialog.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "dialogfixture.h"
#include "shelltest.h"

namespace {

// Drives the curve and fit dialogs as a user would and checks what they write back to the sheet,
// above all which edits clear the computed spline and fit. SetUp builds a chart with an X axis, a
// linear and a logarithmic Y axis, a spline curve and a fit on that curve; the items refer to each
// other by ItemID. Run opens a dialog and passes it to the test's callback through a modal hook,
// while a second callback plays the data editor opened from it. Compute fills in the spline and
// the fit beforehand, so that an edit has something to drop.
TData Pt(double x, double y)
{
    return TData{{x, y}, {}, {}};
}

class ItemDialogs : public TDialogTest
{
protected:
    void SetUp() override
    {
        SetUpWithTemplates(FTmp.path());
        // A failed ASSERT inside SetUpWithTemplates only leaves that function, so the failure has
        // to be asked for here before the chart is built.
        if (HasFatalFailure())
            return;
        Chart = Sheet.AddChart();
        XAxis = Chart->AddAxis(atHorz);
        YAxis = Chart->AddAxis(atVert);
        // The axis lists begin with an entry for no axis, so in the Y list YAxis is index 1 and
        // this one is index 2. The tests select it by that number, so the order of the AddAxis
        // calls matters.
        Y2Axis = Chart->AddAxis(atVert);
        Y2Axis->SetDescription(QStringLiteral("log axis"));
        Y2Axis->ScaleType = stLog;
        // A logarithmic scale has no zero, so both limits are positive; 1 to 100 spans two
        // decades.
        Y2Axis->MinVal = 1;
        Y2Axis->MaxVal = 100;
        Chart->SetInnerArea();
        Curve = Chart->AddCurve();
        Curve->SetDescription(QStringLiteral("measured"));
        Curve->XAxID = XAxis->ItemID();
        Curve->YAxID = YAxis->ItemID();
        Curve->DataTable.DataCols = TDataCols{dcValX, dcValY};
        Curve->DataTable.Data = {Pt(1, 2), Pt(2, 5), Pt(3, 3), Pt(4, 8), Pt(5, 6)};
        // Count is kept beside the rows and has to match them: five points, Count 5.
        Curve->DataTable.Count = 5;
        Curve->Properties.JoinMode = jmSpline;
        Curve->Properties.SmoothFactor = 37;
        Fit = Chart->AddFit();
        // The fit finds its data through the ID of the curve, which is why some edits to the curve
        // make the fit outdated as well.
        Fit->CurveID = Curve->ItemID();
    }
    // Computes what the plot would, so that a test can see what an edit dropped.
    void Compute()
    {
        // The scales come before the spline, because its points depend on how the axes are scaled:
        // the same data give another spline on the logarithmic axis.
        for (TAxisItem *a : {XAxis, YAxis, Y2Axis})
            a->InitScale(AreaToRect(Chart->InnerArea()));
        Curve->ComputeSplineFit();
        Fit->ComputeFit();
        // A failed ASSERT ends only this helper. It marks the test as failed, but the calling test
        // runs on.
        ASSERT_TRUE(Curve->SplineData.Computed);
        ASSERT_TRUE(Fit->FitData.Computed);
    }

    // Runs a dialog on AItem with AUser as the user's part; AData plays the data editor.
    template<class TDlg, class TItem>
    bool Run(TItem &AItem, const std::function<void(TDlg &)> &AUser,
             const std::function<void(TDataDialog &)> &AData = nullptr)
    {
        // The dialog lives only as long as this call. The hook refers to it and to both callbacks,
        // so each run installs a hook of its own.
        TDlg d;
        SetModalHook([&](QDialog &dlg) {
            // Editing the data opens a second modal dialog from within the first, and the hook is
            // called for that one too; the type tells them apart. Without AData the editor is
            // cancelled, so it does not wait for input that nobody gives.
            if (auto *data = dynamic_cast<TDataDialog *>(&dlg))
                AData ? AData(*data) : data->CancelButton()->click();
            else
                AUser(d);
        });
        // Execute returns once the dialog is closed, with true for OK and false for Cancel. The
        // user's part therefore has to end with a click that the dialog accepts.
        return d.Execute(AItem);
    }
    bool RunCurve(const std::function<void(TCurveDialog &)> &AUser,
                  const std::function<void(TDataDialog &)> &AData = nullptr)
    {
        return Run<TCurveDialog>(*Curve, AUser, AData);
    }
    bool RunFit(const std::function<void(TFitDialog &)> &AUser) { return Run<TFitDialog>(*Fit, AUser); }

    TSheet Sheet;
    // These pointers refer to items added through the sheet's own methods; the fixture uses them
    // but does not delete them.
    TChart *Chart = nullptr;
    TAxisItem *XAxis = nullptr, *YAxis = nullptr, *Y2Axis = nullptr;
    TCurveItem *Curve = nullptr;
    TFitItem *Fit = nullptr;
};

TEST_F(ItemDialogs, CancelAndUntouchedOkChangeNothing)
{
    // Values the fields show rounded, a line style the list cannot show for a spline, a fit
    // without degree and without a line style.
    Curve->Properties.SymSize = 0.123456789;
    // The dialog disables the style list while the curve is a spline, so this value must survive
    // although the user has no way to choose it there.
    Curve->Properties.LStyle = lsDotted;
    Fit->Properties.FitOrder = 2;
    // Twelve decimals: an OK that read the number back from a shorter text in the field would turn
    // it into 1 and change the saved bytes.
    Fit->Properties.FitMin = 1.000000000001;
    Fit->Properties.FitMax = 4.4;
    Fit->Properties.FitAll = false;
    Fit->Properties.LStyle = lsNone;
    Fit->Properties.LWidth = 0.0333333;
    Compute();
    // Taken once before both rounds. OK runs first, so a change it made would also show in the
    // comparison after the Cancel round.
    const QByteArray before = Sheet.SaveToStream();
    for (bool ok : {true, false}) {
        EXPECT_EQ(RunCurve([ok](TCurveDialog &d) {
                      if (ok)
                          return d.OkButton()->click();
                      // Each of these edits would drop the spline if it were accepted, so Cancel
                      // has real changes to discard.
                      d.SmoothingEdit()->setValue(3);
                      d.JoinButton(jmNone)->click();
                      d.YAxisList()->setCurrentIndex(2);
                      d.CancelButton()->click();
                  }),
                  ok);
        EXPECT_EQ(RunFit([ok](TFitDialog &d) {
                      if (ok)
                          return d.OkButton()->click();
                      // The stored order is 2, so choosing the linear fit is a real change here.
                      d.LinearButton()->click();
                      d.FromEdit()->setText(QStringLiteral("0"));
                      d.CancelButton()->click();
                  }),
                  ok);
        // The streams are compared as text, so that a failure prints readable content; the message
        // shows whether the OK or the Cancel round failed.
        EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before)) << ok;
        // The flags are checked apart from the stream: an unchanged sheet must also keep its
        // computed results in memory.
        EXPECT_TRUE(Curve->SplineData.Computed) << ok;
        EXPECT_TRUE(Fit->FitData.Computed) << ok;
    }
    // No message box may have come up on the way; if one did, its text is printed.
    EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('|')));
}

TEST_F(ItemDialogs, CurveEditsKeepOrDropTheSplineAndTheFits)
{
    struct Case
    {
        // One row of the table: the edit, the part of the data editor if it is opened, and whether
        // the spline and the fit are expected to stay computed.
        const char *name;
        std::function<void(TCurveDialog &)> edit;
        std::function<void(TDataDialog &)> data;
        bool splineKept, fitKept;
    } cases[] = {
        {"colours and symbol",
         [](TCurveDialog &d) {
             // Looks and name do not enter the calculation, so both results stay.
             d.LineColorButton()->SetColor(0x0000FF);
             d.SymbolColorButton()->SetColor(0xFF0000);
             d.SymbolButton(stCross)->click();
             d.NameEdit()->setText(QStringLiteral("renamed"));
         },
         nullptr, true, true},
        {"smoothing", [](TCurveDialog &d) { d.SmoothingEdit()->setValue(50); }, nullptr, false, true},
        {"join mode", [](TCurveDialog &d) { d.JoinButton(jmLine)->click(); }, nullptr, false, true},
        {"data opened, left as it was", [](TCurveDialog &d) { d.EditData(); },
         [](TDataDialog &dd) { dd.OkButton()->click(); }, true, true},
        {"data edited", [](TCurveDialog &d) { d.EditData(); },
         [](TDataDialog &dd) {
             // The editor's text has one point per line with a tab between X and Y. The added line
             // is the point (6, 1), which makes six points out of five.
             dd.Editor()->setText(dd.Editor()->text() + QStringLiteral("\n6\t1"));
             dd.OkButton()->click();
         },
         false, false},
        {"moved to another Y axis", [](TCurveDialog &d) { d.YAxisList()->setCurrentIndex(2); }, nullptr,
         false, false},
    };
    for (const Case &c : cases) {
        // The cases share one sheet and their edits pile up. The join mode and the axis are put
        // back, because Compute insists on a computed spline and the last case needs a real change
        // of axis; the other edits stay.
        Curve->Properties.JoinMode = jmSpline;
        Curve->YAxID = YAxis->ItemID();
        Compute();
        ASSERT_TRUE(RunCurve(
            [&](TCurveDialog &d) {
                c.edit(d);
                d.OkButton()->click();
            },
            c.data))
            << c.name;
        // Read straight after the dialog closes and before the next Compute, so the flags show
        // what this edit alone did.
        EXPECT_EQ(Curve->SplineData.Computed, c.splineKept) << c.name;
        EXPECT_EQ(Fit->FitData.Computed, c.fitKept) << c.name;
    }
    // Edits of earlier cases are still there at the end: the sixth point comes from the edited
    // data, colour and symbol from the first case.
    EXPECT_EQ(Curve->DataTable.Count, 6);
    EXPECT_EQ(Curve->Properties.LColor, 0x0000FF);
    EXPECT_EQ(Curve->Properties.SymType, stCross);
}

TEST_F(ItemDialogs, CurveMovedToAnotherAxisGetsANewSpline)
{
    Compute();
    // A copy of the points on the linear axis, kept because the curve's own data are computed
    // again below.
    const auto onLinear = Curve->SplineData.Data;
    ASSERT_TRUE(RunCurve([&](TCurveDialog &d) {
        // Makes sure that index 2 really is the logarithmic axis before it is chosen.
        EXPECT_EQ(d.YAxisList()->itemText(2), QStringLiteral("log axis"));
        d.YAxisList()->setCurrentIndex(2);
        d.OkButton()->click();
    }));
    EXPECT_EQ(Curve->YAxID, Y2Axis->ItemID());
    // The dialog only clears the flag; the new spline comes from the next ComputeSplineFit. Were
    // the flag still set, the comparison below could be looking at old points.
    ASSERT_FALSE(Curve->SplineData.Computed);
    Curve->ComputeSplineFit();
    ASSERT_TRUE(Curve->SplineData.Computed);
    EXPECT_NE(Curve->SplineData.Data, onLinear) << "the spline follows the logarithmic axis";
}

TEST_F(ItemDialogs, AxisListsAndTheirChecks)
{
    TAxisItem *removed = Chart->AddAxis(atHorz);
    removed->SetDescription(QStringLiteral("removed"));
    // Marked as deleted but still added to the chart: the list has to leave it out.
    removed->SetDeleted(true);
    TAxisItem *time = Chart->AddAxis(atHorz);
    time->SetDescription(QStringLiteral("time"));
    time->ScaleType = stTime;
    // The dialog has to cope with an ID that matches no axis. It shows the entry for no axis
    // instead, and OK is refused until one is chosen.
    Curve->YAxID = removed->ItemID() + 1000; // an axis that no longer exists
    ASSERT_TRUE(RunCurve([&](TCurveDialog &d) {
        EXPECT_EQ(d.XAxisList()->count(), 3) << "<not selected>, the X axis and the time axis";
        EXPECT_EQ(d.XAxisList()->findText(QStringLiteral("removed")), -1);
        EXPECT_EQ(d.YAxisList()->currentIndex(), 0);
        EXPECT_EQ(d.YAxisList()->currentText(), QStringLiteral("<not selected>"));
        d.OkButton()->click();
        // A refused OK leaves the dialog open with the user's entries, so the same run can go on
        // correcting them.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Boxes, QStringList{QStringLiteral("Please select an axis for Y")});
        // Now the other way round: Y is valid and X is missing, so the message must name X.
        d.XAxisList()->setCurrentIndex(0);
        d.YAxisList()->setCurrentIndex(1);
        d.OkButton()->click();
        EXPECT_EQ(Boxes.last(), QStringLiteral("Please select an axis for X"));

        EXPECT_TRUE(d.XErrorBox()->isVisibleTo(&d));
        // The deleted axis leaves no gap in the list: index 0 is no axis, 1 the X axis and 2 the
        // time axis.
        d.XAxisList()->setCurrentIndex(2);
        EXPECT_TRUE(d.TimeSeries());
        EXPECT_FALSE(d.XErrorBox()->isVisibleTo(&d)) << "no X error bars for a time series";
        d.OkButton()->click();
    }));
    EXPECT_EQ(Curve->XAxID, time->ItemID());
    EXPECT_EQ(Curve->YAxID, YAxis->ItemID());
}

TEST_F(ItemDialogs, CurveControlsFollowTheChoices)
{
    ASSERT_TRUE(RunCurve([](TCurveDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("[Curve] Edit measured of Chart 1"));
        EXPECT_EQ(d.DataTitle(), QStringLiteral("measured of Chart 1"));
        // isVisibleTo asks whether the control would show within the dialog, whatever the state of
        // the dialog's own window.
        EXPECT_TRUE(d.SmoothingEdit()->isVisibleTo(&d));
        EXPECT_FALSE(d.StyleList()->isEnabled());
        d.SmoothingEdit()->setValue(9);
        d.SmoothingEdit()->stepBy(1);
        d.SmoothingEdit()->stepBy(1);
        // Two plain steps of 5 would end at 19. The first step goes from 9 to 10 and the second
        // from 10 to 15.
        EXPECT_EQ(d.SmoothingEdit()->value(), 15) << "steps of 5 above 9";
        d.JoinButton(jmLine)->click();
        EXPECT_FALSE(d.SmoothingEdit()->isVisibleTo(&d));
        EXPECT_TRUE(d.StyleList()->isEnabled());
        // Moved off index 0 first, as otherwise the reset to index 0 by the next click could not
        // be seen.
        d.StyleList()->setCurrentIndex(1);
        d.JoinButton(jmNone)->click();
        EXPECT_EQ(d.StyleList()->currentIndex(), 0) << "no connections force Solid";
        EXPECT_FALSE(d.StyleList()->isEnabled());
        // Back to the spline. The smoothing entered before has to survive the two other modes,
        // which the 15 after the dialog confirms.
        d.JoinButton(jmSpline)->click();
        EXPECT_TRUE(d.SmoothingEdit()->isVisibleTo(&d));
        d.SymbolButton(stNone)->click();
        EXPECT_FALSE(d.SymbolSizeEdit()->isVisibleTo(&d));
        d.SymbolButton(stSquare)->click();
        EXPECT_TRUE(d.SymbolSizeEdit()->isVisibleTo(&d));
        Shoot(d, QStringLiteral("curve-dialog"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(Curve->Properties.SmoothFactor, 15);
    EXPECT_EQ(Curve->Properties.SymType, stSquare);

    TCurveItem *fresh = Chart->AddCurve();
    TCurveDialog d;
    // Prepare and Finish are called directly, without Execute, as only the title for a newly added
    // curve is wanted here.
    d.Prepare(*fresh);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Create Curve for Chart 1"));
    d.Finish();
}

TEST_F(ItemDialogs, AlignmentFromTheDataEditor)
{
    TCurveItem *other = Chart->AddCurve();
    other->XAxID = XAxis->ItemID();
    other->YAxID = Y2Axis->ItemID();
    // The flag is set by hand. No spline is needed, only something that the alignment of the
    // shared Y axis can clear.
    other->SplineData.Computed = true;
    ASSERT_TRUE(RunCurve(
        [](TCurveDialog &d) {
            // The axis is chosen before the data are edited, because the alignment applies to the
            // axes selected in the dialog.
            d.YAxisList()->setCurrentIndex(2); // logarithmic
            EXPECT_FALSE(d.AlignXBox()->isChecked());
            d.EditData();
            // The single box in the data editor ticks both boxes of the curve dialog when both
            // axes are chosen.
            EXPECT_TRUE(d.AlignXBox()->isChecked());
            EXPECT_TRUE(d.AlignYBox()->isChecked());
            d.OkButton()->click();
        },
        [](TDataDialog &dd) {
            dd.Editor()->setText(QStringLiteral("1\t1\n10\t10\n100\t100"));
            dd.AlignBox()->setChecked(true);
            dd.OkButton()->click();
        }));
    // Linear X: 5 % margins, then the automatic grid and aligned limits.
    EXPECT_LE(XAxis->MinVal, 1 - 0.05 * 99);
    // The data run from 1 to 100, a span of 99, so 5 % is 4.95 and the limits must reach at least
    // -3.95 and 104.95. Only bounds are tested, since rounding to the grid may widen them further.
    EXPECT_GE(XAxis->MaxVal, 100 + 0.05 * 99);
    // Logarithmic Y: widened by a factor, both limits above zero.
    EXPECT_NEAR(Y2Axis->MinVal, std::pow(10.0, -0.1), 1e-12);
    // The data cover two decades, and 5 % of two is 0.1 in the exponent: from 10^0 down to
    // 10^-0.1, about 0.794, and from 10^2 up to 10^2.1, about 125.9.
    EXPECT_NEAR(Y2Axis->MaxVal, std::pow(10.0, 2.1), 1e-9);
    EXPECT_FALSE(other->SplineData.Computed) << "another curve on the aligned axis is computed anew";

    // Without a chosen axis the editor's wish does not tick the box.
    const double min = XAxis->MinVal;
    ASSERT_FALSE(RunCurve(
        [](TCurveDialog &d) {
            // With no X axis there is nothing to align in X, so the same wish from the editor
            // ticks the Y box alone.
            d.XAxisList()->setCurrentIndex(0);
            d.EditData();
            EXPECT_FALSE(d.AlignXBox()->isChecked());
            EXPECT_TRUE(d.AlignYBox()->isChecked());
            d.CancelButton()->click();
        },
        [](TDataDialog &dd) {
            dd.AlignBox()->setChecked(true);
            dd.OkButton()->click();
        }));
    // The run was cancelled, so the limits set by the first alignment must still stand.
    EXPECT_EQ(XAxis->MinVal, min);
}

TEST_F(ItemDialogs, FitDialogRules)
{
    // The data lie between 1 and 5. Limits of -2.5 and 12 show later that the Min and Max buttons
    // take the range of the axis and not that of the data.
    XAxis->MinVal = -2.5;
    XAxis->MaxVal = 12;
    Compute();
    ASSERT_TRUE(RunFit([&](TFitDialog &d) {
        EXPECT_EQ(d.CurveList()->currentText(), QStringLiteral("measured"));
        EXPECT_TRUE(d.LinearButton()->isChecked());
        EXPECT_FALSE(d.DegreeEdit()->isVisibleTo(&d));
        d.PolynomialButton()->click();
        EXPECT_EQ(d.DegreeEdit()->value(), 2);
        EXPECT_TRUE(d.DegreeEdit()->isVisibleTo(&d));
        // Degree and kind of fit are tied together in both directions: choosing the polynomial
        // gives degree 2, and degree 1 goes back to the linear button.
        d.DegreeEdit()->setValue(1);
        EXPECT_TRUE(d.LinearButton()->isChecked());
        d.DegreeEdit()->setValue(3);

        EXPECT_FALSE(d.FromEdit()->isVisibleTo(&d));
        d.SectionButton()->click();
        EXPECT_TRUE(d.FromEdit()->isVisibleTo(&d));
        d.MinButton()->click();
        d.MaxButton()->click();
        EXPECT_EQ(d.FromEdit()->text(), QStringLiteral("-2.5"));
        EXPECT_EQ(d.ToEdit()->text(), QStringLiteral("12"));

        EXPECT_TRUE(d.ViewGroup()->isVisibleTo(&d));
        // The view options are hidden once the fit has a logarithmic Y scale.
        d.YScaleButton(stLog)->click();
        EXPECT_FALSE(d.ViewGroup()->isVisibleTo(&d));
        d.AxisRangeButton()->setChecked(true);
        Shoot(d, QStringLiteral("fit-dialog"));
        d.OkButton()->click();
    }));
    // Degree, range and scaling have changed, so the old result must be gone.
    EXPECT_FALSE(Fit->FitData.Computed);
    const TFitProperties &p = Fit->Properties;
    EXPECT_EQ(p.FitOrder, 3);
    EXPECT_FALSE(p.FitAll);
    EXPECT_EQ(p.FitMin, -2.5);
    EXPECT_EQ(p.FitMax, 12);
    EXPECT_EQ(p.YScale, stLog);
    EXPECT_TRUE(p.ViewAll);

    // A colour and a name leave the fit computed.
    Fit->FitData.Computed = true;
    ASSERT_TRUE(RunFit([](TFitDialog &d) {
        d.ColorButton()->SetColor(0x008000);
        d.NameEdit()->setText(QStringLiteral("trend"));
        d.OkButton()->click();
    }));
    EXPECT_TRUE(Fit->FitData.Computed);
    EXPECT_EQ(Fit->Properties.LColor, 0x008000);

    // Choosing a curve takes the scalings of its axes; without a curve neither Min nor OK work.
    TCurveItem *logCurve = Chart->AddCurve();
    logCurve->SetDescription(QStringLiteral("on log"));
    logCurve->XAxID = XAxis->ItemID();
    logCurve->YAxID = Y2Axis->ItemID();
    // An ID of no curve, so the dialog opens with entry 0 selected.
    Fit->CurveID = -1;
    ASSERT_TRUE(RunFit([&](TFitDialog &d) {
        EXPECT_EQ(d.CurveList()->currentIndex(), 0);
        d.SectionButton()->click();
        d.MinButton()->click();
        d.OkButton()->click();
        EXPECT_TRUE(d.isVisible());
        d.CurveList()->setCurrentIndex(2);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the
        // signal is raised by hand to make the dialog take over the scalings.
        emit d.CurveList()->activated(2);
        EXPECT_TRUE(d.XScaleButton(stLin)->isChecked());
        EXPECT_TRUE(d.YScaleButton(stLog)->isChecked());
        d.FromEdit()->setText(QStringLiteral("abc"));
        d.OkButton()->click();
        EXPECT_TRUE(d.isVisible()) << "a range that is no number";
        d.FromEdit()->setText(QStringLiteral("1"));
        d.OkButton()->click();
    }));
    // Exactly these two messages in this order, from Min and from OK without a curve. The refused
    // "abc" keeps the dialog open without adding a third.
    EXPECT_EQ(Boxes, (QStringList{QStringLiteral("No assigned curve data found!"),
                                  QStringLiteral("Please select the data curve!")}));
    EXPECT_EQ(Fit->CurveID, logCurve->ItemID());
    EXPECT_EQ(Fit->Properties.FitMin, 1);
}

TEST_F(ItemDialogs, TemplatesLoadAndSave)
{
    const QString curveFile = FTmp.path() + QStringLiteral("/look.tvc");
    const QString fitFile = FTmp.path() + QStringLiteral("/look.tvi");
    // The answer for the file dialog has to be supplied before the run in which a template is
    // saved or loaded.
    FileAnswers << curveFile;
    ASSERT_TRUE(RunCurve([](TCurveDialog &d) {
        d.SymbolButton(stODiamond)->click();
        d.JoinButton(jmLine)->click();
        // The list is enabled for joined lines. Index 2 comes back as lsDotted when the template
        // is loaded into the second curve.
        d.StyleList()->setCurrentIndex(2);
        d.SaveTemplate();
        d.OkButton()->click();
    }));
    FileAnswers << fitFile;
    ASSERT_TRUE(RunFit([](TFitDialog &d) {
                    d.DegreeEdit()->setValue(4);
                    d.StyleList()->setCurrentIndex(1);
                    // The file is written at once and does not depend on OK. Cancelling afterwards
                    // leaves the fit itself alone, so the degree 4 found further down can only
                    // come from the file.
                    d.SaveTemplate();
                    d.CancelButton()->click();
                }) == false);
    QFile f(fitFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<Tavex-Fit-Template>") && text.contains("<Curve>")) << text.constData();

    TCurveItem *second = Chart->AddCurve();
    second->XAxID = XAxis->ItemID();
    second->YAxID = YAxis->ItemID();
    // Same axes and data as the first curve but not its looks, so whatever changes in the looks
    // comes from the template.
    second->DataTable = Curve->DataTable;
    const QByteArray before = Sheet.SaveToStream();
    FileAnswers << curveFile;
    // Loading fills only the controls of the dialog; with Cancel nothing of it reaches the sheet.
    EXPECT_FALSE(Run<TCurveDialog>(*second, [](TCurveDialog &d) {
        d.LoadTemplate();
        EXPECT_TRUE(d.SymbolButton(stODiamond)->isChecked());
        d.CancelButton()->click();
    }));
    EXPECT_EQ(Sheet.SaveToStream(), before);
    FileAnswers << curveFile;
    ASSERT_TRUE(Run<TCurveDialog>(*second, [](TCurveDialog &d) {
        // Typed before loading, so that a template that touched the name would overwrite it.
        d.NameEdit()->setText(QStringLiteral("second"));
        d.LoadTemplate();
        EXPECT_EQ(d.NameEdit()->text(), QStringLiteral("second")) << "a template holds no name";
        d.OkButton()->click();
    }));
    EXPECT_EQ(second->Properties.SymType, stODiamond);
    EXPECT_EQ(second->Properties.LStyle, lsDotted);
    EXPECT_EQ(second->Properties.JoinMode, jmLine);
    EXPECT_EQ(second->DataTable, Curve->DataTable) << "a template holds no data";
    EXPECT_EQ(second->XAxID, XAxis->ItemID());

    FileAnswers << fitFile;
    ASSERT_TRUE(RunFit([](TFitDialog &d) {
        d.LoadTemplate();
        EXPECT_EQ(d.DegreeEdit()->value(), 4);
        d.OkButton()->click();
    }));
    EXPECT_EQ(Fit->Properties.FitOrder, 4);
    EXPECT_EQ(Fit->Properties.LStyle, lsDashed);
    // The fit still belongs to the same curve after loading.
    EXPECT_EQ(Fit->CurveID, Curve->ItemID());
}

TEST_F(ItemDialogs, GermanTextsAndTheSmallScreen)
{
    SelectTranslation(QStringLiteral("de"));
    // The translation covers the texts; the default locale decides how numbers are written and
    // read, here with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Fit->SetDescription(QStringLiteral("Trend"));
    Fit->Properties.FitAll = false;
    Fit->Properties.FitMax = 2.5;
    auto fits = [](QWidget &d, const char *name) {
        QApplication::processEvents();
        // Takes the larger of the actual frame and the preferred size in each direction, so a
        // dialog squeezed below its sizeHint does not pass. The height allowed is 768 - 40 = 728.
        const QSize s = d.frameGeometry().size().expandedTo(d.sizeHint());
        EXPECT_LE(s.width(), 1366) << name;
        EXPECT_LE(s.height(), 768 - 40) << name;
    };
    ASSERT_TRUE(RunCurve([&](TCurveDialog &d) {
        EXPECT_EQ(d.EditDataButton()->text(), QStringLiteral("&Daten bearbeiten"));
        EXPECT_EQ(d.XAxisList()->itemText(0), QStringLiteral("<nicht gewählt>"));
        Shoot(d, QStringLiteral("curve-dialog-de"));
        fits(d, "curve");
        d.XAxisList()->setCurrentIndex(0);
        d.OkButton()->click();
        EXPECT_EQ(Boxes, QStringList{QStringLiteral("Bitte eine Achse für X wählen")});
        d.XAxisList()->setCurrentIndex(1);
        d.OkButton()->click();
    }));
    ASSERT_TRUE(RunFit([&](TFitDialog &d) {
        EXPECT_EQ(d.ToEdit()->text(), QStringLiteral("2,5"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("[Fit] Trend von Diagramm 1 bearbeiten"));
        Shoot(d, QStringLiteral("fit-dialog-de"));
        fits(d, "fit");
        // The comma must work for input as well as for display: "7,5" has to be stored as 7.5.
        d.ToEdit()->setText(QStringLiteral("7,5"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(Fit->Properties.FitMax, 7.5);
}

} // namespace

// The axis dialog: Cancel, Escape and an untouched OK leave the sheet byte-identical; range
// checks; the stored interval; the interval button on a range without width; user labels (also of
// inverse axes); the position and type switches; time ranges; the fits and functions drawn on an edited axis;
// a cancelled template load; German texts and the small screen; intervals after a change of scale; where
// "Reduced number of steps" shows; precision codes the list has no entry for; the tick fields' range and
// widths; the minor steps the interval button computes.
#include "app/apppaths.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/axisdialog.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "model/alignrange.h"
#include "model/axisrules.h"
#include "model/fileformat.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "dialogfixture.h"
#include "mnemonics.h"
#include "shelltest.h"

namespace {

// Sends the press straight to the widget, so it is handled before Key returns and needs no
// keyboard focus. The event carries no text, which suits keys that act by their code, such as
// Escape and Insert.
void Key(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// GoogleTest builds a new fixture for each test, so the tests share no sheet. Within one test the
// axes keep what an accepted run stored, and later runs start from that.
class AxisDialog : public TDialogTest
{
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // for here before the sheet is filled.
        if (HasFatalFailure())
            return;
        Chart = Sheet.AddChart();
        XAxis = Chart->AddAxis(atHorz);
        YAxis = Chart->AddAxis(atVert);
    }
    // Runs the dialog on AAxis with AUser as the user's part.
    bool Run(TAxisItem &AAxis, const std::function<void(TAxisDialog &)> &AUser)
    {
        TAxisDialog d;
        // The hook ignores the dialog it is handed and uses d, which gives AUser the typed
        // accessors. It holds references to the locals d and AUser, so it is good only until Run
        // returns; the next Run installs its own.
        SetModalHook([&](QDialog &) { AUser(d); });
        return d.Execute(AAxis);
    }

    TSheet Sheet;
    TChart *Chart = nullptr;
    TAxisItem *XAxis = nullptr, *YAxis = nullptr;
};

TEST_F(AxisDialog, CancelEscapeAndUntouchedOkChangeNothing)
{
    // Values the fields show rounded, and an interval the storing rule would replace.
    XAxis->SetDescription(QStringLiteral("Time [s]"));
    XAxis->MinVal = 0.12345678912;
    XAxis->MaxVal = 1000.000000001;
    // Over a span of about 1000 this makes about a million steps. An OK that ran the storing rule
    // on an untouched dialog would replace it and change the saved bytes.
    XAxis->GridWidth = 0.001;
    XAxis->AxOffset = 0.123456789;
    // The label of two blanks would show up in the comparison if OK trimmed the labels or rebuilt
    // the list.
    XAxis->Labels = {QStringLiteral("a"), QStringLiteral("  ")};
    XAxis->Properties.CTmSize = 0.3333333;
    XAxis->Properties.AxStyles.include(asMirror);
    YAxis->ScaleType = stTime;
    YAxis->MinVal = 45000.123456789;
    YAxis->MaxVal = 45003.5;
    // Taken once, after the setup above. Every case on either axis is compared with it, so a trace
    // left by one case also fails the ones after it.
    const QByteArray before = Sheet.SaveToStream();
    struct Case
    {
        const char *name;
        std::function<void(TAxisDialog &)> user;
        bool accepted;
    } cases[] = {
        {"untouched OK", [](TAxisDialog &d) { d.OkButton()->click(); }, true},
        {"Cancel",
         [](TAxisDialog &d) {
             d.FromEdit()->setText(QStringLiteral("5"));
             d.CaptionEdit()->setText(QStringLiteral("changed"));
             d.CancelButton()->click();
         },
         false},
        {"Escape",
         [](TAxisDialog &d) {
             // Switching the type touches more than one field, so Escape has to drop a wider
             // change than a typed text.
             d.TypeButton(1)->click();
             Key(d.NameEdit(), Qt::Key_Escape);
         },
         false},
    };
    for (const Case &c : cases)
        for (TAxisItem *a : {XAxis, YAxis}) {
            EXPECT_EQ(Run(*a, c.user), c.accepted) << c.name;
            EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before)) << c.name;
        }
    EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('|')));
}

TEST_F(AxisDialog, RangeChecks)
{
    // An inverse scale needs 1/x, which has no value at 0, so -1..1 is refused although its ends
    // are in order. A log scale cannot start at 0, and a linear one needs from below to.
    struct Case
    {
        const char *name;
        int scale;
        const char *from, *to;
        bool accepted;
    } cases[] = {
        {"log 0..100", stLog, "0", "100", false},   {"log 1..100", stLog, "1", "100", true},
        {"inverse -1..1", stInv, "-1", "1", false}, {"linear 5..5", stLin, "5", "5", false},
        {"linear 10..0", stLin, "10", "0", false},  {"linear -3..3", stLin, "-3", "3", true},
    };
    for (const Case &c : cases) {
        Boxes.clear();
        bool stayedOpen = false;
        const bool ok = Run(*XAxis, [&](TAxisDialog &d) {
            // The scale has to be clicked in every case because accepted cases stay on the axis:
            // after "log 1..100" it would still be logarithmic for the linear rows.
            d.ScaleButton(c.scale)->click();
            d.FromEdit()->setText(QString::fromLatin1(c.from));
            d.ToEdit()->setText(QString::fromLatin1(c.to));
            d.OkButton()->click();
            // Read right after the OK click, because the Cancel below closes a dialog that was
            // refused and would hide the difference.
            stayedOpen = d.isVisible();
            if (stayedOpen)
                d.CancelButton()->click();
        });
        EXPECT_EQ(ok, c.accepted) << c.name;
        EXPECT_EQ(stayedOpen, !c.accepted) << c.name;
        EXPECT_EQ(Boxes, c.accepted ? QStringList() : QStringList{QStringLiteral("Invalid range selection")})
            << c.name;
    }
    // The last row, linear -3..3, was accepted, so its values are the ones left on the axis.
    EXPECT_EQ(XAxis->ScaleType, stLin);
    EXPECT_EQ(XAxis->MinVal, -3);

    // A text that is no number keeps the dialog open without a message.
    Boxes.clear();
    // Unlike a bad range, a text that cannot be read is refused silently: the dialog stays open
    // and Boxes stays empty.
    EXPECT_FALSE(Run(*XAxis, [](TAxisDialog &d) {
        d.FromEdit()->setText(QStringLiteral("abc"));
        d.OkButton()->click();
        EXPECT_TRUE(d.isVisible());
        d.CancelButton()->click();
    }));
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(AxisDialog, StoredIntervalAndComputedInterval)
{
    struct Case
    {
        const char *name;
        const char *interval;
        // For 0..10 an interval of 2.5 makes 4 steps and is kept; 0.1 would make 100 and is
        // replaced by 2, which makes 5. The 2 of the second row cannot be a leftover, since the
        // first row stored 2.5.
        double stored;
    } cases[] = {{"fits", "2.5", 2.5}, {"100 steps", "0.1", 2}, {"no number", "x", 2}, {"zero", "0", 2}};
    for (const Case &c : cases) {
        ASSERT_TRUE(Run(*XAxis, [&](TAxisDialog &d) {
            d.FromEdit()->setText(QStringLiteral("0"));
            d.ToEdit()->setText(QStringLiteral("10"));
            d.IntervalEdit()->setText(QString::fromLatin1(c.interval));
            d.OkButton()->click();
        })) << c.name;
        EXPECT_EQ(XAxis->GridWidth, c.stored) << c.name;
    }

    // The axis still has the 0..10 of the loop. With 3 as the upper limit the computed interval is
    // 1, which gives three steps.
    ASSERT_TRUE(Run(*XAxis, [](TAxisDialog &d) {
        d.ToEdit()->setText(QStringLiteral("3"));
        d.ComputeInterval();
        EXPECT_EQ(d.IntervalEdit()->text(), QStringLiteral("1"));
        EXPECT_GT(d.StepsEdit()->value(), 0);
        // From = to: nothing happens, nothing crashes.
        d.FromEdit()->setText(QStringLiteral("3"));
        d.ComputeInterval();
        EXPECT_EQ(d.IntervalEdit()->text(), QStringLiteral("1"));
        // OK refuses a range without width, as the 5..5 case of RangeChecks shows, so the lower
        // limit goes back to 0 before the click.
        d.FromEdit()->setText(QStringLiteral("0"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(XAxis->GridWidth, 1);
}

TEST_F(AxisDialog, UserLabels)
{
    struct Case
    {
        const char *name;
        const char *from, *to, *interval;
        // Rows follow the intervals: 0..10 with interval 1 gives 10 rows, while ticks at both ends
        // would make 11. Zero means that the labels page must not open.
        int rows;            // on the labels page
        const char *message; // or this error
    } cases[] = {
        {"ten", "0", "10", "1", 10, nullptr},
        {"too many", "0", "10", "0.1", 0, "Too many tick marks"},
        {"typed zero interval", "0", "10", "0", 0, "No tick marks found"},
        {"reversed range", "10", "0", "1", 0, "No tick marks found"},
    };
    // These runs end with Cancel, so their result is ignored and the axis keeps its first limits,
    // which the parts below rely on.
    for (const Case &c : cases) {
        Boxes.clear();
        Run(*XAxis, [&](TAxisDialog &d) {
            d.FromEdit()->setText(QString::fromLatin1(c.from));
            d.ToEdit()->setText(QString::fromLatin1(c.to));
            d.IntervalEdit()->setText(QString::fromLatin1(c.interval));
            // Entry 1 stands for code 1, whole numbers; with it chosen the user labels button has
            // to show.
            d.PrecisionList()->setCurrentIndex(1);
            EXPECT_TRUE(d.UserLabelsButton()->isVisibleTo(&d)) << c.name;
            d.ShowUserLabels();
            EXPECT_EQ(d.LabelList()->topLevelItemCount(), c.rows) << c.name;
            // Page 1 holds the label list. When no rows can be made, the dialog must stay on page
            // 0 and report the reason.
            EXPECT_EQ(d.PropertyPages()->currentIndex(), c.rows ? 1 : 0) << c.name;
            d.CancelButton()->click();
        });
        EXPECT_EQ(Boxes, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList()) << c.name;
    }

    // An inverse axis has one row per coarse tick it draws, whatever the interval field holds.
    const size_t ticks =
        InverseTicks(295, 455, Chart->InnerArea().Width, InverseTickGap(0.25), 0.1).Coarse.size();
    // The expected count comes from the model's own tick rule, with the range typed below and the
    // label size 0.25 set below, so these numbers have to change together. The lower bound keeps
    // the comparison from passing on a nearly empty list.
    ASSERT_GE(ticks, 5u);
    // The inverse run is accepted and overwrites the limits. The last part counts rows of the
    // former range, so they are kept here and put back afterwards.
    const double min = XAxis->MinVal, max = XAxis->MaxVal;
    XAxis->ScaleType = stInv;
    XAxis->Properties.LabFont.FontSize = 0.25;
    Boxes.clear();
    ASSERT_TRUE(Run(*XAxis, [&](TAxisDialog &d) {
        d.FromEdit()->setText(QStringLiteral("295"));
        d.ToEdit()->setText(QStringLiteral("455"));
        d.PrecisionList()->setCurrentIndex(1);
        d.ShowUserLabels();
        EXPECT_EQ(d.LabelList()->topLevelItemCount(), int(ticks));
        d.OkButton()->click();
    }));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(XAxis->Labels.size(), qsizetype(ticks));
    // Only scale and limits are restored. The labels of the inverse run stay on the axis, so the
    // last part also shows that OK fits the stored list to the new rows.
    XAxis->ScaleType = stLin;
    XAxis->MinVal = min;
    XAxis->MaxVal = max;

    ASSERT_TRUE(Run(*XAxis, [](TAxisDialog &d) {
        d.PrecisionList()->setCurrentIndex(1);
        d.IntervalEdit()->setText(QStringLiteral("2"));
        d.ShowUserLabels();
        // Interval 2 divides the range 0..10 into five rows, again one for each interval.
        ASSERT_EQ(d.LabelList()->topLevelItemCount(), 5);
        d.LabelEdit()->setEditText(QStringLiteral("low"));
        Key(d.LabelEdit(), Qt::Key_Insert); // replace and go on to the next row
        // Insert has moved on to the second row, so this text belongs there and leaves "low" in
        // the first.
        d.LabelEdit()->setEditText(QStringLiteral("mid"));
        d.ReplaceLabel();
        d.OkButton()->click();
    }));
    // Rows without a typed text are stored as empty strings, so a label keeps its place in the
    // list: two texts in five rows give five entries.
    EXPECT_EQ(XAxis->Labels,
              (QStringList{QStringLiteral("low"), QStringLiteral("mid"), QString(), QString(), QString()}));
}

TEST_F(AxisDialog, PositionAndTypeSwitches)
{
    XAxis->AxOffset = 0.5;
    ASSERT_TRUE(Run(*XAxis, [](TAxisDialog &d) {
        Shoot(d, QStringLiteral("axis-dialog"));
        d.PositionButton(1)->click();
        // Moving the axis to the other side turns the sign of the offset: 0.5 becomes -0.5. The
        // stored offset below must match what the field showed.
        EXPECT_EQ(d.OffsetEdit()->Value(), -0.5);
        d.CaptionEdit()->setText(QStringLiteral("kept"));
        d.TypeButton(2)->click();
        // The other edits survive the switch.
        EXPECT_EQ(d.CaptionEdit()->text(), QStringLiteral("kept"));
        // Page 1 has the date and time fields. Without curves on the axis the range starts today
        // and is one day long, since time values count days.
        EXPECT_EQ(d.RangePages()->currentIndex(), 1);
        EXPECT_EQ(d.DateEdit(0)->date(), QDate::currentDate());
        EXPECT_EQ(d.XMax() - d.XMin(), 1);
        d.TypeButton(1)->click();
        // Leaving the time type brings back the plain numbers 0 and 10; day numbers must not end
        // up in these fields.
        EXPECT_EQ(d.FromEdit()->text(), QStringLiteral("0"));
        EXPECT_EQ(d.ToEdit()->text(), QStringLiteral("10"));
        // The position texts follow the type: once the axis is vertical, the second button reads
        // right.
        EXPECT_EQ(d.PositionButton(1)->text(), QStringLiteral("At &right"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(XAxis->AxPos, apTopRight);
    EXPECT_EQ(XAxis->AxOffset, -0.5);
    EXPECT_EQ(XAxis->AxType, atVert);
    EXPECT_EQ(XAxis->Caption, QStringLiteral("kept"));
}

TEST_F(AxisDialog, SwitchToTimeTakesTheRangeOfTheAxisData)
{
    // A year of daily readings on the X axis, a removed curve far away and a curve on another axis.
    const double first = DateTimeFromParts(QDate(2023, 1, 1)), last = DateTimeFromParts(QDate(2023, 12, 31));
    // Adds a curve with one reading at noon of each day from AFrom to ATo, both included. The
    // first value of a point is its X; the Y values only have to exist.
    const auto curve = [&](int32_t AXAxis, double AFrom, double ATo) {
        TCurveItem *c = Chart->AddCurve();
        c->XAxID = AXAxis;
        c->YAxID = YAxis->ItemID();
        for (double x = AFrom; x <= ATo; x += 1)
            c->DataTable.Data.push_back({{x + 0.5, 10 + std::sin(x / 58)}, {}, {}});
        // The table keeps its count apart from the vector, so it has to be set after the points
        // are added.
        c->DataTable.Count = int32_t(c->DataTable.Data.size());
        return c;
    };
    curve(XAxis->ItemID(), first, last);
    curve(XAxis->ItemID(), first + 90, first + 120); // inside: changes nothing
    // This curve and the next hold X values from 0.5 to 10.5, far below the dates of 2023.
    // Counting either would pull the lower limit down and fail the checks.
    curve(XAxis->ItemID(), 0, 10)->SetDeleted(true);
    curve(YAxis->ItemID(), 0, 10);
    double lo = 0, hi = 0;
    // Only the outermost readings matter for the limits, so two values stand for the whole year.
    // The added 0.5 is the noon used by the curve helper.
    TValueRange data;
    data.Add(first + 0.5);
    data.Add(last + 0.5);
    ASSERT_TRUE(AlignedLimits(stTime, false, data, CurveAlignMargin, lo, hi));
    ASSERT_TRUE(Run(*XAxis, [&](TAxisDialog &d) {
        d.TypeButton(2)->click();
        EXPECT_DOUBLE_EQ(d.XMin(), lo);
        EXPECT_DOUBLE_EQ(d.XMax(), hi);
        // Fixed dates check the result apart from AlignedLimits, which also supplied lo and hi.
        // The readings span 364 days, and the limits lie about 18 days outside them, roughly 5
        // percent on either side.
        EXPECT_EQ(d.DateEdit(0)->date(), QDate(2022, 12, 14));
        EXPECT_EQ(d.DateEdit(1)->date(), QDate(2024, 1, 18));
        d.OkButton()->click();
    }));
    EXPECT_EQ(XAxis->ScaleType, stTime);
    EXPECT_DOUBLE_EQ(XAxis->MinVal, lo);
    EXPECT_DOUBLE_EQ(XAxis->MaxVal, hi);

    // An axis that shows no data yet starts with today.
    TAxisItem *empty = Chart->AddAxis(atHorz);
    ASSERT_TRUE(Run(*empty, [](TAxisDialog &d) {
                    d.TypeButton(2)->click();
                    EXPECT_EQ(d.DateEdit(0)->date(), QDate::currentDate());
                    d.CancelButton()->click();
                }) == false);
}

TEST_F(AxisDialog, TypedDatesTakeEffectAfterAClick)
{
    XAxis->ScaleType = stTime;
    XAxis->MinVal = DateTimeFromParts(QDate(2024, 3, 1), QTime(6, 0));
    XAxis->MaxVal = DateTimeFromParts(QDate(2024, 3, 5));
    ASSERT_TRUE(Run(*XAxis, [](TAxisDialog &d) {
        // Lets pending layout work finish first, because the clicks below are aimed by pixel
        // positions.
        QApplication::processEvents();
        // A click into the year and into the minutes, then the digits, as a user types them.
        const auto typeAt = [](QDateTimeEdit *AEdit, int AChars, const char *AText) {
            auto *line = AEdit->findChild<QLineEdit *>();
            ASSERT_TRUE(line);
            // Aims a few pixels past the first AChars characters, inside the section to edit. With
            // 05.03.2024, 8 characters end within the year; with a time such as 06:00, 4 end
            // within the minutes.
            const int x = line->fontMetrics().horizontalAdvance(line->text().left(AChars)) + 4;
            const QPointF at(x, line->height() / 2);
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(t, at, line->mapToGlobal(at), Qt::LeftButton,
                              t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(line, &e);
            }
            QApplication::processEvents();
            for (const char *c = AText; *c; ++c) {
                // The key code is counted up from Key_0, so AText may hold digits only. The keys
                // go to the date or time edit itself, while the clicks go to the line edit inside
                // it.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (*c - '0'), Qt::NoModifier, QString(QChar(*c)));
                QApplication::sendEvent(AEdit, &press);
            }
        };
        // A fixed format keeps the year at the same characters in any locale; otherwise offset 8
        // could hit another section.
        d.DateEdit(1)->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        typeAt(d.DateEdit(1), 8, "2025");
        EXPECT_EQ(d.DateEdit(1)->date(), QDate(2025, 3, 5));
        typeAt(d.TimeEdit(0), 4, "30");
        EXPECT_EQ(d.TimeEdit(0)->time(), QTime(6, 30));
        d.OkButton()->click();
    }));
    // Only the typed sections may change: the minutes of the first limit and the year of the
    // second. The other parts of both come back as set.
    EXPECT_DOUBLE_EQ(XAxis->MinVal, DateTimeFromParts(QDate(2024, 3, 1), QTime(6, 30)));
    EXPECT_DOUBLE_EQ(XAxis->MaxVal, DateTimeFromParts(QDate(2025, 3, 5)));
}

TEST_F(AxisDialog, TimeRangeShowsTheDateOverMoreThanTwoDays)
{
    XAxis->ScaleType = stTime;
    XAxis->MinVal = DateTimeFromParts(QDate(2024, 3, 1));
    XAxis->MaxVal = XAxis->MinVal + 1;
    ASSERT_TRUE(Run(*XAxis, [](TAxisDialog &d) {
        EXPECT_FALSE(d.PrecisionList()->isVisibleTo(&d));
        Shoot(d, QStringLiteral("axis-time"));
        // March 1 to 4 is three days, so the box gets checked. March 3 makes exactly two days,
        // which is not more than two, and clears it again.
        d.DateEdit(1)->setDate(QDate(2024, 3, 4));
        EXPECT_TRUE(d.ShowDateBox()->isChecked());
        d.DateEdit(1)->setDate(QDate(2024, 3, 3));
        EXPECT_FALSE(d.ShowDateBox()->isChecked());
        // Noon makes the range 2.5 days, past the limit once more. This is why the stored styles
        // contain asDate although the box was clear a moment ago.
        d.TimeEdit(1)->setTime(QTime(12, 0));
        d.OkButton()->click();
    }));
    EXPECT_EQ(XAxis->MaxVal - XAxis->MinVal, 2.5);
    EXPECT_TRUE(XAxis->Properties.AxStyles.contains(asDate));
}

TEST_F(AxisDialog, EditedAxisUpdatesTheItemsDrawnOnIt)
{
    TCurveItem *curve = Chart->AddCurve();
    curve->XAxID = XAxis->ItemID();
    curve->YAxID = YAxis->ItemID();
    TFitItem *fit = Chart->AddFit();
    fit->CurveID = curve->ItemID();
    // Set by hand, without a real fit, so that the test can see the edit clear it. The same goes
    // for the function below.
    fit->FitData.Computed = true;
    TFunctionItem *func = Chart->AddFunction();
    func->XAxID = XAxis->ItemID();
    func->YAxID = YAxis->ItemID();
    func->FuncData.Computed = true;
    ASSERT_TRUE(Run(*YAxis, [](TAxisDialog &d) {
        d.UnitEdit()->setText(QStringLiteral("mm"));
        d.PrecisionList()->setCurrentIndex(4); // 4 significant digits
        d.OkButton()->click();
    }));
    // The fit refers only to the curve, so the unit and precision have to reach it through the
    // curve's Y axis.
    EXPECT_EQ(fit->YUnit, QStringLiteral("mm"));
    EXPECT_EQ(fit->Precision, 4);
    EXPECT_FALSE(fit->FitData.Computed);
    EXPECT_FALSE(func->FuncData.Computed); // functions follow the axis limits too
}

TEST_F(AxisDialog, CancelAfterLoadingATemplateLeavesTheAxis)
{
    const QString file = FTmp.path() + QStringLiteral("/wide.tva");
    {
        // The sheet that makes the template is gone before the dialog runs, so the loaded caption
        // can only come from the file.
        TSheet other;
        TAxisItem *a = other.AddChart()->AddAxis(atHorz);
        a->Caption = QStringLiteral("from template");
        a->Properties.LnWidth = 0.2;
        ASSERT_TRUE(a->SaveTemplate(file, QStringLiteral("Tavex-Axis-Template"), QStringLiteral("Axis")));
    }
    const QByteArray before = Sheet.SaveToStream();
    FileAnswers << file;
    EXPECT_FALSE(Run(*XAxis, [](TAxisDialog &d) {
        // Loading fills the fields of the open dialog; the axis itself changes with OK. Hence the
        // same load leaves the sheet as it was after Cancel and sets the caption in the second
        // run.
        d.LoadTemplate();
        EXPECT_EQ(d.CaptionEdit()->text(), QStringLiteral("from template"));
        d.CancelButton()->click();
    }));
    EXPECT_EQ(Sheet.SaveToStream(), before);
    FileAnswers << file;
    EXPECT_TRUE(Run(*XAxis, [](TAxisDialog &d) {
        d.LoadTemplate();
        d.OkButton()->click();
    }));
    EXPECT_EQ(XAxis->Caption, QStringLiteral("from template"));
}

TEST_F(AxisDialog, GermanTextsAndTheSmallScreen)
{
    SelectTranslation(QStringLiteral("de"));
    // The language and the number format are set apart: the translation gives the texts, the
    // default locale the decimal comma in 2,5 and 7,5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    XAxis->MaxVal = 2.5;
    ASSERT_TRUE(Run(*XAxis, [](TAxisDialog &d) {
        EXPECT_EQ(d.ToEdit()->text(), QStringLiteral("2,5"));
        for (int page = 0; page < 2; ++page) {
            d.PropertyPages()->setCurrentIndex(page);
            QApplication::processEvents();
            Shoot(d, QStringLiteral("axis-de-edited-page%1").arg(page));
            // Takes the larger of the real frame and the size hint in each direction, so a dialog
            // squeezed below the size it asks for does not pass as fitting.
            const QSize s = d.frameGeometry().size().expandedTo(d.sizeHint());
            EXPECT_LE(s.width(), 1366) << page;
            EXPECT_LE(s.height(), 768 - 40) << page;
        }
        d.ToEdit()->setText(QStringLiteral("7,5"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(XAxis->MaxVal, 7.5);
}

TEST_F(AxisDialog, EveryPageHasItsOwnMnemonics)
{
    for (const char *lang : {"", "de"}) {
        SelectTranslation(QString::fromLatin1(lang));
        TAxisDialog d;
        // Prepare, show and Finish take the place of Execute here, so one dialog can be walked
        // through its states without a modal run. The language is chosen before the dialog is
        // made, so that its texts are built in it.
        d.Prepare(*XAxis);
        d.show();
        for (int type = 0; type < 3; ++type) {
            d.TypeButton(type)->click();
            for (int page = 0; page < 2; ++page)
                for (int precision : {0, 1}) {
                    // A time axis hides the precision list, so for type 2 both rounds check the
                    // same state.
                    if (type < 2)
                        d.PrecisionList()->setCurrentIndex(precision);
                    d.PropertyPages()->setCurrentIndex(page);
                    EXPECT_EQ(RepeatedMnemonics(&d), QStringList())
                        << lang << " type " << type << " page " << page << " precision " << precision;
                    // The picture's name leaves out the precision, so one round is enough; a
                    // second would use the same name again.
                    if (precision == 0)
                        Shoot(d, QStringLiteral("axis-%1-type%2-page%3")
                                     .arg(QLatin1String(*lang ? lang : "en"))
                                     .arg(type)
                                     .arg(page));
                }
        }
        d.Finish();
    }
}

TEST_F(AxisDialog, ScaleSwitchReplacesAnIntervalThatDoesNotFit)
{
    // Each case starts from its axis and its scale, clicks AClick (a scaling, or a type for the
    // time axis), and stores what the field shows.
    struct Case
    {
        const char *name;
        // Starting state of the axis. An interval of 10 over 10..10000 makes 999 linear steps and
        // gives way to 2000, while 20 over 1..100 makes about five and stays.
        TScaleType scale;
        double min, max, interval;
        bool typeSwitch; // click "Horizontal" instead of a scaling
        int click;
        const char *shown;
        double stored;
    } cases[] = {
        {"log 10..10000 to linear", stLog, 10, 10000, 10, false, stLin, "2000", 2000},
        {"log 1..100 to linear keeps a fitting interval", stLog, 1, 100, 20, false, stLin, "20", 20},
        {"inverse 1..1000 to linear", stInv, 1, 1000, 0.5, false, stLin, "200", 200},
        {"time to horizontal", stTime, 45000, 45001, 1.0 / 24, true, 0, "2", 2},
    };
    for (const Case &c : cases) {
        XAxis->ScaleType = c.scale;
        XAxis->MinVal = c.min;
        XAxis->MaxVal = c.max;
        XAxis->GridWidth = c.interval;
        // The two accessors return different button classes, so the cast to their common base lets
        // one expression choose between them.
        ASSERT_TRUE(Run(*XAxis, [&](TAxisDialog &d) {
            (c.typeSwitch ? static_cast<QAbstractButton *>(d.TypeButton(c.click)) : d.ScaleButton(c.click))
                ->click();
            // Checked before OK: the click itself must replace the interval, so the user sees the
            // value that will be stored.
            EXPECT_EQ(d.IntervalEdit()->text(), QString::fromLatin1(c.shown)) << c.name;
            d.OkButton()->click();
        })) << c.name;
        EXPECT_EQ(XAxis->ScaleType, stLin) << c.name;
        EXPECT_EQ(XAxis->GridWidth, c.stored) << c.name;
    }

    // Log and back: the log axis keeps its own interval.
    XAxis->ScaleType = stLog;
    XAxis->MinVal = 10;
    XAxis->MaxVal = 10000;
    XAxis->GridWidth = 10;
    ASSERT_TRUE(Run(*XAxis, [](TAxisDialog &d) {
        // As in the first case, this puts 2000 in place of 10. Going back to the log scale must
        // not keep that 2000.
        d.ScaleButton(stLin)->click();
        d.ScaleButton(stLog)->click();
        d.OkButton()->click();
    }));
    EXPECT_EQ(XAxis->GridWidth, 10);
}

TEST_F(AxisDialog, ReducedStepsOnlyWhereTheTicksUseThem)
{
    const struct
    {
        TScaleType scale;
        bool shown;
    } table[] = {{stLin, false}, {stLog, true}, {stInv, false}, {stTime, false}};
    for (const auto &row : table) {
        XAxis->ScaleType = row.scale;
        // Cleared for each row because the log row stores asLessTicks. Left set, it would fail the
        // rows after it, and the click below would switch the box off instead of on.
        XAxis->Properties.AxStyles = {};
        XAxis->MinVal = row.scale == stTime ? 45000 : 1;
        XAxis->MaxVal = row.scale == stTime ? 45001 : 1000;
        ASSERT_TRUE(Run(*XAxis, [&](TAxisDialog &d) {
            EXPECT_EQ(d.LessTicksBox()->isVisibleTo(&d), row.shown) << row.scale;
            if (row.shown) {
                d.PrecisionList()->setCurrentIndex(9);
                Shoot(d, QStringLiteral("axis-log"));
                d.PrecisionList()->setCurrentIndex(0);
                d.LessTicksBox()->click();
            }
            d.OkButton()->click();
        }));
        EXPECT_EQ(XAxis->Properties.AxStyles.contains(asLessTicks), row.shown) << row.scale;
    }
    // The box follows a change of scaling while the dialog is open.
    XAxis->ScaleType = stLin;
    // The time row left 45000..45001 on the axis. A lower limit of 1 gives a wide range above 0,
    // which a log scale needs.
    XAxis->MinVal = 1;
    Run(*XAxis, [](TAxisDialog &d) {
        d.ScaleButton(stLog)->click();
        EXPECT_TRUE(d.LessTicksBox()->isVisibleTo(&d));
        d.ScaleButton(stInv)->click();
        EXPECT_FALSE(d.LessTicksBox()->isVisibleTo(&d));
        d.CancelButton()->click();
    });
}

TEST_F(AxisDialog, PrecisionCodesTheListCannotShow)
{
    // Code stored, entry the list shows, entry picked (-1: none), code expected back.
    const struct
    {
        // Entry 9 stands for codes without an entry of their own: 103, 1205 and -3 all show there,
        // and so does 9 itself.
        int code, shown, picked, stored;
    } table[] = {
        {103, 9, -1, 103}, // three significant digits, one decimal
        {1205, 9, -1, 1205}, {-3, 9, -1, -3}, {9, 9, -1, 9}, {4, 4, -1, 4}, {103, 9, 3, 3}, {103, 9, 1, 1},
    };
    for (const auto &row : table) {
        YAxis->Properties.Precision = row.code;
        ASSERT_TRUE(Run(*YAxis, [&](TAxisDialog &d) {
            EXPECT_EQ(d.PrecisionList()->currentIndex(), row.shown) << row.code;
            // The entry says what the code means, also when the list has no entry of its own for it.
            EXPECT_EQ(d.PrecisionList()->currentText(), PrecisionText(row.code)) << row.code;
            // Without a pick, OK must return the code it was given and not the index of the entry:
            // 103 shows at 9 but is stored as 103. A real pick replaces it.
            if (row.picked >= 0)
                d.PrecisionList()->setCurrentIndex(row.picked);
            d.OkButton()->click();
        }));
        EXPECT_EQ(YAxis->Properties.Precision, row.stored) << row.code << " picked " << row.picked;
    }
}

// The precision entries say whether they count significant digits or decimals, in both languages.
TEST_F(AxisDialog, PrecisionEntriesSayWhatTheyCount)
{
    const struct
    {
        const char *lang;
        // In these rows the hundreds give the decimals and the rest the digits: 103 is one decimal
        // with at most 3 digits, plain 3 is three significant digits. For 217 the text names two
        // decimals and no limit.
        int code;
        const char *text;
    } rows[] = {
        {"", 3, "3 significant digits"},
        {"", 103, "1 decimal, at most 3 digits"},
        {"de", 3, "3 signifikante Stellen"},
        {"de", 217, "2 Nachkommastellen"},
        {"de", 103, "1 Nachkommastelle, max. 3 Stellen"},
        {"de", 1, "Ganzzahl"},
    };
    for (const auto &row : rows) {
        SelectTranslation(QString::fromLatin1(row.lang));
        YAxis->Properties.Precision = row.code;
        Run(*YAxis, [&](TAxisDialog &d) {
            EXPECT_EQ(d.PrecisionList()->currentText(), QString::fromUtf8(row.text)) << row.lang << row.code;
            d.PropertyPages()->setCurrentIndex(0);
            Shoot(d, QStringLiteral("axis-precision-%1-%2").arg(QLatin1String(row.lang)).arg(row.code));
            d.CancelButton()->click();
        });
    }
    // The last rows select German, so the language is set back at the end.
    SelectTranslation(QString());
}

TEST_F(AxisDialog, TickLengthsUseTheTickLengthRange)
{
    // Typed half lengths below the text-size range (0.1 cm, 0.08 inch) and the major tick width.
    const struct
    {
        TPlotUnit unit;
        const char *major, *minor;
        // The fields hold the length at one side of the axis, the item the full length: 0.08 typed
        // is stored as 0.16, and 0.03 as 0.06.
        double majorStored, minorStored;
    } table[] = {{puMetric, "0.08", "0.03", 0.16, 0.06}, {puInch, "0.05", "0.01", 0.1, 0.02}};
    for (const auto &row : table) {
        // The unit is fixed when a sheet is made, so each row builds its own instead of using the
        // fixture's metric or inch setting.
        TSheet sheet(row.unit);
        TAxisItem *axis = sheet.AddChart()->AddAxis(atHorz);
        const TAxisProperties defaults = axis->Properties;
        const QByteArray before = sheet.SaveToStream();
        // The defaults of either unit come back untouched.
        ASSERT_TRUE(Run(*axis, [](TAxisDialog &d) { d.OkButton()->click(); })) << row.unit;
        EXPECT_EQ(sheet.SaveToStream(), before) << row.unit;
        ASSERT_TRUE(Run(*axis, [&](TAxisDialog &d) {
            const TUnitRange &r = UnitRanges(row.unit, 1);
            for (TNumEdit *e : {d.MajorTickEdit(), d.MinorTickEdit()}) {
                EXPECT_EQ(e->Minimum(), r.Min) << row.unit;
                EXPECT_EQ(e->Maximum(), r.Max) << row.unit;
            }
            d.MajorTickEdit()->setText(QString::fromLatin1(row.major));
            d.MinorTickEdit()->setText(QString::fromLatin1(row.minor));
            d.MajorTickWidthEdit()->setText(QStringLiteral("0.1"));
            d.OkButton()->click();
        })) << row.unit;
        // No message may appear: the short lengths have to be accepted as typed, not refused or
        // raised to a larger minimum.
        EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('|')));
        EXPECT_DOUBLE_EQ(axis->Properties.CTmSize, row.majorStored) << row.unit;
        EXPECT_DOUBLE_EQ(axis->Properties.FTmSize, row.minorStored) << row.unit;
        // The major ticks are drawn with IvWidth; the minor ones keep theirs.
        EXPECT_EQ(axis->Properties.IvWidth, 0.1) << row.unit;
        EXPECT_EQ(axis->Properties.TmWidth, defaults.TmWidth) << row.unit;
    }
}

TEST_F(AxisDialog, ComputedStepsCountMinorTicksAsTheFieldShowsThem)
{
    // A chart 6 wide, range 0..10, interval 2: one interval is 1.2 on paper.
    Chart->SetArea(FloatArea(1, 1, 6, 8));
    // 1.2 on paper divided by the length in the field gives the counts noted at the table. Ten
    // steps then leave 0.12 between minor ticks of 0.05, five leave 0.24 for 0.1, and two leave
    // 0.6 for 0.2. Working with the doubled, stored length would give other steps.
    const struct
    {
        const char *minor; // length at each side
        int steps;
    } table[] = {{"0.05", 10}, {"0.1", 5}, {"0.2", 2}}; // 24, 12 and 6 field lengths
    for (const auto &row : table)
        Run(*XAxis, [&](TAxisDialog &d) {
            d.MinorTickEdit()->setText(QString::fromLatin1(row.minor));
            d.ComputeInterval();
            EXPECT_EQ(d.IntervalEdit()->text(), QStringLiteral("2"));
            EXPECT_EQ(d.StepsEdit()->value(), row.steps) << row.minor;
            // Cancel keeps the typed length off the axis, so each row starts from the same values.
            d.CancelButton()->click();
        });
}

} // namespace

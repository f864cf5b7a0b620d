// The function dialog: Cancel and an untouched OK leave the sheet as it was; the formula check
// refuses faults of the text only (a formula undefined at X = 1 is valid and drawn where it is
// defined); the axis check; the section and its buttons; the constants; range alignment; templates;
// German entries and the small screen.
#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/functiondialog.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dialogfixture.h"
#include "shelltest.h"

namespace {

// Drives TFunctionDialog through its own widgets and checks what reaches the function item, its
// axes and the serialized sheet. SetUp binds the function x^2 to an X axis from 0 to 8 and a Y
// axis from 0 to 10. Run installs a modal hook that hands the open dialog to the test's lambda,
// which plays the user, and passes on the result of Execute; TryFormula builds on Run for a single
// formula. Message texts are read from Boxes, and file names are queued in FileAnswers before a
// template is saved or loaded.
class FunctionDialog : public TDialogTest
{
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this test the
        // chart would be built on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        Chart = Sheet.AddChart();
        XAxis = Chart->AddAxis(atHorz);
        XAxis->SetDescription(QStringLiteral("Time"));
        XAxis->MinVal = 0;
        XAxis->MaxVal = 8;
        YAxis = Chart->AddAxis(atVert);
        YAxis->MinVal = 0;
        YAxis->MaxVal = 10;
        F = Chart->AddFunction();
        // Axes are linked by item ID, not by pointer; the tests compare these IDs to see which
        // axis a dialog stored.
        F->XAxID = XAxis->ItemID();
        F->YAxID = YAxis->ItemID();
        F->SetDescription(QStringLiteral("Parabola"));
        F->Properties.Formula = QStringLiteral("x^2");
        Chart->SetInnerArea();
    }
    bool Run(TFunctionItem &AFunction, const std::function<void(TFunctionDialog &)> &AUser)
    {
        TFunctionDialog d;
        // The hook must be in place before Execute, which blocks until the dialog closes. It
        // refers to locals of this call, so it is valid only while Run is active; the next Run
        // installs its own.
        SetModalHook([&](QDialog &) { AUser(d); });
        return d.Execute(AFunction);
    }
    // Types AFormula and presses OK; true when the dialog closed. ASelected receives the text the
    // formula field selected after a refusal.
    bool TryFormula(const QString &AFormula, QString *ASelected = nullptr)
    {
        // Result and selection are copied out inside the hook, because the dialog no longer exists
        // once Run returns.
        bool closed = false;
        Run(*F, [&](TFunctionDialog &d) {
            d.FormulaEdit()->setText(AFormula);
            // With the cursor moved to the front, a selection read after OK stems from the refusal
            // and not from where the text entry ended.
            d.FormulaEdit()->setCursorPosition(0);
            d.OkButton()->click();
            closed = !d.isVisible();
            if (ASelected)
                *ASelected = d.FormulaEdit()->selectedText();
            // A refused OK leaves the dialog open, so it has to be cancelled or Execute would not
            // return.
            if (!closed)
                d.CancelButton()->click();
        });
        return closed;
    }

    TSheet Sheet;
    // These point to items that the sheet and the chart create; the fixture does not delete them.
    TChart *Chart = nullptr;
    TAxisItem *XAxis = nullptr, *YAxis = nullptr;
    TFunctionItem *F = nullptr;
};

TEST_F(FunctionDialog, CancelAndUntouchedOkChangeNothing)
{
    // Values the fields show rounded.
    F->Properties.FuncAll = false;
    F->Properties.Min = 0.123456789123;
    F->Properties.Max = 7.000000001;
    F->Properties.LWidth = 0.0333333;
    F->Properties.LStyle = lsDotted;
    F->Properties.AngularUnit = auGradian;
    F->Properties.Constants[1].ConstValue = 1.0 / 3;
    F->Properties.Formula = QStringLiteral("b*sin(x)");
    // Used for Cancel only: without axes, its OK would be stopped by the axis check.
    TFunctionItem *blank = Chart->AddFunction(); // new: no name, no formula, no axes
    // Taken after both items are set up, so any later difference in the bytes comes from the
    // dialog.
    const QByteArray before = Sheet.SaveToStream();
    for (TFunctionItem *f : {F, blank}) {
        EXPECT_FALSE(Run(*f, [](TFunctionDialog &d) {
            d.FormulaEdit()->setText(QStringLiteral("changed"));
            d.ConstantEdit(0)->setText(QStringLiteral("5"));
            d.CancelButton()->click();
        }));
        EXPECT_EQ(Sheet.SaveToStream(), before);
    }
    // An OK that wrote back the rounded field texts would change values such as 1/3 or
    // 0.123456789123 and so the stream.
    EXPECT_TRUE(Run(*F, [](TFunctionDialog &d) { d.OkButton()->click(); }));
    EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('|')).toStdString();
}

// At X = 1 the first four formulas have no value (ln 0, 1/0, the root of -4, acosh of -1), yet
// they must pass; the refused ones cannot be parsed at any X.
TEST_F(FunctionDialog, FormulaCheckRefusesOnlyFaultsOfTheText)
{
    // A refusal names the character of the fault (1-based) and selects it in the field.
    struct Case
    {
        const char *formula;
        bool accepted;
        // Spaces count: in "a*x^-2 + y" the y is character 10. Zero means that the message without
        // a position is expected.
        int at = 0;
        const char *selected = "";
    } cases[] = {
        {"LN(X-1)", true},
        {"1/(X-1)", true},
        {"SQRT(X-5)", true},
        {"ACOSH(X-2)", true},
        {"", true},
        {"a*x+b", true},
        {"50 * x^-2", true},
        {"x^", false, 2, "^"},
        {"2(X+1)", false, 2, "("},
        {"q*x", false, 1, "q"},
        {"sin x", false, 1, "s"},
        {"x + \u00e9", false, 5, "\u00e9"},
        {"a*x^-2 + y", false, 10, "y"},
        {"(x+1", false, 1, "("},
        {"   ", false}, // nothing to point at
    };
    for (const Case &c : cases) {
        // Each row must account for its own message only.
        Boxes.clear();
        QString selected;
        EXPECT_EQ(TryFormula(QString::fromUtf8(c.formula), &selected), c.accepted) << c.formula;
        const QString message = c.at > 0
                                    ? QStringLiteral("Syntax error in formula at character %1!").arg(c.at)
                                    : QStringLiteral("Syntax error in formula!");
        // A refusal gives exactly one message, an accepted formula none.
        EXPECT_EQ(Boxes, c.accepted ? QStringList() : QStringList{message}) << c.formula;
        if (!c.accepted)
            EXPECT_EQ(selected, QString::fromUtf8(c.selected)) << c.formula;
    }
    // The formula is stored as typed; one undefined at some X is drawn where it is defined.
    ASSERT_TRUE(TryFormula(QStringLiteral("LN(X-1)")));
    EXPECT_EQ(F->Properties.Formula, QStringLiteral("LN(X-1)"));
    // The X axis gets its scale here, before the samples are computed. Over 0 to 8, LN(X-1) is
    // undefined in the first eighth.
    XAxis->InitScale(FRect(0, 0, 8, 10));
    F->ComputeFunction();
    ASSERT_TRUE(F->FuncData.Computed);
    int valid = 0, invalid = 0;
    // Undefined samples stay in Data, marked as not valid. With even spacing, 100 valid ones go
    // with about 14 invalid ones, which is why the lower limits below differ so much.
    for (const TFuncSet &s : F->FuncData.Data) {
        (s.Valid ? valid : invalid)++;
        if (s.Valid) {
            EXPECT_GT(s.x, 1);
        } else {
            // X = 1 itself belongs to the undefined side, since ln 0 has no value.
            EXPECT_LE(s.x, 1);
        }
    }
    EXPECT_GT(valid, 100);
    EXPECT_GT(invalid, 10);
    EXPECT_TRUE(Recorder.Errors.isEmpty());
}

// The check asks for X first and for Y only once X is set. A refusal keeps the dialog open with
// the choices made so far, so the third OK succeeds.
TEST_F(FunctionDialog, BothAxesAreNeeded)
{
    TAxisItem *y2 = Chart->AddAxis(atVert);
    y2->SetDescription(QStringLiteral("Speed"));
    TFunctionItem *f = Chart->AddFunction();
    f->Properties.Formula = QStringLiteral("x");
    EXPECT_TRUE(Run(*f, [&](TFunctionDialog &d) {
        EXPECT_EQ(d.YAxisList()->count(), 3); // "<not selected>" and both vertical axes
        EXPECT_EQ(d.YAxisList()->currentIndex(), 0);
        d.OkButton()->click();
        // Taking the message out of the list lets the final check prove that the last OK raised
        // none.
        EXPECT_EQ(Boxes.takeFirst(), QStringLiteral("Please select an axis for X"));
        // Row 0 is the "<not selected>" entry, so row 1 is the first real axis.
        d.XAxisList()->setCurrentIndex(1);
        d.OkButton()->click();
        EXPECT_EQ(Boxes.takeFirst(), QStringLiteral("Please select an axis for Y"));
        EXPECT_TRUE(d.isVisible());
        d.YAxisList()->setCurrentIndex(d.YAxisList()->findText(QStringLiteral("Speed")));
        d.OkButton()->click();
    }));
    EXPECT_EQ(f->XAxID, XAxis->ItemID());
    EXPECT_EQ(f->YAxID, y2->ItemID());
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(FunctionDialog, SectionButtonsAndConstants)
{
    F->Properties.FuncAll = true;
    // Equal limits make a section of no width, the case in which the dialog fills in the end
    // itself.
    F->Properties.Min = F->Properties.Max = 0;
    EXPECT_TRUE(Run(*F, [](TFunctionDialog &d) {
        // Asks whether the field would show within the dialog, regardless of whether the dialog
        // itself is on screen.
        EXPECT_FALSE(d.FromEdit()->isVisibleTo(&d));
        d.SectionButton()->click();
        EXPECT_TRUE(d.FromEdit()->isVisibleTo(&d));
        // A section without width takes the X axis's maximum as its end.
        EXPECT_EQ(d.ToEdit()->text(), QStringLiteral("8"));
        // A value other than the axis minimum, so that the change from 3 to 0 shows that the call
        // did something.
        d.FromEdit()->setText(QStringLiteral("3"));
        d.SetFromAxisMin();
        EXPECT_EQ(d.FromEdit()->text(), QStringLiteral("0"));
        d.ToEdit()->setText(QStringLiteral("5.5"));
        EXPECT_EQ(d.ConstantLabel(4)->text(), QStringLiteral("u ="));
        Shoot(d, QStringLiteral("function-en"));
        d.ConstantEdit(4)->setText(QStringLiteral("2.5e-3"));
        d.AngleList()->setCurrentIndex(1);
        d.OkButton()->click();
    }));
    const TFunctionProperties &p = F->Properties;
    EXPECT_FALSE(p.FuncAll);
    EXPECT_EQ(p.Min, 0);
    EXPECT_EQ(p.Max, 5.5);
    EXPECT_EQ(p.AngularUnit, auDegree);
    // Fatal, because the lines below index element 4.
    ASSERT_EQ(p.Constants.size(), 6u);
    EXPECT_EQ(p.Constants[4].ConstName, QStringLiteral("u"));
    // Exact comparison is right here: the typed text and the literal denote the same number and
    // round to the same double.
    EXPECT_EQ(p.Constants[4].ConstValue, 2.5e-3);

    // A constant that is no number keeps the dialog open.
    EXPECT_FALSE(Run(*F, [](TFunctionDialog &d) {
        d.ConstantEdit(0)->setText(QStringLiteral("x"));
        d.OkButton()->click();
        EXPECT_TRUE(d.isVisible());
        d.CancelButton()->click();
    }));
}

TEST_F(FunctionDialog, AlignRangeFitsTheYAxisToTheFunction)
{
    // The empty formula is what makes the dialog open with alignment ticked.
    F->Properties.Formula.clear();
    F->FuncData.Computed = true;
    EXPECT_TRUE(Run(*F, [](TFunctionDialog &d) {
        EXPECT_TRUE(d.AlignBox()->isChecked()) << "an empty formula asks for alignment";
        d.FormulaEdit()->setText(QStringLiteral("x^2-10"));
        d.OkButton()->click();
    }));
    // y runs from -10 to 54 over 0 … 8: the axis takes it with 5 % on either side, aligned.
    EXPECT_LE(YAxis->MinVal, -10 - 3.2);
    // The span is 54 + 10 = 64 and 5 % of it 3.2, so the axis must reach at least from -13.2 to
    // 57.2.
    EXPECT_GE(YAxis->MaxVal, 54 + 3.2);
    // Rounding to the grid may widen the axis, but to less than twice the span, 128.
    EXPECT_LT(YAxis->MaxVal - YAxis->MinVal, 2 * 64);

    // Without alignment the axis stays and the computed samples are dropped.
    const double min = YAxis->MinVal, max = YAxis->MaxVal;
    // x^3 reaches 512 at X = 8, far beyond the axis, so an alignment made by mistake would show in
    // the limits.
    EXPECT_TRUE(Run(*F, [](TFunctionDialog &d) {
        EXPECT_FALSE(d.AlignBox()->isChecked());
        d.FormulaEdit()->setText(QStringLiteral("x^3"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(YAxis->MinVal, min);
    EXPECT_EQ(YAxis->MaxVal, max);
    // Samples of the previous formula must not pass for those of x^3.
    EXPECT_FALSE(F->FuncData.Computed);
}

// Saving writes the dialog's current entries even if it is cancelled afterwards; loading fills the
// fields, and the item changes only with OK.
TEST_F(FunctionDialog, TemplatesLoadIntoTheDialogOnly)
{
    const QString file = FTmp.path() + QStringLiteral("/wave.tvf");
    FileAnswers << file;
    EXPECT_FALSE(Run(*F, [](TFunctionDialog &d) {
        d.FormulaEdit()->setText(QStringLiteral("a*sin(x)"));
        d.ConstantEdit(0)->setText(QStringLiteral("3"));
        d.StyleList()->setCurrentIndex(1);
        d.SaveTemplate();
        d.CancelButton()->click();
    }));
    // Fatal, since both loads below need the file.
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(F->Properties.Formula, QStringLiteral("x^2"));

    const QByteArray before = Sheet.SaveToStream();
    FileAnswers << file;
    EXPECT_FALSE(Run(*F, [](TFunctionDialog &d) {
        d.LoadTemplate();
        EXPECT_EQ(d.FormulaEdit()->text(), QStringLiteral("a*sin(x)"));
        d.CancelButton()->click();
    }));
    EXPECT_EQ(Sheet.SaveToStream(), before);
    FileAnswers << file;
    EXPECT_TRUE(Run(*F, [](TFunctionDialog &d) {
        d.LoadTemplate();
        d.OkButton()->click();
    }));
    EXPECT_EQ(F->Properties.Formula, QStringLiteral("a*sin(x)"));
    EXPECT_EQ(F->Properties.Constants[0].ConstValue, 3);
    EXPECT_EQ(F->Properties.LStyle, lsDashed);
    // The template leaves the function's link to its axis alone.
    EXPECT_EQ(F->XAxID, XAxis->ItemID());
}

TEST_F(FunctionDialog, GermanEntriesAndTheSmallScreen)
{
    SelectTranslation(QStringLiteral("de"));
    // Set before Run constructs the dialog: the translation supplies the texts, the default locale
    // the decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    F->Properties.Constants[0].ConstValue = 0.5;
    ASSERT_TRUE(Run(*F, [&](TFunctionDialog &d) {
        EXPECT_EQ(d.ConstantEdit(0)->text(), QStringLiteral("0,5"));
        if (!qEnvironmentVariableIsEmpty("TAVEX_SHOTS")) {
            d.SectionButton()->click();
            Shoot(d, QStringLiteral("function-de"));
        }
        // Lets pending layout and window events run, so that the frame has its final size when
        // measured.
        QApplication::processEvents();
        // Takes the larger of actual and preferred size in each direction, so a dialog squeezed
        // below its size hint fails too.
        const QSize s = d.frameGeometry().size().expandedTo(d.sizeHint());
        EXPECT_LE(s.width(), 1366);
        EXPECT_LE(s.height(), 768 - 40);
        d.FormulaEdit()->setText(QStringLiteral("x^"));
        d.OkButton()->click();
        Shoot(d, QStringLiteral("function-error-de"));
        ASSERT_EQ(Boxes.size(), 1);
        EXPECT_EQ(Boxes[0], QStringLiteral("Syntaxfehler in der Formel bei Zeichen 2!"));
        EXPECT_TRUE(d.isVisible());
        d.FormulaEdit()->setText(QStringLiteral("2,5*x"));
        d.ConstantEdit(1)->setText(QStringLiteral("1,25"));
        d.OkButton()->click();
    }));
    // The formula keeps its comma as typed, while the constant below is converted to a number.
    EXPECT_EQ(F->Properties.Formula, QStringLiteral("2,5*x"));
    EXPECT_EQ(F->Properties.Constants[1].ConstValue, 1.25);
    // Still the one message from "x^"; the second OK added none.
    EXPECT_EQ(Boxes.size(), 1);
}

} // namespace

// The shared dialog layer: numeric fields and their range check, placement, titles, the settings
// section, colour buttons, the font list and classification, and the three small dialogs (font,
// formatted text, date format), run offscreen with the user played by a modal hook.
#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/dialogbase.h"
#include "app/controls/filedialog.h"
#include "app/controls/fontlist.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/controls/placement.h"
#include "app/controls/templatebuttons.h"
#include "app/dialogs/axisdialog.h"
#include "app/dialogs/chartdialog.h"
#include "app/dialogs/curvedialog.h"
#include "app/dialogs/dateformatdialog.h"
#include "app/dialogs/drawingdialog.h"
#include "app/dialogs/fitdialog.h"
#include "app/dialogs/functiondialog.h"
#include "app/dialogs/graphdialog.h"
#include "app/dialogs/imagedialog.h"
#include "app/dialogs/plotfontdialog.h"
#include "app/dialogs/prefsdialog.h"
#include "app/dialogs/textdialog.h"
#include "app/dialogs/textformatdialog.h"
#include "app/inifile.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "model/sheet.h"
#include "render/fonttype.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "shelltest.h"

namespace {

// Tests the shared dialog layer from its plain functions for field text, placement, titles and
// fonts up to whole dialogs run by a simulated user. Tests that raise messages or run dialogs use
// the DialogTest fixture, which gathers message texts in Boxes and answers each with OK. A test
// sets the modal hook first and then calls Execute, RunAt or SelectColor; the lambda in the hook
// edits, presses keys and ends the dialog, and the test checks the result afterwards. Key and Type
// send events straight to a widget whatever has the focus, while QTest supplies typing where a
// dialog is being worked as a whole. Boxes grows through a test unless it is cleared.
void Key(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Sends each character with key code 0, so the receiver can go only by the event's text, which is
// what the key filter of a numeric field judges.
void Type(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        Key(w, 0, QString(ch));
}

// Message boxes and modal runs answered by the test.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so TearDown must put the previous one back before the
        // fixture is gone.
        FPrevBox = SetMessageBoxHandler([this](TMsgKind, const QString &, const QString &text, QPoint) {
            Boxes << text;
            return maOk;
        });
        // Expected texts are written with a decimal point, so the locale is fixed here instead of
        // being taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // Hooks set by the tests refer to their local variables and must not outlive them.
        SetModalHook(nullptr);
        SetMessageBoxHandler(FPrevBox);
        QLocale::setDefault(QLocale::c());
    }
    QStringList Boxes;

private:
    TMsgBoxHandler FPrevBox;
};

TEST(FieldText, FormatAndParse)
{
    EXPECT_EQ(FormatFieldValue(29.7, 2, QLatin1Char('.')), QStringLiteral("29.70"));
    EXPECT_EQ(FormatFieldValue(1.5, 2, QLatin1Char(',')), QStringLiteral("1,50"));
    EXPECT_EQ(FormatFieldValue(0.025, 3, QLatin1Char('.')), QStringLiteral("0.025"));
    // A value that rounds to zero loses its sign: -0.001 reads 0.00 and not -0.00.
    EXPECT_EQ(FormatFieldValue(-0.001, 2, QLatin1Char('.')), QStringLiteral("0.00"));
    // Without a field name the message takes the general form with two dots; with a name it leads
    // with that name and uses an ellipsis. Both write the limits with the given decimals and
    // separator.
    EXPECT_EQ(RangeCheckMessage(QString(), 0.1, 2, 2, QLatin1Char(',')),
              QStringLiteral("Range check error (0,10 .. 2,00)"));
    EXPECT_EQ(RangeCheckMessage(QStringLiteral("Width"), 2.5, 100, 2, QLatin1Char('.')),
              QStringLiteral("Width: range 2.50 \u2026 100.00"));

    // "." and "," are both the decimal separator under either locale; no digit grouping.
    struct Case
    {
        // A single point or comma is always decimal, so 1,234 is 1.234 and never a thousand. A
        // text with two separators is refused instead of guessed at, as are an empty text and
        // 1e999, which is beyond a double. Surrounding blanks are ignored.
        const char *text;
        char sep;
        bool ok;
        double value;
    } cases[] = {
        {"1,5", ',', true, 1.5},     {"-0,25", ',', true, -0.25}, {" 2e1 ", '.', true, 20},
        {"1.5", ',', true, 1.5},     {"abc", '.', false, 0},      {"", '.', false, 0},
        {"1e999", '.', false, 0},    {"+3", '.', true, 3},        {"1,5", '.', true, 1.5},
        {"1,234", '.', true, 1.234}, {"1.234,5", ',', false, 0},  {"1,234.5", '.', false, 0},
        {",5", '.', true, 0.5},      {"2,5e-1", '.', true, 0.25}, {"1..5", ',', false, 0},
    };
    for (const Case &c : cases) {
        double v = 0;
        EXPECT_EQ(ParseFieldText(QString::fromUtf8(c.text), QLatin1Char(c.sep), v), c.ok) << c.text;
        // The value is compared only for accepted text; for refused text just the false result is
        // required.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // The filter judges single characters and knows nothing of their order, so 1..5 can be typed
    // and is left for ParseFieldText to refuse.
    for (QChar ch : QStringLiteral("0123456789+-Ee,\u2212"))
        EXPECT_TRUE(IsNumericFieldChar(ch, QLatin1Char(','))) << int(ch.unicode());
    // The minus sign U+2212 of typeset text is a minus.
    double minus = 0;
    EXPECT_TRUE(ParseFieldText(QStringLiteral("\u22120,25"), QLatin1Char(','), minus));
    EXPECT_EQ(minus, -0.25);
    for (QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        EXPECT_TRUE(IsNumericFieldChar(QLatin1Char('.'), sep));
        EXPECT_TRUE(IsNumericFieldChar(QLatin1Char(','), sep));
    }
    for (QChar ch : QStringLiteral("ax /;"))
        EXPECT_FALSE(IsNumericFieldChar(ch, QLatin1Char(','))) << int(ch.unicode());

    // Rounded as the decimal text reads, so that the value is what the field shows.
    const struct
    {
        // The binary value of 1.005 lies slightly below the half, so plain binary rounding would
        // give 1.00; going by the decimal text gives 1.01. Halves go away from zero, so -0.025
        // becomes -0.03 and 44.5 becomes 45. A huge value such as 1e300 must come back unchanged.
        double in;
        int decimals;
        double out;
    } rounding[] = {{0.025, 2, 0.03},  {1.005, 2, 1.01}, {-0.025, 2, -0.03}, {2.675, 2, 2.68},
                    {0.0249, 2, 0.02}, {29.7, 2, 29.7},  {44.5, 0, 45},      {1e300, 2, 1e300}};
    for (const auto &r : rounding)
        EXPECT_EQ(RoundToDecimals(r.in, r.decimals), r.out) << r.in;
}

TEST_F(DialogTest, NumericFieldKeepsUntouchedValuesAndChecksEdits)
{
    TNumEdit e;
    // The tag names a kind of length, and ApplyUnit turns tag and unit into the limits; tag 3 in
    // metric units gives 0.1 to 2.0.
    e.SetUnitTag(3);
    e.ApplyUnit(puMetric);
    EXPECT_EQ(e.Minimum(), 0.1);
    EXPECT_EQ(e.Maximum(), 2.0);
    // Shown with two decimals, held exactly; a value from the program is not clamped either.
    e.SetValue(0.123456);
    EXPECT_EQ(e.text(), QStringLiteral("0.12"));
    // Check leaves a field alone that was not edited, so 0.123456 survives although the text reads
    // 0.12.
    EXPECT_TRUE(e.Check());
    EXPECT_EQ(e.Value(), 0.123456);
    e.SetValue(3.25);
    // 3.25 is above the maximum of 2.0 and still passes, because the range applies to edits and
    // not to values the program sets.
    EXPECT_TRUE(e.Check());
    EXPECT_EQ(e.Value(), 3.25);

    // setText counts as an edit, so the range now applies.
    e.setText(QStringLiteral("2.5"));
    EXPECT_FALSE(e.Check());
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("Range check error (0.10 .. 2.00)")});
    // A failed check leaves the last good value in place.
    EXPECT_EQ(e.Value(), 3.25);
    e.setText(QStringLiteral("x1"));
    EXPECT_FALSE(e.Check());
    EXPECT_EQ(Boxes.last(), QStringLiteral("\"x1\" is not a valid number."));
    e.setText(QStringLiteral("1.5"));
    EXPECT_TRUE(e.Check());
    EXPECT_EQ(e.Value(), 1.5);
    // An accepted edit is rewritten in the field's own format, here with two decimals.
    EXPECT_EQ(e.text(), QStringLiteral("1.50"));

    // An edit is kept as shown: a file keeps a length's hundredths and no more.
    e.setText(QStringLiteral("0.125"));
    EXPECT_TRUE(e.Check());
    EXPECT_EQ(e.text(), QStringLiteral("0.13"));
    EXPECT_EQ(e.Value(), 0.13);

    // The key filter drops letters with a beep and says why under the field; Up and Down step by
    // the field's step, clamped.
    int beeps = 0;
    // The handler refers to the local counter, so the previous one is restored as soon as the
    // typing is done.
    const TBeepHandler prevBeep = SetBeepHandler([&beeps] { ++beeps; });
    // The hint under the field is a tool tip, which needs a visible widget to appear at.
    e.show();
    e.SetValue(1);
    // With everything selected, the first accepted key replaces the text: x is refused without
    // touching the selection, then 7 takes the place of 1.00.
    e.selectAll();
    Type(&e, QStringLiteral("x7"));
    EXPECT_EQ(e.text(), QStringLiteral("7"));
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), RefusedKeyHint());
    QToolTip::hideText();
    SetBeepHandler(prevBeep);
    e.SetValue(1.5);
    // From 1.5 the first press gives 1.75, the second 2.00, and the third would give 2.25 but
    // stops at the maximum of 2.0.
    e.SetStep(0.25);
    Key(&e, Qt::Key_Up);
    EXPECT_EQ(e.Value(), 1.75);
    Key(&e, Qt::Key_Up);
    Key(&e, Qt::Key_Up);
    EXPECT_EQ(e.Value(), 2.0);

    // The user's decimal separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The field was made under the English locale and still shows a comma now, so the separator is
    // looked up anew and not kept from construction.
    e.SetValue(1.25);
    EXPECT_EQ(e.text(), QStringLiteral("1,25"));
    e.setText(QStringLiteral("0,5"));
    EXPECT_TRUE(e.Check());
    EXPECT_EQ(e.Value(), 0.5);
}

// The arrows step by a share of the field's range: one click never crosses a line width's range.
TEST_F(DialogTest, ArrowsStepByAShareOfTheRange)
{
    struct Case
    {
        // Each row pairs a unit and a tag with the step expected from the range they set; the same
        // tag may step differently in inches.
        TPlotUnit unit;
        int tag;
        double step;
    } cases[] = {
        {puMetric, 0, 0.02}, {puMetric, 1, 0.05}, {puMetric, 2, 1},  {puMetric, 3, 0.1},
        {puMetric, 4, 1},    {puMetric, 5, 1},    {puInch, 0, 0.01}, {puInch, 1, 0.02},
        {puInch, 2, 1},      {puInch, 3, 0.05},   {puInch, 4, 1},    {puInch, 5, 1},
    };
    for (const Case &c : cases) {
        TNumEdit e;
        e.SetUnitTag(c.tag);
        e.ApplyUnit(c.unit);
        EXPECT_DOUBLE_EQ(e.Step(), c.step) << c.unit << " tag " << c.tag;
        // Never finer than the last shown decimal.
        EXPECT_GE(e.Step() * std::pow(10.0, e.Decimals()), 1 - 1e-9) << c.unit << " tag " << c.tag;
    }
    // However wide the range, 718 here, the step is a single unit.
    EXPECT_EQ(FieldStep(-359, 359, 0), 1.0);
    EXPECT_EQ(FieldStep(0, 0, 2), 1.0); // no range
    // A share of this tiny range would vanish at two decimals, so the last shown digit, 0.01, is
    // the smallest step.
    EXPECT_EQ(FieldStep(0, 1e-6, 2), 0.01);

    // A line width of 0.050 goes to 0.070 and back, not to the maximum; a symbol size of 0.30 to
    // 0.20; the buttons step as the keys do, and the value is what the field shows.
    TNumEdit width;
    width.SetUnitTag(0);
    width.ApplyUnit(puMetric);
    width.SetValue(0.05);
    Key(&width, Qt::Key_Up);
    EXPECT_EQ(width.text(), QStringLiteral("0.07"));
    // Compared exactly, without a tolerance: after a step the value must be the number the text
    // reads, with no remainder of binary addition.
    EXPECT_EQ(width.Value(), 0.07);
    Key(&width, Qt::Key_Down);
    EXPECT_EQ(width.Value(), 0.05);
    auto *symbol = new TNumEdit;
    symbol->SetUnitTag(3);
    symbol->ApplyUnit(puMetric);
    symbol->SetValue(0.3);
    const std::unique_ptr<QWidget> box(WithUpDown(symbol)); // owns the field now
    auto buttons = box->findChildren<QToolButton *>();
    // The buttons are reached by index below, up first and down second, so their number is settled
    // beforehand.
    ASSERT_EQ(buttons.size(), 2);
    buttons[1]->click();
    EXPECT_EQ(symbol->Value(), 0.2);
    // Two presses of up after one of down: 0.3 to 0.2, then 0.3 and 0.4.
    buttons[0]->click();
    buttons[0]->click();
    EXPECT_EQ(symbol->Value(), 0.4);
}

// A dialog with two fields, OK and Cancel.
class TTwoFields : public TDialog
{
public:
    TTwoFields()
    {
        auto *v = new QVBoxLayout(this);
        A = new TNumEdit(this);
        B = new TNumEdit(this);
        // The third argument is the number of decimals shown, after the two limits.
        A->SetRange(0, 10, 1);
        B->SetRange(0, 10, 1);
        v->addWidget(A);
        v->addWidget(B);
        v->addWidget(MakeButtons());
    }
    TNumEdit *A, *B;
};

TEST_F(DialogTest, LeavingAWrongFieldReturnsOnceAndCancelNeverChecks)
{
    TTwoFields dlg;
    SetModalHook([&](QDialog &) {
        // The focus goes to A before its text is set, so that moving on to B is a real departure
        // from an edited field.
        dlg.A->setFocus();
        dlg.A->setText(QStringLiteral("99"));
        dlg.B->setFocus();
        // Two rounds, because handling the first events, such as the return of the focus, may post
        // further ones. A second message from that return would turn up here.
        QApplication::processEvents();
        QApplication::processEvents();
        // One message, the focus back in the field, and no second check from that return.
        EXPECT_EQ(Boxes.size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), dlg.A);
        // OK with the wrong text keeps the dialog open.
        dlg.OkButton()->click();
        EXPECT_TRUE(dlg.isVisible());
        // The count rises by exactly one: the refused OK reports the field again.
        EXPECT_EQ(Boxes.size(), 2);
        // Going to Cancel checks nothing; Cancel closes.
        dlg.CancelButton()->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
        // The count is still 2, although the wrong text was left behind on the way to Cancel.
        EXPECT_EQ(Boxes.size(), 2);
        dlg.CancelButton()->click();
    });
    EXPECT_FALSE(dlg.RunAt(QPoint(-1, -1)));
    // 99 was never accepted, so the field holds the value it began with.
    EXPECT_EQ(dlg.A->Value(), 0);

    // Escape closes without a check.
    Boxes.clear();
    SetModalHook([&](QDialog &) {
        dlg.A->setFocus();
        dlg.A->setText(QStringLiteral("99"));
        // Escape is sent to the field itself, so this also shows that the field lets the key
        // through to the dialog.
        Key(dlg.A, Qt::Key_Escape);
        QApplication::processEvents();
        QApplication::processEvents();
    });
    EXPECT_FALSE(dlg.RunAt(QPoint(-1, -1)));
    EXPECT_TRUE(Boxes.isEmpty());

    // Return presses OK, which reads the edited field.
    SetModalHook([&](QDialog &) {
        dlg.A->setFocus();
        dlg.A->setText(QStringLiteral("4.5"));
        Key(dlg.A, Qt::Key_Return);
    });
    // The dialog has now run three times; each pass sets the text anew because a closed dialog
    // keeps what its fields held.
    EXPECT_TRUE(dlg.RunAt(QPoint(-1, -1)));
    EXPECT_EQ(dlg.A->Value(), 4.5);
}

// A labelled length field, a multi-line text and a check box, as the text-box dialog has them.
class TFieldAndText : public TDialog
{
public:
    // The caption of the check box comes from the test, which uses it to occupy or leave free the
    // letter that OK would like.
    explicit TFieldAndText(const QString &ACheckCaption)
    {
        auto *v = new QVBoxLayout(this);
        auto *form = new QFormLayout;
        Width = new TNumEdit(this);
        Width->SetRange(2.5, 100, 2);
        // The label stands beside the wrapper made by WithUpDown and not beside the field itself,
        // so the link from caption to field needs the later step.
        form->addRow(QStringLiteral("&Width:"), WithUpDown(Width));
        v->addLayout(form);
        Text = new QPlainTextEdit(this);
        v->addWidget(Text);
        v->addWidget(new QCheckBox(ACheckCaption, this));
        v->addWidget(MakeButtons());
        // Comes last, when all rows are in place. With it the range message can take the name
        // Width from the caption, without the ampersand and the colon.
        ResolveBuddies(this);
    }
    TNumEdit *Width;
    QPlainTextEdit *Text;
};

TEST_F(DialogTest, DecimalPointAndCommaUnderEitherLocaleAndTheRangeNamesTheField)
{
    const struct
    {
        QLocale::Language lang;
        // The text as typed, the text after OK and the message for 250. The typed separator varies
        // freely, while the other two follow the locale.
        const char *typed, *shown, *refused;
    } table[] = {
        {QLocale::English, "9.5", "9.50", "Width: range 2.50 \u2026 100.00"},
        {QLocale::English, "9,5", "9.50", "Width: range 2.50 \u2026 100.00"},
        {QLocale::German, "9.5", "9,50", "Width: range 2,50 \u2026 100,00"},
        {QLocale::German, "9,5", "9,50", "Width: range 2,50 \u2026 100,00"},
    };
    for (const auto &row : table) {
        // Set before the dialog is built, so everything in it starts out under the row's locale.
        QLocale::setDefault(QLocale(row.lang));
        Boxes.clear();
        TFieldAndText dlg(QStringLiteral("&Visible"));
        SetModalHook([&](QDialog &) {
            dlg.Width->setFocus();
            dlg.Width->selectAll();
            // Typed key by key because setText would go round the key filter, which is the part
            // that could drop the separator.
            QTest::keyClicks(dlg.Width, QString::fromLatin1(row.typed));
            EXPECT_EQ(dlg.Width->text(), QString::fromLatin1(row.typed)) << "no key was dropped";
            dlg.OkButton()->click();
        });
        EXPECT_TRUE(dlg.RunAt(QPoint(-1, -1))) << row.typed;
        EXPECT_EQ(dlg.Width->Value(), 9.5) << row.typed;
        EXPECT_EQ(dlg.Width->text(), QString::fromLatin1(row.shown)) << row.typed;

        // 95 is in range: it would have gone through unnoticed. 250 is refused by name.
        SetModalHook([&](QDialog &) {
            dlg.Width->setFocus();
            dlg.Width->selectAll();
            QTest::keyClicks(dlg.Width, QStringLiteral("250"));
            dlg.OkButton()->click();
            // 250 is above 100, so OK must leave the dialog open for a correction.
            EXPECT_TRUE(dlg.isVisible());
            dlg.CancelButton()->click();
        });
        EXPECT_FALSE(dlg.RunAt(QPoint(-1, -1)));
        // Boxes was emptied at the start of the row, so the accepted 9.5 raised nothing and the
        // refusal raised one message.
        EXPECT_EQ(Boxes, QStringList{QString::fromUtf8(row.refused)}) << row.typed;
    }
}

TEST_F(DialogTest, CtrlReturnAcceptsFromAMultiLineFieldAndOkTakesAFreeMnemonic)
{
    const struct
    {
        // The caption, the letters already taken and the expected caption. The first free letter
        // is chosen, a mark already in the caption gives way if its letter is taken, and with o
        // and k both taken no mark is left. The last row starts with a letter outside ASCII.
        const char *text, *used, *result;
    } mnemonics[] = {{"OK", "", "&OK"},
                     {"OK", "o", "O&K"},
                     {"&OK", "o", "O&K"},
                     {"OK", "ko", "OK"},
                     {"Übernehmen", "", "&Übernehmen"}};
    for (const auto &m : mnemonics)
        EXPECT_EQ(WithFreeMnemonic(QString::fromUtf8(m.text), QString::fromUtf8(m.used)),
                  QString::fromUtf8(m.result))
            << m.text << " " << m.used;

    // The second caption claims O, which pushes OK on to K.
    for (const char *check : {"&Visible", "&Options"}) {
        TFieldAndText dlg(QString::fromLatin1(check));
        // Return is a line break in the text; Ctrl+Return, also from the keypad, is OK.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SetModalHook([&](QDialog &) {
                dlg.Text->setFocus();
                QTest::keyClicks(dlg.Text, QStringLiteral("a"));
                QTest::keyClick(dlg.Text, Qt::Key_Return);
                QTest::keyClicks(dlg.Text, QStringLiteral("b"));
                EXPECT_TRUE(dlg.isVisible());
                // Plain Return has just added a line; with Control the same key must close the
                // dialog and add none, hence the single line break expected below.
                QTest::keyClick(dlg.Text, key, Qt::ControlModifier);
            });
            // One dialog serves both keys, so the text of the first pass has to go before the
            // second.
            dlg.Text->clear();
            EXPECT_TRUE(dlg.RunAt(QPoint(-1, -1))) << check << " " << key;
            EXPECT_EQ(dlg.Text->toPlainText(), QStringLiteral("a\nb")) << check << " " << key;
        }
        // The mnemonic of OK is a letter no other control answers to.
        EXPECT_EQ(dlg.OkButton()->text(),
                  QString::fromLatin1(QLatin1String(check) == QLatin1String("&Options") ? "O&K" : "&OK"));
        // Cancel carries no letter of its own, so it cannot compete with the fields.
        EXPECT_EQ(dlg.CancelButton()->text(), QStringLiteral("Cancel"));
        // A wrong field keeps the dialog open as OK does.
        SetModalHook([&](QDialog &) {
            dlg.Width->setFocus();
            dlg.Width->selectAll();
            // 1 is below the minimum of 2.5, so the shortcut has to go through the same check as a
            // click on OK.
            QTest::keyClicks(dlg.Width, QStringLiteral("1"));
            QTest::keyClick(dlg.Width, Qt::Key_Return, Qt::ControlModifier);
            EXPECT_TRUE(dlg.isVisible());
            dlg.CancelButton()->click();
        });
        EXPECT_FALSE(dlg.RunAt(QPoint(-1, -1)));
    }
}

// A range message names its field: every numeric field of every dialog has a caption to name.
TEST_F(DialogTest, EveryNumericFieldHasAName)
{
    // The dialogs are listed by hand, so a new one with numeric fields is covered only once it is
    // added here.
    std::vector<std::unique_ptr<TDialog>> dialogs;
    dialogs.emplace_back(new TAxisDialog);
    dialogs.emplace_back(new TChartDialog);
    dialogs.emplace_back(new TCurveDialog);
    dialogs.emplace_back(new TFitDialog);
    dialogs.emplace_back(new TGraphDialog);
    dialogs.emplace_back(new TFunctionDialog);
    dialogs.emplace_back(new TTextDialog);
    dialogs.emplace_back(new TImageDialog);
    dialogs.emplace_back(new TDrawingDialog);
    dialogs.emplace_back(new TPreferencesDialog);
    for (const auto &d : dialogs) {
        const QList<TNumEdit *> fields = d->findChildren<TNumEdit *>();
        // Without this, a dialog in which no field was found would pass the loop unexamined.
        EXPECT_FALSE(fields.isEmpty()) << d->metaObject()->className();
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_FALSE(FieldName(fields[i]).isEmpty()) << d->metaObject()->className() << " field " << i;
    }
}

TEST(Placement, IntoTheWorkArea)
{
    const QRect screen(0, 0, 1366, 768);
    // Overlong positions are pulled back into the work area with a gap: 1366 - 400 - 20 = 946
    // across and 728 - 300 - 30 = 398 down. Centring uses the full screen instead: (1366 - 400) /
    // 2 = 483 and (768 - 300) / 2 = 234.
    const QRect work(0, 0, 1366, 728); // a panel takes the bottom 40 pixels
    const QSize frame(400, 300);
    struct Case
    {
        const char *name;
        QPoint at;
        // With this set the point is the lower left corner, so the top is y less the height: 500 -
        // 300 = 200. From 50 that would be -250, and the top is held at 20.
        bool bottomLeft;
        QPoint expected;
    } cases[] = {
        {"inside", {100, 100}, false, {100, 100}},
        {"past the right edge", {1200, 100}, false, {1366 - 400 - 20, 100}},
        {"past the bottom edge", {100, 600}, false, {100, 728 - 300 - 30}},
        {"(-1, -1) centres", {-1, -1}, false, {483, 234}},
        {"one negative coordinate centres", {-5, 100}, false, {483, 234}},
        {"bottom-left corner at the point", {100, 500}, true, {100, 200}},
        {"bottom-left above the top edge", {100, 50}, true, {100, 20}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DialogPosition(frame, c.at, work, screen, c.bottomLeft), c.expected) << c.name;
}

TEST(DialogTitles, CreateAndEdit)
{
    EXPECT_EQ(CreateTitle(QStringLiteral("X axis"), QStringLiteral("Chart 1")),
              QStringLiteral("Create X axis for Chart 1"));
    // The arguments are the kind, the name and the chart, in that order; the kind goes into the
    // brackets.
    EXPECT_EQ(EditTitle(QStringLiteral("Axis"), QStringLiteral("Time"), QStringLiteral("Chart 1")),
              QStringLiteral("[Axis] Edit Time of Chart 1"));
}

TEST(DialogSettings, SectionWrittenWhenAsked)
{
    QTemporaryDir tmp;
    const QString ini = tmp.path() + QStringLiteral("/t.ini");
    {
        TDialog dlg;
        dlg.LoadFromIni(ini, QStringLiteral("Axis"));
        // The file does not exist yet, so the position is the default -1, which placement takes as
        // a request to centre.
        EXPECT_EQ(dlg.Settings().Left, -1);
        // Needed before saving, because the template path is written only for a dialog that has
        // templates.
        dlg.SetHasTemplates(true);
        dlg.Settings() = {120, 80, QStringLiteral("/t/a.tva")};
        // Takes neither file nor section; both were given to LoadFromIni.
        ASSERT_TRUE(dlg.SaveToIni());
    }
    // Read back as axis after being written as Axis: section names do not depend on case.
    const TDialogSettings s = ReadDialogSettings(TIniFile(ini), QStringLiteral("axis"));
    EXPECT_EQ(s.Left, 120);
    EXPECT_EQ(s.Top, 80);
    EXPECT_EQ(s.Template, QStringLiteral("/t/a.tva"));
    // A dialog without templates keeps no Template key.
    TIniFile f(ini);
    // The settings do carry a template, x, so it is the last argument that keeps the key out.
    WriteDialogSettings(f, QStringLiteral("Text"), {1, 2, QStringLiteral("x")}, false);
    EXPECT_FALSE(f.ValueExists(QStringLiteral("Text"), QStringLiteral("Template")));
}

TEST_F(DialogTest, ColorButtonTakesTheColourOnlyOnOk)
{
    TColorButton b;
    b.SetColor(clWhite);
    SetModalHook([](QDialog &d) {
        // The hook receives a plain QDialog, so the cast also proves that it is the colour dialog
        // which was opened.
        auto *cd = qobject_cast<QColorDialog *>(&d);
        ASSERT_NE(cd, nullptr);
        EXPECT_EQ(cd->currentColor(), QColor(Qt::white));
        cd->setCurrentColor(QColor(255, 0, 0));
        cd->accept();
    });
    EXPECT_TRUE(b.SelectColor());
    EXPECT_EQ(b.Color(), 0x0000FF); // red in the low byte
    SetModalHook([](QDialog &d) {
        static_cast<QColorDialog &>(d).setCurrentColor(QColor(0, 0, 255));
        d.reject();
    });
    EXPECT_FALSE(b.SelectColor());
    // Blue was set in the dialog before it was rejected, and the button still holds the red of the
    // first run.
    EXPECT_EQ(b.Color(), 0x0000FF);

    // The sixteen custom colours are the program's list: what one colour dialog puts there, the
    // next one shows, and the settings take it back at the end.
    ApplyCustomColors(QString());
    SetModalHook([](QDialog &d) {
        // Qt keeps the custom colours in static storage shared by its colour dialogs, so a
        // rejected dialog still passes the entry on.
        QColorDialog::setCustomColor(3, QColor(0, 128, 0));
        d.reject();
    });
    b.SelectColor();
    SetModalHook([](QDialog &d) {
        EXPECT_EQ(QColorDialog::customColor(3), QColor(0, 128, 0));
        d.reject();
    });
    b.SelectColor();
    // Writes the list to its text form and reads it back: slot 3 returns as green, and slot 0,
    // which was not filled, as clNone.
    const TCustomColors colors = ParseCustomColors(CollectCustomColors());
    EXPECT_EQ(colors[3], 0x008000);
    EXPECT_EQ(colors[0], clNone);
}

TEST(FontClass, ByNameThenByPitch)
{
    struct Case
    {
        // Words within an unfamiliar name decide too, and Sans must win over Serif, or Some Sans
        // Serif would be taken for a roman face. Case does not matter.
        const char *family;
        TFontType type;
    } cases[] = {
        {"Courier New", ftFixed},      {"Times New Roman", ftRoman},  {"Arial", ftSwiss},
        {"DejaVu Sans Mono", ftFixed}, {"Liberation Serif", ftRoman}, {"times new roman", ftRoman},
        {"Some Serif Face", ftRoman},  {"Some Sans Serif", ftSwiss},  {"Unknown Face", ftSwiss},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyFontFamily(QString::fromUtf8(c.family)), c.type) << c.family;
}

// A classic family this system lacks is offered through its metric-compatible face, under its own name;
// only a family with no such face is "not installed".
TEST(FontList, ClassicFamiliesShowTheirMetricCompatibleFace)
{
    // A fixed list makes the outcome independent of the fonts on the machine. It has substitutes
    // for Arial and Times New Roman but none for Courier New.
    const QStringList installed = {"DejaVu Sans", "Liberation Sans", "Liberation Serif", "Tinos"};
    struct Case
    {
        const char *name, *selectedText;
        bool missing;
    } cases[] = {
        {"Arial", "Arial (Liberation Sans)", false},
        {"arial", "arial (Liberation Sans)", false}, // the stored spelling stays
        {"Times New Roman", "Times New Roman (Liberation Serif)", false},
        {"Helvetica", "Helvetica (Liberation Sans)", false},
        {"Courier New", "Courier New (not installed)", true}, // neither twin is installed
        {"Tavex Missing Face", "Tavex Missing Face (not installed)", true},
        {"Liberation Serif", "Liberation Serif", false},
    };
    for (const Case &c : cases) {
        // Starts at a value the function does not return for any case here, so a row that was not
        // written shows up; -1 means that nothing is selected.
        int row = -2;
        const std::vector<TFontListEntry> e = FontListEntries(installed, c.name, row);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(e[size_t(row)].Text, c.selectedText);
        // Family stays the name as asked for, whatever the text adds in brackets, so choosing the
        // entry does not rename the font.
        EXPECT_EQ(e[size_t(row)].Family, c.name);
        EXPECT_EQ(e[size_t(row)].Missing, c.missing) << c.name;
        // The hint is there exactly when the name itself is not among the installed families.
        EXPECT_EQ(e[size_t(row)].Hint.isEmpty(), installed.contains(c.name)) << c.name;
        // Arial and Times New Roman are always offered, in the order of the names.
        QStringList texts;
        // A missing family stands ahead of the alphabet, so it is left out before the order is
        // checked.
        for (const TFontListEntry &x : e)
            if (!x.Missing)
                texts << x.Text;
        // A stored arial takes the place of the standard Arial entry; a second one differing only
        // in case would make this 2.
        EXPECT_EQ(texts.filter("Arial", Qt::CaseInsensitive).size(), 1) << c.name;
        EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        })) << texts.join(", ").toStdString();
        EXPECT_EQ(e.front().Missing, c.missing); // a missing family leads the list
    }
    int row = 0;
    // Four installed families and the two that are always offered make six entries, and an empty
    // name selects none.
    EXPECT_EQ(FontListEntries(installed, QString(), row).size(), installed.size() + 2);
    EXPECT_EQ(row, -1);
}

TEST_F(DialogTest, FontDialogShowsArialThroughItsInstalledFace)
{
    // The dialog uses the fonts of the machine, so this case exists only where Arial is absent and
    // its substitute is present.
    if (PlotFontFamilies().contains("Arial", Qt::CaseInsensitive) ||
        !PlotFontFamilies().contains("Liberation Sans"))
        GTEST_SKIP() << "needs Liberation Sans without Arial";
    TPlotFont font;
    font.FontName = QStringLiteral("Arial");
    TPlotFontDialog dlg;
    dlg.ShowFont(font);
    ASSERT_NE(dlg.FontList()->currentItem(), nullptr);
    EXPECT_EQ(dlg.FontList()->currentItem()->text(), QStringLiteral("Arial (Liberation Sans)"));
    // Italics mark a missing family, and one with a substitute must not be marked so.
    EXPECT_FALSE(dlg.FontList()->currentItem()->font().italic());
    EXPECT_EQ(QFontInfo(dlg.Preview()->font()).family(), QStringLiteral("Liberation Sans"));
    TPlotFont back = font;
    dlg.StoreFont(back);
    // The sheet keeps Arial and not the substitute, so it still asks for Arial on a system that
    // has it.
    EXPECT_EQ(back.FontName, QStringLiteral("Arial"));
}

TEST_F(DialogTest, FontDialogKeepsAMissingFontAndClassifiesAChosenOne)
{
    // The first family of this list is picked further down, so it must not be empty.
    ASSERT_FALSE(PlotFontFamilies().isEmpty());
    TPlotFont font;
    font.FontName = QStringLiteral("Tavex Missing Face");
    font.FontSize = 0.4;
    font.FontAngle = 90;
    font.FontType = ftRoman; // not what the name would give: an untouched OK must keep it
    font.FontColor = 0x123456;
    font.FontStyle = {fsUnderline};

    TPlotFontDialog dlg;
    dlg.ShowFont(font);
    ASSERT_NE(dlg.FontList()->currentItem(), nullptr);
    EXPECT_TRUE(dlg.FontList()->currentItem()->text().startsWith(font.FontName));
    EXPECT_TRUE(dlg.FontList()->currentItem()->font().italic()); // marked
    TPlotFont back = font;
    dlg.StoreFont(back);
    // Covers all fields at once, including the ftRoman that classifying the name would have
    // replaced.
    EXPECT_EQ(back, font);

    // Through Execute: the user picks an installed family and bold.
    const QString other = PlotFontFamilies().constFirst();
    SetModalHook([&](QDialog &) {
        // Rows are found by the family kept as item data, because the shown text may have an
        // addition in brackets.
        for (int i = 0; i < dlg.FontList()->count(); ++i)
            if (dlg.FontList()->item(i)->data(Qt::UserRole).toString() == other)
                dlg.FontList()->setCurrentRow(i);
        dlg.BoldBox()->setChecked(true);
        dlg.OkButton()->click();
    });
    TPlotFont chosen = font;
    ASSERT_TRUE(dlg.Execute(QPoint(-1, -1), chosen));
    EXPECT_EQ(chosen.FontName, other);
    // The type is derived anew because the family changed; an untouched family kept its stored
    // type above.
    EXPECT_EQ(chosen.FontType, ClassifyFontFamily(other));
    // Bold joins the underline the font came with and does not replace it.
    EXPECT_EQ(chosen.FontStyle, TFontStyles({fsUnderline, fsBold}));
    EXPECT_EQ(chosen.FontSize, 0.4);
    EXPECT_EQ(chosen.FontAngle, 90);
    EXPECT_EQ(dlg.Preview()->text(), QStringLiteral("The quick brown fox jumps .."));

    // Cancel changes nothing.
    SetModalHook([&](QDialog &) {
        dlg.BoldBox()->setChecked(false);
        dlg.CancelButton()->click();
    });
    // Starts as a copy of font, so any field written despite Cancel would break the comparison.
    TPlotFont kept = font;
    EXPECT_FALSE(dlg.Execute(QPoint(-1, -1), kept));
    EXPECT_EQ(kept, font);
}

TEST_F(DialogTest, FormattedText)
{
    struct Case
    {
        TTextStyle style;
        // Each style encloses the text in its own mark on both sides. In the italic row the
        // doubled backslashes are C++ escapes for single ones.
        const char *text, *expected;
    } cases[] = {
        {tsNormal, "n", "n"}, {tsSubscript, "n", "_n_"}, {tsSuperscript, "2", "^2^"},
        {tsBold, "b", "*b*"}, {tsItalic, "i", "\\i\\"},  {tsSymbol, "a", "!a!"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatMarkupText(c.style, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));

    TTextFormatDialog dlg;
    SetModalHook([&](QDialog &) {
        EXPECT_EQ(dlg.TextEdit()->text(), QStringLiteral("n"));
        dlg.SetStyle(tsSubscript);
        dlg.OkButton()->click();
    });
    QString fs = QStringLiteral("n");
    ASSERT_TRUE(dlg.Execute(QPoint(200, 400), fs));
    EXPECT_EQ(fs, QStringLiteral("_n_"));
    // Its bottom-left corner went to the point.
    EXPECT_EQ(dlg.x(), 200);
    SetModalHook([&](QDialog &) { Key(dlg.TextEdit(), Qt::Key_Escape); });
    QString kept = QStringLiteral("x");
    EXPECT_FALSE(dlg.Execute(QPoint(-1, -1), kept));
    EXPECT_EQ(kept, QStringLiteral("x"));
}

TEST_F(DialogTest, DateFormats)
{
    EXPECT_EQ(BuiltInDateFormats().size(), 15);
    EXPECT_EQ(DateFormatChoices(QString()), BuiltInDateFormats());
    EXPECT_EQ(DateFormatChoices(QStringLiteral("dd.mm.yyyy;yyyy")),
              (QStringList{QStringLiteral("dd.mm.yyyy"), QStringLiteral("yyyy")}));
    // A list with nothing between its separators counts as no list, and the built-in formats
    // return.
    EXPECT_EQ(DateFormatChoices(QStringLiteral(";")), BuiltInDateFormats());
    // An exact match goes before one that differs in case, so row 2 is chosen although row 1 comes
    // first.
    EXPECT_EQ(DateFormatIndex({QStringLiteral("a"), QStringLiteral("YYYY"), QStringLiteral("yyyy")},
                              QStringLiteral("yyyy")),
              2);
    // An unknown format selects the first row, so the list always has a current entry.
    EXPECT_EQ(DateFormatIndex(BuiltInDateFormats(), QStringLiteral("none")), 0);
    // 2024-12-13 is day 45639.
    EXPECT_EQ(DateFormatEntry(QStringLiteral("m\"/\"d\"/\"yyyy"), 45639),
              QStringLiteral("12/13/2024 (m/d/yyyy)"));

    TDateFormatDialog dlg;
    SetModalHook([&](QDialog &) {
        // The list handed to Execute replaces the built-in formats, hence two rows and not
        // fifteen.
        EXPECT_EQ(dlg.FormatList()->count(), 2);
        EXPECT_EQ(dlg.FormatList()->currentRow(), 0);
        dlg.FormatList()->setCurrentRow(1);
        // Return in the list accepts the current row, so no click on OK is needed.
        Key(dlg.FormatList(), Qt::Key_Return);
    });
    QString format = QStringLiteral("dd.mm.yyyy");
    ASSERT_TRUE(dlg.Execute(QPoint(10, 10), format, QStringLiteral("dd.mm.yyyy;yyyy")));
    EXPECT_EQ(format, QStringLiteral("yyyy"));
}

TEST_F(DialogTest, TemplatesLoadIntoAndSaveFromTheWorkingCopy)
{
    QTemporaryDir tmp;
    TAppPaths paths;
    paths.TemplatePath = tmp.path() + QStringLiteral("/Templates");
    SetAppPaths(paths);
    std::vector<TFileDialogRequest> requests;
    // One answer for each of the three calls below, taken in order. The first lacks the extension,
    // which saving has to add; the last stands for Cancel.
    QStringList answers = {tmp.path() + QStringLiteral("/range"), tmp.path() + QStringLiteral("/range.tva"),
                           QString()};
    // The handler refers to local variables of this test, so the previous one is put back at the
    // end.
    TFileDialogHandler prev = SetFileDialogHandler([&](const TFileDialogRequest &r) {
        requests.push_back(r);
        return answers.takeFirst();
    });
    const TTemplateKind axis{"Tavex axis template",
                             "Load Tavex axis template",
                             "Save Tavex axis template",
                             QStringLiteral("tva"),
                             QStringLiteral("Tavex-Axis-Template"),
                             QStringLiteral("Axis")};
    TSheet sheet;
    TChart *chart = sheet.AddChart();
    // Two axes, so that the values found in into can only have come through the file.
    TAxisItem *from = chart->AddAxis(atHorz);
    TAxisItem *into = chart->AddAxis(atHorz);
    from->MinVal = -5;
    from->MaxVal = 50;
    from->Caption = QStringLiteral("Time");
    QString last;
    // last is both read and written: it steers where the file dialog starts and receives the path
    // with the extension added.
    ASSERT_TRUE(SaveTemplateFrom(*from, axis, last));
    EXPECT_EQ(last, tmp.path() + QStringLiteral("/range.tva"));
    ASSERT_TRUE(LoadTemplateInto(*into, axis, last));
    EXPECT_EQ(into->MinVal, -5);
    EXPECT_EQ(into->MaxVal, 50);
    EXPECT_EQ(into->Caption, QStringLiteral("Time"));
    // Cancelled: nothing happens, the last template stays.
    EXPECT_FALSE(LoadTemplateInto(*into, axis, last));
    EXPECT_EQ(last, tmp.path() + QStringLiteral("/range.tva"));

    // Even the cancelled call asked for a file. The count also guards the indexing below.
    ASSERT_EQ(requests.size(), 3u);
    // The first dialog starts in the template folder, the others where the last template lies.
    EXPECT_EQ(requests[0].Folder, paths.TemplatePath);
    EXPECT_TRUE(requests[0].Save);
    EXPECT_TRUE(requests[0].FileName.isEmpty());
    EXPECT_EQ(requests[0].Title, QStringLiteral("Save Tavex axis template"));
    EXPECT_EQ(requests[1].Folder, tmp.path());
    // Loading proposes a pattern made from the extension, while the first save proposed no name at
    // all.
    EXPECT_EQ(requests[1].FileName, QStringLiteral("*.tva"));
    EXPECT_EQ(requests[1].Filter, QStringLiteral("Tavex axis template|*.tva|all|*.*"));
    EXPECT_EQ(requests[1].DefaultExt, QStringLiteral("tva"));
    SetFileDialogHandler(prev);
}

} // namespace

// The text dialog for its four kinds: Cancel and an untouched OK leave the sheet as it was; the
// rotation field and its dial; the alignment grid; the object lists of legends and best-fit results;
// the add and duplicate commands of the main window; German texts, mnemonics and the small screen.
#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/controls/colorbutton.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/drawingdialog.h"
#include "app/dialogs/textdialog.h"
#include "app/dialogs/textformatdialog.h"
#include "app/langutils.h"
#include "app/mainwindow.h"
#include "app/msgbox.h"
#include "app/viewwindow.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDir>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

#include "dialogfixture.h"
#include "mnemonics.h"
#include "shelltest.h"

namespace {

// Runs TTextDialog on real text items of a sheet loaded from a fixture, with lambdas in place of
// the user. Run installs a modal hook, so that Execute calls the lambda, which checks and changes
// the controls and clicks OK or Cancel; afterwards the test looks at the item or at the saved
// sheet. The items made in SetUp share one chart, so later steps of a test build on what earlier
// ones stored. TextCommands works one level higher: it opens the main and view windows, triggers
// their actions and answers each dialog through its own hook.
const QString progData = QStringLiteral(TAVEX_PROGDATA) + QLatin1Char('/');
const QString fixtures = QStringLiteral(TAVEX_FIXTURES) + QLatin1Char('/');

// Types into a numeric field as the user does.
void Type(QLineEdit *AEdit, const QString &AText)
{
    AEdit->setText(AText);
    // setText emits textChanged but not textEdited, which Qt reserves for typing. Without this
    // line, slots that wait for the user's input would not run.
    emit AEdit->textEdited(AText);
}

class TextDialogs : public TDialogTest
{
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here.
        if (HasFatalFailure())
            return;
        // One chart with an item of every kind; its text is a comment turned by 45°.
        ASSERT_TRUE(Sheet.LoadFromSourceFile(fixtures + QStringLiteral("sheets/allitems.xml")));
        Chart = Sheet.GetChart(0);
        // The loop runs to the end, so the last text item of the chart is the one kept.
        for (int i = 0; i < Chart->ItemCount(); ++i)
            if (auto *t = dynamic_cast<TTextItem *>(Chart->GetChartItem(i)))
                Comment = t;
        ASSERT_TRUE(Comment && Comment->TextType == ttComment);
        Box = Chart->AddText(ttText);
        Box->SetDescription(QStringLiteral("box"));
        // Items store line breaks as CR LF, whereas the dialog's field works with LF alone.
        Box->Text = QStringLiteral("a_1_\r\n*b*");
        // A family that is not installed: opening the dialog and pressing OK must not replace it
        // with one from the font list.
        Box->Properties.Font.FontName = QStringLiteral("No Such Family");
        Legend = Chart->AddText(ttLegend);
        Legend->SetDescription(QStringLiteral("legend"));
        Legend->Text = QStringLiteral("Sine");
        // A legend or result refers to its object by item ID, not by pointer.
        Legend->CurveID = Chart->GetFirstItemID(itFunction);
        Result = Chart->AddText(ttFitResult);
        Result->SetDescription(QStringLiteral("result"));
        Result->CurveID = Chart->GetFirstItemID(itFit);
        Result->Options = TTextOptions{toSigma, toUnits};
    }
    // Returns what Execute returns, true after OK and false after Cancel. The hook refers to the
    // dialog of this very call, so each Run installs its own before executing.
    bool Run(TTextItem &AItem, const std::function<void(TTextDialog &)> &AUser)
    {
        TTextDialog d;
        SetModalHook([&](QDialog &) { AUser(d); });
        return d.Execute(AItem);
    }
    QList<TTextItem *> Texts() const { return {Box, Comment, Legend, Result}; }

    TSheet Sheet;
    // These pointers lead to items held in Sheet; the tests do not delete them.
    TChart *Chart = nullptr;
    TTextItem *Box = nullptr, *Comment = nullptr, *Legend = nullptr, *Result = nullptr;
};

TEST_F(TextDialogs, CancelAndUntouchedOkChangeNothing)
{
    // The saved form of the whole sheet is the yardstick, so a change to any stored field would be
    // noticed, including one in another item.
    const QByteArray before = Sheet.SaveToStream();
    for (bool ok : {true, false})
        for (TTextItem *item : Texts())
            EXPECT_EQ(Run(*item,
                          [ok](TTextDialog &d) {
                              if (ok)
                                  return d.OkButton()->click();
                              // The same controls are changed for all four kinds, also those that
                              // a kind does not show. None of this may reach the item once Cancel
                              // is clicked.
                              d.NameEdit()->setText(QStringLiteral("x"));
                              d.TextEdit()->setPlainText(QStringLiteral("y"));
                              d.CommentEdit()->setText(QStringLiteral("y"));
                              d.LegendEdit()->setText(QStringLiteral("y"));
                              Type(d.RotationEdit(), QStringLiteral("10"));
                              d.AlignButton(alRightTop)->click();
                              d.ObjectList()->setCurrentIndex(1);
                              // The list has no rows for kinds other than a legend, so the first
                              // row may be null.
                              if (auto *row = d.LegendList()->topLevelItem(0))
                                  row->setCheckState(0, Qt::Unchecked);
                              d.BoldBox()->click();
                              d.TransparentBox()->click();
                              Type(d.LeftEdit(), QStringLiteral("3"));
                              d.FontList()->setCurrentIndex(0);
                              d.CancelButton()->click();
                          }),
                      ok)
                << item->TextType;
    EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before));
    EXPECT_EQ(Box->Properties.Font.FontName, QStringLiteral("No Such Family")) << "a missing family is kept";
    // No message box may have come up on the way, neither for OK nor for Cancel.
    EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('|')));
}

TEST_F(TextDialogs, RotationFieldAndDial)
{
    // The dial points where the baseline points; the field holds −359 … 359.
    const struct
    {
        // The dial value is the negated angle, moved by a full turn where needed: 270 gives -270 +
        // 360 = 90, and 359 gives -359 + 360 = 1, while 200 stays at -200.
        int Angle, Dial;
    } table[] = {{-90, 90},    {180, -180}, {270, 90}, {0, 0},     {45, -45},
                 {-180, -180}, {-359, -1},  {359, 1},  {200, -200}};
    for (const auto &row : table) {
        EXPECT_EQ(DialFromAngle(row.Angle), row.Dial) << row.Angle;
        // The same direction: the dial's text angle differs by whole turns at most.
        EXPECT_EQ((AngleFromDial(row.Dial) - row.Angle) % 360, 0) << row.Angle;
    }
    ASSERT_TRUE(Run(*Comment, [&](TTextDialog &d) {
        EXPECT_EQ(d.RotationEdit()->text(), QStringLiteral("45"));
        EXPECT_EQ(d.RotationDial()->value(), -45);
        EXPECT_EQ(d.RotationDial()->notchSize(), 15) << "a mark every 15 degrees";
        for (const auto &row : table) {
            Type(d.RotationEdit(), QString::number(row.Angle));
            EXPECT_EQ(d.RotationDial()->value(), row.Dial) << row.Angle;
            // 180 and -180 share the dial value -180. If the dial wrote its position back, one of
            // the two could not be typed.
            EXPECT_EQ(d.RotationEdit()->text(), QString::number(row.Angle)) << "the dial does not write back";
        }
        Type(d.RotationEdit(), QStringLiteral("abc"));
        // The dial still stands where the last row of the table, 200, had put it.
        EXPECT_EQ(d.RotationDial()->value(), -200) << "no number leaves the dial";
        // Moved directly, the dial does write to the field, in contrast to its moves caused by
        // typing.
        d.RotationDial()->setValue(-45);
        EXPECT_EQ(d.RotationEdit()->text(), QStringLiteral("45"));
        d.OkButton()->click();
    }));
    // The last value set was 45 again, so this is what OK stores.
    EXPECT_EQ(Comment->Properties.Font.FontAngle, 45);
    // Only a comment's rotation is edited.
    Box->Properties.Font.FontAngle = 30;
    // The dialog stores no rotation for a text box, so its 30 degrees must survive OK.
    ASSERT_TRUE(Run(*Box, [](TTextDialog &d) { d.OkButton()->click(); }));
    EXPECT_EQ(Box->Properties.Font.FontAngle, 30);
}

TEST_F(TextDialogs, AlignmentGridRoundTrip)
{
    // The loop relies on the nine alignments being consecutive values that start at 0.
    for (int from = alLeftBottom; from <= alRightTop; ++from) {
        // The step of 4 within nine values never lands on the start itself: 0 goes to 4, and 8
        // goes to 3. Each alignment is also the target once.
        const int to = (from + 4) % 9;
        Comment->Properties.Align = TTextAlign(from);
        ASSERT_TRUE(Run(*Comment, [&](TTextDialog &d) {
            EXPECT_TRUE(d.AlignButton(TTextAlign(from))->isChecked()) << from;
            d.AlignButton(TTextAlign(to))->click();
            // The buttons exclude each other, so choosing the new one must release the old one.
            EXPECT_FALSE(d.AlignButton(TTextAlign(from))->isChecked()) << from;
            d.OkButton()->click();
        }));
        EXPECT_EQ(Comment->Properties.Align, TTextAlign(to)) << from;
    }
    // The grid's geometry: left column to right, bottom row to top.
    TTextDialog d;
    // Prepare fills the controls without running the dialog, which leaves it open for measuring.
    d.Prepare(*Comment);
    d.show();
    // The buttons get their final positions only when the layout has run.
    QApplication::processEvents();
    const QPoint lb = d.AlignButton(alLeftBottom)->pos(), rt = d.AlignButton(alRightTop)->pos();
    const QPoint c = d.AlignButton(alCenterAll)->pos();
    // Screen coordinates grow downwards, so the bottom row has the larger y.
    EXPECT_TRUE(lb.x() < c.x() && c.x() < rt.x() && lb.y() > c.y() && c.y() > rt.y());
    // A value outside the nine opens as left-bottom.
    Comment->Properties.Align = TTextAlign(12);
    d.Prepare(*Comment);
    EXPECT_TRUE(d.AlignButton(alLeftBottom)->isChecked());
    // The dialog's own answer has to agree with the checked button, since an out-of-range value
    // must not be passed on.
    EXPECT_EQ(d.Align(), alLeftBottom);
}

// The rows of a legend's list: object, text, and whether it is ticked.
QStringList LegendRows(TTextDialog &d)
{
    QStringList out;
    for (int i = 0; i < d.LegendList()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = d.LegendList()->topLevelItem(i);
        out << QStringLiteral("%1|%2|%3")
                   .arg(row->text(0), row->text(1), row->checkState(0) == Qt::Checked ? "x" : "");
    }
    return out;
}

// Finds the row by the exact text of its first column, so in another language the translated name
// has to be given. If the name is missing or occurs twice, the ASSERT ends only this helper and
// the test goes on with the row unchanged.
void Tick(TTextDialog &d, const QString &AObject, bool AOn)
{
    const auto found = d.LegendList()->findItems(AObject, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << AObject.toStdString();
    found[0]->setCheckState(0, AOn ? Qt::Checked : Qt::Unchecked);
}

TEST_F(TextDialogs, LegendListsTheObjectsItTicks)
{
    // A second curve, removed: it is not offered.
    TCurveItem *gone = Chart->AddCurve();
    gone->SetDescription(QStringLiteral("gone"));
    gone->SetDeleted(true);
    // The IDs are taken from the chart, since the legend stores IDs and the expectations below
    // need them. The removed curve was added last, so the first curve is still Measured.
    const int curve = Chart->GetFirstItemID(itCurve), fit = Chart->GetFirstItemID(itFit),
              function = Chart->GetFirstItemID(itFunction), graph = Chart->GetFirstItemID(itGraph);
    ASSERT_TRUE(Run(*Legend, [&](TTextDialog &d) {
        EXPECT_EQ(d.ObjectGroup()->title(), QStringLiteral("Show in legend"));
        EXPECT_FALSE(d.ObjectList()->isVisibleTo(&d));
        // The legend's own rows first, then the others unticked: curves, fits, functions, graphs.
        EXPECT_EQ(LegendRows(d),
                  (QStringList{"Sine|Sine|x", "Measured|Measured|", "Linear fit|Linear fit|", "Bars|Bars|"}));
        EXPECT_EQ(d.LegendEdit()->text(), QStringLiteral("Sine"));
        EXPECT_FALSE(d.SymbolBox()->isVisibleTo(&d)) << "a function has no symbol";
        // The symbol option appears as soon as one ticked object is a data curve, even though the
        // first entry is a function.
        Tick(d, QStringLiteral("Measured"), true);
        EXPECT_TRUE(d.SymbolBox()->isVisibleTo(&d));
        d.SymbolBox()->setChecked(true);
        // "Text:" edits the current row, and the row's own field shows in "Text:".
        d.LegendList()->setCurrentItem(d.LegendList()->topLevelItem(1));
        EXPECT_EQ(d.LegendEdit()->text(), QStringLiteral("Measured"));
        d.LegendEdit()->setText(QStringLiteral("data"));
        EXPECT_EQ(d.TextPreview()->Text(), QStringLiteral("data"));
        // The text of this row is changed but the row is left unticked, so nothing of it may be
        // stored.
        d.LegendList()->topLevelItem(3)->setText(1, QStringLiteral("bars"));
        d.OkButton()->click();
    }));
    // The first ticked row goes into CurveID and Text, and the further ones go into MoreEntries.
    // Here that is Sine, followed by the curve with its text "data".
    EXPECT_EQ(Legend->CurveID, function);
    EXPECT_EQ(Legend->Text, QStringLiteral("Sine"));
    EXPECT_EQ(Legend->MoreEntries, (std::vector<TTextItem::TLegendEntry>{{curve, QStringLiteral("data")}}));
    EXPECT_EQ(Legend->Options, TTextOptions{toSymbol});

    // Nothing ticked refuses OK; the first ticked row becomes the one older readers show.
    ASSERT_TRUE(Run(*Legend, [&](TTextDialog &d) {
        // When the dialog opens again, the stored entries come first, with their own texts in the
        // second column.
        EXPECT_EQ(LegendRows(d).mid(0, 2), (QStringList{"Sine|Sine|x", "Measured|data|x"}));
        Tick(d, QStringLiteral("Sine"), false);
        Tick(d, QStringLiteral("Measured"), false);
        d.OkButton()->click();
        // The refused OK shows exactly one message and leaves the dialog open, so the lambda can
        // go on with the same controls.
        EXPECT_EQ(Boxes, QStringList{QStringLiteral("Please select a curve!")});
        EXPECT_TRUE(d.isVisible() || !d.result());
        Tick(d, QStringLiteral("Bars"), true);
        d.OkButton()->click();
    }));
    EXPECT_EQ(Legend->CurveID, graph);
    // The name is that of the object, not the "bars" typed earlier, because that text belonged to
    // an unticked row and was dropped.
    EXPECT_EQ(Legend->Text, QStringLiteral("Bars"));
    // The earlier second entry must be cleared, not just left behind the new first one.
    EXPECT_TRUE(Legend->MoreEntries.empty());
    EXPECT_TRUE(Legend->Options.isEmpty()) << "a symbol only goes with a data curve";

    // A new legend shows every object, each named as its object.
    TTextItem *fresh = Chart->AddText(ttLegend);
    ASSERT_TRUE(Run(*fresh, [](TTextDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Create Legend for Main chart"));
        d.OkButton()->click();
    }));
    // All objects start ticked, so the order of the list decides: the curve comes first and
    // becomes the main entry.
    EXPECT_EQ(fresh->CurveID, curve);
    EXPECT_EQ(fresh->Text, QStringLiteral("Measured"));
    EXPECT_EQ(fresh->MoreEntries, (std::vector<TTextItem::TLegendEntry>{{fit, QStringLiteral("Linear fit")},
                                                                        {function, QStringLiteral("Sine")},
                                                                        {graph, QStringLiteral("Bars")}}));
}

TEST_F(TextDialogs, BestFitResultListsOnlyFits)
{
    auto entries = [](QComboBox *AList) {
        QStringList out;
        for (int i = 0; i < AList->count(); ++i)
            out << AList->itemText(i);
        return out;
    };
    // Its options are its four boxes; the fit computes anew.
    auto *fit = static_cast<TFitItem *>(Chart->GetItemFromID(Result->CurveID));
    // The fit is marked as computed beforehand, so that the check after OK can see the mark being
    // taken away.
    fit->FitData.Computed = true;
    ASSERT_TRUE(Run(*Result, [&](TTextDialog &d) {
        EXPECT_EQ(d.ObjectGroup()->title(), QStringLiteral("Select best-fit curve"));
        EXPECT_FALSE(d.LegendList()->isVisibleTo(&d));
        // Index 0 is the entry for no choice, so the fits begin at index 1.
        EXPECT_EQ(entries(d.ObjectList()),
                  (QStringList{QStringLiteral("<not selected>"), QStringLiteral("Linear fit")}));
        EXPECT_TRUE(d.SigmaBox()->isChecked());
        EXPECT_TRUE(d.UnitsBox()->isChecked());
        EXPECT_FALSE(d.DescBox()->isChecked());
        EXPECT_FALSE(d.ModelBox()->isChecked());
        EXPECT_FALSE(d.CharTableButton()->isVisibleTo(&d));
        EXPECT_FALSE(d.FormatButton()->isVisibleTo(&d));
        // A result has no text of its own to show, so the preview falls back to a sample sentence.
        EXPECT_EQ(d.TextPreview()->Text(), QStringLiteral("The quick brown fox jumps .."));
        d.SigmaBox()->setChecked(false);
        d.DescBox()->setChecked(true);
        d.ModelBox()->setChecked(true);
        d.OkButton()->click();
    }));
    // Sigma was switched off, description and model were switched on, and units was not touched
    // and stays.
    EXPECT_EQ(Result->Options, (TTextOptions{toDesc, toUnits, toModel}));
    EXPECT_FALSE(fit->FitData.Computed);

    // A new best-fit result shows its model line unless the user turns it off.
    TTextItem *freshResult = Chart->AddText(ttFitResult);
    ASSERT_TRUE(Run(*freshResult, [](TTextDialog &d) {
        EXPECT_TRUE(d.ModelBox()->isVisibleTo(&d));
        EXPECT_TRUE(d.ModelBox()->isChecked());
        d.OkButton()->click();
    }));
    EXPECT_EQ(freshResult->Options, TTextOptions{toModel});

    ASSERT_TRUE(Run(*Result, [&](TTextDialog &d) {
                    // Choosing no fit makes OK refuse. The dialog then stays open, and only the
                    // Cancel below ends it, which is why Run has to return false.
                    d.ObjectList()->setCurrentIndex(0);
                    d.OkButton()->click();
                    EXPECT_EQ(Boxes, QStringList{QStringLiteral("Please select a curve!")});
                    d.CancelButton()->click();
                }) == false);
}

TEST_F(TextDialogs, RemovedObjectStaysNamedUntilAnotherIsPicked)
{
    TChartItem *curve = Chart->GetItemFromID(Chart->GetFirstItemID(itCurve));
    TChartItem *fit = Chart->GetItemFromID(Chart->GetFirstItemID(itFit));
    // Both texts are pointed at objects that the cases below remove and bring back. The legend
    // also gets the symbol option, whose survival is checked.
    Legend->CurveID = curve->ItemID();
    Legend->Options = TTextOptions{toSymbol};
    Result->CurveID = fit->ItemID();
    // The entry that names the object: the first row of a legend, the chosen one of a result.
    const auto shown = [](TTextDialog &d, TTextItem *AText) {
        return AText->TextType == ttLegend ? d.LegendList()->topLevelItem(0)->text(0)
                                           : d.ObjectList()->currentText();
    };
    struct Case
    {
        TTextItem *text;
        TChartItem *removed;
        const char *entry;
        bool symbol;
    } cases[] = {
        {Legend, curve, "Measured (removed)", true},
        {Result, fit, "Linear fit (removed)", false},
    };
    for (const Case &c : cases) {
        c.removed->SetDeleted(true);
        // The snapshot is taken after the removal, because the comparison is about the effect of
        // OK and not about that of SetDeleted.
        const QByteArray before = Sheet.SaveToStream();
        const TTextOptions options = c.text->Options;
        ASSERT_TRUE(Run(*c.text, [&](TTextDialog &d) {
            EXPECT_EQ(shown(d, c.text), QString::fromLatin1(c.entry));
            // A removed curve still counts as a data curve here, so the symbol option stays on
            // offer.
            EXPECT_EQ(d.SymbolBox()->isVisibleTo(&d), c.symbol) << c.entry;
            Shoot(d, QStringLiteral("text-removed-%1").arg(c.symbol ? "legend" : "result"));
            d.OkButton()->click();
        })) << c.entry;
        // The reference to the removed object has to survive an untouched OK, otherwise bringing
        // the object back would leave the text without it.
        EXPECT_EQ(c.text->CurveID, c.removed->ItemID()) << c.entry;
        EXPECT_EQ(c.text->Options, options) << c.entry;
        EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before)) << c.entry;

        // Back again (undo): the entry is the object itself once more.
        c.removed->SetDeleted(false);
        Run(*c.text, [&](TTextDialog &d) {
            EXPECT_EQ(shown(d, c.text), c.removed->Description());
            // The marked entry must not linger in the list beside the restored object; findText
            // gives -1 for a text it does not find.
            EXPECT_EQ(d.ObjectList()->findText(QString::fromLatin1(c.entry)), -1);
            d.CancelButton()->click();
        });
    }
    // Picking another object replaces the removed one; the mark is translated.
    SelectTranslation(QStringLiteral("de"));
    curve->SetDeleted(true);
    ASSERT_TRUE(Run(*Legend, [](TTextDialog &d) {
        EXPECT_EQ(d.LegendList()->topLevelItem(0)->text(0), QStringLiteral("Measured (entfernt)"));
        // The row is looked up by its shown name, which carries the German mark now.
        Tick(d, QStringLiteral("Measured (entfernt)"), false);
        Tick(d, QStringLiteral("Sine"), true);
        d.OkButton()->click();
    }));
    EXPECT_EQ(Legend->CurveID, Chart->GetFirstItemID(itFunction));
    // The symbol option was set until now. It is dropped together with the curve it belonged to.
    EXPECT_TRUE(Legend->Options.isEmpty()) << "no symbol for a function";
}

TEST_F(TextDialogs, FieldsAreStored)
{
    ASSERT_TRUE(Run(*Box, [](TTextDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("[Text] Edit box of Main chart"));
        EXPECT_EQ(d.NameLabel()->text(), QStringLiteral("&Name of text box:"));
        // The CR LF of the item arrives in the field as a plain line feed.
        EXPECT_EQ(d.TextEdit()->toPlainText(), QStringLiteral("a_1_\n*b*"));
        // For a text box the preview shows just the first of the two lines.
        EXPECT_EQ(d.TextPreview()->Text(), QStringLiteral("a_1_"));
        EXPECT_TRUE(d.BackgroundGroup()->isVisibleTo(&d));
        d.TextEdit()->setPlainText(QStringLiteral("one\ntwo"));
        d.NameEdit()->setText(QStringLiteral("renamed"));
        d.BoldBox()->setChecked(true);
        d.TransparentBox()->setChecked(false);
        // The background colour matters only for a box that is not transparent, so its button
        // follows the check box.
        EXPECT_TRUE(d.BackgroundButton()->isEnabled());
        d.BorderBox()->setChecked(false);
        // Without a border its width cannot be edited, and the preview loses its outline at once.
        EXPECT_FALSE(d.BorderWidthEdit()->isEnabled());
        EXPECT_FALSE(d.BackgroundPreview()->Outlined());
        Type(d.LeftEdit(), QStringLiteral("2.5"));
        Type(d.SizeEdit(), QStringLiteral("0.8"));
        // findData gives -1 when the family is not installed, so the font is checked further down
        // only if the system has it.
        d.FontList()->setCurrentIndex(
            d.FontList()->findData(QStringLiteral("DejaVu Sans Mono"), Qt::UserRole));
        d.OkButton()->click();
    }));
    // On the way back the line feed becomes CR LF again.
    EXPECT_EQ(Box->Text, QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(Box->Description(), QStringLiteral("renamed"));
    EXPECT_TRUE(Box->Properties.Font.FontStyle.contains(fsBold));
    EXPECT_FALSE(Box->Properties.Transparent);
    EXPECT_FALSE(Box->Properties.Border);
    EXPECT_DOUBLE_EQ(Box->Position().X, 2.5);
    EXPECT_DOUBLE_EQ(Box->Properties.Font.FontSize, 0.8);
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono"))) {
        EXPECT_EQ(Box->Properties.Font.FontName, QStringLiteral("DejaVu Sans Mono"));
        // The font type follows from the chosen family: picking a monospaced face sets it to fixed
        // without any further input.
        EXPECT_EQ(Box->Properties.Font.FontType, ftFixed);
    }

    // A comment hides background and border and takes its text from one line.
    ASSERT_TRUE(Run(*Comment, [](TTextDialog &d) {
        EXPECT_EQ(d.NameLabel()->text(), QStringLiteral("&Name of comment:"));
        EXPECT_FALSE(d.BackgroundGroup()->isVisibleTo(&d));
        EXPECT_FALSE(d.BorderGroup()->isVisibleTo(&d));
        // The comment still holds its two lines from the fixture, and here the preview shows both.
        EXPECT_EQ(d.TextPreview()->Text(), QStringLiteral("First line\r\nsecond & last"));
        d.CommentEdit()->setText(QString());
        // An empty field brings back the sample sentence, so the preview has something to show.
        EXPECT_EQ(d.TextPreview()->Text(), QStringLiteral("The quick brown fox jumps .."));
        d.CommentEdit()->setText(QStringLiteral("E = mc^2^"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(Comment->Text, QStringLiteral("E = mc^2^"));
}

TEST_F(TextDialogs, FormattedTextAndEscape)
{
    // The formatted-text dialog wraps the selection of the kind's field.
    for (TTextItem *item : {Comment, Legend, Box}) {
        item->Text = QStringLiteral("x2");
        TTextDialog d;
        // Prepare and Store are called without Execute, so the hook below receives the inner
        // dialog and not this one.
        d.Prepare(*item);
        SetModalHook([](QDialog &AInner) {
            auto *f = qobject_cast<TTextFormatDialog *>(&AInner);
            // The ASSERT leaves only the lambda, not the test.
            ASSERT_TRUE(f);
            EXPECT_EQ(f->TextEdit()->text(), QStringLiteral("2"));
            f->SetStyle(tsSuperscript);
            f->accept();
        });
        if (item == Box) {
            // textCursor returns a copy. The selection takes effect only when the copy is handed
            // back with setTextCursor.
            QTextCursor c = d.TextEdit()->textCursor();
            c.setPosition(1);
            // The anchor stays at 1 and the position moves to 2, which selects the "2" of "x2".
            // The line edits select the same with start 1 and length 1.
            c.setPosition(2, QTextCursor::KeepAnchor);
            d.TextEdit()->setTextCursor(c);
        } else {
            auto *line = item == Comment ? d.CommentEdit() : d.LegendEdit();
            line->setSelection(1, 1);
        }
        // The click runs the inner dialog through the hook, so the styled text is back in the
        // field when it returns.
        d.FormatButton()->click();
        d.Store(*item);
        // Only the selected character is wrapped in the marks; the "x" before it stays plain.
        EXPECT_EQ(item->Text, QStringLiteral("x^2^")) << item->TextType;
    }
    // Escape in the multi-line field closes the dialog as cancelled.
    const QString before = Box->Text;
    EXPECT_FALSE(Run(*Box, [](TTextDialog &d) {
        d.TextEdit()->insertPlainText(QStringLiteral("more"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key is sent straight to the field, where a multi-line editor could keep it for
        // itself instead of letting the dialog close.
        QApplication::sendEvent(d.TextEdit(), &esc);
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(Box->Text, before);

    // Return is a line break in the multi-line field; Ctrl+Return takes the text as typed.
    EXPECT_TRUE(Run(*Box, [](TTextDialog &d) {
        d.TextEdit()->setFocus();
        // The caret goes to the end first, so that the new line is appended and the expected text
        // is the old one plus "\r\nend".
        d.TextEdit()->moveCursor(QTextCursor::End);
        QTest::keyClick(d.TextEdit(), Qt::Key_Return);
        QTest::keyClicks(d.TextEdit(), QStringLiteral("end"));
        EXPECT_TRUE(d.isVisible());
        // This key closes the dialog as OK without adding a line break of its own.
        QTest::keyClick(d.TextEdit(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(Box->Text, before + QStringLiteral("\r\nend"));
}

TEST_F(TextDialogs, GermanMnemonicsAndTheSmallScreen)
{
    for (const QString &lang : {QString(), QStringLiteral("de")}) {
        SelectTranslation(lang);
        for (TTextItem *item : Texts())
            ASSERT_TRUE(Run(*item, [&](TTextDialog &d) {
                // Sizes are read only after the pending layout work has run.
                QApplication::processEvents();
                EXPECT_EQ(RepeatedMnemonics(&d), QStringList()) << lang.toStdString() << item->TextType;
                // The larger of frame and size hint is measured, so a dialog that is squeezed too
                // small fails as well.
                const QSize s = d.frameGeometry().size().expandedTo(d.sizeHint());
                EXPECT_LE(s.width(), 1366) << item->TextType;
                EXPECT_LE(s.height(), 768 - 40) << item->TextType;
                Shoot(d, QStringLiteral("text-%1-%2")
                             .arg(TextTypeName(item->TextType).toLower(),
                                  lang.isEmpty() ? QStringLiteral("en") : lang));
                d.OkButton()->click();
            }));
    }
    // German was the last language of the loop and is still selected here.
    ASSERT_TRUE(Run(*Legend, [](TTextDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("[Legend] legend von Main chart bearbeiten"));
        EXPECT_EQ(d.NameLabel()->text(), QStringLiteral("&Name der Legende:"));
        d.OkButton()->click();
    }));
}

// ---------------------------------------------------------------------------------------------
// The commands of the main window

class TextCommands : public ::testing::Test
{
protected:
    // The order matters: folders and program data are set before the language is initialised, and
    // all of that before the windows are built. The previous message handlers are kept so that
    // TearDown can put them back.
    void SetUp() override
    {
        ASSERT_TRUE(FTmp.isValid());
        const QString root = FTmp.path() + QLatin1Char('/');
        TAppPaths p;
        // Only the program's own data comes from the source tree; settings, documents and
        // temporary files go into the test's own folder.
        p.ProgramFolder = p.DataFolder = progData;
        p.AppPath = root + QStringLiteral("config/");
        p.UserPath = root + QStringLiteral("docs/");
        p.ProgPath = root;
        p.TmpPath = root + QStringLiteral("tmp/");
        p.UserDataPath = p.UserPath + QStringLiteral("Tavex/");
        p.TemplatePath = p.UserDataPath + QStringLiteral("Templates");
        p.ImagePath = p.UserDataPath + QStringLiteral("Images");
        for (const QString &dir : {p.AppPath, p.UserDataPath, p.TmpPath})
            QDir().mkpath(dir);
        SetAppPaths(p);
        SetProgramDataFolder(progData);
        FPrevMessages = SetMessages(&Recorder);
        // Every question is answered with yes, so no message box can stop the run.
        FPrevBox =
            SetMessageBoxHandler([](TMsgKind, const QString &, const QString &, QPoint) { return maYes; });
        SetModalHook([this](QDialog &d) {
            // The titles are collected in the order in which the dialogs open, and the test
            // compares them with the commands it triggered.
            Dialogs << d.windowTitle();
            if (Answer)
                Answer(d);
            else
                d.accept();
        });
        // A fixed locale keeps language and number format independent of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const TCommandLine cmd =
            ParseCommandLine({QStringLiteral("-ini:") + p.AppPath + QStringLiteral("t.ini")});
        InitLanguage(cmd, AppPaths());
        Win = std::make_unique<TfrmSheet>(cmd);
        View = std::make_unique<TfrmView>(Win.get());
        // The windows know each other: the view is built with the main window, which then gets the
        // view.
        Win->SetViewWindow(View.get());
        Win->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The view goes first because it was given a pointer to the main window. Hooks and
        // handlers are reset only after both windows are gone.
        View.reset();
        Win.reset();
        SetModalHook(nullptr);
        SetMessageBoxHandler(FPrevBox);
        SetMessages(FPrevMessages);
        SetProgramDataFolder(QString());
        QLocale::setDefault(QLocale::c());
    }
    // The name must be that of an existing action, since the result of FindAction is used without
    // a test.
    void Trigger(const char *AName) { Win->FindAction(QString::fromUtf8(AName))->trigger(); }

    QTemporaryDir FTmp;
    TMessageRecorder Recorder;
    QStringList Dialogs;
    // Left empty, it lets the hook accept each dialog.
    std::function<void(QDialog &)> Answer;
    std::unique_ptr<TfrmSheet> Win;
    std::unique_ptr<TfrmView> View;

private:
    IMessages *FPrevMessages = nullptr;
    TMsgBoxHandler FPrevBox;
};

TEST_F(TextCommands, AddEditAndDuplicate)
{
    // The first command makes the chart; each command opens the dialog of its kind.
    const char *commands[] = {"&Box ..", "&Comment ..", "&Legend ..", "Best-&fit result .."};
    // The commands must be available although the sheet has no chart yet.
    for (const char *c : commands)
        ASSERT_TRUE(Win->FindAction(QString::fromUtf8(c))->isEnabled()) << c;
    Answer = [](QDialog &d) {
        // The first command also opens a dialog that is no text dialog. It gets no name and is
        // simply accepted.
        if (auto *t = qobject_cast<TTextDialog *>(&d))
            t->NameEdit()->setText(QStringLiteral("kept"));
        d.accept();
    };
    Trigger("&Box ..");
    ASSERT_EQ(Win->Sheet()->ChartCount(), 1);
    TChart *ch = Win->Sheet()->GetChart(0);
    ASSERT_EQ(ch->ItemCount(), 1);
    EXPECT_TRUE(Win->Changed());
    // Cancel takes the new text away again.
    Answer = [](QDialog &d) { d.reject(); };
    // Each command adds its text before the dialog opens, so three cancelled dialogs must leave
    // the count at one.
    for (const char *c : {"&Comment ..", "&Legend ..", "Best-&fit result .."})
        Trigger(c);
    EXPECT_EQ(ch->ItemCount(), 1);
    const QString chart = ch->ChartDesc();
    const QStringList titles{
        QStringLiteral("Create Text box for ") + chart, QStringLiteral("Create Comment for ") + chart,
        QStringLiteral("Create Legend for ") + chart, QStringLiteral("Create Best-fit result for ") + chart};
    // The first title belongs to the dialog that came up with the new chart, so the comparison
    // starts at the second one.
    EXPECT_EQ(Dialogs.mid(1), titles);
    // The pop-up of the panel's "Text" button offers the same four.
    Dialogs.clear();
    // These are separate actions with names of their own, but their dialogs must bear the same
    // titles. Answer still cancels, so no item is added.
    for (const char *c : {"Text box", "Comment", "Legend", "Best-fit result"})
        Trigger(c);
    EXPECT_EQ(Dialogs, titles);
    EXPECT_EQ(ch->ItemCount(), 1);

    // Editing opens the same dialog for the item.
    Win->ItemList()->setCurrentItem(Win->ItemList()->topLevelItem(0));
    Dialogs.clear();
    Trigger("Object:&Edit ..");
    // The name "kept" was entered in the first dialog and shows that the item edited is the one
    // stored then.
    EXPECT_EQ(Dialogs, QStringList{QStringLiteral("[Text] Edit kept of ") + chart});

    // A duplicate lies offset from its source.
    Answer = nullptr;
    const auto *source = static_cast<TTextItem *>(ch->GetChartItem(0));
    // The button is found by its property and not by its visible text.
    for (QToolButton *b : Win->findChildren<QToolButton *>())
        if (b->property("tavexText").toString() == QStringLiteral("Duplicate object")) {
            b->click();
            break;
        }
    ASSERT_EQ(ch->ItemCount(), 2);
    const auto *copy = static_cast<TTextItem *>(ch->GetChartItem(1));
    const TFPoint offset = ch->GetItemOffset();
    // An offset of zero would let the position checks pass with the copy lying exactly on its
    // source.
    EXPECT_NE(offset.X, 0.0);
    EXPECT_DOUBLE_EQ(copy->Position().X, source->Position().X + offset.X);
    EXPECT_DOUBLE_EQ(copy->Position().Y, source->Position().Y + offset.Y);
    EXPECT_EQ(copy->Text, source->Text);
}

} // namespace

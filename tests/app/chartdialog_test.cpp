// The chart dialog and the select-axis dialog through their dialog split: what they show, what
// they store, their templates, their German texts and mnemonics, and what they refuse.
#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/chartdialog.h"
#include "app/dialogs/selectaxisdialog.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dialogfixture.h"
#include "mnemonics.h"
#include "shelltest.h"

namespace {

// Runs the chart dialog and the select-axis dialog with the user played by a lambda in the modal
// hook, which sets fields and presses OK or Cancel; the test then compares the result of Execute
// and the model behind it. Run makes a fresh TChartDialog for each pass, so only the sheet carries
// state from one pass to the next. The fixture works on the second chart of its sheet, which lets
// a mix-up with the first chart show. Message texts gather in Boxes and file names are queued in
// FileAnswers before the dialog asks for them.
class ChartDialog : public TDialogTest
{
protected:
    void SetUp() override
    {
        SetUpWithTemplates(FTmp.path());
        // A failed ASSERT inside a called function ends only that function, so the failure has to
        // be asked for here before the sheet is built.
        if (HasFatalFailure())
            return;
        // This chart takes identity 0 and leaves 1 to Chart; the template test needs the two to
        // differ.
        Sheet.AddChart();
        Chart = Sheet.AddChart();
        X = Chart->AddAxis(atHorz);
        Y = Chart->AddAxis(atVert);
        Y2 = Chart->AddAxis(atVert);
        Y2->AxOffset = -0.3; // a place of the user's own
    }
    // Returns what Execute returns, true after OK. The hook holds references to d and AUser, which
    // live only for this call, so each pass installs its own hook first.
    bool Run(TChart &AChart, const std::function<void(TChartDialog &)> &AUser, bool New = false)
    {
        TChartDialog d;
        SetModalHook([&](QDialog &) { AUser(d); });
        return d.Execute(New, AChart);
    }

    TSheet Sheet;
    TChart *Chart = nullptr;
    TAxisItem *X = nullptr, *Y = nullptr, *Y2 = nullptr;
};

TEST_F(ChartDialog, CancelAndUntouchedOkChangeNothing)
{
    Chart->SetChartDesc(QStringLiteral("Pressure"));
    // The lengths have more decimals than the fields show, so an OK that wrote back the displayed
    // text instead of the held value would alter the chart.
    Chart->SetArea(FloatArea(0.123456, 1.987654, 12.3333333, 5.55555));
    Chart->SetChartColor(clNone);
    TChartBorder b;
    b.Visible = true;
    b.LnWidth = 0.0333333;
    b.LStyle = lsDotted;
    Chart->SetBorder(b);
    // The inner area depends on the chart area and the axes. It is brought up to date before the
    // snapshot, or the comparison would hang on whether OK recomputes it.
    Chart->SetInnerArea();
    const QByteArray before = Sheet.SaveToStream();
    EXPECT_TRUE(Run(*Chart, [](TChartDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit chart"));
        EXPECT_EQ(d.NameEdit()->text(), QStringLiteral("Pressure"));
        // The rows follow the line styles: row 2 is lsDotted here, and row 1 gives lsDashed in the
        // next test.
        EXPECT_EQ(d.BorderStyleList()->currentIndex(), 2);
        EXPECT_TRUE(d.TransparentBox()->isChecked());
        d.OkButton()->click();
    }));
    EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before));
    EXPECT_FALSE(Run(*Chart, [](TChartDialog &d) {
        d.NameEdit()->setText(QStringLiteral("changed"));
        d.WidthEdit()->setText(QStringLiteral("3"));
        d.TransparentBox()->setChecked(false);
        d.CancelButton()->click();
    }));
    EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before));
}

TEST_F(ChartDialog, BorderAndBackgroundControlsAndWhatIsStored)
{
    Sheet.SetSheetColor(0x00FFEE); // the preview of a transparent chart shows the sheet
    Chart->SetChartColor(clNone);
    EXPECT_TRUE(Run(
        *Chart,
        [](TChartDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Create new chart"));
            // isVisibleTo asks whether the field would show once its dialog does, so the answer
            // comes from the border box and not from the state of the window.
            EXPECT_FALSE(d.BorderWidthEdit()->isVisibleTo(&d));
            EXPECT_FALSE(d.BackgroundButton()->isEnabled());
            EXPECT_EQ(d.PreviewColor(), 0x00FFEE);
            EXPECT_FALSE(d.PreviewOutlined());
            d.BorderBox()->setChecked(true);
            EXPECT_TRUE(d.BorderWidthEdit()->isVisibleTo(&d));
            EXPECT_TRUE(d.PreviewOutlined());
            d.TransparentBox()->setChecked(false);
            EXPECT_TRUE(d.BackgroundButton()->isEnabled());
            d.BackgroundButton()->SetColor(0x123456);
            EXPECT_EQ(d.PreviewColor(), 0x123456);
            d.BorderStyleList()->setCurrentIndex(1);
            d.XAxisSpaceEdit()->setText(QStringLiteral("1.5"));
            d.HeightEdit()->setText(QStringLiteral("4"));
            d.OkButton()->click();
        },
        true));
    EXPECT_EQ(Chart->ChartColor(), 0x123456);
    EXPECT_TRUE(Chart->Border().Visible);
    EXPECT_EQ(Chart->Border().LStyle, lsDashed);
    EXPECT_EQ(Chart->Area().Height, 4);
    // A changed labelling space stacks the axes anew.
    EXPECT_EQ(Chart->XAxisSpace, 1.5);
    // Y2 started at -0.3. Stacking puts it one labelling space of 1.5 outside the first vertical
    // axis, so its hand-made place is given up.
    EXPECT_EQ(Y2->AxOffset, -1.5);
    // Two vertical axes at 1.5 each move the inner area 3.0 to the right of the chart's left edge.
    EXPECT_EQ(Chart->InnerArea().Left, Chart->Area().Left + 1.5 + 1.5);

    // A range error keeps the dialog open.
    EXPECT_FALSE(Run(*Chart, [](TChartDialog &d) {
        d.WidthEdit()->setText(QStringLiteral("-5"));
        d.OkButton()->click();
        EXPECT_TRUE(d.isVisible());
        d.CancelButton()->click();
    }));
    // Boxes counts over the whole test: the refused OK adds one message, while the accepted OK
    // before it and the Cancel after it add none.
    EXPECT_EQ(Boxes.size(), 1);
}

// A chart taller than the paper's usable height would stretch the A4 page; a border width of
// 0.025 would come back from the file as 0.02.
TEST_F(ChartDialog, ASizeBeyondThePaperIsRefusedByNameAndWidthsKeepWhatTheFileKeeps)
{
    // The upper limits of the size fields come from the page: the margins take 2.5 of the 21
    // across and 2.0 of the 29.7 down.
    TSheetProperties p = Sheet.Properties();
    p.FPageFormat = pfA4;
    p.FSize = {21, 29.7};
    p.FMargin = DefaultMargin(pfA4, puMetric, false); // usable 18.5 x 27.7
    Sheet.SetProperties(p);
    const struct
    {
        // Language and locale are switched separately, the first for the words of the message and
        // the second for its decimal sign.
        const char *lang;
        QLocale::Language locale;
        const char *message;
    } table[] = {{"", QLocale::English, "Height: range 2.50 \u2026 27.70"},
                 {"de", QLocale::German, "H\u00f6he: Bereich 2,50 \u2026 27,70"}};
    for (const auto &row : table) {
        SelectTranslation(QString::fromLatin1(row.lang));
        QLocale::setDefault(QLocale(row.locale));
        // Emptied for each row, so that the exact comparison below also proves that only one
        // message came.
        Boxes.clear();
        EXPECT_FALSE(Run(*Chart, [](TChartDialog &d) {
            EXPECT_EQ(d.WidthEdit()->Maximum(), 18.5);
            d.HeightEdit()->setText(QStringLiteral("50"));
            d.OkButton()->click();
            EXPECT_TRUE(d.isVisible());
            d.CancelButton()->click();
        }));
        EXPECT_EQ(Boxes, QStringList{QString::fromUtf8(row.message)}) << row.lang;
    }
    // The default locale belongs to the whole process, so it is put back before the remaining
    // passes run.
    SelectTranslation(QString());
    QLocale::setDefault(QLocale(QLocale::English));

    EXPECT_TRUE(Run(*Chart, [](TChartDialog &d) {
        // The limit itself is allowed: 27.7 passes where 50 was refused.
        d.HeightEdit()->setText(QStringLiteral("27.7"));
        d.BorderBox()->setChecked(true);
        d.BorderWidthEdit()->setText(QStringLiteral("0.025"));
        d.OkButton()->click();
        // OK rounds the edited text 0.025 to 0.03 and rewrites the field, so the text, the stored
        // border and the reloaded file agree.
        EXPECT_EQ(d.BorderWidthEdit()->text(), QStringLiteral("0.03"));
    }));
    EXPECT_EQ(Chart->Area().Height, 27.7);
    EXPECT_EQ(Chart->Border().LnWidth, 0.03);
    TSheet reloaded;
    ASSERT_TRUE(reloaded.LoadFromStream(Sheet.SaveToStream()));
    EXPECT_EQ(reloaded.GetChart(1)->Border().LnWidth, 0.03);

    // A page of the user's own size grows with its charts.
    p.FPageFormat = pfUser;
    // Only the format differs from the A4 case; size and margins in p are the same, yet a height
    // of 50 is now accepted.
    Sheet.SetProperties(p);
    EXPECT_TRUE(Run(*Chart, [](TChartDialog &d) {
        d.HeightEdit()->setText(QStringLiteral("50"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(Chart->Area().Height, 50);
}

TEST_F(ChartDialog, ALoadedTemplateKeepsTheChartsIdentity)
{
    const QString file = FTmp.path() + QStringLiteral("/look.tvd");
    {
        // On its own sheet the template chart has identity 0. Had loading copied that, Chart would
        // share the identity of the first chart.
        TSheet other;
        TChart *t = other.AddChart();
        ASSERT_EQ(t->ChartID(), 0);
        t->SetChartDesc(QStringLiteral("From template"));
        t->AddAxis(atHorz);
        ASSERT_TRUE(t->SaveTemplate(file, QStringLiteral("Tavex-Chart-Template")));
    }
    ASSERT_EQ(Chart->ChartID(), 1);
    FileAnswers << file;
    EXPECT_TRUE(Run(*Chart, [](TChartDialog &d) {
        // Loading fills the dialog at once, as the name field shows; the chart itself is checked
        // only after OK.
        d.LoadTemplate();
        EXPECT_EQ(d.NameEdit()->text(), QStringLiteral("From template"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(Chart->ChartID(), 1);
    // The template's single axis replaces the three from SetUp, so X, Y and Y2 are not used from
    // here on.
    EXPECT_EQ(Chart->ItemCount(), 1);
    EXPECT_NE(Sheet.GetChart(0)->ChartID(), Chart->ChartID());

    // Saving a template stores what the dialog shows, without touching the chart before OK.
    const QString saved = FTmp.path() + QStringLiteral("/saved.tvd");
    FileAnswers << saved;
    EXPECT_FALSE(Run(*Chart, [](TChartDialog &d) {
        d.NameEdit()->setText(QStringLiteral("Shown"));
        d.SaveTemplate();
        d.CancelButton()->click();
    }));
    EXPECT_EQ(Chart->ChartDesc(), QStringLiteral("From template"));
    // A new chart reads the file back, which shows its contents independently of Chart, still
    // named by the earlier OK.
    TChart *loaded = Sheet.AddChart();
    ASSERT_TRUE(loaded->LoadTemplate(saved, QStringLiteral("Tavex-Chart-Template")));
    EXPECT_EQ(loaded->ChartDesc(), QStringLiteral("Shown"));
}

TEST_F(ChartDialog, GermanTextsMnemonicsAndTheSmallScreen)
{
    for (const char *lang : {"", "de"}) {
        SelectTranslation(QString::fromLatin1(lang));
        // Built after the translation is selected, once for each language, so that its captions
        // are made in that language.
        TChartDialog d;
        // Prepare and Finish enclose the checks in place of Execute, so the dialog can be examined
        // without a modal run.
        d.Prepare(false, *Chart);
        d.show();
        // The border box shows and hides controls, so a letter may clash in one state only; both
        // states are tested.
        for (bool border : {false, true}) {
            d.BorderBox()->setChecked(border);
            d.TransparentBox()->setChecked(border);
            EXPECT_EQ(RepeatedMnemonics(&d), QStringList()) << lang << border;
        }
        // Pending layout work must be done before the frame is measured.
        QApplication::processEvents();
        // The larger of actual and preferred size counts in each direction, so a window squeezed
        // below its hint cannot pass.
        const QSize s = d.frameGeometry().size().expandedTo(d.sizeHint());
        EXPECT_LE(s.width(), 1366);
        EXPECT_LE(s.height(), 768 - 40);
        Shoot(d, QStringLiteral("chart-") + ShotLang(QString::fromLatin1(lang)));
        d.Finish();
    }
}

TEST_F(ChartDialog, SelectAxisOffersTheAxesThatAreNotRemoved)
{
    // A sheet without axes: the message instead of the dialog.
    {
        TSheet empty;
        // The chart has an item but no axis, so counting items would not be enough to refuse.
        empty.AddChart()->AddCurve();
        bool shown = false;
        SetModalHook([&](QDialog &) { shown = true; });
        TSelectAxisDialog d;
        // Arbitrary start values that show whether a refused Execute writes to its results.
        int chart = 7, id = 8;
        EXPECT_FALSE(d.Execute(QPoint(-1, -1), empty, chart, id));
        EXPECT_FALSE(shown);
        EXPECT_EQ(Boxes, QStringList{QStringLiteral("No axes found on this sheet!")});
        EXPECT_EQ(chart, 7);
        EXPECT_EQ(id, 8);
    }
    // The first chart with axes is chosen; a chart whose first item is a curve returns the
    // identity of the axis picked, not of a row position.
    TChart *third = Sheet.AddChart();
    // The curve comes first so that the positions differ: a2 is the third item of the chart but
    // row 1 of the axis list.
    third->AddCurve();
    TAxisItem *a1 = third->AddAxis(atHorz);
    TAxisItem *a2 = third->AddAxis(atVert);
    X->SetDeleted(true);
    int chart = -1, id = -1;
    TSelectAxisDialog d;
    SetModalHook([&](QDialog &) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Select axis"));
        // Row 0 is passed over because the first chart has no axes, though it is still listed.
        EXPECT_EQ(d.ChartList()->currentRow(), 1);
        EXPECT_EQ(d.AxisList()->count(), 2); // X is removed
        d.ChartList()->setCurrentRow(0);
        EXPECT_EQ(d.AxisList()->count(), 0);
        d.ChartList()->setCurrentRow(2);
        // Guards the access to item 0; in a lambda a failed ASSERT leaves only the lambda.
        ASSERT_EQ(d.AxisList()->count(), 2);
        EXPECT_EQ(d.AxisList()->item(0)->text(), a1->Description());
        d.AxisList()->setCurrentRow(1);
        d.OkButton()->click();
    });
    EXPECT_TRUE(d.Execute(QPoint(10, 10), Sheet, chart, id));
    EXPECT_EQ(chart, 2);
    EXPECT_EQ(id, a2->ItemID());

    // Removed charts are not listed; Cancel leaves the answers alone.
    Sheet.GetChart(2)->SetDeleted(true);
    TSelectAxisDialog d2;
    SetModalHook([&](QDialog &) {
        // Three charts less the removed one; the chart without axes still counts.
        EXPECT_EQ(d2.ChartList()->count(), 2);
        d2.CancelButton()->click();
    });
    EXPECT_FALSE(d2.Execute(QPoint(-1, -1), Sheet, chart, id));
    EXPECT_EQ(chart, 2);
}

} // namespace

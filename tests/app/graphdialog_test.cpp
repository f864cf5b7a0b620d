// The graph dialog: Cancel and an untouched OK leave the sheet as it was for every kind; the
// controls of each kind; data from the data editor with range alignment (a histogram's Y axis
// follows its largest class); the stripes drop the counted classes; the axis check; templates;
// German texts and the small screen.
#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/dataeditor.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/datadialog.h"
#include "app/dialogs/graphdialog.h"
#include "app/inifile.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dialogfixture.h"
#include "shelltest.h"

namespace {

class GraphDialog : public TDialogTest
{
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        Chart = Sheet.AddChart();
        XAxis = Chart->AddAxis(atHorz);
        YAxis = Chart->AddAxis(atVert);
        Chart->SetInnerArea();
    }
    TGraphItem *Graph(TGraphType AType, std::initializer_list<TFPoint> APoints = {})
    {
        TGraphItem *g = Chart->AddGraph(AType);
        g->XAxID = XAxis->ItemID();
        g->YAxID = YAxis->ItemID();
        for (TFPoint p : APoints)
            g->DataTable.Data.push_back({p, {}, {}});
        g->DataTable.Count = int32_t(g->DataTable.Data.size());
        return g;
    }
    // Runs the dialog with AUser as the user; AData, when given, is what the user types into the
    // data editor (with "Align range" ticked) when the dialog opens it.
    bool Run(TGraphItem &AGraph, const std::function<void(TGraphDialog &)> &AUser, const QString &AData = {})
    {
        TGraphDialog d;
        SetModalHook([&](QDialog &dlg) {
            if (auto *data = dynamic_cast<TDataDialog *>(&dlg)) {
                data->Editor()->setText(AData);
                data->AlignBox()->setChecked(true);
                data->OkButton()->click();
                return;
            }
            AUser(d);
        });
        return d.Execute(AGraph);
    }

    TSheet Sheet;
    TChart *Chart = nullptr;
    TAxisItem *XAxis = nullptr, *YAxis = nullptr;
};

TEST_F(GraphDialog, CancelAndUntouchedOkChangeNothing)
{
    TGraphItem *bar = Graph(gtBar, {{1, 2.5}, {2, 1e-7}});
    bar->Properties.BWidth = 0.123456789;
    bar->Properties.BOffset = -0.05;
    bar->Properties.Transparent = true;
    TGraphItem *histo = Graph(gtHisto, {{1, 0}, {1.5, 0}});
    histo->Properties.Stripes = 3; // below what the dialog offers: kept while untouched
    histo->SetDescription(QStringLiteral("Counts"));
    TGraphItem *pie = Graph(gtPie, {{3, 0}, {-1, 0}});
    pie->XAxID = -1; // a pie needs no axis
    const QByteArray before = Sheet.SaveToStream();
    for (TGraphItem *g : {bar, histo, pie}) {
        EXPECT_FALSE(Run(
            *g,
            [](TGraphDialog &d) {
                d.NameEdit()->setText(QStringLiteral("changed"));
                d.LineWidthEdit()->setText(QStringLiteral("0.3"));
                d.TransparentBox()->toggle();
                d.EditData();
                d.CancelButton()->click();
            },
            QStringLiteral("7\t8")));
        EXPECT_EQ(Sheet.SaveToStream(), before) << g->GetTypeName().toStdString();
        EXPECT_TRUE(Run(*g, [](TGraphDialog &d) { d.OkButton()->click(); }));
        EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before))
            << g->GetTypeName().toStdString();
    }
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('|')).toStdString();
}

TEST_F(GraphDialog, ControlsOfEachKind)
{
    struct Case
    {
        TGraphType type;
        const char *label, *title;
        bool axes, bars, stripes;
    } cases[] = {
        {gtBar, "&Name of bar graph:", "Create Bar graph for Chart 1", true, true, false},
        {gtHisto, "&Name of histogram:", "Create Histogram for Chart 1", true, false, true},
        {gtPie, "&Name of pie chart:", "Create Pie chart for Chart 1", false, false, false},
    };
    for (const Case &c : cases) {
        TGraphItem *g = Graph(c.type);
        EXPECT_FALSE(Run(*g, [&](TGraphDialog &d) {
            EXPECT_EQ(d.NameLabel()->text(), QString::fromLatin1(c.label));
            EXPECT_EQ(d.windowTitle(), QString::fromLatin1(c.title));
            EXPECT_EQ(d.AxesBox()->isVisibleTo(&d), c.axes) << c.label;
            EXPECT_EQ(d.BarWidthEdit()->isVisibleTo(&d), c.bars) << c.label;
            EXPECT_EQ(d.StripesEdit()->isVisibleTo(&d), c.stripes) << c.label;
            Shoot(d, QStringLiteral("graph%1-en").arg(int(c.type)));
            // The fill button is off while the graph is transparent.
            d.TransparentBox()->setChecked(true);
            EXPECT_FALSE(d.FillButton()->isEnabled());
            d.TransparentBox()->setChecked(false);
            EXPECT_TRUE(d.FillButton()->isEnabled());
            d.CancelButton()->click();
        }));
    }
    // An existing graph is edited under its type name.
    TGraphItem *g = Graph(gtBar);
    g->SetDescription(QStringLiteral("Rain"));
    Run(*g, [](TGraphDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("[Graph] Edit Rain of Chart 1"));
        d.CancelButton()->click();
    });
}

TEST_F(GraphDialog, StoredValuesAndTheAxisCheck)
{
    TGraphItem *bar = Graph(gtBar, {{1, 1}});
    bar->XAxID = -1;
    EXPECT_TRUE(Run(*bar, [&](TGraphDialog &d) {
        d.NameEdit()->setText(QStringLiteral("Rain"));
        d.BarWidthEdit()->setText(QStringLiteral("0.4"));
        d.BarOffsetEdit()->setText(QStringLiteral("-0.1"));
        d.BorderButton()->SetColor(0x0000FF);
        d.FillButton()->SetColor(0x00FF00);
        d.OkButton()->click();
        EXPECT_EQ(Boxes.takeFirst(), QStringLiteral("Please select an axis for X"));
        d.XAxisList()->setCurrentIndex(1);
        d.OkButton()->click();
    }));
    EXPECT_EQ(bar->Description(), QStringLiteral("Rain"));
    EXPECT_EQ(bar->Properties.BWidth, 0.4);
    EXPECT_EQ(bar->Properties.BOffset, -0.1);
    EXPECT_EQ(bar->Properties.LColor, 0x0000FF);
    EXPECT_EQ(bar->Properties.BColor, 0x00FF00);
    EXPECT_EQ(bar->XAxID, XAxis->ItemID());

    // A pie chart closes without axes; new data re-arm its report of left-out values.
    TGraphItem *pie = Graph(gtPie);
    pie->XAxID = pie->YAxID = -1;
    pie->PieSkipReported = true;
    EXPECT_TRUE(Run(
        *pie,
        [](TGraphDialog &d) {
            d.EditData();
            d.OkButton()->click();
        },
        QStringLiteral("5\n-2\n3")));
    ASSERT_EQ(pie->DataTable.Data.size(), 3u);
    EXPECT_EQ(pie->DataTable.Data[1].Val.X, -2);
    EXPECT_FALSE(pie->PieSkipReported);
    EXPECT_EQ(XAxis->MinVal, 0) << "a pie chart aligns no axis";
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(GraphDialog, HistogramAlignsXToItsDataAndYToItsLargestClass)
{
    TGraphItem *h = Graph(gtHisto);
    h->Properties.Stripes = 10;
    // 40 values in the first class, 10 in the last: X from 0 to 10.
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("0.5");
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("9.5");
    lines << QStringLiteral("0") << QStringLiteral("10");
    EXPECT_TRUE(Run(
        *h,
        [](TGraphDialog &d) {
            d.EditData();
            EXPECT_TRUE(d.AlignXBox()->isChecked());
            EXPECT_TRUE(d.AlignYBox()->isChecked());
            d.OkButton()->click();
        },
        lines.join(QLatin1Char('\n'))));
    EXPECT_EQ(h->DataTable.Data.size(), 52u);
    // X: 0 … 10 widened by 1 %, then aligned to its grid.
    EXPECT_LE(XAxis->MinVal, -0.1);
    EXPECT_GE(XAxis->MaxVal, 10.1);
    // Y: the largest class holds 41 values (0 and 0.5); the bars stand on zero, so 0 … 43.05 before
    // the grid aligns it.
    ASSERT_TRUE(h->HistData.Computed);
    EXPECT_EQ(*std::max_element(h->HistData.Data.begin(), h->HistData.Data.end()), 41);
    EXPECT_EQ(YAxis->MinVal, 0);
    EXPECT_GE(YAxis->MaxVal, 43.05);
    EXPECT_LT(YAxis->MaxVal, 60);

    // A changed number of classes drops the counted ones; the same number keeps them.
    EXPECT_TRUE(Run(*h, [](TGraphDialog &d) { d.OkButton()->click(); }));
    EXPECT_TRUE(h->HistData.Computed);
    EXPECT_TRUE(Run(*h, [](TGraphDialog &d) {
        d.StripesEdit()->setValue(25);
        d.OkButton()->click();
    }));
    EXPECT_FALSE(h->HistData.Computed);
    EXPECT_EQ(h->Properties.Stripes, 25);
}

// Bars at 1 … 5 were cut in half at X 1 … 5: the axis takes whole bars with the margin, and the
// values from zero, where bars stand.
TEST_F(GraphDialog, BarGraphAlignsToWholeBarsStandingOnZero)
{
    TGraphItem *bar = Graph(gtBar);
    EXPECT_TRUE(Run(
        *bar,
        [](TGraphDialog &d) {
            d.EditData();
            d.OkButton()->click();
        },
        QStringLiteral("1\t3\n2\t7\n3\t4\n4\t9.5\n5\t6")));
    EXPECT_LT(XAxis->MinVal, 0.5);
    EXPECT_GT(XAxis->MaxVal, 5.5);
    EXPECT_GT(XAxis->MinVal, -1); // a margin, not a whole step more
    EXPECT_EQ(YAxis->MinVal, 0);
    EXPECT_GE(YAxis->MaxVal, 9.5 * 1.05);
    EXPECT_LT(YAxis->MaxVal, 12);

    // A time axis has no zero to stand on: 5 % margins as for curves.
    bar = Graph(gtBar);
    YAxis->ScaleType = stTime; // not aligned to a grid: the limits show the margins as they are
    EXPECT_TRUE(Run(
        *bar,
        [](TGraphDialog &d) {
            d.EditData();
            d.OkButton()->click();
        },
        QStringLiteral("0\t12\n10\t52")));
    EXPECT_DOUBLE_EQ(YAxis->MinVal, 10);
    EXPECT_DOUBLE_EQ(YAxis->MaxVal, 54);
}

TEST_F(GraphDialog, TheDataEditorKeepsItsImportSettings)
{
    const QString ini = FTmp.path() + QStringLiteral("/tavex.ini");
    const QString csv = FTmp.path() + QStringLiteral("/data/counts.txt");
    QDir().mkpath(FTmp.path() + QStringLiteral("/data"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Import]\nDirectory=/somewhere/\nExtension=dat\nColSeparator=9\n");
        QFile c(csv);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("1\t2\n");
    }
    TGraphItem *histo = Graph(gtHisto);
    TGraphDialog d;
    d.LoadFromIni(ini);
    TCsvFormatSettings shown;
    FileAnswers << csv;
    SetModalHook([&](QDialog &dlg) {
        if (auto *data = dynamic_cast<TDataDialog *>(&dlg)) {
            shown = data->ImportFormat();
            data->ImportButton()->click(); // the file is chosen, its import dialog cancelled
            data->CancelButton()->click();
        } else if (&dlg == &d) {
            d.EditData();
            d.CancelButton()->click();
        } else {
            dlg.reject();
        }
    });
    EXPECT_FALSE(d.Execute(*histo));
    EXPECT_EQ(shown.Path, QStringLiteral("/somewhere/"));
    EXPECT_EQ(shown.Ext, QStringLiteral("dat"));
    EXPECT_EQ(shown.ColSeparator, QLatin1Char('\t'));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Folder, QStringLiteral("/somewhere/"));
    const TIniFile back(ini);
    EXPECT_EQ(back.ReadString(QStringLiteral("Import"), QStringLiteral("Directory"), {}),
              FTmp.path() + QStringLiteral("/data/"));
    EXPECT_EQ(back.ReadString(QStringLiteral("Import"), QStringLiteral("Extension"), {}),
              QStringLiteral("txt"));
}

TEST_F(GraphDialog, TemplatesKeepTheKindAndTheData)
{
    const QString file = FTmp.path() + QStringLiteral("/red.tvg");
    TGraphItem *bar = Graph(gtBar, {{1, 1}});
    FileAnswers << file;
    EXPECT_FALSE(Run(*bar, [](TGraphDialog &d) {
        d.FillButton()->SetColor(0x0000FF);
        d.LineWidthEdit()->setText(QStringLiteral("0.25"));
        d.SaveTemplate();
        d.CancelButton()->click();
    }));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_NE(bar->Properties.BColor, 0x0000FF);

    TGraphItem *pie = Graph(gtPie, {{2, 0}, {3, 0}});
    FileAnswers << file;
    EXPECT_TRUE(Run(*pie, [](TGraphDialog &d) {
        d.LoadTemplate();
        EXPECT_EQ(d.FillButton()->Color(), 0x0000FF);
        d.OkButton()->click();
    }));
    EXPECT_EQ(pie->GraphType, gtPie);
    EXPECT_EQ(pie->Properties.BColor, 0x0000FF);
    EXPECT_EQ(pie->Properties.LWidth, 0.25);
    EXPECT_EQ(pie->DataTable.Data.size(), 2u);
}

TEST_F(GraphDialog, GermanTextsAndTheSmallScreen)
{
    SelectTranslation(QStringLiteral("de"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (TGraphType type : {gtBar, gtHisto, gtPie}) {
        TGraphItem *g = Graph(type, {{1, 2}});
        g->Properties.BWidth = 0.5;
        ASSERT_TRUE(Run(*g, [&](TGraphDialog &d) {
            EXPECT_EQ(d.LineWidthEdit()->text(), QStringLiteral("0,05"));
            if (type == gtBar) {
                EXPECT_EQ(d.BarWidthEdit()->text(), QStringLiteral("0,50"));
            }
            Shoot(d, QStringLiteral("graph%1-de").arg(int(type)));
            QApplication::processEvents();
            const QSize s = d.frameGeometry().size().expandedTo(d.sizeHint());
            EXPECT_LE(s.width(), 1366);
            EXPECT_LE(s.height(), 768 - 40);
            if (type == gtBar)
                d.BarWidthEdit()->setText(QStringLiteral("0,75"));
            d.OkButton()->click();
        }));
        if (type == gtBar) {
            EXPECT_EQ(g->Properties.BWidth, 0.75);
        }
    }
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(QLatin1Char('|')).toStdString();
}

} // namespace

// The chart and object commands of the main window, driven through its actions and buttons with
// the dialogs answered by the test: new, duplicated, edited, removed, restored and reordered charts
// and objects, copied axes, and the change mark each of them sets exactly once (never on Cancel).
#include <functional>
#include <string>

#include "commandstest.h"

namespace {

using namespace cmdtest;

TEST_F(ChartCommands, CancelledNewOrDuplicateChartLeavesTheLayout)
{
    LoadSample();
    const QByteArray before = Saved();
    Answer = Reject;
    Trigger("Chart:&New ..");
    Button("Duplicate selected chart")->click();
    Trigger("&X");
    Trigger("&Y");
    const QString chart = Win->Sheet()->GetChart(0)->ChartDesc();
    EXPECT_EQ(Dialogs, (QStringList{QStringLiteral("Create new chart"), QStringLiteral("Edit chart"),
                                    QStringLiteral("Create X axis for ") + chart,
                                    QStringLiteral("Create Y axis for ") + chart}));
    EXPECT_EQ(QString::fromUtf8(Saved()), QString::fromUtf8(before));
    EXPECT_EQ(Win->Marks, 0);
    EXPECT_FALSE(Win->Changed());
}

TEST_F(ChartCommands, NewChartAndTheAddCommandsFirstStep)
{
    // On a sheet without charts an add command opens the chart dialog first; Cancel stops it.
    Answer = Reject;
    EXPECT_FALSE(Win->EnsureChart());
    EXPECT_EQ(Dialogs, QStringList{QStringLiteral("Create new chart")});
    EXPECT_EQ(Win->Sheet()->ChartCount(), 0);
    Answer = nullptr;
    EXPECT_TRUE(Win->EnsureChart());
    EXPECT_EQ(Win->Sheet()->ChartCount(), 1);
    EXPECT_EQ(Win->SelChart(), 0);
    EXPECT_TRUE(Win->DescriptionEdit()->hasFocus() || !Win->isActiveWindow());
    EXPECT_EQ(Win->Marks, 1);
    // With a chart selected nothing is asked.
    EXPECT_TRUE(Win->EnsureChart());
    EXPECT_EQ(Dialogs.size(), 2);

    // A new axis on a sheet without charts makes the chart first.
    Answers.clear();
    Win->Sheet()->DeleteChart(0);
    Win->UpdateSheet(-1, 0);
    Win->Marks = 0;
    Trigger("&X");
    ASSERT_EQ(Win->Sheet()->ChartCount(), 1);
    EXPECT_EQ(Win->Sheet()->GetChart(0)->GetAxisCount(atHorz, apAll), 1);
    EXPECT_EQ(Win->Marks, 2);
}

TEST_F(ChartCommands, DuplicateEditAndOrderOfCharts)
{
    LoadSample();
    TSheet *s = Win->Sheet();
    s->GetChart(0)->SetChartDesc(QStringLiteral("Source"));
    // A removed source still gives a visible copy that is saved.
    Answers << maYes;
    Trigger("Chart:&Remove ..");
    ASSERT_TRUE(s->GetChart(0)->Deleted());
    s->GetChart(0)->GetChartItem(1)->SetDeleted(true);
    Win->Marks = 0;
    Button("Duplicate selected chart")->click();
    ASSERT_EQ(s->ChartCount(), 3);
    TChart *copy = s->GetChart(2);
    EXPECT_FALSE(copy->Deleted());
    EXPECT_EQ(copy->FChartDesc, QString());
    EXPECT_EQ(copy->ItemCount(), s->GetChart(0)->ItemCount() - 1); // the removed item stays behind
    EXPECT_NE(copy->ChartID(), s->GetChart(0)->ChartID());
    EXPECT_NE(copy->ChartID(), s->GetChart(1)->ChartID());
    EXPECT_EQ(Win->SelChart(), 2);
    EXPECT_EQ(Win->Marks, 1);
    TSheet reread;
    ASSERT_TRUE(reread.LoadFromStream(Saved()));
    EXPECT_EQ(reread.ChartCount(), 2);

    // Editing keeps the chart's identity and so its default name; Cancel changes nothing.
    SelectChart(1);
    const QString name = s->GetChart(1)->ChartDesc();
    Answer = [](QDialog &d) {
        static_cast<TChartDialog &>(d).WidthEdit()->setText(QStringLiteral("5"));
        static_cast<TChartDialog &>(d).OkButton()->click();
    };
    Win->Marks = 0;
    Win->ChartList()->itemDoubleClicked(Win->ChartList()->topLevelItem(1), 0);
    EXPECT_EQ(s->GetChart(1)->Area().Width, 5);
    EXPECT_EQ(s->GetChart(1)->ChartDesc(), name);
    EXPECT_EQ(s->GetChart(1)->Index(), 1);
    EXPECT_EQ(Win->Marks, 1);
    const QByteArray edited = Saved();
    Answer = [](QDialog &d) {
        static_cast<TChartDialog &>(d).WidthEdit()->setText(QStringLiteral("3"));
        d.reject();
    };
    Trigger("Chart:&Edit ..");
    EXPECT_EQ(Saved(), edited);
    EXPECT_EQ(Win->Marks, 1);

    // Order: the first chart cannot go further back; forward swaps and the selection follows.
    SelectChart(0);
    Button("Send chart backward")->click();
    EXPECT_EQ(Win->Marks, 1);
    Button("Bring chart forward")->click();
    EXPECT_EQ(s->GetChart(1)->ChartDesc(), QStringLiteral("Source"));
    EXPECT_EQ(Win->SelChart(), 1);
    EXPECT_EQ(Win->Marks, 2);
    SelectChart(2);
    Button("Bring chart forward")->click();
    EXPECT_EQ(Win->Marks, 2);
}

// The chart areas of the sheet as text, for readable comparisons.
std::string AreasOf(const TSheet &ASheet)
{
    QStringList areas;
    for (int i = 0; i < ASheet.ChartCount(); ++i) {
        const TFloatArea &a = ASheet.GetChart(i)->Area();
        areas << QStringLiteral("(%1, %2, %3, %4)").arg(a.Left).arg(a.Bottom).arg(a.Width).arg(a.Height);
    }
    return areas.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ChartCommands, AddCommandsLeaveChartsTheUserPlaced)
{
    LoadSample();
    TSheet *s = Win->Sheet();
    const std::string placed = AreasOf(*s);
    ASSERT_EQ(placed, "(1, 2, 10, 7) (2, 11, 8, 5)");
    Answer = [](QDialog &d) {
        if (auto *sel = dynamic_cast<TSelectAxisDialog *>(&d)) {
            sel->AxisList()->setCurrentRow(1);
            sel->OkButton()->click();
        } else {
            d.accept();
        }
    };
    struct TCase
    {
        const char *command;
        int chart;
        std::function<void()> run;
    };
    // The second chart has no axes: the function makes its X axis through the axis dialog and its
    // Y axis silently; the curve lands on the first chart's axes.
    const TCase cases[] = {
        {"function with a new X axis", 1, [this] { Trigger("F&unction .."); }},
        {"curve", 0, [this] { Trigger("&Curve .."); }},
        {"X axis", 0, [this] { Trigger("&X"); }},
        {"Y axis", 1, [this] { Trigger("&Y"); }},
        {"copy axis", 1, [this] { Win->CopyAxisCommand(); }},
        {"duplicate axis", 0,
         [this] {
             SelectItem(0);
             Button("Duplicate object")->click();
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.command);
        SelectChart(c.chart);
        const int items = s->GetChart(c.chart)->ItemCount();
        c.run();
        EXPECT_GT(s->GetChart(c.chart)->ItemCount(), items);
        EXPECT_EQ(AreasOf(*s), placed);
    }

    // A new chart goes where its dialog says, a duplicate where its dialog proposes (the slot it
    // would have in a stack); the others stay.
    Answer = [](QDialog &d) {
        auto &dlg = static_cast<TChartDialog &>(d);
        dlg.LeftEdit()->setText(QStringLiteral("12"));
        dlg.BottomEdit()->setText(QStringLiteral("3"));
        dlg.WidthEdit()->setText(QStringLiteral("6"));
        dlg.HeightEdit()->setText(QStringLiteral("4"));
        dlg.OkButton()->click();
    };
    Trigger("Chart:&New ..");
    const std::string three = AreasOf(*s);
    EXPECT_EQ(three, placed + " (12, 3, 6, 4)");
    Answer = nullptr;
    SelectChart(0);
    Button("Duplicate selected chart")->click();
    ASSERT_EQ(s->ChartCount(), 4);
    const TFloatSize ps = s->PrintableSize();
    const double h = ps.Height / 4;
    EXPECT_EQ(s->GetChart(3)->Area(), FloatArea(0, 3 * h, ps.Width, h));
    EXPECT_EQ(AreasOf(*s).rfind(three, 0), 0u) << AreasOf(*s);
}

TEST_F(ChartCommands, NewChartsStackWhileNoneWasPlaced)
{
    // Charts made one after the other share the height; an axis moves none of them.
    Trigger("Chart:&New ..");
    Trigger("Chart:&New ..");
    TSheet *s = Win->Sheet();
    const TFloatSize ps = s->PrintableSize();
    ASSERT_EQ(s->ChartCount(), 2);
    EXPECT_EQ(s->GetChart(0)->Area(), FloatArea(0, 0, ps.Width, ps.Height / 2));
    EXPECT_EQ(s->GetChart(1)->Area(), FloatArea(0, ps.Height / 2, ps.Width, ps.Height / 2));
    SelectChart(0);
    const std::string stacked = AreasOf(*s);
    Trigger("&Y");
    EXPECT_EQ(AreasOf(*s), stacked);
    // A third one still stacks after a save and a load (areas in hundredths).
    const QString file = FTmp.path() + QStringLiteral("/stacked.xtv");
    ASSERT_TRUE(s->SaveToFile(file));
    Win->SetChangeStatus(false);
    ASSERT_TRUE(Win->LoadSheetFile(file));
    s = Win->Sheet();
    SelectChart(0);
    Trigger("Chart:&New ..");
    ASSERT_EQ(s->ChartCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(s->GetChart(i)->Area().Bottom, i * ps.Height / 3, 1e-9) << i;
}

TEST_F(ChartCommands, RemovalAndItsUndoAreCountedOnce)
{
    LoadSample();
    TSheet *s = Win->Sheet();
    const QString path = s->Filename();

    // Chart: No keeps it; Yes removes it once; removing it again asks nothing and counts nothing.
    Answers << maNo;
    Button("Remove", 0)->click();
    EXPECT_FALSE(s->GetChart(0)->Deleted());
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("Remove selected chart?")});
    Answers << maYes;
    Trigger("Chart:&Remove ..");
    Trigger("Chart:&Remove ..");
    EXPECT_TRUE(s->GetChart(0)->Deleted());
    EXPECT_EQ(Boxes.size(), 2);
    EXPECT_EQ(Win->PendingRemovals(), 1);
    EXPECT_EQ(Win->Marks, 1);

    // Saved: the removal is written; undoing it afterwards is a change to save, and the count of
    // removals stays at 0.
    ASSERT_TRUE(Win->SaveSheet());
    EXPECT_FALSE(Win->HasUnsavedChanges());
    Button("Undo removal of chart")->click();
    EXPECT_FALSE(s->GetChart(0)->Deleted());
    EXPECT_EQ(Win->PendingRemovals(), 0);
    EXPECT_TRUE(Win->Changed());
    EXPECT_EQ(Win->Marks, 2);
    // A second undo changes nothing.
    Button("Undo removal of chart")->click();
    EXPECT_EQ(Win->Marks, 2);

    // Object: the question names the object; removed axes are out of every lookup.
    Boxes.clear();
    SelectChart(0);
    SelectItem(0);
    TChart *ch = s->GetChart(0);
    auto *axis = static_cast<TAxisItem *>(ch->GetChartItem(0));
    const int firstX = ch->GetFirstAxisID(axis->AxType);
    const TFloatArea inner = ch->InnerArea();
    Answers << maYes;
    Trigger("Object:&Remove ..");
    EXPECT_EQ(Boxes,
              QStringList{QStringLiteral("Remove ") + axis->Description() + QStringLiteral(" [Axis]?")});
    EXPECT_TRUE(axis->Deleted());
    EXPECT_NE(ch->GetFirstAxisID(axis->AxType), firstX);
    Button("Remove", 1)->click(); // already removed: not asked, not counted
    EXPECT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Win->PendingRemovals(), 1);
    EXPECT_EQ(Win->Marks, 3);
    Button("Undo removal of object")->click();
    Button("Undo removal of object")->click();
    EXPECT_FALSE(axis->Deleted());
    EXPECT_EQ(ch->InnerArea(), inner);
    EXPECT_EQ(Win->PendingRemovals(), 0);
    EXPECT_EQ(Win->Marks, 4);
    EXPECT_EQ(s->Filename(), path);

    // Without a chart the object commands say so.
    Boxes.clear();
    Win->ChartList()->clearSelection();
    for (const char *hint : {"Duplicate object", "Undo removal of object"})
        Button(hint)->click();
    Button("Remove", 1)->click();
    EXPECT_EQ(Boxes, QStringList(3, QStringLiteral("No chart selected!")));
}

TEST_F(ChartCommands, ObjectsAreEditedDuplicatedCopiedAndReordered)
{
    LoadSample();
    TSheet *s = Win->Sheet();
    TChart *ch = s->GetChart(0);
    const int count = ch->ItemCount();
    auto *x = static_cast<TAxisItem *>(ch->GetChartItem(0));

    // A cancelled edit or duplicate of a text leaves the sheet and marks nothing.
    const QByteArray before = Saved();
    Answer = Reject;
    SelectItem(6);
    Trigger("Object:&Edit ..");
    Button("Duplicate object")->click();
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Win->Marks, 0);

    // A cancelled duplicate or copy of an axis leaves the sheet, layout included.
    SelectItem(0);
    Answer = Reject;
    Button("Duplicate object")->click();
    Button("Edit")->click();
    EXPECT_EQ(QString::fromUtf8(Saved()), QString::fromUtf8(before));
    EXPECT_EQ(Win->Marks, 0);

    // The duplicate of a removed axis is not removed, and has no name of its own.
    x->SetDeleted(true);
    Answer = nullptr;
    Button("Duplicate object")->click();
    ASSERT_EQ(ch->ItemCount(), count + 1);
    auto *dup = static_cast<TAxisItem *>(ch->GetChartItem(count));
    EXPECT_FALSE(dup->Deleted());
    EXPECT_NE(dup->ItemID(), x->ItemID());
    EXPECT_EQ(dup->MinVal, x->MinVal);
    EXPECT_EQ(Win->Marks, 1);
    x->SetDeleted(false);

    // Copy axis: an axis of the other chart through the select-axis dialog.
    SelectChart(1);
    Answer = [](QDialog &d) {
        if (auto *sel = dynamic_cast<TSelectAxisDialog *>(&d)) {
            sel->AxisList()->setCurrentRow(1);
            sel->OkButton()->click();
        } else {
            d.accept();
        }
    };
    Dialogs.clear();
    Button("Axis")->click();
    QMenu *menu = nullptr;
    for (QMenu *m : Win->findChildren<QMenu *>())
        if (m->isVisible())
            menu = m;
    ASSERT_TRUE(menu);
    menu->hide();
    menu->actions().at(2)->trigger();
    EXPECT_EQ(Dialogs, (QStringList{QStringLiteral("Select axis"),
                                    QStringLiteral("Create Y axis for ") + s->GetChart(1)->ChartDesc()}));
    ASSERT_EQ(s->GetChart(1)->ItemCount(), 1);
    EXPECT_EQ(static_cast<TAxisItem *>(s->GetChart(1)->GetChartItem(0))->AxType,
              static_cast<TAxisItem *>(ch->GetChartItem(1))->AxType);
    EXPECT_EQ(Win->Marks, 2);

    // Order of objects: the selection follows; the ends do nothing.
    SelectChart(0);
    SelectItem(0);
    const int id0 = ch->GetChartItem(0)->ItemID();
    Button("Send object backward")->click();
    EXPECT_EQ(Win->Marks, 2);
    Button("Bring object forward")->click();
    EXPECT_EQ(ch->GetChartItem(1)->ItemID(), id0);
    EXPECT_EQ(Win->ItemList()->indexOfTopLevelItem(Win->ItemList()->currentItem()), 1);
    EXPECT_EQ(Win->Marks, 3);

    // Edit through the panel's button, Ctrl+E and a double click on the row.
    SelectItem(1);
    Answer = [](QDialog &d) {
        static_cast<TAxisDialog &>(d).NameEdit()->setText(QStringLiteral("Time"));
        static_cast<TAxisDialog &>(d).OkButton()->click();
    };
    Win->ItemList()->itemDoubleClicked(Win->ItemList()->topLevelItem(1), 0);
    EXPECT_EQ(Win->ItemList()->topLevelItem(1)->text(0), QStringLiteral("Time"));
    EXPECT_EQ(Win->Marks, 4);

    // Copy axis needs a chart, and a sheet with axes.
    Boxes.clear();
    Win->ChartList()->clearSelection();
    EXPECT_FALSE(Win->CopyAxisCommand());
    SelectChart(1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < s->GetChart(c)->ItemCount(); ++i)
            if (s->GetChart(c)->GetChartItem(i)->ItemType() == itAxis)
                s->GetChart(c)->GetChartItem(i)->SetDeleted(true);
    Dialogs.clear();
    EXPECT_FALSE(Win->CopyAxisCommand());
    EXPECT_EQ(Boxes, (QStringList{QStringLiteral("No chart selected!"),
                                  QStringLiteral("No axes found on this sheet!")}));
    EXPECT_TRUE(Dialogs.isEmpty());
}

} // namespace

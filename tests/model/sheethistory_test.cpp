/*
 * Drives TSheetHistory through forward edits, undo and redo, and compares the sheets that come
 * back with values or saves taken on the way. Each test first calls Reset to fix the starting
 * state, then changes the sheet and calls Commit, which compares the sheet with the current state
 * and answers whether a level was needed. Undo and Redo take the sheet by unique_ptr and return
 * the one to go on with, so items are looked up again afterwards instead of being reached through
 * earlier pointers.
 */
#include "model/sheethistory.h"

#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using TEntries = std::map<std::string, QByteArray>;

// Every entry of a saved sheet by name: the archive's own time stamps say nothing about the sheet.
TEntries Entries(const QString &file)
{
    // The map sorts by name, so two archives compare equal whatever the order of their entries.
    TEntries out;
    int err = 0;
    zip_t *z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    EXPECT_NE(z, nullptr) << file.toStdString();
    // The ASSERT macros need a void function, so the failure is recorded above and the function
    // leaves here by hand.
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), 0);
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        // A short read, or the -1 of a failed one, differs from the stored size and is reported.
        EXPECT_EQ(zip_fread(f, data.data(), st.size), zip_int64_t(st.size));
        zip_fclose(f);
        out[st.name] = data;
    }
    zip_close(z);
    return out;
}

QByteArray ReadFixture(const char *name)
{
    QFile f(QStringLiteral(TAVEX_FIXTURES "/sheets/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Finds the first item that is a T or derived from it. The deleted flag is not looked at, and the
// step "removal undone" relies on this to get its curve back. Callers dereference the result at
// once, so the chart must hold such an item.
template<class T>
T *First(TSheet &sheet, int chart = 0)
{
    TChart *ch = sheet.GetChart(chart);
    for (int i = 0; ch && i < ch->ItemCount(); ++i)
        if (auto *p = dynamic_cast<T *>(ch->GetChartItem(i)))
            return p;
    ADD_FAILURE() << "no such item in chart " << chart;
    return nullptr;
}

QImage Bitmap(QRgb color)
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

TData Point(double x, double y)
{
    return TData{{x, y}, {}, {}};
}

} // namespace

// Commands of several kinds, each reported as one change; the saves taken on the way are what
// every undo and redo must give again, byte for byte.
TEST(SheetHistory, UndoAndRedoRetraceTheForwardRunExactly)
{
    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    QTemporaryDir dir;
    const QString file = dir.filePath("steps.xtv");
    auto sheet = std::make_unique<TSheet>();
    ASSERT_TRUE(sheet->LoadFromStream(ReadFixture("allitems.xml")));
    // Set before Reset, so that the starting state already holds a red bitmap for the last step to
    // replace with a blue one.
    First<TImageItem>(*sheet)->SetImage(Bitmap(qRgb(255, 0, 0)));
    sheet->SetFilename(file);

    struct TStep
    {
        const char *Name;
        std::function<void(TSheet &)> Run;
    };
    // The order matters: several steps work on what an earlier one left, such as the last item of
    // chart 0. Each step finds its objects anew from the sheet it is given.
    const TStep steps[] = {
        {"axis range", [](TSheet &s) { First<TAxisItem>(s)->MaxVal = 1234.5; }},
        {"text moved",
         [](TSheet &s) {
             First<TTextItem>(s)->MovePos({1.25, -0.5});
         }},
        {"curve removed", [](TSheet &s) { First<TCurveItem>(s)->SetDeleted(true); }},
        {"sheet properties",
         [](TSheet &s) {
             TSheetProperties p = s.Properties();
             p.FBakColor = 0x00FFEE;
             p.FLabSize += 0.5; // kept in memory only: the history must keep it all the same
             s.SetProperties(p);
         }},
        {"description", [](TSheet &s) { s.SetSheetDesc(QStringLiteral("Second state")); }},
        {"order", [](TSheet &s) { s.GetChart(0)->ExchangeItems(0, 1); }},
        {"new curve",
         [](TSheet &s) {
             TCurveItem *c = s.GetChart(0)->AddCurve(); // unnamed, as a new curve is
             c->DataTable.Data = {Point(1, 2), Point(2, 3), Point(3, 5)};
             // Count is set by hand to match the three rows.
             c->DataTable.Count = 3;
         }},
        {"data edited",
         [](TSheet &s) {
             TChart *ch = s.GetChart(0);
             auto *c = dynamic_cast<TCurveItem *>(ch->GetChartItem(ch->ItemCount() - 1));
             // Y of the second row goes from 3 to -7 directly in the table. Nothing tells the
             // history, so Commit has to find the edit by itself.
             c->DataTable.Data[1].Val.Y = -7;
         }},
        {"legend of two objects",
         [](TSheet &s) {
             TChart *ch = s.GetChart(0);
             TTextItem *l = ch->AddText(ttLegend);
             // The legend refers to its objects by ID, one in CurveID and one in MoreEntries, so
             // these references have to survive the rebuilding of a sheet too.
             l->CurveID = ch->GetFirstItemID(itCurve);
             l->MoreEntries = {{ch->GetFirstItemID(itFit), QStringLiteral("fit")}};
         }},
        {"legend row renamed",
         [](TSheet &s) {
             TChart *ch = s.GetChart(0);
             // The cast relies on the step before having appended the legend as the last item.
             // Only a letter's case inside a nested entry changes, which Commit must still notice.
             static_cast<TTextItem *>(ch->GetChartItem(ch->ItemCount() - 1))->MoreEntries[0].Text = "Fit";
         }},
        {"new chart", [](TSheet &s) { s.AddChart(); }},
        {"chart area",
         [](TSheet &s) {
             TChart *ch = s.GetChart(1);
             TFloatArea a = ch->Area();
             a.Left += 0.75;
             ch->SetArea(a);
             ch->SetInnerArea();
         }},
        {"chart removed", [](TSheet &s) { s.GetChart(1)->SetDeleted(true); }},
        {"removal undone", [](TSheet &s) { First<TCurveItem>(s)->SetDeleted(false); }},
        {"image replaced", [](TSheet &s) { First<TImageItem>(s)->SetImage(Bitmap(qRgb(0, 0, 255))); }},
    };

    TSheetHistory history;
    history.Reset(*sheet);
    std::vector<TEntries> saves;
    std::vector<int> removed;
    std::vector<double> labSizes;
    // Appends to three parallel vectors: index k holds the state after k steps, and index 0 the
    // one before the first.
    auto record = [&] {
        EXPECT_TRUE(sheet->SaveToFile(file));
        saves.push_back(Entries(file));
        removed.push_back(CountRemoved(*sheet));
        // Recorded apart from the saves, because this half point does not reach the file and a
        // comparison of entries would miss its loss.
        labSizes.push_back(sheet->Properties().FLabSize);
    };
    // Gives the loop a predecessor to compare with already at the first step.
    record();
    for (const TStep &step : steps) {
        step.Run(*sheet);
        EXPECT_TRUE(history.Commit(*sheet)) << step.Name;
        record();
        // A step without a trace in the file would make the later comparison of saves prove
        // nothing about it.
        EXPECT_NE(saves.back(), saves[saves.size() - 2]) << step.Name << " changed nothing that is saved";
    }
    const int n = int(std::size(steps));
    ASSERT_EQ(history.UndoCount(), n);

    // A failed ASSERT in here leaves only the lambda, not the test.
    auto check = [&](int k, const char *way) {
        ASSERT_TRUE(sheet) << way << " " << k;
        EXPECT_EQ(sheet->Filename(), file);
        EXPECT_EQ(CountRemoved(*sheet), removed[size_t(k)]) << way << " " << k;
        EXPECT_EQ(sheet->Properties().FLabSize, labSizes[size_t(k)]) << way << " " << k;
        EXPECT_TRUE(sheet->SaveToFile(file));
        EXPECT_EQ(Entries(file), saves[size_t(k)]) << way << " to the state before step " << k;
    };
    // With 15 steps the first Undo must give state 14 and the last one state 0.
    for (int k = n - 1; k >= 0; --k) {
        sheet = history.Undo(std::move(sheet));
        check(k, "undo");
    }
    EXPECT_FALSE(history.CanUndo());
    // With no level left, Undo must hand back the very same object, not an equal copy; the address
    // shows it.
    const TSheet *last = sheet.get();
    sheet = history.Undo(std::move(sheet));
    EXPECT_EQ(sheet.get(), last);
    EXPECT_EQ(history.RedoCount(), n);
    for (int k = 1; k <= n; ++k) {
        sheet = history.Redo(std::move(sheet));
        check(k, "redo");
        // State 7 is the one right after "new curve", the seventh step, when that curve is the
        // last item. A step added or removed before it shifts this number.
        if (k == 7) {
            // The new curve is still unnamed: its name follows its place among the curves.
            TChart *ch = sheet->GetChart(0);
            EXPECT_TRUE(ch->GetChartItem(ch->ItemCount() - 1)->IsNew());
        }
    }
    EXPECT_FALSE(history.CanRedo());
    last = sheet.get();
    sheet = history.Redo(std::move(sheet));
    EXPECT_EQ(sheet.get(), last);
    EXPECT_TRUE(rec.Errors.isEmpty()) << rec.Errors.join("; ").toStdString();
}

TEST(SheetHistory, LevelsComeOnlyFromRealChangesAndANewChangeDropsTheRedoLevels)
{
    auto sheet = std::make_unique<TSheet>();
    TChart *ch = sheet->AddChart();
    TAxisItem *axis = ch->AddAxis(atHorz);
    TGraphItem *graph = ch->AddGraph(gtHisto);
    // NaN is unequal even to itself, so a plain comparison of values would see a change in this
    // table at every Commit.
    graph->DataTable.Data = {Point(std::numeric_limits<double>::quiet_NaN(), 1), Point(2, 2)};
    graph->DataTable.Count = 2;
    TSheetHistory history;
    history.Reset(*sheet);

    // A report after a dialog's OK without an edit: nothing to undo.
    EXPECT_FALSE(history.Commit(*sheet));
    EXPECT_EQ(history.UndoCount(), 0);
    axis->MaxVal = 20;
    EXPECT_TRUE(history.Commit(*sheet));
    // The table with a NaN is the same table: shared, not copied again.
    EXPECT_EQ(history.Current()->Items()[0].Table, history.UndoLevel(0).Items()[0].Table);
    axis->MaxVal = 30;
    EXPECT_TRUE(history.Commit(*sheet));
    EXPECT_EQ(history.UndoCount(), 2);

    // The axis and graph pointers belong to the sheet given away here and are not used from now
    // on.
    std::unique_ptr<TSheet> back = history.Undo(std::move(sheet));
    ASSERT_TRUE(back);
    EXPECT_EQ(First<TAxisItem>(*back)->MaxVal, 20);
    EXPECT_TRUE(std::isnan(First<TGraphItem>(*back)->DataTable.Data[0].Val.X));
    EXPECT_TRUE(history.CanRedo());
    // Reporting the restored state again is no change and keeps the redo level.
    EXPECT_FALSE(history.Commit(*back));
    EXPECT_TRUE(history.CanRedo());
    First<TAxisItem>(*back)->MinVal = -5;
    EXPECT_TRUE(history.Commit(*back));
    EXPECT_FALSE(history.CanRedo());
    // Two levels, less the one undone, plus the new one.
    EXPECT_EQ(history.UndoCount(), 2);

    // Typing: merged reports are one level until the merge ends.
    for (const char *text : {"a", "ab", "abc"}) {
        back->SetSheetDesc(QString::fromLatin1(text));
        // A merged report still answers true, although only the first of the three adds a level:
        // the count goes from 2 to 3.
        EXPECT_TRUE(history.Commit(*back, true));
    }
    EXPECT_EQ(history.UndoCount(), 3);
    history.EndMerge();
    back->SetSheetDesc(QStringLiteral("abcd"));
    // Merging is asked for again, but after EndMerge there is no open level to join, so this
    // becomes the fourth.
    history.Commit(*back, true);
    EXPECT_EQ(history.UndoCount(), 4);
    back = history.Undo(std::move(back));
    EXPECT_EQ(back->SheetDesc(), QStringLiteral("abc"));
    // One step leads from "abc" to the description before the typing; "a" and "ab" were never
    // levels of their own.
    back = history.Undo(std::move(back));
    EXPECT_EQ(back->SheetDesc(), QString());
    EXPECT_EQ(First<TAxisItem>(*back)->MinVal, -5);

    // A reset (new or loaded sheet) forgets everything.
    history.Reset(*back);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST(SheetHistory, TheOldestLevelsGoBeyondTheLimit)
{
    auto back = std::make_unique<TSheet>();
    TSheetHistory history(20);
    history.Reset(*back);
    for (int i = 1; i <= 25; ++i) {
        back->SetSheetDesc(QString::number(i));
        ASSERT_TRUE(history.Commit(*back));
    }
    EXPECT_EQ(history.UndoCount(), 20);
    for (int i = 0; i < 20; ++i)
        back = history.Undo(std::move(back));
    // Of the states 0 to 25, the current one is 25 and the 20 levels kept are 5 to 24, so undo
    // ends at "5".
    EXPECT_EQ(back->SheetDesc(), QStringLiteral("5"));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoCount(), 20);

    // Lowering the limit leaves the redo levels reachable: five redos still lead from "5" to "10",
    // while the undo levels they build up stay at three.
    history.SetLimit(3);
    for (int i = 0; i < 5; ++i)
        back = history.Redo(std::move(back));
    EXPECT_EQ(back->SheetDesc(), QStringLiteral("10"));
    EXPECT_EQ(history.UndoCount(), 3);
}

// The point of the design: twenty axis edits on a sheet with a million-point curve keep one copy
// of the table for all levels.
TEST(SheetHistory, AMillionPointCurveIsHeldOnceByEveryLevel)
{
    constexpr int points = 1000000;
    auto sheet = std::make_unique<TSheet>();
    TChart *ch = sheet->AddChart();
    TAxisItem *axis = ch->AddAxis(atHorz);
    ch->AddAxis(atVert);
    TCurveItem *curve = ch->AddCurve();
    curve->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
    curve->DataTable.Data.resize(points);
    for (int i = 0; i < points; ++i)
        curve->DataTable.Data[size_t(i)] = TData{{i * 0.01, std::sin(i * 1e-3)}, {0, 0.1}, {0, 0.1}};
    curve->DataTable.Count = points;

    TSheetHistory history;
    history.Reset(*sheet);
    // The curve is expected at index 0 although two axes were added before it, and its duplicate
    // later at index 1. This pointer counts as one more owner in the use count below.
    const std::shared_ptr<const TDataTable> table = history.Current()->Items().at(0).Table;
    ASSERT_TRUE(table);
    EXPECT_NE(&table->Data, &curve->DataTable.Data); // a copy of its own: the sheet goes on changing
    for (int i = 1; i <= 20; ++i) {
        // Starts at 11 because the axis begins at 10, as the end of the test confirms; setting 10
        // would be no change and Commit would answer false.
        axis->MaxVal = 10 + i;
        ASSERT_TRUE(history.Commit(*sheet));
    }
    ASSERT_EQ(history.UndoCount(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(history.UndoLevel(i).Items().at(0).Table.get(), table.get()) << i;
    EXPECT_EQ(history.Current()->Items().at(0).Table.get(), table.get());
    // 20 levels, the current state and the local pointer.
    EXPECT_EQ(table.use_count(), 22);

    // A duplicate of the curve shares the table too; an edited point makes one new table.
    ch->AddItem(TCurveItem::CreateFrom(*curve));
    ASSERT_TRUE(history.Commit(*sheet));
    // The duplicate was not in the state before, so sharing has to work between different items,
    // not just between two states of one item.
    EXPECT_EQ(history.Current()->Items().at(1).Table.get(), table.get());
    curve->DataTable.Data[123456].Val.Y = 99;
    ASSERT_TRUE(history.Commit(*sheet));
    const auto &items = history.Current()->Items();
    EXPECT_NE(items.at(0).Table.get(), table.get());
    // The duplicate keeps the old table: an edit to one sharer must not reach the other.
    EXPECT_EQ(items.at(1).Table.get(), table.get());

    sheet = history.Undo(std::move(sheet));
    EXPECT_EQ(First<TCurveItem>(*sheet)->DataTable, *table);
    sheet = history.Undo(std::move(sheet));
    // Two axes and the curve; the duplicate is gone.
    EXPECT_EQ(sheet->GetChart(0)->ItemCount(), 3);
    // Undoing an axis edit moves the table that stays over instead of copying it.
    const TData *data = First<TCurveItem>(*sheet)->DataTable.Data.data();
    sheet = history.Undo(std::move(sheet));
    // Compares addresses only: the same buffer must turn up in the returned sheet.
    EXPECT_EQ(First<TCurveItem>(*sheet)->DataTable.Data.data(), data);
    // Three of the 22 levels are undone by now: the point edit, the duplicate and one axis edit.
    // These are the other 19.
    for (int i = 0; i < 19; ++i)
        sheet = history.Undo(std::move(sheet));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(First<TAxisItem>(*sheet)->MaxVal, 10);
    EXPECT_EQ(First<TCurveItem>(*sheet)->DataTable, *table);
}

// The data table editor: the text it shows, that Cancel, Escape and an untouched OK leave the
// table as it was, that a line it cannot read keeps it open, the paste rule that touches only the
// pasted text, the error-kind switches and time series that keep their date.
#include "app/controls/dataeditor.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/dialogs/datadialog.h"
#include "app/dialogs/importdialog.h"
#include "app/msgbox.h"
#include <QFile>
#include <QTemporaryDir>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "model/fileformat.h"
#include "shelltest.h"

namespace {

// Only the Y errors are filled: e goes into the Y part of both error pairs and the X errors stay
// 0. So Pt(1.5, 2.25, 0.1) is a point with a symmetric Y error of 0.1, and leaving e out gives a
// point without errors.
TData Pt(double x, double y, double e = 0)
{
    return {{x, y}, {0, e}, {0, e}};
}

TDataTable Table(TDataCols cols, TDataArray data)
{
    TDataTable t;
    t.DataCols = cols;
    // The count has to be taken before the next line moves data away; after the move its size is
    // no longer reliable.
    t.Count = int32_t(data.size());
    t.Data = std::move(data);
    return t;
}

// Every test runs with message boxes answered by code, so none can block waiting for a user.
// Dialogs opened by Execute or by a button are driven through SetModalHook, which a test sets
// before the call that opens the dialog.
class DataDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The box text is recorded and OK is returned at once. The handler captures this, so it
        // must not outlive the fixture; TearDown puts the previous one back.
        FPrevBox = SetMessageBoxHandler([this](TMsgKind, const QString &, const QString &text, QPoint) {
            Boxes << text;
            return maOk;
        });
    }
    void TearDown() override
    {
        // Hooks capture local variables of the test body by reference. Left installed, one would
        // refer to dead variables as soon as a later test opened a dialog.
        SetModalHook(nullptr);
        SetMessageBoxHandler(FPrevBox);
    }
    // Texts of the boxes in the order they came up. Some tests check the exact size, so a test
    // with several steps clears the list between them.
    QStringList Boxes;

private:
    TMsgBoxHandler FPrevBox;
};

// Two rows with a symmetric Y error. 3.14159265 needs nine digits, so a text with fewer would
// change the value on its way through the editor.
const TDataTable errTable =
    Table(TDataCols{dcValX, dcValY, dcErrSY}, {Pt(1.5, 2.25, 0.1), Pt(3.14159265, 2, 0.5)});

} // namespace

TEST_F(DataDialog, ShowsTheTableAsLinesUnderItsHeader)
{
    TDataDialog d;
    d.ShowTable(QStringLiteral("Curve 1"), true, false, errTable);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit data for Curve 1"));
    EXPECT_EQ(d.Editor()->text(), QStringLiteral("1.5\t2.25\t0.1\n3.14159265\t2\t0.5"));
    // The header is padded with spaces between X and Y and has a tab before the error column. The
    // padding follows the tab width, as ColumnSelectionAndTabWidth shows.
    EXPECT_EQ(d.HeaderEditor()->text(), QStringLiteral("X-Values    Y-Values\tY-Errors"));
    EXPECT_EQ(d.LineCountLabel()->text(), QStringLiteral("2 data sets"));
    EXPECT_TRUE(d.YErrorButton(ekSymmetric)->isChecked());
    EXPECT_FALSE(d.AlignBox()->isChecked()) << "align starts ticked only for an empty table";
    EXPECT_LE(d.width(), 1366);
    EXPECT_LE(d.height(), 768);
}

TEST_F(DataDialog, CancelEscapeAndAnUntouchedOkKeepTheTable)
{
    const TDataTable orig = errTable;
    // Values the text shows with their exact digits come back bit for bit; an untouched OK does
    // not even rewrite them.
    for (const char *how : {"untouched OK", "Cancel after an edit", "Escape after an edit"}) {
        const QString h = QString::fromLatin1(how);
        TDataTable t = orig;
        // Starts as true, the opposite of the unticked box a filled table gets, so the check at
        // the end can tell whether Execute wrote it.
        bool align = true;
        // The hook runs inside Execute, when the editor is already filled. The cast is valid
        // because a TDataDialog is the only dialog opened here.
        SetModalHook([&](QDialog &dlg) {
            auto &d = static_cast<TDataDialog &>(dlg);
            if (h.startsWith(QLatin1String("untouched"))) {
                d.OkButton()->click();
                return;
            }
            // The shown text has no line break at its end, so the leading one is needed to make
            // this a third row instead of extending the second.
            d.Editor()->append(QStringLiteral("\n7\t8\t9"));
            if (h.startsWith(QLatin1String("Cancel"))) {
                d.CancelButton()->click();
            } else {
                // The key goes to the editor, not to the dialog, because that is where the user is
                // typing; the editor must not swallow it.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(d.Editor(), &esc);
            }
            EXPECT_FALSE(d.isVisible()) << how;
        });
        TDataDialog d;
        const bool ok = d.Execute(QStringLiteral("c"), true, false, align, t);
        EXPECT_EQ(ok, h.startsWith(QLatin1String("untouched"))) << how;
        EXPECT_EQ(t, orig) << how;
        // An accepted dialog stores the state of its box, false here; a cancelled one leaves the
        // caller's true alone.
        EXPECT_EQ(align, h.startsWith(QLatin1String("untouched")) ? false : true) << how;
    }
}

// Return is a new line in the editor; Ctrl+Return takes the table as typed.
TEST_F(DataDialog, CtrlReturnAcceptsFromTheEditor)
{
    TDataTable t = errTable;
    bool align = false;
    SetModalHook([&](QDialog &dlg) {
        auto &d = static_cast<TDataDialog &>(dlg);
        d.Editor()->setFocus();
        // Keys are sent to the widget that really holds the focus after setFocus, as real typing
        // would be. A failed ASSERT here leaves only the lambda, not the test.
        QWidget *w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        // Ctrl+End puts the cursor behind the last row, so that Return opens a third line and does
        // not split an existing one.
        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClicks(w, QStringLiteral("4\t5\t0.25"));
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(d.isVisible());
    });
    TDataDialog d;
    EXPECT_TRUE(d.Execute(QStringLiteral("c"), true, false, align, t));
    ASSERT_EQ(t.Count, 3);
    EXPECT_EQ(t.Data[2].Val.X, 4);
}

TEST_F(DataDialog, OkReadsTheEditedTextAndDropsEmptyLines)
{
    TDataDialog d;
    d.ShowTable(QStringLiteral("c"), true, false, errTable);
    // Gives two empty lines in the middle and a line break at the end; neither may become a row,
    // so two old rows and one new one make 3.
    d.Editor()->setText(d.Editor()->text() + QStringLiteral("\n\n\n4\t5\t0.25\n"));
    TDataTable t = errTable;
    bool align = true;
    d.StoreTable(align, t);
    ASSERT_EQ(t.Count, 3);
    // The row was not edited, so its value must survive the trip through text exactly, hence
    // EXPECT_EQ and not a tolerance.
    EXPECT_EQ(t.Data[1].Val.X, 3.14159265);
    EXPECT_EQ(t.Data[2].Val.Y, 5);
    EXPECT_EQ(t.Data[2].MErr.Y, 0.25) << "a symmetric error sets both errors";
}

TEST_F(DataDialog, TheCountShowsTheDataSetsThatOkStores)
{
    // Label and stored count are checked against the same text, since they must agree. Lines that
    // are empty or hold only spaces, tabs or a no-break space do not count, and \r\n ends a line
    // like \n does.
    const struct
    {
        const char *text;
        const char *shown;
        int stored;
    } cases[] = {
        {"1\t2\n3\t4\n5\t6\n7\t8\n", "4 data sets", 4},
        {"1\t2\n\n \t \n3\t4\r\n\r\n", "2 data sets", 2},
        {"1\t2\n\u00a0\n", "1 data set", 1},
        {"\n\n", "No data sets", 0},
    };
    for (const auto &c : cases) {
        TDataDialog d;
        d.ShowTable(QStringLiteral("c"), false, false, TDataTable{});
        // The no-break space in one case is stored as UTF-8, so fromLatin1 would turn it into two
        // characters, one of them not blank.
        d.Editor()->setText(QString::fromUtf8(c.text));
        // Runs pending events first, so that a label update that was queued has taken place before
        // the text is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(d.LineCountLabel()->text(), QLatin1String(c.shown)) << c.text;
        TDataTable t;
        bool align = true;
        d.StoreTable(align, t);
        EXPECT_EQ(t.Count, c.stored) << c.text;
    }
    // Typed: the line break after the last row opens an empty line, which holds no data set.
    TDataDialog d;
    d.ShowTable(QStringLiteral("c"), false, false, TDataTable{});
    d.Editor()->setFocus();
    // Sends one key press with its text straight to the editor, so the text arrives by the typing
    // path and not through setText.
    const auto type = [&](int key, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(d.Editor(), &press);
    };
    for (const char *row : {"1 2", "3 4", "5 6", "7 8"}) {
        // The digit keys follow each other in Qt, so '3' becomes Key_0 + 3, which is Key_3. Any
        // other character in these rows is a space.
        for (const QChar ch : QString::fromLatin1(row))
            type(ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_Space, QString(ch));
        type(Qt::Key_Return, QStringLiteral("\r"));
    }
    QCoreApplication::processEvents();
    // Four rows, each closed with Return, leave the cursor on a fifth line. The editor counts that
    // line, the label does not.
    EXPECT_EQ(d.Editor()->lines(), 5);
    EXPECT_EQ(d.LineCountLabel()->text(), QStringLiteral("4 data sets"));
}

TEST_F(DataDialog, AnUnreadableLineKeepsTheEditorOpenWithTheLineSelected)
{
    TDataTable t = errTable;
    bool align = false;
    int lineFrom = -1, lineTo = -1, from = 0, to = 0;
    bool stayedOpen = false;
    SetModalHook([&](QDialog &dlg) {
        auto &d = static_cast<TDataDialog &>(dlg);
        // The third line has a decimal comma, which is not read here. The empty second line is
        // there to show that the message counts editor lines, not data sets.
        d.Editor()->setText(QStringLiteral("1\t2\t0\n\n3\t4,5\t0\n6\t7\t0"));
        d.OkButton()->click();
        // Has to be noted before Cancel, which closes the dialog and lets Execute return.
        stayedOpen = d.isVisible();
        d.Editor()->getSelection(&lineFrom, &from, &lineTo, &to);
        d.CancelButton()->click();
    });
    TDataDialog d;
    EXPECT_FALSE(d.Execute(QStringLiteral("c"), true, false, align, t));
    EXPECT_TRUE(stayedOpen);
    // value(0) yields an empty string if no box came up, so the check fails without an
    // out-of-range access. Only the first line of the message is compared.
    EXPECT_EQ(Boxes.value(0).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Line 3 cannot be read."));
    EXPECT_EQ(lineFrom, 2);
    EXPECT_EQ(lineTo, 2);
    // The selection covers the line without its break: 3, tab, 4, comma, 5, tab and 0 make 7
    // characters.
    EXPECT_EQ(to - from, 7);
    EXPECT_EQ(t, errTable) << "Cancel after the message leaves the table";

    // Commands that rewrite the text refuse too, rather than turning the line into zeros.
    TDataDialog d2;
    d2.ShowTable(QStringLiteral("c"), true, false, errTable);
    d2.Editor()->setText(QStringLiteral("1\t2\t0\nbad\t4\t0"));
    d2.SetErrorKinds(ekNone, ekAsymmetric);
    EXPECT_EQ(d2.Editor()->text(), QStringLiteral("1\t2\t0\nbad\t4\t0"));
    // The button must go on showing the kind the text is written in. If it moved while the text
    // stayed, the columns would be read under the wrong kind.
    EXPECT_TRUE(d2.YErrorButton(ekSymmetric)->isChecked());
}

TEST_F(DataDialog, PasteCleansOnlyThePastedText)
{
    TDataDialog d;
    d.ShowTable(QStringLiteral("c"), false, false, Table(TDataCols{dcValX, dcValY}, {Pt(1.5, 2)}));
    // The second line would be altered by the paste rule if that ran over the whole text. The
    // final line break gives an empty third line for the cursor.
    d.Editor()->setText(QStringLiteral("1.5\t2\nkeep me: 1,5\n"));
    d.Editor()->setCursorPosition(2, 0);
    QApplication::clipboard()->setText(QStringLiteral("1,5;2"));
    d.PasteButton()->click();
    // In the pasted "1,5;2" both the comma and the semicolon split columns, which gives three
    // values, while "1,5" in the line above keeps its comma.
    EXPECT_EQ(d.Editor()->text(), QStringLiteral("1.5\t2\nkeep me: 1,5\n1\t5\t2"));

    // Drag and drop and the middle-click selection come in through the same place.
    d.Editor()->setText(QString());
    QMimeData mime;
    mime.setText(QStringLiteral("a=3;b=4"));
    d.Editor()->setCursorPosition(0, 0);
    bool rect = false;
    // IncomingText is called directly with the data a drop would carry. It returns UTF-8 bytes,
    // and the names before the equals signs are dropped.
    EXPECT_EQ(QString::fromUtf8(d.Editor()->IncomingText(&mime, rect)), QStringLiteral("3\t4"));
}

TEST_F(DataDialog, SwitchingErrorKindsAndSorting)
{
    TDataDialog d;
    d.ShowTable(QStringLiteral("c"), true, false, errTable);
    // Going from symmetric to asymmetric repeats the single error in both columns, so 0.1 becomes
    // 0.1 and 0.1 and no value changes its meaning.
    d.YErrorButton(ekAsymmetric)->click();
    EXPECT_EQ(d.Editor()->text(), QStringLiteral("1.5\t2.25\t0.1\t0.1\n3.14159265\t2\t0.5\t0.5"));
    EXPECT_EQ(d.HeaderEditor()->text(), QStringLiteral("X-Values    Y-Values\t+Y-Errors\t-Y-Errors"));
    d.Editor()->undo();
    EXPECT_EQ(d.Editor()->text(), QStringLiteral("1.5\t2.25\t0.1\n3.14159265\t2\t0.5")) << "undoable";
    // These rows have no error column at all. They still count as readable, otherwise the switch
    // to ekNone below would be refused.
    d.Editor()->setText(QStringLiteral("3\t1\n1\t2\n2\t3"));
    d.YErrorButton(ekNone)->click();
    d.SortButton()->click();
    // Rows move as a whole: X runs 1, 2, 3 and each Y stays with its X, so 3 and 1 end up last.
    EXPECT_EQ(d.Editor()->text(), QStringLiteral("1\t2\n2\t3\n3\t1"));
    TDataTable t = errTable;
    bool align = false;
    d.StoreTable(align, t);
    // The columns come from the dialog's present kinds; t went in with dcErrSY and must lose it.
    EXPECT_EQ(t.DataCols, (TDataCols{dcValX, dcValY}));
    EXPECT_FALSE(d.XErrorBox()->isHidden());
}

TEST_F(DataDialog, ASameDayTimeSeriesKeepsItsDate)
{
    // Times are counted in days, so day is midnight and 10.0 / 24 added to it is 10:00.
    const double day = DateTimeFromParts(QDate(2024, 12, 13), QTime(0, 0));
    const TDataTable ts = Table(TDataCols{dcTime, dcValY}, {Pt(day + 10.0 / 24, 1), Pt(day + 11.0 / 24, 2)});
    TDataDialog d;
    d.ShowTable(QStringLiteral("c"), true, true, ts);
    // All points share one day, so only the time is shown. The text then lacks the date, and
    // storing has to add it again.
    EXPECT_EQ(d.Editor()->text(), QStringLiteral("10:00:00\t1\n11:00:00\t2"));
    EXPECT_TRUE(d.XErrorBox()->isHidden());
    EXPECT_EQ(d.HeaderEditor()->text().left(9), QStringLiteral("Date/Time"));
    d.Editor()->append(QStringLiteral("\n12:30:00\t3"));
    TDataTable t = ts;
    bool align = false;
    d.StoreTable(align, t);
    ASSERT_EQ(t.Count, 3);
    // Old points must match exactly, while the typed 12:30 may differ by rounding: 1e-9 of a day
    // is less than a tenth of a millisecond.
    EXPECT_EQ(t.Data[0].Val.X, ts.Data[0].Val.X);
    EXPECT_NEAR(t.Data[2].Val.X, day + 12.5 / 24, 1e-9);
}

// An overnight series keeps its days through Sort and OK, and an unsorted one whose first and last
// points share a day is shown with dates: every point comes back bit for bit.
TEST_F(DataDialog, TimeSeriesOverMidnightKeepTheirDays)
{
    auto at = [](int d, int h, int m) { return DateTimeFromParts(QDate(2024, 12, d), QTime(h, m)); };
    // In order of time the Y values run 1, 2, 3, 4. Sorting by time of day alone would put 01:00
    // and 02:00 before 22:00.
    const TDataTable overnight =
        Table(TDataCols{dcTime, dcValY},
              {Pt(at(13, 22, 0), 1), Pt(at(14, 1, 0), 3), Pt(at(13, 23, 30), 2), Pt(at(14, 2, 0), 4)});
    const TDataTable unsorted =
        Table(TDataCols{dcTime, dcValY}, {Pt(at(13, 8, 0), 1), Pt(at(20, 8, 0), 2), Pt(at(13, 9, 0), 3)});
    for (const TDataTable *ts : {&overnight, &unsorted}) {
        TDataDialog d;
        d.ShowTable(QStringLiteral("c"), true, true, *ts);
        EXPECT_TRUE(d.Editor()->text().startsWith(QStringLiteral("2024-12-13 ")));
        d.SortButton()->click();
        TDataTable t = *ts;
        bool align = false;
        d.StoreTable(align, t);
        // The expected order comes from sorting a copy of the source points, so the test compares
        // with values that never passed through text.
        TDataArray want = ts->Data;
        TDataText::SortByX(want);
        // Stops the test on a size mismatch, since the loop below indexes both arrays with the
        // same i.
        ASSERT_EQ(t.Data.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(t.Data[i].Val.X, want[i].Val.X) << i;
    }
}

// Pasted lines that cannot be read are left as they came and named once; OK stops at them.
TEST_F(DataDialog, PastedLinesThatCannotBeReadAreReported)
{
    TDataDialog d;
    d.ShowTable(QStringLiteral("c"), false, false, Table(TDataCols{dcValX, dcValY}, {}));
    // The first line has a Unicode minus sign and a comma that groups thousands, and is cleaned to
    // -5 and 1234.5. The second has a word where a number is needed and keeps even its semicolon.
    QApplication::clipboard()->setText(QStringLiteral("\u22125;1,234.5\nSensor1;7\n2;3"));
    d.PasteButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(d.Editor()->text(), QStringLiteral("-5\t1234.5\nSensor1;7\n2\t3"));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("Sensor1;7"))) << Boxes[0].toStdString();
    // The paste message is removed so that the size check below counts only what OK reports.
    Boxes.clear();
    d.OkButton()->click();
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].startsWith(QStringLiteral("Line 2 cannot be read"))) << Boxes[0].toStdString();
}

TEST_F(DataDialog, ColumnSelectionAndTabWidth)
{
    TDataDialog d;
    d.ShowTable(QStringLiteral("c"), true, false, errTable);
    const QString text = d.Editor()->text();
    d.ColumnButton()->click();
    EXPECT_TRUE(d.Editor()->ColumnSelection());
    d.ColumnButton()->click();
    EXPECT_FALSE(d.Editor()->ColumnSelection());
    d.TabWidthEdit()->setValue(8);
    EXPECT_EQ(d.Editor()->tabWidth(), 8);
    // "X-Values" is eight characters long, so at a width of 8 no padding is left between it and
    // the Y title.
    EXPECT_EQ(d.HeaderEditor()->text(), QStringLiteral("X-ValuesY-Values\tY-Errors"));
    EXPECT_EQ(d.Editor()->text(), text) << "the tab width does not rewrite the text";
}

TEST_F(DataDialog, ImportReplacesTheTextAndCancelKeepsIt)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("points.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x;y\n1.5;2.25\n3;4\n");
    // Closing flushes the data to disk before the import opens the file by its path.
    f.close();
    std::vector<TFileDialogRequest> reqs;
    // Stands in for the file dialog: it records each request and picks the same file every time.
    // It refers to locals of this test, so the previous handler is put back before they go.
    const TFileDialogHandler prev = SetFileDialogHandler([&](const TFileDialogRequest &r) {
        reqs.push_back(r);
        return path;
    });
    TDataDialog d;
    d.ShowTable(QStringLiteral("Curve 1"), false, false, Table(TDataCols{dcValX, dcValY}, {Pt(9, 9)}));
    // Cancel comes first, while the editor still holds 9 and 9, so the same dialog shows both that
    // nothing changed and that OK then replaces the text.
    for (bool ok : {false, true}) {
        SetModalHook([ok](QDialog &dlg) {
            auto &imp = static_cast<TImportDialog &>(dlg);
            imp.FirstLineEdit()->setValue(2);
            (ok ? imp.OkButton() : imp.CancelButton())->click();
        });
        d.ImportButton()->click();
        EXPECT_EQ(d.Editor()->text(), ok ? QStringLiteral("1.5\t2.25\n3\t4") : QStringLiteral("9\t9")) << ok;
    }
    // The next editor (each use of a data editor makes one) offers the first line chosen last.
    {
        // The first dialog is still alive here, so its choice must have been passed on by the
        // import itself and not on destruction.
        TDataDialog next;
        next.ShowTable(QStringLiteral("Curve 2"), false, false, Table(TDataCols{dcValX, dcValY}, {}));
        int first = 0;
        SetModalHook([&first](QDialog &dlg) {
            first = static_cast<TImportDialog &>(dlg).FirstLineEdit()->value();
            dlg.reject();
        });
        next.ImportButton()->click();
        EXPECT_EQ(first, 2);
    }
    SetFileDialogHandler(prev);
    // Two clicks in the loop and one from the next editor; the check also guards the indexes
    // below.
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[0].Title, QStringLiteral("Import data for: Curve 1"));
    // The second request opens in the folder of the file picked first, although that first import
    // was cancelled.
    EXPECT_EQ(reqs[1].Folder, tmp.path() + QLatin1Char('/'));
}

// A file that offers no data says so once, and the editor keeps what it held: an empty file and one
// with only a header never reach the import dialog; lines that all lie before the first line read
// are found by the import.
TEST_F(DataDialog, FilesWithoutDataLinesSaySoAndKeepTheTable)
{
    QTemporaryDir tmp;
    // Declared before the scoped object that points to it, so it is destroyed after it.
    TMessageRecorder rec;
    const TScopedMessages scoped(&rec);
    const struct
    {
        const char *text;
        int firstLine; // 0: the import dialog is not expected
        const char *message;
    } cases[] = {
        {"", 0, "The file holds no data lines."},
        {"\r\n\r\n", 0, "The file holds no data lines."},
        {"Zeit;Wert\r\n", 0, "The file holds only a header line."},
        {"x;y\n1;2\n", 5, "The file holds no data lines."},
    };
    for (const auto &c : cases) {
        const QString path = tmp.filePath(QStringLiteral("nodata.csv"));
        // The same path is used in each round, so Truncate is needed to keep nothing of the
        // previous case.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        const TFileDialogHandler prev =
            SetFileDialogHandler([&](const TFileDialogRequest &) { return path; });
        bool opened = false;
        SetModalHook([&](QDialog &dlg) {
            // Noted before OK closes the dialog. If the dialog opens where it should not, it is
            // still closed and the check below reports it.
            opened = true;
            auto &imp = static_cast<TImportDialog &>(dlg);
            // In the last case this is 5 in a file of two lines, so the dialog opens but the
            // import finds nothing to read.
            imp.FirstLineEdit()->setValue(c.firstLine);
            imp.OkButton()->click();
        });
        rec.Errors.clear();
        TDataDialog d;
        d.ShowTable(QStringLiteral("Curve 1"), false, false, Table(TDataCols{dcValX, dcValY}, {Pt(9, 9)}));
        d.ImportButton()->click();
        // Must happen within the round, as the handler refers to path, which ends with it.
        SetFileDialogHandler(prev);
        EXPECT_EQ(opened, c.firstLine > 0) << c.text;
        // Comparing the whole list also proves that the message came only once.
        EXPECT_EQ(rec.Errors, QStringList{QString::fromLatin1(c.message)}) << c.text;
        EXPECT_TRUE(rec.Questions.isEmpty()) << c.text;
        EXPECT_EQ(d.Editor()->text(), QStringLiteral("9\t9")) << c.text;
    }
}

TEST_F(DataDialog, ImportChoicesAreKeptInTheImportSection)
{
    QTemporaryDir tmp;
    const QString ini = tmp.filePath(QStringLiteral("tavex.ini"));
    {
        // The file object lives in its own block, so it is closed and written out before
        // LoadFromIni reads the path.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Separators are stored as character codes: 9 is the tab, 44 the comma, and 0 means no
        // quote character and is read as a null QChar.
        f.write(
            "[Import]\nDirectory=/data/\nExtension=txt\nColSeparator=9\nQuoteCharacter=0\nDecSeparator=44\n");
    }
    {
        TDataDialog d;
        d.LoadFromIni(ini);
        EXPECT_EQ(d.ImportFormat().Path, QStringLiteral("/data/"));
        EXPECT_EQ(d.ImportFormat().Ext, QStringLiteral("txt"));
        EXPECT_EQ(d.ImportFormat().ColSeparator, QLatin1Char('\t'));
        EXPECT_TRUE(d.ImportFormat().QuoteChar.isNull());
        EXPECT_EQ(d.ImportFormat().DecSeparator, QLatin1Char(','));
        EXPECT_TRUE(d.SaveToIni());
    }
    // A second dialog reads the settings after the first has saved them and is gone, so nothing
    // can come from memory held by d.
    TDataDialog d2;
    d2.LoadFromIni(ini);
    EXPECT_EQ(d2.ImportFormat().ColSeparator, QLatin1Char('\t'));
    EXPECT_EQ(d2.ImportFormat().DecSeparator, QLatin1Char(','));
    EXPECT_EQ(d2.ImportFormat().Path, QStringLiteral("/data/"));
}

TEST_F(DataDialog, ALargeTableLoadsUnderAProgressWindowThatCanStopIt)
{
    TDataArray pts(200001);
    for (size_t i = 0; i < pts.size(); ++i)
        pts[i] = Pt(double(i), 1);
    const TDataTable big = Table(TDataCols{dcValX, dcValY}, pts);
    for (bool stop : {false, true}) {
        QString shown;
        // Has to be scheduled before Execute, which does not return until the end. The timer fires
        // when events are handled during loading, finds the visible progress window, and in the
        // second round cancels it.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible()) {
                    shown = p->labelText();
                    if (stop)
                        p->cancel();
                }
        });
        TDataTable t = big;
        bool align = false;
        bool ran = false;
        SetModalHook([&](QDialog &dlg) {
            ran = true;
            static_cast<TDataDialog &>(dlg).OkButton()->click();
        });
        TDataDialog d;
        // A stopped load makes Execute return false, as Cancel does, and t stays equal to big
        // either way.
        EXPECT_EQ(d.Execute(QStringLiteral("c"), false, false, align, t), !stop);
        EXPECT_EQ(shown, QStringLiteral("Loading 200,001 data sets...")) << stop;
        EXPECT_EQ(ran, !stop) << "a stopped load does not open the editor";
        EXPECT_EQ(t, big);
        if (!stop) {
            // One line per point, so the loaded text has no line break after its last row; with
            // one there would be 200002.
            EXPECT_EQ(d.Editor()->lines(), 200001);
            EXPECT_FALSE(d.Editor()->isUndoAvailable()) << "loading is no edit to undo";
        }
    }
}

// The column import dialog: the choices taken from and given back to the caller, the live
// preview with its unreadable-field marks, and a decimal choice that stays the user's.
#include "app/controls/modal.h"
#include "app/dialogs/importdialog.h"
#include "app/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "shelltest.h"

namespace {

class ImportDialog : public ::testing::Test
{
protected:
    QString File(const char *name, const char *text)
    {
        const QString path = FTmp.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    void TearDown() override { SetModalHook(nullptr); }
    QTemporaryDir FTmp;
    TCsvFormatSettings Fmt = DefaultCsvFormatSettings(); // semicolon, double quote, point (C locale)
};

const TDataCols xyCols{dcValX, dcValY};

} // namespace

TEST_F(ImportDialog, HeaderSkippedWithDecimalComma)
{
    const QString path = File("header.csv", "x;y\n1,5;2,25\n3;4\n");
    TImportSettings imp;
    SetModalHook([](QDialog &dlg) {
        auto &d = static_cast<TImportDialog &>(dlg);
        EXPECT_EQ(d.LineCountLabel()->text(), QStringLiteral("3 lines of data"));
        // Found in the file: the header above, the decimal comma.
        EXPECT_EQ(d.FirstLineEdit()->value(), 2);
        EXPECT_TRUE(d.CommaButton()->isChecked());
        EXPECT_EQ(d.PreviewField(3)->text(), QStringLiteral("2,25"));
        d.PointButton()->click();
        EXPECT_FALSE(d.PreviewReadable(3)) << "2,25 with the point";
        d.CommaButton()->click();
        EXPECT_TRUE(d.PreviewReadable(0));
        EXPECT_TRUE(d.PreviewReadable(3));
        d.OkButton()->click();
    });
    TImportDialog d;
    ASSERT_TRUE(d.Execute(path, false, Fmt, xyCols, imp));
    EXPECT_EQ(Fmt.DecSeparator, QLatin1Char(','));
    EXPECT_EQ(imp.FirstLine, 2);
    EXPECT_EQ(imp.XCols, (TImportCols{1, 0, 0}));
    EXPECT_EQ(imp.YCols, (TImportCols{2, 0, 0}));

    TColumnImport ci;
    ci.Format = Fmt;
    ci.Settings = imp;
    TDataArray data;
    ASSERT_EQ(ci.Import(path, data), irOk);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].Val.X, 1.5);
    EXPECT_EQ(data[0].Val.Y, 2.25);
}

TEST_F(ImportDialog, AChosenDecimalStaysChosen)
{
    const QString path = File("thousands.csv", "1.234,5;2\n7;8\n");
    Fmt.DecSeparator = QLatin1Char(',');
    TImportDialog d;
    Fmt.DecSeparator = QLatin1Char('.');
    ASSERT_TRUE(d.ShowFile(path, false, Fmt, xyCols, TImportSettings()));
    EXPECT_TRUE(d.CommaButton()->isChecked()) << "found in the file";
    EXPECT_TRUE(d.GroupsBox()->isChecked());
    d.PointButton()->click();
    d.FirstLineEdit()->setValue(2);
    d.FirstLineEdit()->setValue(1);
    d.ColumnEdit(3)->setValue(1);
    EXPECT_TRUE(d.PointButton()->isChecked());
    EXPECT_EQ(d.Format().DecSeparator, QLatin1Char('.'));
}

TEST_F(ImportDialog, QuotedFieldsColumnsAndCancel)
{
    const QString path = File("quoted.csv", "\"a;b\";3\n");
    TImportDialog d;
    const TDataCols cols{dcValX, dcValY, dcErrAY};
    ASSERT_TRUE(d.ShowFile(path, false, Fmt, cols, TImportSettings()));
    EXPECT_EQ(d.PreviewField(0)->text(), QStringLiteral("a;b"));
    EXPECT_FALSE(d.PreviewReadable(0));
    EXPECT_EQ(d.PreviewField(3)->text(), QStringLiteral("3"));
    EXPECT_TRUE(d.PreviewReadable(3));
    const int expected[ImportGroupCount] = {1, 0, 0, 2, 3, 4};
    for (int g = 0; g < ImportGroupCount; ++g) {
        EXPECT_EQ(d.ColumnEdit(g)->value(), expected[g]) << g;
        EXPECT_EQ(d.ColumnEdit(g)->isEnabled(), expected[g] > 0) << g;
    }
    d.QuoteButton(0)->click();
    EXPECT_EQ(d.PreviewField(0)->text(), QStringLiteral("\"a"));
    d.SeparatorButton(5)->click();
    EXPECT_EQ(d.Format().ColSeparator, QLatin1Char(',')) << "an empty Other field is a comma";

    // Cancel gives nothing back.
    SetModalHook([](QDialog &dlg) {
        auto &dd = static_cast<TImportDialog &>(dlg);
        dd.SeparatorButton(0)->click();
        dd.CancelButton()->click();
    });
    TCsvFormatSettings f = Fmt;
    TImportSettings imp;
    TImportDialog d2;
    EXPECT_FALSE(d2.Execute(path, false, f, cols, imp));
    EXPECT_EQ(f.ColSeparator, Fmt.ColSeparator);
    EXPECT_EQ(imp, TImportSettings());
}

// Dates with "/" that the whole column leaves open are asked about on OK: Yes reads day first, No
// month first, Cancel goes back to the dialog. A column that settles the order, or an order chosen
// in the dialog, asks nothing.
TEST_F(ImportDialog, AmbiguousDatesAreAskedAboutOnOk)
{
    const QString monthly =
        File("monthly.csv", "Month;mm\n01/01/2000;61.2\n01/02/2000;48.0\n01/03/2000;55.3\n");
    const QString daily = File("daily.csv", "Day;T\n12/01/2023;3.5\n13/01/2023;4.4\n");
    const TDataCols timeCols{dcTime, dcValY};
    const struct
    {
        QString file;
        int chosen;
        std::vector<TMsgAnswer> answers;
        bool accepted;
        TDateOrder order;
    } cases[] = {
        {monthly, doAuto, {maYes}, true, doDayMonth},
        {monthly, doAuto, {maCancel, maNo}, true, doMonthDay},
        {monthly, doMonthDay, {}, true, doMonthDay},
        {monthly, doUnixSeconds, {}, true, doUnixSeconds},
        {daily, doAuto, {}, true, doAuto},
    };
    for (const auto &c : cases) {
        std::vector<TMsgAnswer> answers = c.answers;
        int asked = 0;
        const TMsgBoxHandler prev =
            SetMessageBoxHandler([&](TMsgKind kind, const QString &, const QString &, QPoint) {
                EXPECT_EQ(kind, mkConfirmCancel);
                ++asked;
                if (answers.empty())
                    return maCancel;
                const TMsgAnswer a = answers.front();
                answers.erase(answers.begin());
                return a;
            });
        SetModalHook([&](QDialog &dlg) {
            auto &d = static_cast<TImportDialog &>(dlg);
            EXPECT_TRUE(d.DateOrderBox()->isVisibleTo(&d));
            EXPECT_EQ(d.DateOrderBox()->currentIndex(), doAuto);
            d.FirstLineEdit()->setValue(2);
            d.DateOrderBox()->setCurrentIndex(c.chosen);
            // Repeated presses stand for a user who cancels the question and presses OK again.
            for (size_t i = 0; i <= c.answers.size() && d.isVisible(); ++i)
                d.OkButton()->click();
        });
        TCsvFormatSettings f = Fmt;
        TImportSettings imp;
        TImportDialog d;
        EXPECT_EQ(d.Execute(c.file, true, f, timeCols, imp), c.accepted);
        SetMessageBoxHandler(prev);
        EXPECT_EQ(asked, int(c.answers.size())) << c.file.toStdString() << " " << c.chosen;
        EXPECT_EQ(imp.DateOrder, c.order) << c.file.toStdString() << " " << c.chosen;
    }
    // Without a time series there is no date order to choose.
    TImportDialog d;
    ASSERT_TRUE(d.ShowFile(monthly, false, Fmt, xyCols, TImportSettings()));
    EXPECT_FALSE(d.DateOrderBox()->isVisibleTo(&d));
}

namespace {

QString DetectFixture(const char *name)
{
    return QStringLiteral(TAVEX_FIXTURES "/import/detect/") + QLatin1String(name);
}

} // namespace

// Opening a file fills the choices with what the file shows, whatever the last import used, and
// says where it is not sure.
TEST_F(ImportDialog, OpeningAFileFillsTheChoices)
{
    const struct
    {
        QString file;
        bool newCurves;
        int sepButton, decimal; // 0 point, 1 comma
        int firstLine, x, y;
        bool time;
        const char *found, *doubt; // parts of the two texts; "" for no doubt
    } cases[] = {
        {QStringLiteral(TAVEX_FIXTURES "/../../examples/sine.csv"), false, 2, 1, 2, 1, 2, false,
         "header in line 1", ""},
        {DetectFixture("tab_comments.txt"), false, 0, 0, 4, 1, 2, false, "data from line 4", ""},
        {DetectFixture("comma_grouping.csv"), false, 3, 0, 2, 1, 2, false, "digit groups", ""},
        {DetectFixture("either_decimal.csv"), false, 2, 1, 2, 1, 2, false, "", "Numbers such as 1,234"},
        // Dates in X: a new curve becomes a time series; a number table cannot take them.
        {DetectFixture("us_dates.csv"), true, 3, 0, 2, 1, 2, true, "dates in column 1", ""},
        {DetectFixture("us_dates.csv"), false, 3, 0, 2, 1, 2, false, "dates in column 1",
         "The X axis of this chart is not a date-time axis"},
    };
    Fmt.ColSeparator = QLatin1Char('/');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TImportDialog d;
        d.SetNewCurves(c.newCurves);
        TImportSettings last;
        last.FirstLine = 7;
        ASSERT_TRUE(d.ShowFile(c.file, false, Fmt, xyCols, last));
        EXPECT_TRUE(d.SeparatorButton(c.sepButton)->isChecked());
        EXPECT_TRUE((c.decimal ? d.CommaButton() : d.PointButton())->isChecked());
        EXPECT_EQ(d.FirstLineEdit()->value(), c.firstLine);
        EXPECT_EQ(d.ColumnEdit(0)->value(), c.x);
        EXPECT_EQ(d.ColumnEdit(3)->value(), c.y);
        EXPECT_EQ(d.TimeSeries(), c.time);
        EXPECT_EQ(d.DateOrderBox()->isVisibleTo(&d), c.time);
        EXPECT_TRUE(d.PreviewReadable(3));
        EXPECT_TRUE(d.DetectedLabel()->text().contains(QLatin1String(c.found)))
            << d.DetectedLabel()->text().toStdString();
        EXPECT_EQ(d.DoubtLabel()->isVisibleTo(&d), *c.doubt != 0);
        EXPECT_TRUE(d.DoubtLabel()->text().contains(QLatin1String(c.doubt)))
            << d.DoubtLabel()->text().toStdString();
        // The header line and the first data line are marked in the file.
        EXPECT_GE(d.FileView()->extraSelections().size(), 1);
    }

    // Nothing like data: the caller's choices stay.
    const QString words = File("words.txt", "alpha beta\ngamma delta\n");
    TImportDialog d;
    ASSERT_TRUE(d.ShowFile(words, false, Fmt, xyCols, TImportSettings()));
    EXPECT_TRUE(d.SeparatorButton(4)->isChecked());
}

// A new curve may take further Y columns; a list that cannot be read keeps the dialog open.
TEST_F(ImportDialog, FurtherYColumnsForNewCurves)
{
    const QString path = DetectFixture("comma_grouping.csv");
    TImportDialog plain;
    ASSERT_TRUE(plain.ShowFile(path, false, Fmt, xyCols, TImportSettings()));
    EXPECT_FALSE(plain.MoreYEdit()->isVisibleTo(&plain));
    EXPECT_EQ(plain.YColumns(), std::vector<int>{2});

    int errors = 0;
    const TMsgBoxHandler prev =
        SetMessageBoxHandler([&](TMsgKind kind, const QString &, const QString &, QPoint) {
            EXPECT_EQ(kind, mkError);
            ++errors;
            return maOk;
        });
    SetModalHook([](QDialog &dlg) {
        auto &d = static_cast<TImportDialog &>(dlg);
        EXPECT_TRUE(d.MoreYEdit()->isVisibleTo(&d));
        d.MoreYEdit()->setText(QStringLiteral("3,x"));
        d.OkButton()->click();
        EXPECT_TRUE(d.isVisible());
        d.MoreYEdit()->setText(QStringLiteral("2, 3"));
        d.OkButton()->click();
    });
    TImportDialog d;
    d.SetNewCurves(true);
    TImportSettings imp;
    ASSERT_TRUE(d.Execute(path, false, Fmt, xyCols, imp));
    SetMessageBoxHandler(prev);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(d.YColumns(), (std::vector<int>{2, 3}));
    EXPECT_EQ(d.HeaderFields(), (QStringList{"Year", "Revenue", "Staff"}));
    EXPECT_EQ(Fmt.GroupSeparator, QLatin1Char(','));
}

// Dates in X for a table of numbers: OK says why once and keeps the dialog open, instead of asking
// about every line; another X column or a time series table goes through.
TEST_F(ImportDialog, DatesForANumberAxisAreRefusedOnOk)
{
    QStringList errors;
    const TMsgBoxHandler prev =
        SetMessageBoxHandler([&](TMsgKind, const QString &, const QString &text, QPoint) {
            errors << text;
            return maOk;
        });
    SetModalHook([](QDialog &dlg) {
        auto &d = static_cast<TImportDialog &>(dlg);
        d.OkButton()->click();
        EXPECT_TRUE(d.isVisible());
        d.ColumnEdit(0)->setValue(3);
        d.OkButton()->click();
    });
    TImportDialog d;
    TImportSettings imp;
    EXPECT_TRUE(d.Execute(DetectFixture("us_dates.csv"), false, Fmt, xyCols, imp));
    SetMessageBoxHandler(prev);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("The X axis of this chart is not a date-time axis")));
    EXPECT_EQ(imp.XCols.icV, 3);
}

// The dialog reads only the lines it shows, but counts them all; data below many empty lines still
// open the file.
TEST_F(ImportDialog, LongFilesShowTheirFirstLinesAndCountTheRest)
{
    QByteArray text(600, '\n');
    for (int i = 0; i < 1000; ++i)
        text += QByteArray::number(i) + ";" + QByteArray::number(i * i) + "\n";
    const QString path = File("long.csv", text.constData());
    TImportDialog d;
    ASSERT_TRUE(d.ShowFile(path, false, Fmt, xyCols, TImportSettings()));
    EXPECT_EQ(d.LineCountLabel()->text(), QStringLiteral("1600 lines of data"));
    EXPECT_EQ(d.FileView()->document()->blockCount(), TImportDialog::PreviewLines);
}

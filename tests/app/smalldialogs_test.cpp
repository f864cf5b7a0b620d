// The dialogs opened from other dialogs (data editor, import, plot font, text format): in English
// and German each fits a 1366 x 768 screen and reaches every control by its own letter.
#include "app/dialogs/datadialog.h"
#include "app/dialogs/importdialog.h"
#include "app/dialogs/plotfontdialog.h"
#include "app/dialogs/textformatdialog.h"
#include "dataio/csvimport.h"
#include "model/fileformat.h"

#include <QApplication>
#include <QFile>
#include <functional>
#include <memory>

#include "dialogfixture.h"
#include "mnemonics.h"
#include "shelltest.h"

namespace {

// Builds each dialog anew for each language, shows it, and checks its mnemonics and its size
// before taking a picture and closing it. The cases hold factories instead of dialogs, because a
// dialog has to be constructed after SelectTranslation to get its texts in that language. The
// input for the import dialog is a real CSV file in the fixture's temporary folder.
class SmallDialogs : public TDialogTest
{
};

TEST_F(SmallDialogs, FitTheSmallScreenWithTheirOwnMnemonicsInBothLanguages)
{
    const QString csv = FTmp.filePath(QStringLiteral("data.csv"));
    {
        // The block closes the file, which flushes the text to disk before the import dialog opens
        // it.
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("time;signal;error\n0.5;2.25;0.1\n1.0;3.5;0.2\n");
    }
    TDataTable table;
    table.DataCols = TDataCols{dcValX, dcValY, dcErrSY};
    table.Data = {{{1.5, 2.25}, {0, 0.1}, {0, 0.1}}, {{3, 2}, {0, 0.5}, {0, 0.5}}};
    // The table keeps its row count apart from the vector, so the two have to be brought into line
    // by hand.
    table.Count = int32_t(table.Data.size());

    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"data-editor",
         [&] {
             auto d = std::make_unique<TDataDialog>();
             d->ShowTable(QStringLiteral("Curve 1"), true, false, table);
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"import",
         [&] {
             auto d = std::make_unique<TImportDialog>();
             EXPECT_TRUE(d->ShowFile(csv, false, DefaultCsvFormatSettings(),
                                     TDataCols{dcValX, dcValY, dcErrSY}, TImportSettings()));
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"plot-font",
         [] {
             auto d = std::make_unique<TPlotFontDialog>();
             TPlotFont font;
             // The dialog also has to cope with a font whose family is not installed.
             font.FontName = QStringLiteral("Tavex Missing Face");
             d->ShowFont(font);
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"text-format", [] { return std::unique_ptr<QDialog>(std::make_unique<TTextFormatDialog>()); }},
    };
    for (const QString &lang : {QString(), QStringLiteral("de")}) {
        SelectTranslation(lang);
        for (const Case &c : cases) {
            std::unique_ptr<QDialog> d = c.make();
            d->show();
            // Pending layout work must run first, or the sizes below would not be the final ones.
            QApplication::processEvents();
            EXPECT_EQ(RepeatedMnemonics(d.get()), QStringList())
                << c.name << ' ' << ShotLang(lang).toStdString();
            // The larger of the real frame and the wanted size counts, so a dialog squeezed below
            // its size hint cannot pass. The height limit is 768 - 40 = 728.
            const QSize s = d->frameGeometry().size().expandedTo(d->sizeHint());
            EXPECT_LE(s.width(), 1366) << c.name;
            EXPECT_LE(s.height(), 768 - 40) << c.name;
            Shoot(*d, QString::fromLatin1(c.name) + QLatin1Char('-') + ShotLang(lang));
            d->reject();
        }
    }
}

} // namespace

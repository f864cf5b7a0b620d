// The sheet properties and preferences dialog: paper formats and margins in both units, the unit
// switch (only for new sheets), colours, the decimal separator, the label size range, preference
// files, and that Cancel, Escape and an untouched OK leave the sheet byte-identical.
#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/prefsdialog.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include "dialogfixture.h"
#include "shelltest.h"

namespace {

const QString fixtures = QStringLiteral(TAVEX_FIXTURES) + QLatin1Char('/');

// The event goes straight to the widget and is handled before this returns, so a test can look at
// the result at once. A key press that a line edit ignores travels on to its parents, and so
// Return and Escape sent to the description field reach the dialog.
void Key(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Does what a user does to pick a paper: first the format, then the orientation. The user-defined
// format skips the second step, because the dialog hides the orientation buttons for it.
void ChooseFormat(TPreferencesDialog &d, TPageFormat f, bool landscape)
{
    d.FormatList()->setCurrentIndex(f);
    // A combo box emits activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the signal is sent by hand.
    emit d.FormatList()->activated(f);
    if (f != pfUser)
        (landscape ? d.LandscapeButton() : d.PortraitButton())->click();
}

// The order is left, top, right, bottom, the same as in the margins of the test table, so that the
// two arrays can be compared as a whole.
std::array<double, 4> Margins(const TPreferencesDialog &d)
{
    return {d.MarginEdit(0)->Value(), d.MarginEdit(1)->Value(), d.MarginEdit(2)->Value(),
            d.MarginEdit(3)->Value()};
}

class PrefsDialog : public TDialogTest
{
};

// Each row gets a dialog of its own, chooses a format and checks the fields and then the stored
// record. The wide margin stays on the same edge of the paper when it is turned: in centimetres
// 1.5 is the left margin in portrait and the top margin in landscape.
TEST_F(PrefsDialog, PaperFormatsGiveSizesAndMarginsOfTheUnit)
{
    struct Case
    {
        const char *name;
        TPlotUnit unit;
        TPageFormat format;
        bool landscape;
        double w, h;
        std::array<double, 4> margins; // left, top, right, bottom
    } cases[] = {
        {"A4 landscape cm", puMetric, pfA4, true, 29.7, 21, {1, 1.5, 1, 1}},
        {"A4 portrait cm", puMetric, pfA4, false, 21, 29.7, {1.5, 1, 1, 1}},
        {"A4 landscape inch", puInch, pfA4, true, 11.69, 8.27, {0.4, 0.6, 0.4, 0.4}},
        {"Letter portrait inch", puInch, pfLetter, false, 8.5, 11, {0.6, 0.4, 0.4, 0.4}},
        {"user defined cm", puMetric, pfUser, false, 10, 10, {0, 0, 0, 0}},
        {"user defined inch", puInch, pfUser, false, 4, 4, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        TPreferencesDialog d;
        d.ShowPreferences(c.unit, ProgramDefaults());
        // The program defaults are already user defined, 10 x 10 cm or 4 x 4 inches. Without this
        // detour the two user-defined rows would pass even if choosing that format did nothing.
        ChooseFormat(d, pfA4, true); // start from another format
        ChooseFormat(d, c.format, c.landscape);
        EXPECT_EQ(d.WidthEdit()->Value(), c.w) << c.name;
        EXPECT_EQ(d.HeightEdit()->Value(), c.h) << c.name;
        EXPECT_EQ(Margins(d), c.margins) << c.name;
        const bool standard = c.format != pfUser;
        // The dialog is never shown here, so isVisible() would be false for any button.
        // isVisibleTo() tells whether the button would appear together with the dialog.
        EXPECT_EQ(d.PortraitButton()->isVisibleTo(&d), standard) << c.name;
        EXPECT_EQ(d.WidthEdit()->isReadOnly(), standard) << c.name;
        TPlotUnit unit = c.unit;
        TDefaultSheet s = ProgramDefaults();
        // Both arguments are passed in and changed: the unit shown last and the pair of records,
        // one for each unit. Indexing with the unit of the row picks the record that the dialog
        // has just edited.
        d.StorePreferences(unit, s);
        EXPECT_EQ(s[c.unit].FPageFormat, c.format) << c.name;
        EXPECT_EQ(s[c.unit].FSize, (TFloatSize{c.w, c.h})) << c.name;
    }
}

// Portrait is checked although the page is wider than it is high. The size of the sheet is shown
// as it stands, and opening the dialog must not swap 29.7 and 21 to suit the button.
TEST_F(PrefsDialog, ALandscapeSheetOpensUnderPortraitWithItsSize)
{
    TSheet sheet;
    TSheetProperties p = sheet.Properties();
    p.FPageFormat = pfA4;
    p.FSize = {29.7, 21};
    p.FChartColor = clNone;
    // An unusual background, so that the chart colour button can be seen to hold this very colour
    // below.
    p.FBakColor = 0x00FFEE;
    p.FDecSep = u',';
    sheet.SetProperties(p);
    TPreferencesDialog d;
    d.ShowSheet(QStringLiteral("a.xtv"), false, sheet);
    EXPECT_TRUE(d.PortraitButton()->isChecked());
    EXPECT_EQ(d.WidthEdit()->text(), QStringLiteral("29.70"));
    EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("21.00"));
    // A chart colour of -1: transparent, and the button holds the sheet background.
    EXPECT_TRUE(d.ChartTransparentBox()->isChecked());
    EXPECT_EQ(d.ChartColorButton()->Color(), 0x00FFEE);
    EXPECT_EQ(d.DecimalSeparatorList()->currentText(), QStringLiteral("Comma"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit sheet properties [a.xtv]"));
    d.DecimalSeparatorList()->setCurrentIndex(0);
    d.StoreSheet(sheet);
    EXPECT_EQ(sheet.Properties().FDecSep, u'.');
    // The transparent box decides, not the button: the sheet gets clNone back, although the button
    // holds 0x00FFEE.
    EXPECT_EQ(sheet.Properties().FChartColor, clNone);
}

// The dialog keeps one record for each unit. A switch puts the fields of the old unit away and
// shows those of the new one, without converting any length.
TEST_F(PrefsDialog, UnitSwitchKeepsWhatEachUnitShowed)
{
    TPreferencesDialog d;
    d.ShowPreferences(puMetric, ProgramDefaults());
    EXPECT_TRUE(d.InchButton()->isEnabled());
    d.WidthEdit()->setText(QStringLiteral("12.5"));
    d.InchButton()->click();
    EXPECT_EQ(d.Unit(), puInch);
    // This is the default of the inch record. Had the 12.5 cm been converted, the field would show
    // 4.92.
    EXPECT_EQ(d.WidthEdit()->Value(), 4.0);
    EXPECT_EQ(d.WidthEdit()->Maximum(), 40.0); // the inch range
    d.CmButton()->click();
    EXPECT_EQ(d.WidthEdit()->Value(), 12.5);
    EXPECT_EQ(d.HeightEdit()->Value(), 10.0);
    // OK returns both records and the unit shown last.
    d.InchButton()->click();
    // Starts as the other unit, so that puInch below can only have come from the dialog.
    TPlotUnit unit = puMetric;
    TDefaultSheet s = ProgramDefaults();
    d.StorePreferences(unit, s);
    EXPECT_EQ(unit, puInch);
    EXPECT_EQ(s.MetricSheet.FSize.Width, 12.5);
    EXPECT_EQ(s.InchSheet, ProgramDefaults().InchSheet);
}

// A new sheet may still change its unit, and then takes the whole set of inch defaults. Comparing
// all properties at once shows that nothing of the metric sheet is left over.
TEST_F(PrefsDialog, ANewSheetSwitchedToInchBecomesAnInchSheet)
{
    TSheet sheet(puMetric);
    TPreferencesDialog d;
    // SheetProperties() returns only when the dialog is closed, so the clicks have to come from
    // this hook, which is set before the call. It must end by closing the dialog.
    SetModalHook([&](QDialog &) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Create new sheet"));
        d.InchButton()->click();
        EXPECT_EQ(d.FontSizeEdit()->Value(), DefaultSheetProperties(puInch).FPlotFont.FontSize);
        d.DescriptionEdit()->setText(QStringLiteral("Inch page"));
        d.OkButton()->click();
    });
    ASSERT_TRUE(d.SheetProperties(QPoint(-1, -1), QString(), true, sheet));
    EXPECT_EQ(sheet.PlotUnit(), puInch);
    EXPECT_EQ(sheet.Properties(), DefaultSheetProperties(puInch));
    EXPECT_EQ(sheet.SheetDesc(), QStringLiteral("Inch page"));
}

TEST_F(PrefsDialog, AnExistingSheetKeepsItsUnitAndItsLengths)
{
    // An existing sheet that has no file yet (the first run): its unit cannot be switched here,
    // because switching converts none of its 10 cm into inches.
    TSheet sheet(puMetric);
    TPreferencesDialog d;
    d.ShowSheet(QString(), false, sheet);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit sheet properties [New sheet]"));
    EXPECT_FALSE(d.InchButton()->isEnabled());
    EXPECT_FALSE(d.CmButton()->isEnabled());
    // click() does nothing on a disabled button, so the store below must still find a metric sheet
    // of 10 x 10 cm.
    d.InchButton()->click();
    d.StoreSheet(sheet);
    EXPECT_EQ(sheet.PlotUnit(), puMetric);
    EXPECT_EQ(sheet.Properties().FSize, (TFloatSize{10, 10}));
}

// The first OK is refused with a message and leaves the dialog open; the second, with a valid
// width, closes it and stores the sheet.
TEST_F(PrefsDialog, OkNeedsRoomInsideTheMargins)
{
    TSheet sheet;
    TPreferencesDialog d;
    SetModalHook([&](QDialog &) {
        d.WidthEdit()->setText(QStringLiteral("-5"));
        d.OkButton()->click();
        EXPECT_TRUE(d.isVisible());
        // Comparing the whole list also proves that the refused OK showed exactly one message.
        EXPECT_EQ(Boxes, QStringList{QStringLiteral("The margins leave no room on the page.")});
        d.WidthEdit()->setText(QStringLiteral("5"));
        d.OkButton()->click();
    });
    ASSERT_TRUE(d.SheetProperties(QPoint(-1, -1), QString(), true, sheet));
    EXPECT_EQ(sheet.Properties().FSize.Width, 5.0);
    TSheetProperties p = sheet.Properties();
    // The limit case: margins of 3 and 2 use up the width of 5 exactly. A remaining width of 0
    // does not count as printable. Only the copy is changed, not the sheet.
    p.FMargin.Left = 3;
    p.FMargin.Right = 2;
    EXPECT_FALSE(HasPrintableArea(p));
}

// The field must accept text sizes up to 2.0. With the narrower range of line widths, 1.2 could
// not pass through the dialog unchanged.
TEST_F(PrefsDialog, LabelSizesUseTheTextSizeRange)
{
    TSheet sheet;
    TSheetProperties p = sheet.Properties();
    p.FLabSize = 1.2; // above every line width
    sheet.SetProperties(p);
    TPreferencesDialog d;
    d.ShowSheet(QStringLiteral("a.xtv"), false, sheet);
    EXPECT_EQ(d.LabelSizeEdit()->Maximum(), 2.0);
    d.StoreSheet(sheet);
    EXPECT_EQ(sheet.Properties().FLabSize, 1.2);
    d.LabelSizeEdit()->setText(QStringLiteral("1.75"));
    // 1.75 lies below the maximum of 2.0, so the field has to accept the typed text before it is
    // stored.
    ASSERT_TRUE(d.LabelSizeEdit()->Check());
    d.StoreSheet(sheet);
    EXPECT_EQ(sheet.Properties().FLabSize, 1.75);
}

// Saves a changed set of preferences, resets the dialog, loads the file again, and then tries
// files that lack the section for the unit shown.
TEST_F(PrefsDialog, PreferenceFilesSaveAndLoadBack)
{
    const QString file = FTmp.path() + QStringLiteral("/mine.tsh");
    TPreferencesDialog d;
    d.ShowPreferences(puMetric, ProgramDefaults());
    ChooseFormat(d, pfA5, true);
    d.LabelSizeEdit()->setText(QStringLiteral("0.5"));
    d.BoldBox()->setChecked(true);
    d.BackgroundButton()->SetColor(0x102030);
    // The answer has to be waiting before the file dialog is asked for. It has no extension, yet
    // the file must turn up as mine.tsh, so saving adds the extension.
    FileAnswers << FTmp.path() + QStringLiteral("/mine");
    d.SavePreferencesFile();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].Save);
    EXPECT_EQ(Requests[0].Title, QStringLiteral("Save Tavex sheet preferences"));
    EXPECT_EQ(Requests[0].Folder, AppPaths().TemplatePath);
    EXPECT_EQ(Requests[0].Filter, QStringLiteral("Tavex sheet preferences|*.tsh|all|*.*"));
    ASSERT_TRUE(QFileInfo::exists(file));

    // Puts other values into the fields, so that the A5 page found after loading can only come
    // from the file.
    d.ResetToDefaults();
    EXPECT_EQ(d.FormatList()->currentIndex(), int(pfUser));
    FileAnswers << file;
    d.LoadPreferencesFile();
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_FALSE(Requests[1].Save);
    EXPECT_EQ(Requests[1].FileName, QStringLiteral("*.tsh"));
    EXPECT_EQ(d.FormatList()->currentIndex(), int(pfA5));
    EXPECT_EQ(d.WidthEdit()->Value(), 21.0);
    EXPECT_EQ(d.HeightEdit()->Value(), 14.8);
    EXPECT_EQ(d.LabelSizeEdit()->Value(), 0.5);
    EXPECT_TRUE(d.BoldBox()->isChecked());
    EXPECT_EQ(d.BackgroundButton()->Color(), 0x102030);

    // A file without the inch section says so and changes nothing: not the format, not the style.
    d.InchButton()->click();
    // Letter, bold and italic make the inch record differ from its defaults. A failed load that
    // reset or partly overwrote the dialog would then show up against the copy taken below.
    ChooseFormat(d, pfLetter, false);
    d.BoldBox()->setChecked(true);
    d.ItalicBox()->setChecked(true);
    const TSheetProperties inch = d.StoreProperties();
    ASSERT_TRUE(Boxes.isEmpty());
    FileAnswers << file;
    d.LoadPreferencesFile();
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("mine.tsh holds no inch preferences.")});
    EXPECT_EQ(d.StoreProperties(), inch);
    EXPECT_EQ(d.FormatList()->currentIndex(), int(pfLetter));

    // Nor does a file of inch preferences alone for a metric sheet.
    const QString inchFile = FTmp.path() + QStringLiteral("/inch.tsh");
    // Writes the inch record alone, so this file is the reverse of mine.tsh, which was saved with
    // the metric unit shown.
    ASSERT_TRUE(WriteSheetPreferences(inchFile, true, inch));
    d.CmButton()->click();
    const TSheetProperties metric = d.StoreProperties();
    FileAnswers << inchFile;
    d.LoadPreferencesFile();
    // Boxes still holds the message of the failed inch load, so only the last entry is looked at.
    EXPECT_EQ(Boxes.last(), QStringLiteral("inch.tsh holds no centimetre preferences."));
    EXPECT_EQ(d.StoreProperties(), metric);
}

// The saved stream is the measure: whatever the user does in these cases, the sheet must produce
// the same bytes as before.
TEST_F(PrefsDialog, CancelEscapeAndUntouchedOkLeaveTheSheetByteIdentical)
{
    TSheet sheet;
    ASSERT_TRUE(sheet.LoadFromSourceFile(fixtures + QStringLiteral("sheets/allitems.xml")));
    // Values with more digits than the fields show, and a font this system lacks.
    TSheetProperties p = sheet.Properties();
    p.FLineWidth = 0.0333333;
    // Width fields show two decimals. If an untouched OK wrote the shown text back, this width
    // would become 20.12 and the streams would differ.
    p.FSize.Width = 20.123456;
    p.FPlotFont.FontName = QStringLiteral("Tavex Missing Face");
    p.FPlotFont.FontType = ftRoman;
    p.FPlotFont.FontAngle = 30;
    sheet.SetProperties(p);
    // Taken after SetProperties(), so that the odd values above are part of what must survive.
    const QByteArray before = sheet.SaveToStream();

    struct Case
    {
        const char *name;
        // What the user does in the open dialog. Each action has to end by closing it, and
        // accepted is the result then expected from SheetProperties().
        std::function<void(TPreferencesDialog &)> user;
        bool accepted;
    } cases[] = {
        {"untouched OK", [](TPreferencesDialog &d) { d.OkButton()->click(); }, true},
        {"Return", [](TPreferencesDialog &d) { Key(d.DescriptionEdit(), Qt::Key_Return); }, true},
        {"Cancel after edits",
         [](TPreferencesDialog &d) {
             d.DescriptionEdit()->setText(QStringLiteral("changed"));
             ChooseFormat(d, pfA3, true);
             d.BoldBox()->setChecked(true);
             d.CancelButton()->click();
         },
         false},
        {"Escape after edits",
         [](TPreferencesDialog &d) {
             d.WidthEdit()->setText(QStringLiteral("99"));
             Key(d.DescriptionEdit(), Qt::Key_Escape);
         },
         false},
    };
    // All cases share one sheet but get a fresh dialog, so nothing typed in one case can reach the
    // next.
    for (const Case &c : cases) {
        TPreferencesDialog d;
        SetModalHook([&](QDialog &) { c.user(d); });
        EXPECT_EQ(d.SheetProperties(QPoint(-1, -1), QStringLiteral("all.xtv"), false, sheet), c.accepted)
            << c.name;
        EXPECT_EQ(sheet.SaveToStream(), before) << c.name;
    }
    EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('|')));
}

TEST_F(PrefsDialog, GermanEntriesAndTheSmallScreen)
{
    SelectTranslation(QStringLiteral("de"));
    // With German as the default locale, numbers are typed with a comma: "12,5" below has to
    // arrive in the sheet as 12.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TSheet sheet;
    TPreferencesDialog d;
    SetModalHook([&](QDialog &) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Neues Blatt anlegen"));
        // The width can only be edited in the user-defined format; it is read-only for the
        // standard ones.
        ChooseFormat(d, pfUser, false);
        d.WidthEdit()->setText(QStringLiteral("12,5"));
        // The largest page decides the size: every page must fit a 1366 x 768 screen.
        for (int i = 0; i < d.Pages()->count(); ++i) {
            d.Pages()->setCurrentIndex(i);
            QApplication::processEvents();
            // Takes the larger of the actual frame and the size the dialog asks for, in each
            // direction, so that a page squeezed below its wish is measured too.
            const QSize s = d.frameGeometry().size().expandedTo(d.sizeHint());
            EXPECT_LE(s.width(), 1366) << i;
            EXPECT_LE(s.height(), 768 - 40) << i;
        }
        d.OkButton()->click();
    });
    ASSERT_TRUE(d.SheetProperties(QPoint(-1, -1), QString(), true, sheet));
    EXPECT_EQ(sheet.Properties().FSize.Width, 12.5);
    EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('|')));
}

// The mnemonics a user can reach on the page shown: no letter may lead to two controls.
QStringList DuplicateMnemonics(QWidget *ADialog)
{
    QStringList seen, twice;
    for (QWidget *w : ADialog->findChildren<QWidget *>()) {
        // The tab widget hides the pages that are not current, so their controls drop out here.
        // The caller has to select a page first.
        if (!w->isVisibleTo(ADialog))
            continue;
        QString text;
        // A label counts only if it has a buddy, because its mnemonic moves the focus there.
        // Buttons carry their own mnemonic; other widgets leave the text empty and are passed
        // over.
        if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy()) {
            text = l->text();
            // The mnemonic must reach a control that takes the focus.
            if (l->buddy()->focusPolicy() == Qt::NoFocus)
                twice << QStringLiteral("no focus: ") + text;
        } else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        // Only the first ampersand is looked at: in "Sa&ve" it stands at 2, and the letter after
        // it is v. A text without one, or with one at its very end, has no letter and is skipped.
        const int amp = text.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= text.size())
            continue;
        const QString key = text.mid(amp + 1, 1).toLower();
        (seen.contains(key) ? twice : seen) << key + QLatin1Char(' ') + text;
    }
    return twice;
}

TEST_F(PrefsDialog, MnemonicsAreUniqueOnEveryPageInBothLanguages)
{
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("de")}) {
        // An empty name selects the English texts of the sources.
        SelectTranslation(code == QStringLiteral("en") ? QString() : code);
        TSheet sheet;
        TPreferencesDialog d;
        d.ShowSheet(QStringLiteral("a.xtv"), false, sheet);
        d.show();
        for (int i = 0; i < d.Pages()->count(); ++i) {
            d.Pages()->setCurrentIndex(i);
            // Lets the page change take effect before the controls are looked at.
            QApplication::processEvents();
            Shoot(d, QStringLiteral("sheet-%1-page%2").arg(code).arg(i));
            EXPECT_TRUE(DuplicateMnemonics(&d).isEmpty())
                << qPrintable(code) << " page " << i << ": "
                << qPrintable(DuplicateMnemonics(&d).join(QStringLiteral(", ")));
        }
    }
}

} // namespace

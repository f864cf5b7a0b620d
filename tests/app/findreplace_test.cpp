// Find and replace in the data table editor: the matches it selects in each direction and range,
// F3 going on from the last match, the beep and the message when nothing is found, replacing with
// and without questions (one undo step), and the texts and choices the dialog keeps in the settings.
#include "app/controls/dataeditor.h"
#include "app/controls/modal.h"
#include "app/dialogs/datadialog.h"
#include "app/dialogs/findrepldialog.h"
#include "app/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Lines 0..3; "12" stands alone on lines 1 and 3 and inside "120" on line 2.
const QString text = QStringLiteral("10\t20\n12\t21\n120\t22\n21\t12");

// Drives the real data table editor and its find dialog by clicking their buttons, with message
// boxes and beeps diverted into Boxes and Beeps. A test fills Answers in advance, lets Run() press
// the buttons, then compares the selection from Sel() or the editor's text with what it expects.
class FindReplace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every box is recorded, so Boxes mixes questions with "not found" messages. Only
        // questions of kind mkConfirmAll use up Answers. Once the list is empty they get maCancel,
        // so an unexpected question stops the replacing instead of approving it.
        FPrevBox = SetMessageBoxHandler([this](TMsgKind kind, const QString &, const QString &t, QPoint) {
            Boxes << t;
            if (kind != mkConfirmAll)
                return maOk;
            return Answers.isEmpty() ? maCancel : Answers.takeFirst();
        });
        FPrevBeep = SetBeepHandler([this] { ++Beeps; });
        TDataTable t;
        t.DataCols = TDataCols{dcValX, dcValY};
        D.ShowTable(QStringLiteral("c"), false, false, t);
        D.Editor()->setText(text);
    }
    void TearDown() override
    {
        // The handlers capture this, so they have to be replaced before the fixture's members are
        // destroyed. This also covers a test that set its own modal hook or took the box handler
        // away.
        SetModalHook(nullptr);
        SetMessageBoxHandler(FPrevBox);
        SetBeepHandler(FPrevBeep);
    }

    // Opens Find (or Replace) as the user would, lets AChoose set the choices and presses the
    // dialog's search button.
    void Run(bool AReplace, const std::function<void(TFindReplDialog &)> &AChoose, bool AAll = false)
    {
        // The hook has to be in place before the click below, because it is what operates the
        // dialog which that click opens. It is cleared afterwards since it refers to this call's
        // parameters.
        SetModalHook([&](QDialog &dlg) {
            // The cast is unchecked: it holds as long as message boxes go to the handler from
            // SetUp() and the find dialog is the only one to reach the hook.
            auto &f = static_cast<TFindReplDialog &>(dlg);
            AChoose(f);
            (AAll ? f.ReplaceAllButton() : AReplace ? f.ReplaceButton() : f.FindButton())->click();
        });
        (AReplace ? D.ReplaceButton() : D.FindButton())->click();
        SetModalHook(nullptr);
    }
    // The selection as "line:from-to" (one line) for short expectations.
    QString Sel() const
    {
        int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
        D.Editor()->getSelection(&l1, &i1, &l2, &i2);
        // Without a selection the editor reports -1 for the positions.
        if (l1 < 0)
            return QStringLiteral("none");
        return l1 == l2 ? QStringLiteral("%1:%2-%3").arg(l1).arg(i1).arg(i2)
                        : QStringLiteral("%1:%2-%3:%4").arg(l1).arg(i1).arg(l2).arg(i2);
    }

    TDataDialog D;
    QStringList Boxes;
    QList<TMsgAnswer> Answers;
    int Beeps = 0;

private:
    TMsgBoxHandler FPrevBox;
    TBeepHandler FPrevBeep;
};

} // namespace

TEST_F(FindReplace, FindSelectsEachMatchInTurnThenSaysNotFound)
{
    struct Case
    {
        const char *name;
        bool whole, backward, caseSens;
        const char *find;
        QStringList matches;
    } cases[] = {
        {"forward", false, false, false, "12", {"1:0-2", "2:0-2", "3:3-5"}},
        {"whole words", true, false, false, "12", {"1:0-2", "3:3-5"}},
        {"backward", false, true, false, "12", {"3:3-5", "2:0-2", "1:0-2"}},
        {"backward, whole words", true, true, false, "2", {}},
    };
    for (const Case &c : cases) {
        D.Editor()->setText(text);
        Boxes.clear();
        Beeps = 0;
        Run(false, [&](TFindReplDialog &f) {
            f.FindEdit()->setEditText(QString::fromLatin1(c.find));
            f.WholeWordsCheck()->setChecked(c.whole);
            (c.backward ? f.BackwardButton() : f.ForwardButton())->setChecked(true);
            f.FromBeginningButton()->setChecked(true);
        });
        QStringList seen;
        // Run() has already selected the first match, so each pass notes the current one and moves
        // on. With three matches the third F3 is the one that fails, which gives exactly one
        // message and one beep. Leaving early when a box has appeared keeps a missing match from
        // adding further ones.
        for (int i = 0; i < c.matches.size(); ++i) {
            if (!Boxes.isEmpty())
                break;
            seen << Sel();
            D.FindNextButton()->click(); // F3
        }
        EXPECT_EQ(seen, c.matches) << c.name;
        EXPECT_EQ(Boxes, QStringList{QStringLiteral("\"%1\" not found!").arg(QLatin1String(c.find))})
            << c.name;
        EXPECT_EQ(Beeps, 1) << c.name;
    }

    // Case: "e" finds the exponent of "1E5" only when letter case does not matter.
    D.Editor()->setText(QStringLiteral("1E5\t2"));
    Boxes.clear();
    for (bool cs : {false, true}) {
        // Drops the selection of the previous pass; otherwise the search that fails would still
        // show "0:1-2" instead of "none".
        D.Editor()->setCursorPosition(0, 0);
        Run(false, [&](TFindReplDialog &f) {
            f.FindEdit()->setEditText(QStringLiteral("e"));
            f.CaseCheck()->setChecked(cs);
            // Set explicitly, because the last case above searched backward for whole words with
            // the same dialog.
            f.WholeWordsCheck()->setChecked(false);
            f.ForwardButton()->setChecked(true);
        });
        EXPECT_EQ(Sel(), cs ? QStringLiteral("none") : QStringLiteral("0:1-2")) << cs;
    }
    EXPECT_EQ(Boxes.size(), 1);
}

TEST_F(FindReplace, SelectedRangeAndEmptyText)
{
    D.Editor()->setSelection(1, 0, 2, 5);
    Run(false, [](TFindReplDialog &f) {
        f.FindEdit()->setEditText(QStringLiteral("12"));
        f.SelectedButton()->setChecked(true);
    });
    EXPECT_EQ(Sel(), QStringLiteral("1:0-2"));
    D.FindNextButton()->click();
    EXPECT_EQ(Sel(), QStringLiteral("2:0-2"));
    D.FindNextButton()->click();
    EXPECT_EQ(Boxes.size(), 1) << "the 12 of the last line lies outside the range";

    // An empty search text beeps and says nothing, from the dialog and from F3.
    Boxes.clear();
    Beeps = 0;
    Run(false, [](TFindReplDialog &f) { f.FindEdit()->setEditText(QString()); });
    D.FindNextButton()->click();
    EXPECT_EQ(Beeps, 2);
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(FindReplace, ReplaceAllIsOneUndoStepAndNeverSearchesItsOwnText)
{
    // The replacement contains the search text, so a search that resumed inside "x12" would find
    // it again. "120" changes too, as whole words are not asked for.
    Run(
        true,
        [](TFindReplDialog &f) {
            f.FindEdit()->setEditText(QStringLiteral("12"));
            f.ReplaceEdit()->setEditText(QStringLiteral("x12"));
            f.ConfirmCheck()->setChecked(false);
        },
        true);
    EXPECT_EQ(D.Editor()->text(), QStringLiteral("10\t20\nx12\t21\nx120\t22\n21\tx12"));
    EXPECT_TRUE(Boxes.isEmpty());
    D.Editor()->undo();
    EXPECT_EQ(D.Editor()->text(), text);

    // Replace (not all) handles one match: the next one from the cursor.
    D.Editor()->setCursorPosition(1, 1);
    Run(true, [](TFindReplDialog &f) {
        f.FindEdit()->setEditText(QStringLiteral("12"));
        f.ReplaceEdit()->setEditText(QStringLiteral("5"));
        f.ConfirmCheck()->setChecked(false);
    });
    EXPECT_EQ(D.Editor()->text(), QStringLiteral("10\t20\n12\t21\n50\t22\n21\t12"));
    D.FindNextButton()->click(); // F3 repeats the replace
    EXPECT_EQ(D.Editor()->text(), QStringLiteral("10\t20\n12\t21\n50\t22\n21\t5"));
    D.FindNextButton()->click();
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("\"12\" not found!")});
}

TEST_F(FindReplace, ReplaceWithConfirmation)
{
    struct Case
    {
        const char *name;
        QList<TMsgAnswer> answers;
        const char *result;
        int questions;
    } cases[] = {
        {"yes, no, yes", {maYes, maNo, maYes}, "10\t20\nA\t21\n120\t22\n21\tA", 3},
        {"no, then all", {maNo, maAll}, "10\t20\n12\t21\nA0\t22\n21\tA", 2},
        {"yes, cancel", {maYes, maCancel}, "10\t20\nA\t21\n120\t22\n21\t12", 2},
    };
    for (const Case &c : cases) {
        D.Editor()->setText(text);
        Boxes.clear();
        Answers = c.answers;
        Run(
            true,
            [](TFindReplDialog &f) {
                f.FindEdit()->setEditText(QStringLiteral("12"));
                f.ReplaceEdit()->setEditText(QStringLiteral("A"));
                f.ConfirmCheck()->setChecked(true);
                f.FromBeginningButton()->setChecked(true);
            },
            true);
        EXPECT_EQ(D.Editor()->text(), QString::fromLatin1(c.result)) << c.name;
        EXPECT_EQ(Boxes.size(), c.questions) << c.name;
        // value(0) gives an empty string if no question was asked, so the check fails instead of
        // reading past the list.
        EXPECT_EQ(Boxes.value(0), QStringLiteral("Replace this occurrence of \"12\"?")) << c.name;
    }

    // The real question box, answered as a user would: "Yes to All" at the first match.
    SetMessageBoxHandler(nullptr);
    D.Editor()->setText(text);
    // This hook is entered twice, first for the find dialog and then, from within the click on
    // Replace All, for the question box; the cast tells them apart. All eight "2"s end up as "9".
    SetModalHook([](QDialog &dlg) {
        if (auto *box = qobject_cast<QMessageBox *>(&dlg)) {
            ASSERT_NE(box->button(QMessageBox::YesToAll), nullptr);
            box->button(QMessageBox::YesToAll)->click();
            return;
        }
        auto &f = static_cast<TFindReplDialog &>(dlg);
        f.FindEdit()->setEditText(QStringLiteral("2"));
        f.ReplaceEdit()->setEditText(QStringLiteral("9"));
        f.ConfirmCheck()->setChecked(true);
        f.FromBeginningButton()->setChecked(true);
        f.ReplaceAllButton()->click();
    });
    D.ReplaceButton()->click();
    EXPECT_EQ(D.Editor()->text(), QStringLiteral("10\t90\n19\t91\n190\t99\n91\t19"));
}

TEST_F(FindReplace, TextsPositionAndClosingOptionAreKept)
{
    QTemporaryDir tmp;
    const QString ini = tmp.filePath(QStringLiteral("tavex.ini"));
    {
        // The first dialog lives only in this block, so what d2 knows later can come only from the
        // settings file.
        TDataDialog d;
        d.LoadFromIni(ini);
        d.ShowTable(QStringLiteral("c"), false, false, TDataTable{});
        d.Editor()->setText(text);
        bool stayedOpen = false;
        SetModalHook([&](QDialog &dlg) {
            auto &f = static_cast<TFindReplDialog &>(dlg);
            f.AutoCloseCheck()->setChecked(false);
            // Two searches in one opening show the order of the history: "21", used last, must
            // come first.
            for (const char *t : {"10", "21"}) {
                f.FindEdit()->setEditText(QString::fromLatin1(t));
                f.ReplaceEdit()->setEditText(QStringLiteral("r") + QString::fromLatin1(t));
                f.ReplaceButton()->click();
            }
            // Read before the Close button is pressed, as the dialog is hidden after that.
            stayedOpen = f.isVisible();
            f.move(123, 77);
            f.CloseButton()->click();
        });
        d.ReplaceButton()->click();
        EXPECT_TRUE(stayedOpen) << "without the closing option the dialog stays for the next search";
        EXPECT_TRUE(d.SaveToIni());
    }
    TDataDialog d2;
    d2.LoadFromIni(ini);
    TFindReplDialog *f = d2.FindDialog();
    EXPECT_EQ(f->FindHistory(), (QStringList{"21", "10"}));
    EXPECT_EQ(f->ReplaceHistory(), (QStringList{"r21", "r10"}));
    EXPECT_FALSE(f->AutoClose());
    EXPECT_EQ(f->Settings().Left, 123);
    EXPECT_EQ(f->Settings().Top, 77);
    // The dialog opens with an empty search text, the earlier ones in its list.
    f->ShowMode(TFindReplDialog::fmFind);
    EXPECT_TRUE(f->FindEdit()->currentText().isEmpty());
    EXPECT_EQ(f->FindEdit()->count(), 2);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(file.readAll());
    for (const char *sec : {"[Find]", "[Replace]", "[FindReplaceDialog]"})
        EXPECT_TRUE(all.contains(QLatin1String(sec))) << sec;
}

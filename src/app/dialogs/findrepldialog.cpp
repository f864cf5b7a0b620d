/*
 * Collects the texts and options of a search, keeps the earlier entries of both text boxes, and
 * leaves the searching itself to the OnFind and OnReplace callbacks. A button press goes through
 * Start, which copies the controls into FSearch, updates the histories and calls the handler.
 * FStarted tells whether the present choices have already been searched with, and so decides
 * FSearch.Fresh. SearchAgain works from FSearch alone, whatever the controls show. Between
 * LoadFromIni and SaveToIni the combo boxes themselves hold the histories.
 */
#include "app/dialogs/findrepldialog.h"

#include "app/inifile.h"
#include "app/msgbox.h"
#include "model/translate.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const int maxHistory = 16;

const QString secFind = QStringLiteral("Find");
const QString secReplace = QStringLiteral("Replace");
const QString secDialog = QStringLiteral("FindReplaceDialog");

QStringList Entries(const QComboBox *ABox)
{
    QStringList l;
    for (int i = 0; i < ABox->count(); ++i)
        l << ABox->itemText(i);
    return l;
}

// The newest entry goes to the top; an entry used again moves there instead of appearing twice.
void AddEntry(QComboBox *ABox, const QString &AText)
{
    if (AText.isEmpty())
        return;
    QStringList l = Entries(ABox);
    // Removing before prepending keeps the list free of duplicates: with a, b, c in the box, using
    // c again gives c, a, b.
    l.removeAll(AText);
    l.prepend(AText);
    while (l.size() > maxHistory)
        l.removeLast();
    // Clearing an editable box also empties its edit field and can signal currentTextChanged;
    // Start therefore puts the text back and sets FStarted afterwards.
    ABox->clear();
    ABox->addItems(l);
    ABox->setCurrentIndex(0);
}

// Reads Text1, Text2 and so on up to the first missing key, so with Text1, Text2 and Text4 present
// only two are looked at. Empty and repeated texts are dropped without ending the loop.
QStringList ReadEntries(const TIniFile &AIni, const QString &ASection)
{
    QStringList l;
    for (int i = 1; i <= maxHistory; ++i) {
        const QString key = QStringLiteral("Text%1").arg(i);
        if (!AIni.ValueExists(ASection, key))
            break;
        const QString t = AIni.ReadString(ASection, key, QString());
        if (!t.isEmpty() && !l.contains(t))
            l << t;
    }
    return l;
}

void WriteEntries(TIniFile &AIni, const QString &ASection, const QStringList &AEntries)
{
    // Without erasing first, a list that became shorter would leave old keys behind: three entries
    // written over five would be read back together with the old Text4 and Text5.
    AIni.EraseSection(ASection);
    for (int i = 0; i < AEntries.size(); ++i)
        AIni.WriteString(ASection, QStringLiteral("Text%1").arg(i + 1), AEntries[i]);
}

} // namespace

TFindReplDialog::TFindReplDialog(QWidget *AParent) : TDialog(AParent)
{
    auto combo = [this] {
        auto *c = new QComboBox(this);
        c->setEditable(true);
        // Qt would otherwise insert the typed text itself on Enter; the order and the limit of the
        // history are left to AddEntry.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumContentsLength(28);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return c;
    };
    auto *lbFind = new QLabel(_("&Text to find:"), this);
    cbFind = combo();
    lbFind->setBuddy(cbFind);
    lbReplace = new QLabel(_("Replace &with:"), this);
    cbReplace = combo();
    lbReplace->setBuddy(cbReplace);
    auto *texts = new QGridLayout;
    texts->addWidget(lbFind, 0, 0);
    texts->addWidget(cbFind, 0, 1);
    texts->addWidget(lbReplace, 1, 0);
    texts->addWidget(cbReplace, 1, 1);
    texts->setColumnStretch(1, 1);

    auto *gbOptions = new QGroupBox(_("Options"), this);
    auto *lOptions = new QVBoxLayout(gbOptions);
    cbCase = new QCheckBox(_("&Case sensitive"), gbOptions);
    cbWhole = new QCheckBox(_("W&hole words"), gbOptions);
    cbConfirm = new QCheckBox(_("With co&nfirmation"), gbOptions);
    cbConfirm->setChecked(true);
    for (QCheckBox *c : {cbCase, cbWhole, cbConfirm})
        lOptions->addWidget(c);
    lOptions->addStretch();

    // Builds a group of two exclusive choices and hands the buttons back through the reference
    // parameters. The first choice starts checked, so forward, whole text and from cursor are the
    // defaults.
    auto radioBox = [this](const QString &ACaption, const QString &AFirst, const QString &ASecond,
                           QRadioButton *&AOne, QRadioButton *&ATwo) {
        auto *box = new QGroupBox(ACaption, this);
        auto *l = new QVBoxLayout(box);
        AOne = new QRadioButton(AFirst, box);
        ATwo = new QRadioButton(ASecond, box);
        AOne->setChecked(true);
        l->addWidget(AOne);
        l->addWidget(ATwo);
        l->addStretch();
        auto *group = new QButtonGroup(box);
        group->addButton(AOne);
        group->addButton(ATwo);
        return box;
    };
    QGroupBox *gbDirection = radioBox(_("Direction"), _("F&orward"), _("&Backward"), rbForward, rbBackward);
    QGroupBox *gbRange = radioBox(_("Range"), _("Whole te&xt"), _("&Selected text"), rbWholeText, rbSelected);
    QGroupBox *gbStart =
        radioBox(_("Start"), _("from c&ursor"), _("from be&ginning"), rbFromCursor, rbFromBeginning);
    auto *choices = new QGridLayout;
    choices->addWidget(gbOptions, 0, 0);
    choices->addWidget(gbDirection, 0, 1);
    choices->addWidget(gbRange, 1, 0);
    choices->addWidget(gbStart, 1, 1);
    cbAutoClose = new QCheckBox(_("Close &dialog after search"), this);
    cbAutoClose->setChecked(true);

    btFind = new QPushButton(_("&Find"), this);
    btReplace = new QPushButton(_("&Replace"), this);
    btReplaceAll = new QPushButton(_("Replace &all"), this);
    btClose = new QPushButton(_("Close"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btFind, btReplace, btReplaceAll, btClose})
        buttons->addWidget(b);
    buttons->addStretch();
    connect(btFind, &QPushButton::clicked, this, [this] { Start(false, false); });
    connect(btReplace, &QPushButton::clicked, this, [this] { Start(true, false); });
    connect(btReplaceAll, &QPushButton::clicked, this, [this] { Start(true, true); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    // A changed choice starts a new search: the range and the start apply again.
    auto restart = [this] { FStarted = false; };
    connect(cbFind, &QComboBox::currentTextChanged, this, restart);
    // One button of each pair is enough: the pair is exclusive, so rbForward toggles whichever of
    // the two is chosen. The replacement text and the confirmation are not connected, so changing
    // them lets a running search continue.
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(cbCase), static_cast<QAbstractButton *>(cbWhole),
          static_cast<QAbstractButton *>(rbForward), static_cast<QAbstractButton *>(rbWholeText),
          static_cast<QAbstractButton *>(rbFromCursor)})
        connect(b, &QAbstractButton::toggled, this, restart);

    auto *left = new QVBoxLayout;
    left->addLayout(texts);
    left->addLayout(choices);
    left->addWidget(cbAutoClose);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);
}

void TFindReplDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, secDialog);
    FIniName = AIniName;
    if (AIniName.isEmpty())
        return;
    const TIniFile ini(AIniName);
    cbFind->clear();
    cbFind->addItems(ReadEntries(ini, secFind));
    cbReplace->clear();
    cbReplace->addItems(ReadEntries(ini, secReplace));
    cbAutoClose->setChecked(ini.ReadBool(secDialog, QStringLiteral("AutoClose"), true));
}

bool TFindReplDialog::SaveToIni()
{
    if (FIniName.isEmpty())
        return true;
    if (!TDialog::SaveToIni())
        return false;
    TIniFile ini(FIniName);
    WriteEntries(ini, secFind, FindHistory());
    WriteEntries(ini, secReplace, ReplaceHistory());
    ini.WriteBool(secDialog, QStringLiteral("AutoClose"), AutoClose());
    return ini.UpdateFile();
}

void TFindReplDialog::ShowMode(TMode AMode)
{
    const bool replace = AMode == fmReplace;
    setWindowTitle(replace ? _("Replace") : _("Find"));
    lbReplace->setVisible(replace);
    cbReplace->setVisible(replace);
    cbConfirm->setVisible(replace);
    btFind->setVisible(!replace);
    btReplace->setVisible(replace);
    btReplaceAll->setVisible(replace);
    btFind->setDefault(!replace);
    btReplace->setDefault(replace);
    // Push buttons in a dialog are auto-default, so a focused one would take over Enter; switching
    // that off leaves Enter to the button made default above.
    for (QPushButton *b : {btFind, btReplace, btReplaceAll, btClose})
        b->setAutoDefault(false);
    // Filling a box can select its first entry, so the index and the text are both cleared. The
    // entries stay in the list.
    cbFind->setCurrentIndex(-1);
    cbFind->setEditText(QString());
    cbReplace->setCurrentIndex(-1);
    cbReplace->setEditText(QString());
    FStarted = false;
    adjustSize();
    cbFind->setFocus();
}

void TFindReplDialog::Execute(TMode AMode)
{
    ShowMode(AMode);
    RunAt(QPoint(-1, -1));
}

bool TFindReplDialog::AutoClose() const
{
    return cbAutoClose->isChecked();
}

QStringList TFindReplDialog::FindHistory() const
{
    return Entries(cbFind);
}

QStringList TFindReplDialog::ReplaceHistory() const
{
    return Entries(cbReplace);
}

// Takes only what the controls show; Replace, ReplaceAll and Fresh keep their defaults until Start
// sets them.
TFindOptions TFindReplDialog::Choices() const
{
    TFindOptions o;
    o.FindText = cbFind->currentText();
    o.ReplaceText = cbReplace->currentText();
    o.CaseSensitive = cbCase->isChecked();
    o.WholeWords = cbWhole->isChecked();
    o.Confirm = cbConfirm->isChecked();
    o.Backward = rbBackward->isChecked();
    o.Selected = rbSelected->isChecked();
    o.FromBeginning = rbFromBeginning->isChecked();
    return o;
}

// Fresh is worked out before the histories are touched, because rewriting the boxes resets
// FStarted through the restart signal. Find pressed twice on the same text gives Fresh true, then
// false; editing the text in between gives true again.
void TFindReplDialog::Start(bool AReplace, bool AAll)
{
    FSearch = Choices();
    FSearch.Replace = AReplace;
    FSearch.ReplaceAll = AAll;
    // Replace all covers the whole range each time it is pressed.
    FSearch.Fresh = !FStarted || AAll;
    // The entries are taken before the search: a search that finds nothing is often repeated
    // with a small change.
    const QString find = FSearch.FindText, repl = FSearch.ReplaceText;
    AddEntry(cbFind, find);
    if (AReplace)
        AddEntry(cbReplace, repl);
    cbFind->setEditText(find);
    cbReplace->setEditText(repl);
    // Must follow the box updates above, whose signals can set it back to false and so turn a
    // repeated press into a new search.
    FStarted = true;
    const std::function<bool()> &handler = AReplace ? OnReplace : OnFind;
    const bool found = handler && handler();
    if (found && AutoClose())
        accept();
}

// Uses the stored FSearch, not the controls, and clears Fresh in it so that the handler continues.
// SetSearch can therefore supply a search to repeat without the dialog having been shown.
bool TFindReplDialog::SearchAgain()
{
    if (FSearch.FindText.isEmpty()) {
        Beep();
        return false;
    }
    FSearch.Fresh = false;
    const std::function<bool()> &handler = FSearch.Replace ? OnReplace : OnFind;
    return handler && handler();
}

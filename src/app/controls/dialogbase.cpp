/*
 * Carries a dialog from its stored settings to its closing: LoadFromIni fills FSettings, RunAt
 * places and runs the dialog and puts its last position back into FSettings, and SaveToIni writes
 * that to the file. The buttons exist only after MakeButtons, called directly or through
 * MakeTemplateRow; until then OkButton and CancelButton return null. The free functions build
 * titles and work on "&" mnemonics, and each showing uses them to give OK a letter that the other
 * controls leave free.
 */
#include "app/controls/dialogbase.h"

#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/controls/placement.h"
#include "app/controls/templatebuttons.h"
#include "app/helpsupport.h"
#include "app/inifile.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>

// A missing Left or Top reads as -1, which RunAt takes as no stored position.
TDialogSettings ReadDialogSettings(const TIniFile &AIni, const QString &ASection)
{
    TDialogSettings s;
    s.Left = AIni.ReadInteger(ASection, QStringLiteral("Left"), -1);
    s.Top = AIni.ReadInteger(ASection, QStringLiteral("Top"), -1);
    s.Template = AIni.ReadString(ASection, QStringLiteral("Template"), QString());
    return s;
}

void WriteDialogSettings(TIniFile &AIni, const QString &ASection, const TDialogSettings &ASettings,
                         bool AWithTemplate)
{
    AIni.WriteInteger(ASection, QStringLiteral("Left"), ASettings.Left);
    AIni.WriteInteger(ASection, QStringLiteral("Top"), ASettings.Top);
    // Without templates the key is left as it stands in the file.
    if (AWithTemplate)
        AIni.WriteString(ASection, QStringLiteral("Template"), ASettings.Template);
}

QString CreateTitle(const QString &AKindName, const QString &AChartDesc)
{
    return SafeFormat(_("Create %1 for %2"), {AKindName, AChartDesc});
}

QString EditTitle(const QString &ATypeName, const QString &AItemDesc, const QString &AChartDesc)
{
    return QLatin1Char('[') + ATypeName + QStringLiteral("] ") +
           SafeFormat(_("Edit %1 of %2"), {AItemDesc, AChartDesc});
}

void ResolveBuddies(QWidget *ARoot)
{
    for (QLabel *l : ARoot->findChildren<QLabel *>()) {
        QWidget *buddy = l->buddy();
        // Follows the chain of focus proxies down to the first widget that takes the focus itself.
        // A buddy that takes no focus and has no proxy stays as it is.
        while (buddy && buddy->focusPolicy() == Qt::NoFocus && buddy->focusProxy())
            buddy = buddy->focusProxy();
        if (buddy && buddy != l->buddy())
            l->setBuddy(buddy);
    }
}

namespace {
// The letter after a single "&", lower case; null when the text has none.
QChar MnemonicOf(const QString &AText)
{
    for (qsizetype i = 0; i + 1 < AText.size(); ++i) {
        if (AText[i] != QLatin1Char('&'))
            continue;
        if (AText[i + 1] != QLatin1Char('&'))
            return AText[i + 1].toLower();
        // "&&" shows a literal ampersand, so both characters are passed over. In "R&&&D" the first
        // two are skipped and the third one marks the D, which gives "d".
        ++i;
    }
    return {};
}

// Drops each "&" and keeps the character after it, so "Visi&ble" gives "Visible". An "&" at the
// very end has nothing to mark and is kept.
QString WithoutMnemonic(const QString &AText)
{
    QString t;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] == QLatin1Char('&') && i + 1 < AText.size())
            ++i;
        t += AText[i];
    }
    return t;
}
} // namespace

QString UsedMnemonics(const QWidget *ARoot, const QWidget *AExcept)
{
    QString used;
    auto add = [&used](const QString &AText) {
        const QChar c = MnemonicOf(AText);
        if (!c.isNull() && !used.contains(c))
            used += c;
    };
    for (const QWidget *w : ARoot->findChildren<QWidget *>()) {
        // UpdateOkMnemonic passes OK here; otherwise the letter OK already has would count as
        // taken and OK would lose it at the next showing.
        if (w == AExcept)
            continue;
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            add(b->text());
        else if (auto *l = qobject_cast<const QLabel *>(w)) {
            // A label without a buddy has nothing to focus, so its letter stays free.
            if (l->buddy())
                add(l->text());
        } else if (auto *g = qobject_cast<const QGroupBox *>(w)) {
            if (g->isCheckable())
                add(g->title());
        } else if (auto *tabs = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        }
    }
    return used;
}

QString WithFreeMnemonic(const QString &AText, const QString &AUsed)
{
    // Starting from the text without its old mnemonic lets the function run again on its own
    // result. "OK" with "o" in AUsed becomes "O&K", and a later call with the same letters gives
    // "O&K" again.
    const QString plain = WithoutMnemonic(AText);
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (plain[i].isLetterOrNumber() && !AUsed.contains(plain[i].toLower()))
            return plain.left(i) + QLatin1Char('&') + plain.mid(i);
    return plain;
}

void AddAcceptKeys(QDialog *ADialog, QAbstractButton *AOk)
{
    // Qt has separate key codes for the main Return key and Enter on the keypad, so each needs its
    // own shortcut.
    for (QKeyCombination key : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
        auto *s = new QShortcut(QKeySequence(key), ADialog);
        // With AOk as the context object the connection ends when the button is destroyed, so the
        // captured pointer is not used after that.
        QObject::connect(s, &QShortcut::activated, AOk, [AOk] {
            if (AOk->isVisible() && AOk->isEnabled())
                AOk->click();
        });
    }
}

// The class name is looked up when F1 is pressed, not here: during this constructor metaObject()
// would still name TDialog and not the subclass.
TDialog::TDialog(QWidget *AParent) : QDialog(AParent)
{
    // F1 opens the manual at this dialog's page.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { ShowManual(HelpAnchor(QString::fromLatin1(metaObject()->className()))); });
}

void TDialog::LoadFromIni(const QString &AIniName, const QString &ASection)
{
    FIniName = AIniName;
    FSection = ASection;
    // Without a file name FSettings keeps the values it has, and SaveToIni later writes nothing.
    if (!AIniName.isEmpty())
        FSettings = ReadDialogSettings(TIniFile(AIniName), ASection);
}

bool TDialog::SaveToIni()
{
    // Having nowhere to write counts as success, so false comes only from UpdateFile.
    if (FIniName.isEmpty() || FSection.isEmpty())
        return true;
    TIniFile ini(FIniName);
    WriteDialogSettings(ini, FSection, FSettings, FHasTemplates);
    return ini.UpdateFile();
}

bool TDialog::RunAt(QPoint APos, bool AtBottomLeft)
{
    // One negative coordinate in APos is enough to use the stored position, but both stored values
    // must be 0 or more. APos (-1, -1) with 200 and 150 stored becomes (200, 150); with nothing
    // stored it stays negative.
    if ((APos.x() < 0 || APos.y() < 0) && FSettings.Left >= 0 && FSettings.Top >= 0)
        APos = QPoint(FSettings.Left, FSettings.Top);
    PlaceDialog(this, APos, AtBottomLeft);
    const bool ok = RunModal(*this) == QDialog::Accepted;
    // The position is taken after Cancel as well as after OK. It stays in memory until SaveToIni
    // runs.
    FSettings.Left = x();
    FSettings.Top = y();
    return ok;
}

QDialogButtonBox *TDialog::MakeButtons()
{
    // FButtons has to be set first, since OkButton and CancelButton below look the buttons up
    // through it.
    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton()->setText(_("OK"));
    OkButton()->setDefault(true);
    CancelButton()->setText(_("Cancel"));
    // accept is virtual, so an override in a subclass runs here too.
    connect(FButtons, &QDialogButtonBox::accepted, this, &TDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &TDialog::reject);
    AddAcceptKeys(this, OkButton());
    return FButtons;
}

QHBoxLayout *TDialog::MakeTemplateRow(QCheckBox *&AVisible, QToolButton *&ALoad, QToolButton *&ASave)
{
    auto *row = new QHBoxLayout;
    AVisible = new QCheckBox(_("Visi&ble"), this);
    row->addWidget(AVisible);
    ALoad = MakeLoadTemplateButton(this);
    ASave = MakeSaveTemplateButton(this);
    // The lambdas call virtual methods, so the buttons reach the subclass's LoadTemplate and
    // SaveTemplate although they are connected here.
    connect(ALoad, &QToolButton::clicked, this, [this] { LoadTemplate(); });
    connect(ASave, &QToolButton::clicked, this, [this] { SaveTemplate(); });
    row->addWidget(ALoad);
    row->addWidget(ASave);
    row->addStretch();
    // A dialog that uses this row must not call MakeButtons itself: a second call would create
    // another box and point FButtons at it.
    row->addWidget(MakeButtons());
    return row;
}

TPlotUnit TDialog::ShowItemHead(TChartItem &AItem, const QString &AKindName, const QString &ATypeName)
{
    const TChart *chart = AItem.ParentChart();
    const QString chartDesc = chart ? chart->ChartDesc() : QString();
    setWindowTitle(AItem.IsNew() ? CreateTitle(AKindName, chartDesc)
                                 : EditTitle(ATypeName, AItem.Description(), chartDesc));
    // An item without a chart, or a chart without a sheet, falls back to metric units.
    const TPlotUnit unit = chart && chart->ParentSheet() ? chart->ParentSheet()->PlotUnit() : puMetric;
    ApplyUnit(this, unit);
    return unit;
}

QPushButton *TDialog::OkButton() const
{
    return FButtons ? FButtons->button(QDialogButtonBox::Ok) : nullptr;
}

QPushButton *TDialog::CancelButton() const
{
    return FButtons ? FButtons->button(QDialogButtonBox::Cancel) : nullptr;
}

void TDialog::showEvent(QShowEvent *AEvent)
{
    // At every showing: the controls of a dialog are complete only once its subclass built them,
    // and a language change renames them.
    UpdateOkMnemonic();
    QDialog::showEvent(AEvent);
}

// Works from the text OK has now, so new button texts must be set before the call. Before
// MakeButtons it does nothing.
void TDialog::UpdateOkMnemonic()
{
    if (QPushButton *ok = OkButton())
        ok->setText(WithFreeMnemonic(ok->text(), UsedMnemonics(this, ok)));
}

void TDialog::accept()
{
    // The numeric fields are checked first, so CanClose is asked only once they have passed.
    // Returning without calling QDialog::accept keeps the dialog open.
    if (!CheckNumEdits(this) || !CanClose())
        return;
    QDialog::accept();
}

// What every dialog of the program shares: OK and Cancel (Return or Ctrl+Return, and Escape; OK has
// a mnemonic where its letters are free), the range check of
// its numeric fields before OK closes it, the placement at a point, the modal run above the view
// window, its settings section (Left, Top and, for dialogs with templates, Template), and the
// title texts of item dialogs.
#pragma once

#include "model/types.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class TChartItem;
class TIniFile;

// The position and last template a dialog keeps in its settings section.
struct TDialogSettings
{
    int Left = -1, Top = -1; // negative: centred
    QString Template;
};
TDialogSettings ReadDialogSettings(const TIniFile &AIni, const QString &ASection);
void WriteDialogSettings(TIniFile &AIni, const QString &ASection, const TDialogSettings &ASettings,
                         bool AWithTemplate);

// "Create %s for %s" with the item kind's translated name and the chart's description.
QString CreateTitle(const QString &AKindName, const QString &AChartDesc);
// "[" type name "] " and "Edit %s of %s" with the item's and the chart's description.
QString EditTitle(const QString &ATypeName, const QString &AItemDesc, const QString &AChartDesc);

// A label's mnemonic focuses its buddy only when the buddy itself takes the focus; a row widget
// that merely forwards the focus (a field with its unit label or up-down pair) is replaced by the
// control it forwards to.
void ResolveBuddies(QWidget *ARoot);

// The letters, lower case, that controls below ARoot other than AExcept answer with Alt, on every
// page and in every state of the dialog (a control hidden now may be shown later).
QString UsedMnemonics(const QWidget *ARoot, const QWidget *AExcept = nullptr);
// AText with "&" before its first letter or digit that AUsed does not hold; without one when every
// letter is taken.
QString WithFreeMnemonic(const QString &AText, const QString &AUsed);
// Ctrl+Return and Ctrl+Enter press AOk wherever the focus is in ADialog, also in a multi-line
// field, where Return is a line break.
void AddAcceptKeys(QDialog *ADialog, QAbstractButton *AOk);

class TDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TDialog(QWidget *AParent = nullptr);

    // Remembers the settings file and reads the dialog's section.
    void LoadFromIni(const QString &AIniName, const QString &ASection);
    // Writes the section (when a settings file was given). Called explicitly when the dialog is
    // closed for good: the main window's end comes before Qt destroys its child dialogs.
    bool SaveToIni();
    TDialogSettings &Settings() { return FSettings; }
    // The settings file given to LoadFromIni; dialogs opened from this one read it as well.
    const QString &IniName() const { return FIniName; }
    // Whether the section keeps a Template key.
    void SetHasTemplates(bool AOn) { FHasTemplates = AOn; }

    // Places the dialog at APos (a negative coordinate: the stored position, else centred) and
    // runs it modally; true when the user pressed OK.
    bool RunAt(QPoint APos, bool AtBottomLeft = false);

    QPushButton *OkButton() const;
    QPushButton *CancelButton() const;

    // OK closes only when every edited numeric field is valid and CanClose agrees.
    void accept() override;

protected:
    // OK and Cancel with their translated texts; the caller puts the box into its layout.
    QDialogButtonBox *MakeButtons();
    // The row under the item dialogs: "Visi&ble", the template buttons (running LoadTemplate and
    // SaveTemplate), a stretch and OK/Cancel.
    QHBoxLayout *MakeTemplateRow(QCheckBox *&AVisible, QToolButton *&ALoad, QToolButton *&ASave);
    virtual void LoadTemplate() {}
    virtual void SaveTemplate() {}
    // The title "Create <kind> for <chart>" for a new item, else "[<type>] Edit <item> of <chart>",
    // and the sheet's unit on every unit field; returns that unit.
    TPlotUnit ShowItemHead(TChartItem &AItem, const QString &AKindName, const QString &ATypeName);
    virtual bool CanClose() { return true; }
    // OK takes a mnemonic that no other control of the dialog has, at every showing and whenever
    // a dialog renames its controls while shown (UpdateOkMnemonic).
    void showEvent(QShowEvent *AEvent) override;
    void UpdateOkMnemonic();

private:
    QDialogButtonBox *FButtons = nullptr;
    QString FIniName, FSection;
    TDialogSettings FSettings;
    bool FHasTemplates = false;
};

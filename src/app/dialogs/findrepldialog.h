// The find and replace dialog the text editors share: a search text and a replacement text, each
// with its earlier entries, the options, direction, range and start. It runs no search itself: its
// buttons call the handlers of the editor that opened it, and it stays open for the next search
// unless "close after search" is ticked. Its texts, position and that option are kept in the
// settings sections "Find", "Replace" and "FindReplaceDialog".
#pragma once

#include "app/controls/dialogbase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// One search as the editor runs it.
struct TFindOptions
{
    QString FindText, ReplaceText;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool Confirm = false; // ask before each replacement
    bool Backward = false;
    bool Selected = false;      // only in the text that was selected when the search began
    bool FromBeginning = false; // start at the beginning (or, backward, the end) of the range
    bool Replace = false;       // the action replaces
    bool ReplaceAll = false;
    // The first search since the choices were made: the range is taken from the selection and the
    // start applies. Repeated searches continue from the last match.
    bool Fresh = true;
};

class TFindReplDialog : public TDialog
{
    Q_OBJECT

public:
    enum TMode { fmFind, fmReplace };

    explicit TFindReplDialog(QWidget *AParent = nullptr);

    // Reads the sections "Find", "Replace" and "FindReplaceDialog" of AIniName.
    void LoadFromIni(const QString &AIniName);
    bool SaveToIni();

    // Shows the dialog for AMode with an empty search text and runs it until it is closed.
    void Execute(TMode AMode);
    // The first step of Execute, for tests that run the modal part themselves.
    void ShowMode(TMode AMode);
    // Repeats the last search (a replace when it replaced), continuing after the last match.
    // An empty search text only beeps.
    bool SearchAgain();

    // The search the handlers run.
    const TFindOptions &Search() const { return FSearch; }
    void SetSearch(const TFindOptions &AOptions) { FSearch = AOptions; }
    // Handlers of the editor: true when a match was found (and, for a replace, handled).
    std::function<bool()> OnFind, OnReplace;

    bool AutoClose() const;
    QStringList FindHistory() const;
    QStringList ReplaceHistory() const;

    // Controls, for tests.
    QComboBox *FindEdit() const { return cbFind; }
    QComboBox *ReplaceEdit() const { return cbReplace; }
    QCheckBox *CaseCheck() const { return cbCase; }
    QCheckBox *WholeWordsCheck() const { return cbWhole; }
    QCheckBox *ConfirmCheck() const { return cbConfirm; }
    QRadioButton *ForwardButton() const { return rbForward; }
    QRadioButton *BackwardButton() const { return rbBackward; }
    QRadioButton *WholeTextButton() const { return rbWholeText; }
    QRadioButton *SelectedButton() const { return rbSelected; }
    QRadioButton *FromCursorButton() const { return rbFromCursor; }
    QRadioButton *FromBeginningButton() const { return rbFromBeginning; }
    QCheckBox *AutoCloseCheck() const { return cbAutoClose; }
    QPushButton *FindButton() const { return btFind; }
    QPushButton *ReplaceButton() const { return btReplace; }
    QPushButton *ReplaceAllButton() const { return btReplaceAll; }
    QPushButton *CloseButton() const { return btClose; }

private:
    void Start(bool AReplace, bool AAll);
    TFindOptions Choices() const;

    TFindOptions FSearch;
    bool FStarted = false;
    QString FIniName;

    QLabel *lbReplace = nullptr;
    QComboBox *cbFind = nullptr, *cbReplace = nullptr;
    QCheckBox *cbCase = nullptr, *cbWhole = nullptr, *cbConfirm = nullptr, *cbAutoClose = nullptr;
    QRadioButton *rbForward = nullptr, *rbBackward = nullptr;
    QRadioButton *rbWholeText = nullptr, *rbSelected = nullptr;
    QRadioButton *rbFromCursor = nullptr, *rbFromBeginning = nullptr;
    QPushButton *btFind = nullptr, *btReplace = nullptr, *btReplaceAll = nullptr, *btClose = nullptr;
};

// The text control of the data table editor. Every way text comes in from outside (Ctrl+V, the
// paste command, the X11 middle-click selection, drag and drop) runs through one place, so pasted
// text is cleaned up the same way whatever brought it, and only the pasted text is touched.
#pragma once

#include <Qsci/qsciscintilla.h>

class TDataEditor : public QsciScintilla
{
    Q_OBJECT

public:
    explicit TDataEditor(QWidget *AParent = nullptr);

    // The decimal separator kept in pasted numbers and whether date and time characters are kept.
    void SetPasteRule(QChar ADecSep, bool ATimeSeries);

    // Switches between normal and column (block) selection.
    void SetColumnSelection(bool AOn);
    bool ColumnSelection() const;

    // Selects the whole line ALine (0-based) and shows it.
    void SelectLine(int ALine);

    // What text from outside (a paste, a drop, the middle-click selection) inserts when it comes
    // as ASource.
    QByteArray IncomingText(const QMimeData *ASource, bool &ARectangular) const
    {
        return fromMimeData(ASource, ARectangular);
    }

protected:
    QByteArray fromMimeData(const QMimeData *ASource, bool &ARectangular) const override;

private:
    QChar FDecSep;
    bool FTimeSeries = false;
};

// The editor's look: the system's fixed-pitch font, no lexer, a margin with line numbers when
// AWithNumbers (an empty one of the same width otherwise).
void SetupDataEditor(QsciScintilla *AEditor, bool AWithNumbers);

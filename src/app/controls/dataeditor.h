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

    // The whole text, converted once straight from the editor's buffer (text() copies it twice
    // more on the way, which a large table notices).
    QString FullText() const;
    // The lines that hold more than blanks: the points the text reads back to.
    qsizetype FilledLines() const;
    // Whether the editor holds exactly AUtf8, compared without converting the text.
    bool HoldsText(const QByteArray &AUtf8) const;
    // Appends AUtf8 without the paste rule, for loading a table piece by piece.
    void AppendRaw(const QByteArray &AUtf8);

    // Selects the whole line ALine (0-based) and shows it.
    void SelectLine(int ALine);

    // What text from outside (a paste, a drop, the middle-click selection) inserts when it comes
    // as ASource.
    QByteArray IncomingText(const QMimeData *ASource, bool &ARectangular) const
    {
        return fromMimeData(ASource, ARectangular);
    }

    QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;

signals:
    // Sent before every change of the text, and once (through the event loop) after a run of
    // changes; the editor's own textChanged is not sent, see the constructor.
    void AboutToChange();
    void Changed();
    // Pasted lines that could not be read as numbers and were inserted as they came.
    void PastedUnreadable(const QStringList &ALines);

protected:
    QByteArray fromMimeData(const QMimeData *ASource, bool &ARectangular) const override;

private:
    QChar FDecSep;
    bool FTimeSeries = false;
    bool FChangePending = false;
};

// The editor's look: the system's fixed-pitch font, no lexer, a margin with line numbers when
// AWithNumbers (an empty one of the same width otherwise).
void SetupDataEditor(QsciScintilla *AEditor, bool AWithNumbers);

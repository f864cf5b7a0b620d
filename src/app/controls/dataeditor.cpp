#include "app/controls/dataeditor.h"

#include "dataio/datatext.h"

#include <QFontDatabase>
#include <QMimeData>

void SetupDataEditor(QsciScintilla *AEditor, bool AWithNumbers)
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    AEditor->setFont(font);
    AEditor->setUtf8(true);
    AEditor->setIndentationsUseTabs(true);
    AEditor->setEolMode(QsciScintilla::EolUnix);
    AEditor->setWrapMode(QsciScintilla::WrapNone);
    AEditor->setMarginsFont(font);
    // The header keeps an empty margin as wide as the line numbers, so its titles stand above
    // their columns.
    AEditor->setMarginType(0, AWithNumbers ? QsciScintilla::NumberMargin : QsciScintilla::SymbolMargin);
    AEditor->setMarginWidth(0, QStringLiteral("00000000"));
    AEditor->setMarginWidth(1, 0);
    // The horizontal scroll bar follows the longest line instead of a fixed page width.
    AEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1);
    AEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
}

TDataEditor::TDataEditor(QWidget *AParent) : QsciScintilla(AParent)
{
    SetupDataEditor(this, true);
    // Typing in a rectangular selection types on every line of it, which is what column editing
    // of a table wants.
    SendScintilla(SCI_SETMULTIPLESELECTION, 1);
    SendScintilla(SCI_SETADDITIONALSELECTIONTYPING, 1);
}

void TDataEditor::SetPasteRule(QChar ADecSep, bool ATimeSeries)
{
    FDecSep = ADecSep;
    FTimeSeries = ATimeSeries;
}

void TDataEditor::SetColumnSelection(bool AOn)
{
    SendScintilla(SCI_SETSELECTIONMODE, AOn ? SC_SEL_RECTANGLE : SC_SEL_STREAM);
}

bool TDataEditor::ColumnSelection() const
{
    return SendScintilla(SCI_GETSELECTIONMODE) == SC_SEL_RECTANGLE;
}

void TDataEditor::SelectLine(int ALine)
{
    // The line end stays out of the selection.
    const QString t = text(ALine);
    int len = int(t.size());
    while (len > 0 && (t[len - 1] == QLatin1Char('\n') || t[len - 1] == QLatin1Char('\r')))
        --len;
    setSelection(ALine, 0, ALine, len);
    ensureLineVisible(ALine);
}

QByteArray TDataEditor::fromMimeData(const QMimeData *ASource, bool &ARectangular) const
{
    const QByteArray raw = QsciScintilla::fromMimeData(ASource, ARectangular);
    return TDataText::NormalisePasted(QString::fromUtf8(raw), FDecSep, FTimeSeries).toUtf8();
}

#include "app/controls/dataeditor.h"

#include "dataio/datatext.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QMimeData>

#include <algorithm>
#include <cstring>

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

namespace {

// The component's accessibility interface counts the characters from the start of the text to
// the caret at every screen update: a quarter of a second per keystroke in a table of a million
// lines. Unless assistive technology is running, the editor gets the plain widget interface.
QAccessibleInterface *PlainAccessible(const QString &AClass, QObject *AObject)
{
    if (QAccessible::isActive() || AClass != QLatin1String("TDataEditor"))
        return nullptr;
    auto *w = qobject_cast<TDataEditor *>(AObject);
    return w ? new QAccessibleWidget(w, QAccessible::EditableText) : nullptr;
}

} // namespace

TDataEditor::TDataEditor(QWidget *AParent) : QsciScintilla(AParent)
{
    static const bool factory = [] {
        QAccessible::installFactory(PlainAccessible);
        return true;
    }();
    (void)factory;
    SetupDataEditor(this, true);
    // Typing in a rectangular selection types on every line of it, which is what column editing
    // of a table wants.
    SendScintilla(SCI_SETMULTIPLESELECTION, 1);
    SendScintilla(SCI_SETADDITIONALSELECTIONTYPING, 1);
    // The component hands every insertion and deletion to the accessibility layer together with
    // its character offset, counted from the start of the text each time: in a table of a million
    // lines a keystroke near the end would take most of a second, and loading or replacing in
    // pieces would take quadratic time. Only the notices before a change are asked for, which
    // that layer ignores; the change itself is reported once the event loop runs again.
    SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this] {
        emit AboutToChange();
        if (FChangePending)
            return;
        FChangePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                FChangePending = false;
                emit Changed();
            },
            Qt::QueuedConnection);
    });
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

QString TDataEditor::FullText() const
{
    const auto len = qsizetype(SendScintilla(SCI_GETLENGTH));
    // The pointer makes the buffer contiguous and stays valid until the next change.
    const auto *p = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return p ? QString::fromUtf8(p, len) : text();
}

qsizetype TDataEditor::FilledLines() const
{
    const auto len = qsizetype(SendScintilla(SCI_GETLENGTH));
    const auto *p = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    if (!p)
        return 0;
    qsizetype count = 0;
    for (qsizetype start = 0; start < len;) {
        const char *nl = static_cast<const char *>(std::memchr(p + start, '\n', size_t(len - start)));
        const qsizetype end = nl ? qsizetype(nl - p) : len;
        bool filled = false, wide = false;
        for (qsizetype i = start; i < end && !filled; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (c >= 0x80)
                wide = true;
            else
                filled = !(c == ' ' || (c >= '\t' && c <= '\r'));
        }
        // Only a line of nothing but blanks beyond ASCII needs decoding to tell.
        if (!filled && wide)
            filled = !QString::fromUtf8(p + start, end - start).trimmed().isEmpty();
        count += filled;
        start = end + 1;
    }
    return count;
}

bool TDataEditor::HoldsText(const QByteArray &AUtf8) const
{
    const auto len = qsizetype(SendScintilla(SCI_GETLENGTH));
    if (len != AUtf8.size())
        return false;
    const auto *p = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return p && std::memcmp(p, AUtf8.constData(), size_t(len)) == 0;
}

void TDataEditor::AppendRaw(const QByteArray &AUtf8)
{
    SendScintilla(SCI_APPENDTEXT, AUtf8.size(), AUtf8.constData());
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

QVariant TDataEditor::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
    // The component hands the input method the paragraph around the caret; a table has no blank
    // lines, so that is the whole table, copied at every keystroke. The caret's line is all an
    // input method can use here.
    switch (AQuery) {
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        int line = 0, index = 0;
        getCursorPosition(&line, &index);
        QString t = text(line);
        while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
            t.chop(1);
        const int at = int(std::min<qsizetype>(index, t.size()));
        if (AQuery == Qt::ImSurroundingText)
            return t;
        if (AQuery == Qt::ImTextBeforeCursor)
            return t.left(at);
        if (AQuery == Qt::ImTextAfterCursor)
            return t.mid(at);
        if (AQuery == Qt::ImAnchorPosition && hasSelectedText()) {
            int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
            getSelection(&l1, &i1, &l2, &i2);
            if (l1 == line && l2 == line)
                return i1 == index ? i2 : i1;
        }
        return at;
    }
    default:
        return QsciScintilla::inputMethodQuery(AQuery);
    }
}

QByteArray TDataEditor::fromMimeData(const QMimeData *ASource, bool &ARectangular) const
{
    const QByteArray raw = QsciScintilla::fromMimeData(ASource, ARectangular);
    QStringList unreadable;
    const QByteArray text =
        TDataText::NormalisePasted(QString::fromUtf8(raw), FDecSep, FTimeSeries, &unreadable).toUtf8();
    // Told once the text is in, so that the message does not interrupt the insertion.
    if (!unreadable.isEmpty()) {
        auto *self = const_cast<TDataEditor *>(this);
        QMetaObject::invokeMethod(
            self, [self, unreadable] { emit self->PastedUnreadable(unreadable); }, Qt::QueuedConnection);
    }
    return text;
}

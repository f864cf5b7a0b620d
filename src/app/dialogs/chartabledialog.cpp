/*
 * Lets the user pick one character from a 16-column grid shown in the caller's font.
 * ExecuteCharTableDialog runs the dialog modally at a given point and writes AChar only when it
 * was accepted on a filled cell; otherwise it returns false and leaves AChar untouched.
 */
#include "app/dialogs/chartabledialog.h"

#include "app/controls/dialogbase.h"
#include "model/translate.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
class TCharTableDialog : public TDialog
{
public:
    explicit TCharTableDialog(const QFont &AFont)
    {
        setWindowTitle(_("Character table"));
        auto *v = new QVBoxLayout(this);
        FTable = new QTableWidget(this);
        FTable->setColumnCount(16);
        FTable->horizontalHeader()->hide();
        FTable->verticalHeader()->hide();
        FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        FTable->setSelectionMode(QAbstractItemView::SingleSelection);
        QFont f = AFont;
        f.setPointSize(12);
        FTable->setFont(f);
        QList<QChar> chars;
        // Leaves out 0x7F to 0xA0: DEL, the C1 controls and the no-break space have no visible
        // glyph to pick.
        for (int c = 0x21; c <= 0xFF; ++c)
            if (c < 0x7F || c > 0xA0)
                chars << QChar(c);
        // Rounds up to whole rows: 94 + 95 = 189 characters give 204 / 16 = 12 rows, the last with
        // 13 items and three cells that have none.
        FTable->setRowCount(int((chars.size() + 15) / 16));
        for (int i = 0; i < chars.size(); ++i) {
            auto *item = new QTableWidgetItem(QString(chars[i]));
            item->setTextAlignment(Qt::AlignCenter);
            FTable->setItem(i / 16, i % 16, item);
        }
        for (int c = 0; c < 16; ++c)
            FTable->setColumnWidth(c, 28);
        FTable->setMinimumSize(16 * 28 + 24, 300);
        v->addWidget(FTable);
        v->addWidget(MakeButtons());
        connect(FTable, &QTableWidget::itemDoubleClicked, this, [this] { accept(); });
        FTable->setCurrentCell(0, 0);
    }
    // A null QChar stands for a cell without an item, which ExecuteCharTableDialog treats like a
    // cancel.
    QChar Selected() const
    {
        const QTableWidgetItem *item = FTable->currentItem();
        return item && !item->text().isEmpty() ? item->text().at(0) : QChar();
    }

private:
    QTableWidget *FTable = nullptr;
};
} // namespace

bool ExecuteCharTableDialog(QPoint APos, const QFont &AFont, QChar &AChar)
{
    TCharTableDialog dlg(AFont);
    if (!dlg.RunAt(APos) || dlg.Selected().isNull())
        return false;
    AChar = dlg.Selected();
    return true;
}

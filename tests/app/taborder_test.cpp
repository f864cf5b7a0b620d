// The Tab key walks the data table editor and the column import dialog in the order their
// controls are seen: top to bottom, left to right, group by group.
#include "app/controls/dataeditor.h"
#include "app/dialogs/datadialog.h"
#include "app/dialogs/importdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shelltest.h"

namespace {

// What a control is called in the expectations: its text, or the text of the label it belongs to.
QString Name(QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text().remove(QLatin1Char('&'));
    for (QLabel *l : w->window()->findChildren<QLabel *>())
        if (l->buddy() == w)
            return l->text().remove(QLatin1Char('&'));
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

// The focus after each Tab (Ctrl+Tab in a control that takes Tab as text), from AFirst until it
// comes back there.
QStringList Walk(QWidget *AFirst)
{
    AFirst->setFocus(Qt::TabFocusReason);
    QStringList seen;
    for (int i = 0; i < 60; ++i) {
        QWidget *w = QApplication::focusWidget();
        seen << Name(w);
        const bool textTab = qobject_cast<TDataEditor *>(w) != nullptr;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, textTab ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::sendEvent(w, &tab);
        if (QApplication::focusWidget() == AFirst)
            break;
    }
    return seen;
}

void Activate(QWidget &AWindow)
{
    AWindow.show();
    AWindow.activateWindow();
    QApplication::setActiveWindow(&AWindow);
    QApplication::processEvents();
}

} // namespace

TEST(TabOrder, DataEditor)
{
    TDataDialog d;
    TDataTable t;
    t.DataCols = TDataCols{dcValX, dcValY, dcErrSY};
    d.ShowTable(QStringLiteral("c"), true, false, t);
    Activate(d);
    d.Editor()->setObjectName(QStringLiteral("editor"));
    // Of each group of switches only the chosen one takes the focus.
    EXPECT_EQ(
        Walk(d.XErrorButton(ekNone)),
        QStringList({"No", "No", "Tabwidth:", "Align ranges", "editor", "Paste", "Sort", "Column selection",
                     "Find...", "Replace...", "Find next", "Import data", "OK", "Cancel"}));
}

TEST(TabOrder, ImportDialog)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("a.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1;2\n3;4\n");
    f.close();
    TImportDialog d;
    ASSERT_TRUE(d.ShowFile(path, false, DefaultCsvFormatSettings(), TDataCols{dcValX, dcValY, dcErrSY},
                           TImportSettings{}));
    Activate(d);
    d.FileView()->setObjectName(QStringLiteral("file"));
    d.OtherSeparatorEdit()->setObjectName(QStringLiteral("other separator"));
    d.OtherQuoteEdit()->setObjectName(QStringLiteral("other quote"));
    // The fields of the columns go down the X group, then the Y group; those of columns the table
    // does not have are skipped.
    EXPECT_EQ(Walk(d.FileView()), QStringList({"file", "Tab", "other separator", "None", "other quote",
                                               "Point", "Groups of digits", "First line:", "Reduce by:", "X:",
                                               "Y:", "+Y-Err.:", "OK", "Cancel"}));
}

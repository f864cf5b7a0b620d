#include "app/controls/numedit.h"

#include "app/controls/placement.h"
#include "app/msgbox.h"
#include "model/translate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const char *const unitLabelProperty = "tavexUnitLabel";

// A button that closes its dialog without taking anything over: leaving a field for it is not a
// reason to check the field.
bool IsRejectButton(const QWidget *w)
{
    auto *b = qobject_cast<const QAbstractButton *>(w);
    if (!b)
        return false;
    for (const QWidget *p = b->parentWidget(); p; p = p->parentWidget())
        if (auto *box = qobject_cast<const QDialogButtonBox *>(p))
            return box->buttonRole(const_cast<QAbstractButton *>(b)) == QDialogButtonBox::RejectRole;
    return false;
}
} // namespace

QString FormatFieldValue(double AValue, int ADecimals, QChar ASeparator)
{
    const int decimals = std::clamp(ADecimals, 0, 15);
    // No "-0.00" for a tiny negative value.
    if (std::abs(AValue) * std::pow(10.0, decimals) < 0.5)
        AValue = 0;
    QString t = QString::number(AValue, 'f', decimals);
    if (ASeparator != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), ASeparator);
    return t;
}

bool ParseFieldText(const QString &AText, QChar ASeparator, double &AValue)
{
    QString t = AText.trimmed();
    if (t.isEmpty())
        return false;
    // The minus sign U+2212 of typeset text, pasted from a web page or a document.
    t.replace(QChar(0x2212), QLatin1Char('-'));
    // A decimal point typed under a comma locale must not vanish (9.5 became 95), and a comma
    // pasted from a German table is no thousands separator either.
    int separators = 0;
    for (QChar &c : t) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == ASeparator) {
            c = QLatin1Char('.');
            ++separators;
        }
    }
    if (separators > 1)
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    AValue = v;
    return true;
}

bool IsNumericFieldChar(QChar AChar, QChar ASeparator)
{
    return AChar.isDigit() || AChar == QLatin1Char('+') || AChar == QLatin1Char('-') ||
           AChar == QChar(0x2212) || AChar == QLatin1Char('E') || AChar == QLatin1Char('e') ||
           AChar == ASeparator || AChar == QLatin1Char('.') || AChar == QLatin1Char(',') ||
           AChar.category() == QChar::Other_Control;
}

double RoundToDecimals(double AValue, int ADecimals)
{
    const double scaled = AValue * std::pow(10.0, std::clamp(ADecimals, 0, 15));
    // Beyond 2^52 every double is whole already.
    if (!(std::abs(scaled) < 4503599627370496.0))
        return AValue;
    // The typed 1.005 lies a few units of the last binary place below the half; the user meant the
    // half.
    const double r = std::round(scaled + scaled * 4 * std::numeric_limits<double>::epsilon());
    return r / std::pow(10.0, std::clamp(ADecimals, 0, 15));
}

QString RangeCheckMessage(const QString &AName, double AMin, double AMax, int ADecimals, QChar ASeparator)
{
    const QString lo = FormatFieldValue(AMin, ADecimals, ASeparator);
    const QString hi = FormatFieldValue(AMax, ADecimals, ASeparator);
    if (AName.isEmpty())
        return _("Range check error") + QStringLiteral(" (") + lo + QStringLiteral(" .. ") + hi +
               QLatin1Char(')');
    return SafeFormat(_("%1: range %2 … %3"), {AName, lo, hi});
}

namespace {
// "&Width:" reads "Width"; "&&" is a plain "&".
QString PlainCaption(const QString &AText)
{
    QString name;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] == QLatin1Char('&') && i + 1 < AText.size())
            ++i;
        name += AText[i];
    }
    name = name.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QString LabelText(QLayoutItem *AItem)
{
    auto *l = AItem ? qobject_cast<QLabel *>(AItem->widget()) : nullptr;
    // "cm" after the field before is no caption.
    if (!l || l->property(unitLabelProperty).toBool())
        return {};
    return PlainCaption(l->text());
}

bool Holds(QLayoutItem *AItem, const QWidget *AWidget)
{
    if (AItem->widget() == AWidget)
        return true;
    if (QLayout *l = AItem->layout())
        for (int i = 0; i < l->count(); ++i)
            if (Holds(l->itemAt(i), AWidget))
                return true;
    return false;
}

// The caption a layout gives the widget AWidget, or the nested layout that holds it: its form
// label, the label at the start of its grid row (with the column's heading where the grid has
// one), or the label before it in its row.
QString LayoutCaption(QLayout *ALayout, const QWidget *AWidget)
{
    if (!ALayout)
        return {};
    for (int index = 0; index < ALayout->count(); ++index) {
        QLayoutItem *item = ALayout->itemAt(index);
        if (!Holds(item, AWidget))
            continue;
        if (QString inner = LayoutCaption(item->layout(), AWidget); !inner.isEmpty())
            return inner;
        if (auto *form = qobject_cast<QFormLayout *>(ALayout)) {
            QWidget *label =
                item->widget() ? form->labelForField(item->widget()) : form->labelForField(item->layout());
            auto *l = qobject_cast<QLabel *>(label);
            return l ? PlainCaption(l->text()) : QString();
        }
        if (auto *grid = qobject_cast<QGridLayout *>(ALayout)) {
            int row = 0, col = 0, rowSpan = 0, colSpan = 0;
            grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
            QString caption;
            for (int c = col - 1; c >= 0 && caption.isEmpty(); --c)
                caption = LabelText(grid->itemAtPosition(row, c));
            const QString heading = row > 0 ? LabelText(grid->itemAtPosition(0, col)) : QString();
            if (!caption.isEmpty() && !heading.isEmpty())
                return caption + QStringLiteral(" (") + heading + QLatin1Char(')');
            return caption.isEmpty() ? heading : caption;
        }
        if (qobject_cast<QBoxLayout *>(ALayout))
            for (int i = index - 1; i >= 0; --i)
                if (QString t = LabelText(ALayout->itemAt(i)); !t.isEmpty())
                    return t;
        return {};
    }
    return {};
}
} // namespace

QString FieldName(const QWidget *AField)
{
    const QWidget *win = AField->window();
    // The label whose mnemonic leads to the field, directly or through the row that holds it (a
    // field with its unit label or up-down pair).
    auto leadsTo = [AField](const QWidget *w) {
        for (; w; w = w->focusProxy())
            if (w == AField)
                return true;
        return false;
    };
    QString text;
    for (const QLabel *l : win->findChildren<QLabel *>())
        if (l->buddy() && leadsTo(l->buddy())) {
            text = PlainCaption(l->text());
            break;
        }
    // Else the label the layouts place beside the field or the row widget that holds it.
    for (const QWidget *w = AField; text.isEmpty() && w && w != win; w = w->parentWidget())
        text = LayoutCaption(w->parentWidget() ? w->parentWidget()->layout() : nullptr, w);
    if (text.isEmpty())
        text = AField->accessibleName();
    return PlainCaption(text);
}

QString RefusedKeyHint()
{
    return _("Only a number: digits, a sign, \".\" or \",\" and an exponent E");
}

double FieldStep(double AMin, double AMax, int ADecimals)
{
    const double span = AMax - AMin;
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    // A step of one sheet unit crossed a line width's whole range in one click; a twentieth of
    // the range on a 1-2-5 scale reads well in the field. Wide ranges (positions, page sizes)
    // keep steps of 1, which were never too coarse there.
    const double wanted = span / 20;
    const double decade = std::pow(10.0, std::floor(std::log10(wanted)));
    double step = decade * 10;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (std::abs(std::log(decade * m / wanted)) < std::abs(std::log(step / wanted)))
            step = decade * m;
    const double unit = std::pow(10.0, -std::clamp(ADecimals, 0, 15));
    return std::clamp(step, unit, std::max(1.0, unit));
}

TNumEdit::TNumEdit(QWidget *AParent) : QLineEdit(AParent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShowValue();
}

QChar UserDecimalSeparator()
{
    const QString dp = QLocale().decimalPoint();
    return dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
}

QChar TNumEdit::Separator() const
{
    return UserDecimalSeparator();
}

void TNumEdit::SetRange(double AMin, double AMax, int ADecimals)
{
    FMin = AMin;
    FMax = AMax;
    FDecimals = ADecimals;
    ShowValue();
}

void TNumEdit::ApplyUnit(TPlotUnit AUnit)
{
    if (FUnitTag < 0 || FUnitTag >= UnitRangeCount)
        return;
    const TUnitRange &r = UnitRanges(AUnit, FUnitTag);
    SetRange(r.Min, r.Max, r.Decimals);
}

void TNumEdit::SetValue(double AValue)
{
    FValue = std::isfinite(AValue) ? AValue : 0.0;
    ShowValue();
}

void TNumEdit::ShowValue()
{
    FShown = FormatFieldValue(FValue, FDecimals, Separator());
    setText(FShown);
}

bool TNumEdit::Check(bool AReport)
{
    if (!Edited())
        return true;
    double v = 0;
    QString error;
    const QChar sep = Separator();
    if (!ParseFieldText(text(), sep, v))
        error = SafeFormat(_("\"%1\" is not a valid number."), {text().trimmed()});
    else if (v = RoundToDecimals(v, FDecimals); FMin < FMax && (v < FMin || v > FMax))
        error = RangeCheckMessage(FieldName(this), FMin, FMax, FDecimals, sep);
    if (error.isEmpty()) {
        FValue = v;
        ShowValue();
        emit ValueChanged(FValue);
        return true;
    }
    if (AReport && !FChecking) {
        FChecking = true;
        Beep();
        ErrorBox(error, BottomLeftOf(this));
        setFocus(Qt::OtherFocusReason);
        selectAll();
        FChecking = false;
    }
    return false;
}

double TNumEdit::Step() const
{
    return FStep > 0 ? FStep : FieldStep(FMin, FMax, FDecimals);
}

void TNumEdit::StepBy(int ASteps)
{
    double v = FValue;
    if (Edited() && !ParseFieldText(text(), Separator(), v))
        v = FValue;
    // On the field's decimals, so that the value is what the field shows (0.05 + 0.02 would keep
    // a binary tail).
    v = RoundToDecimals(v + ASteps * Step(), FDecimals);
    if (FMin < FMax)
        v = std::clamp(v, FMin, FMax);
    FValue = v;
    ShowValue();
    emit ValueChanged(FValue);
}

void TNumEdit::keyPressEvent(QKeyEvent *AEvent)
{
    if (AEvent->key() == Qt::Key_Up || AEvent->key() == Qt::Key_Down) {
        StepBy(AEvent->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    const QString t = AEvent->text();
    if (!t.isEmpty() && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !IsNumericFieldChar(t.at(0), Separator())) {
        // A key that does nothing is a key the user wonders about: say why, under the field.
        Beep();
        QToolTip::showText(mapToGlobal(QPoint(0, height())), RefusedKeyHint(), this, QRect(), 4000);
        AEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TNumEdit::focusOutEvent(QFocusEvent *AEvent)
{
    QLineEdit::focusOutEvent(AEvent);
    // Another window taking the focus (the message box of this very check, a colour dialog) is not
    // leaving the field; nor is going to the Cancel button, which drops the edit anyway.
    if (FChecking || !Edited() || AEvent->reason() == Qt::ActiveWindowFocusReason ||
        AEvent->reason() == Qt::PopupFocusReason || IsRejectButton(QApplication::focusWidget()))
        return;
    // Checked once the focus has settled: a dialog closed meanwhile by Escape is not checked.
    QTimer::singleShot(0, this, [this] {
        if (!FChecking && window()->isVisible() && Edited())
            Check(true);
    });
}

QWidget *WithUpDown(TNumEdit *AEdit)
{
    auto *box = new QWidget(AEdit->parentWidget());
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(AEdit, 1);
    auto *v = new QVBoxLayout;
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const int hgt = std::max(8, AEdit->sizeHint().height() / 2);
    for (auto [arrow, step] : {std::pair{Qt::UpArrow, 1}, {Qt::DownArrow, -1}}) {
        auto *b = new QToolButton(box);
        b->setArrowType(arrow);
        b->setFixedSize(hgt + 4, hgt);
        b->setFocusPolicy(Qt::NoFocus); // the field keeps the keyboard; Up and Down step there
        b->setAutoRepeat(true);
        QObject::connect(b, &QToolButton::clicked, AEdit, [AEdit, s = step] { AEdit->StepBy(s); });
        v->addWidget(b);
    }
    h->addLayout(v);
    box->setFocusProxy(AEdit);
    return box;
}

void ApplyUnit(QWidget *ARoot, TPlotUnit AUnit)
{
    for (TNumEdit *e : ARoot->findChildren<TNumEdit *>())
        e->ApplyUnit(AUnit);
    for (QLabel *l : ARoot->findChildren<QLabel *>())
        if (l->property(unitLabelProperty).toBool())
            l->setText(PlotUnitName(AUnit));
}

void MarkUnitLabel(QWidget *ALabel)
{
    ALabel->setProperty(unitLabelProperty, true);
}

bool CheckNumEdits(QWidget *ARoot)
{
    for (TNumEdit *e : ARoot->findChildren<TNumEdit *>()) {
        if (e->Check(false))
            continue;
        // A field on a hidden page: its page comes to the front before the user is sent there.
        for (QWidget *w = e->parentWidget(); w && w != ARoot->parentWidget(); w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->widget(i)->isAncestorOf(e))
                        tabs->setCurrentIndex(i);
        e->Check(true);
        return false;
    }
    return true;
}

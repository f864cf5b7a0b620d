#include "app/controls/numedit.h"

#include "app/controls/placement.h"
#include "app/msgbox.h"
#include "model/translate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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
    if (ASeparator != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return false;
        t.replace(ASeparator, QLatin1Char('.'));
    }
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
           AChar == ASeparator || AChar.category() == QChar::Other_Control;
}

QString RangeCheckMessage(double AMin, double AMax, int ADecimals, QChar ASeparator)
{
    return _("Range check error") + QStringLiteral(" (") + FormatFieldValue(AMin, ADecimals, ASeparator) +
           QStringLiteral(" .. ") + FormatFieldValue(AMax, ADecimals, ASeparator) + QLatin1Char(')');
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
    else if (FMin < FMax && (v < FMin || v > FMax))
        error = RangeCheckMessage(FMin, FMax, FDecimals, sep);
    if (error.isEmpty()) {
        FValue = v;
        ShowValue();
        emit ValueChanged(FValue);
        return true;
    }
    if (AReport && !FChecking) {
        FChecking = true;
        QApplication::beep();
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
    const double scale = std::pow(10.0, std::clamp(FDecimals, 0, 15));
    v += ASteps * Step();
    if (const double r = std::round(v * scale) / scale; std::isfinite(r))
        v = r;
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
        QApplication::beep();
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

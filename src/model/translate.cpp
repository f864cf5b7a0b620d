/*
 * Sends texts through one process-wide lookup function and fills the place holders of the result,
 * returning a visible "Format error: " text when place holders and arguments do not match.
 */
#include "model/translate.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
TTranslator &translator()
{
    // Constructed on first use, so _() also works while other files' static objects are still
    // being initialised.
    static TTranslator t;
    return t;
}
} // namespace

void SetTranslator(TTranslator t)
{
    translator() = std::move(t);
}

QString _(const QString &text)
{
    const TTranslator &t = translator();
    return t ? t(text) : text;
}

QString _(const char *text)
{
    return _(QString::fromUtf8(text));
}

QString SafeFormat(const QString &format, const QStringList &args)
{
    // Every argument must have its own %n place holder, and no place holder may name a missing one.
    static const QRegularExpression marker(QStringLiteral("%(\\d+)"));
    // Entry n - 1 records that %n occurs: with two arguments "%2 of %1" passes, "%1 of %1" leaves
    // entry 1 false.
    QList<bool> used(args.size(), false);
    auto it = marker.globalMatch(format);
    while (it.hasNext()) {
        const int n = it.next().captured(1).toInt();
        if (n < 1 || n > args.size())
            return _("Format error: ") + format;
        used[n - 1] = true;
    }
    if (used.contains(false))
        return _("Format error: ") + format;
    QString result = format;
    for (const QString &a : args)
        result = result.arg(a);
    return result;
}

QString FormatOne(const QString &format, const QString &arg)
{
    const qsizetype at = format.indexOf(QStringLiteral("%s"));
    if (at < 0)
        return _("Format error: ") + format;
    QString s = format;
    // Replaces by position, so a "%s" inside arg stays as it is.
    return s.replace(at, 2, arg);
}

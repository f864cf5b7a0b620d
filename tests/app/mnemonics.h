// Two controls of one dialog page that answer the same Alt+letter: the second is unreachable.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QStringList>
#include <QWidget>

// The letter after a single "&", lower case; null when the text has none.
inline QChar MnemonicOf(const QString &AText)
{
    for (qsizetype i = 0; i + 1 < AText.size(); ++i) {
        if (AText[i] != u'&')
            continue;
        if (AText[i + 1] == u'&') {
            ++i;
            continue;
        }
        return AText[i + 1].toLower();
    }
    return {};
}

// "letter: text, text" for every letter that two controls shown in ARoot share.
inline QStringList RepeatedMnemonics(QWidget *ARoot)
{
    QMap<QChar, QStringList> seen;
    auto add = [&](QWidget *w, const QString &text) {
        if (!w->isVisibleTo(ARoot) || !w->isEnabled())
            return;
        const QChar c = MnemonicOf(text);
        if (!c.isNull())
            seen[c] << text;
    };
    for (QAbstractButton *b : ARoot->findChildren<QAbstractButton *>())
        add(b, b->text());
    for (QLabel *l : ARoot->findChildren<QLabel *>())
        if (l->buddy())
            add(l, l->text());
    for (QGroupBox *g : ARoot->findChildren<QGroupBox *>())
        if (g->isCheckable())
            add(g, g->title());
    QStringList out;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value().size() > 1)
            out << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    return out;
}

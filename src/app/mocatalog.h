// A compiled gettext catalogue (".mo" file) held in memory.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class TMoCatalog
{
public:
    // Returns false and keeps the catalogue empty when the file is missing or not a valid catalogue.
    bool LoadFromFile(const QString &fileName);
    bool LoadFromData(const QByteArray &data);
    void Clear() { FTexts.clear(); }

    int Count() const { return int(FTexts.size()); }
    // The translation, or text itself when the catalogue has none.
    QString Translate(const QString &text) const { return FTexts.value(text, text); }

private:
    QHash<QString, QString> FTexts;
};

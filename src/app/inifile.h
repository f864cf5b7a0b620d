// The settings file and the sheet preference files: ini text with sections and keys.
// Section and key names match without regard to letter case; sections and keys keep the order in
// which they were read or first written, and lines the program does not understand (comments) stay.
// Changes are held in memory until UpdateFile, which replaces the file in one step.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TIniFile
{
public:
    // Reads the file when it exists; a missing or unreadable file gives an empty settings set.
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return FFileName; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList Sections() const;
    // The keys of a section, in file order.
    QStringList ReadSection(const QString &section) const;

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Decimal (or 0x hexadecimal) integers; anything else gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Any integer other than 0 is true; a value that is no integer gives def.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    // The whole file as text, as UpdateFile writes it.
    QString Text() const;
    // Writes the settings (creating the folder when needed) through a temporary file renamed into
    // place, so a failed write never leaves half a file. Returns false on failure; ErrorText tells why.
    bool UpdateFile();
    const QString &ErrorText() const { return FError; }

private:
    struct TLine
    {
        QString Key; // empty for a line kept as it stands (comment)
        QString Value;
    };
    struct TSection
    {
        QString Name;
        std::vector<TLine> Lines;
    };

    void parse(const QString &text);
    const TSection *findSection(const QString &name) const;
    TSection *findSection(const QString &name);
    static const TLine *findKey(const TSection &s, const QString &key);

    QString FFileName;
    QString FError;
    QString FUnreadable;             // why an existing file could not be read
    std::vector<TSection> FSections; // the first may have an empty name: lines before any section
};

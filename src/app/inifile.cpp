/*
 * Holds an ini file in memory as an ordered list of sections, each an ordered list of lines. The
 * constructor parses the file, and lines that are not entries are kept with an empty key, which
 * lookups pass over. Readers go through findSection and findKey and fall back to a default, while
 * writers and erasers change only the memory. UpdateFile turns the sections into text with Text
 * and replaces the file. A read failure is remembered in FUnreadable and makes UpdateFile refuse
 * to write.
 */
#include "app/inifile.h"

#include "model/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName)
{
    QFile f(fileName);
    // A missing file is no error: FUnreadable stays empty, so UpdateFile can create the file
    // later.
    if (fileName.isEmpty() || !f.exists())
        return;
    if (f.open(QIODevice::ReadOnly))
        parse(QString::fromUtf8(f.readAll()));
    else
        FUnreadable = f.errorString();
}

void TIniFile::parse(const QString &text)
{
    // Points into FSections, whose elements may move on push_back, so it is set again after each
    // append.
    TSection *current = nullptr;
    // Editors on other systems may put a byte-order mark in front.
    const QStringList lines = (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Takes off the rest of a CR LF line end, which would otherwise stay in lines kept as they
        // stand.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        // Splitting "a=1\n" gives "a=1" and an empty last element, which is not a line of the
        // file.
        if (t.isEmpty() && i == lines.size() - 1)
            break; // the newline at the end of the file
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString name = t.mid(1, t.size() - 2).trimmed();
            // A header that appears again continues the first section of that name, ignoring case,
            // so entries of both are merged there.
            current = findSection(name);
            if (!current) {
                FSections.push_back({name, {}});
                current = &FSections.back();
            }
            continue;
        }
        // Lines ahead of the first header go to a section with an empty name.
        if (!current) {
            FSections.push_back({QString(), {}});
            current = &FSections.back();
        }
        const int eq = t.indexOf(QLatin1Char('='));
        // An eq of 0 means an empty key, as in "=5"; such a line is kept like one without "=". The
        // untrimmed line is stored so that its indentation survives.
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) || eq <= 0) {
            current->Lines.push_back({QString(), line});
            continue;
        }
        // Only the first "=" divides the line: "a = b=c" gives key "a" and value "b=c".
        const QString key = t.left(eq).trimmed();
        const QString value = t.mid(eq + 1).trimmed();
        // A repeated key: the first one counts, as with every reader of such files.
        if (!findKey(*current, key))
            current->Lines.push_back({key, value});
    }
}

const TIniFile::TSection *TIniFile::findSection(const QString &name) const
{
    for (const TSection &s : FSections)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TIniFile::TSection *TIniFile::findSection(const QString &name)
{
    // Reuses the const search; casting is allowed because the object itself is not const here.
    return const_cast<TSection *>(std::as_const(*this).findSection(name));
}

const TIniFile::TLine *TIniFile::findKey(const TSection &s, const QString &key)
{
    // Lines without a key are skipped, or a search for an empty key would find a comment.
    for (const TLine &l : s.Lines)
        if (!l.Key.isEmpty() && l.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const TSection *s = findSection(section);
    return s && findKey(*s, key);
}

QStringList TIniFile::Sections() const
{
    QStringList r;
    for (const TSection &s : FSections)
        if (!s.Name.isEmpty())
            r << s.Name;
    return r;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList r;
    if (const TSection *s = findSection(section))
        for (const TLine &l : s->Lines)
            if (!l.Key.isEmpty())
                r << l.Key;
    return r;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TSection *s = findSection(section);
    const TLine *l = s ? findKey(*s, key) : nullptr;
    return l ? l->Value : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    // Decimal is tried first, so "010" is 10, and only then the prefix: "0x1F" gives 31. A
    // missing, empty or overflowing value fails both conversions and gives def.
    const QString v = ReadString(section, key, QString());
    bool ok = false;
    int r = v.toInt(&ok, 10);
    if (!ok && (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)))
        r = v.mid(2).toInt(&ok, 16);
    return ok ? r : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // The default travels as 1 or 0, so "yes", which is no integer, returns def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TSection *s = findSection(section);
    if (!s) {
        FSections.push_back({section, {}});
        s = &FSections.back();
    }
    // Line breaks would split the entry into lines of their own.
    QString v = value;
    // Each break character becomes one space, so a CR LF pair leaves two.
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An existing entry keeps its place and the spelling of its key; a new one goes to the end of
    // the section.
    if (TLine *l = const_cast<TLine *>(findKey(*s, key)))
        l->Value = v;
    else
        s->Lines.push_back({key, v});
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString &section)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (it->Name.compare(section, Qt::CaseInsensitive) == 0) {
            // Erasing makes the iterator invalid, so the loop must end here. One removal is
            // enough, because parse and WriteString add a section only when none of that name
            // exists. Its comments go with it.
            FSections.erase(it);
            return;
        }
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    // Comments in the section stay, and an unknown section or key changes nothing.
    if (TSection *s = findSection(section))
        std::erase_if(s->Lines, [&](const TLine &l) {
            return !l.Key.isEmpty() && l.Key.compare(key, Qt::CaseInsensitive) == 0;
        });
}

QString TIniFile::Text() const
{
    QString out;
    bool first = true;
    for (const TSection &s : FSections) {
        // The unnamed section gets no header. A blank line goes before each named section unless
        // it is the first one written.
        if (!s.Name.isEmpty()) {
            if (!first)
                out += QLatin1Char('\n');
            out += QLatin1Char('[') + s.Name + QLatin1String("]\n");
        }
        first = false;
        for (const TLine &l : s.Lines) {
            if (l.Key.isEmpty()) {
                if (!l.Value.trimmed().isEmpty()) // blank lines are ours to place
                    out += l.Value + QLatin1Char('\n');
            } else {
                out += l.Key + QLatin1Char('=') + l.Value + QLatin1Char('\n');
            }
        }
    }
    return out;
}

bool TIniFile::UpdateFile()
{
    FError.clear();
    // Writing what little was read would throw away the rest of a file that could not be read.
    if (!FUnreadable.isEmpty()) {
        FError = SafeFormat(_("Could not read the file %1: %2"), {FFileName, FUnreadable});
        return false;
    }
    const QFileInfo info(FFileName);
    // Succeeds also when the folder is already there.
    if (!QDir().mkpath(info.absolutePath())) {
        FError = SafeFormat(_("Could not create the folder %1"), {info.absolutePath()});
        return false;
    }
    QSaveFile f(FFileName);
    // The old file is replaced only by commit. If an earlier step fails, commit is not reached and
    // QSaveFile discards its temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(Text().toUtf8()) < 0 || !f.commit()) {
        FError = SafeFormat(_("Could not write the file %1: %2"), {FFileName, f.errorString()});
        return false;
    }
    return true;
}

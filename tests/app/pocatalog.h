// The German catalogue and the translatable texts of the sources, read from the source tree when
// the tests run, so that texts added later by anyone are checked too.
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

inline const QString SourceRoot = QStringLiteral(TAVEX_FIXTURES "/../../");

// The inside of a C or PO string literal without its quotes, escapes resolved.
inline QString Unescape(QStringView body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        QChar c = body[i];
        if (c == u'\\' && i + 1 < body.size()) {
            c = body[++i];
            if (c == u'n')
                c = u'\n';
            else if (c == u't')
                c = u'\t';
            else if (c == u'r')
                c = u'\r';
        }
        out += c;
    }
    return out;
}

// msgid → msgstr of a PO file; fuzzy entries count as untranslated and are left out, like empty
// ones.
inline QHash<QString, QString> ReadPoFile(const QString &AFileName)
{
    QHash<QString, QString> out;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QString id, str, *current = nullptr;
    bool fuzzy = false, fuzzyNext = false;
    auto flush = [&] {
        if (current && !id.isEmpty() && !str.isEmpty() && !fuzzy)
            out.insert(id, str);
        id.clear();
        str.clear();
        current = nullptr;
    };
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        auto literal = [](const QString &t) {
            const qsizetype a = t.indexOf(u'"'), b = t.lastIndexOf(u'"');
            return a >= 0 && b > a ? Unescape(QStringView(t).mid(a + 1, b - a - 1)) : QString();
        };
        if (line.startsWith(QLatin1String("#,"))) {
            fuzzyNext = line.contains(QLatin1String("fuzzy"));
        } else if (line.startsWith(QLatin1String("msgid "))) {
            flush();
            fuzzy = fuzzyNext;
            fuzzyNext = false;
            id = literal(line);
            current = &id;
        } else if (line.startsWith(QLatin1String("msgstr "))) {
            str = literal(line);
            current = &str;
        } else if (line.startsWith(u'"') && current) {
            *current += literal(line);
        }
    }
    flush();
    return out;
}

// The code of a C++ source with its comments blanked (line breaks kept), so that a commented-out
// call is not taken for a text of the program.
inline QString WithoutComments(const QString &AText)
{
    QString out = AText;
    enum { Code, Str, Chr, Line, Block } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i], next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == u'"')
                state = Str;
            else if (c == u'\'')
                state = Chr;
            else if (c == u'/' && (next == u'/' || next == u'*')) {
                state = next == u'/' ? Line : Block;
                out[i] = out[i + 1] = u' ';
                ++i;
            }
            break;
        case Str:
        case Chr:
            if (c == u'\\')
                ++i;
            else if (c == (state == Str ? u'"' : u'\''))
                state = Code;
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            else
                out[i] = u' ';
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                state = Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

struct TSourceText
{
    QString Text;  // as the program passes it to _()
    QString Where; // file:line
};

// Every literal passed to _() in the .cpp and .h files under AFolder; adjacent literals (also over
// several lines) are joined as the compiler joins them.
inline std::vector<TSourceText> ExtractTranslatableTexts(const QString &AFolder)
{
    static const QRegularExpression call(
        QStringLiteral(R"re((?<![A-Za-z0-9_])_\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\))re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    std::vector<TSourceText> out;
    QDirIterator it(AFolder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString code = WithoutComments(QString::fromUtf8(file.readAll()));
        for (auto m = call.globalMatch(code); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            QString text;
            for (auto p = piece.globalMatch(hit.captured(1)); p.hasNext();)
                text += Unescape(p.next().captured(1));
            const qsizetype line = QStringView(code).left(hit.capturedStart()).count(u'\n') + 1;
            out.push_back({text, QDir(AFolder).relativeFilePath(path) + u':' + QString::number(line)});
        }
    }
    return out;
}

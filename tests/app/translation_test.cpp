// The German catalogue is complete: every text the sources pass to _() has a German entry whose
// placeholders match. The sources are read when the test runs, so texts added later are checked
// without touching this test.
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pocatalog.h"

namespace {

const QString GermanCatalogue = SourceRoot + QStringLiteral("locale/de/LC_MESSAGES/tavex.po");

// Collected as a set, so order and repetition don't count: "%1 of %2" and "%2 von %1" both give
// {%1, %2}. The digits match greedily, which keeps "%12" whole.
QSet<QString> Placeholders(const QString &AText)
{
    static const QRegularExpression re(QStringLiteral("%[0-9]+|%[a-z]"));
    QSet<QString> out;
    for (auto m = re.globalMatch(AText); m.hasNext();)
        out.insert(m.next().captured());
    return out;
}

} // namespace

TEST(Translation, ExtractorJoinsAdjacentLiteralsAndSkipsComments)
{
    // Two calls qualify. The rest must be left out: one in a line comment, one with a variable as
    // its argument, and one to a function whose name merely ends in an underscore.
    const QString code = QStringLiteral("// _(\"commented\")\n"
                                        "x = _(\"one \"\n"
                                        "      \"two\\n\" /* between */ \"three \\\"q\\\"\");\n"
                                        "y = _(name); z = my_(\"not a call\"); w = _( \"spaced\" );\n");
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path();
    QFile file(dir + QStringLiteral("/probe.cpp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(code.toUtf8());
    // Closing flushes the buffered text to disk before the extractor reads the folder.
    file.close();
    const auto texts = ExtractTranslatableTexts(dir);
    QStringList found;
    for (const TSourceText &t : texts)
        found << t.Where + u'=' + t.Text;
    // Stops the test on a wrong count, since the checks below index both elements.
    ASSERT_EQ(texts.size(), 2u) << found.join(u'|').toStdString();
    EXPECT_EQ(texts[0].Text, QStringLiteral("one two\nthree \"q\""));
    // The position is that of the call on the second line, although its last literal stands on the
    // third.
    EXPECT_EQ(texts[0].Where, QStringLiteral("probe.cpp:2"));
    EXPECT_EQ(texts[1].Text, QStringLiteral("spaced"));
}

TEST(Translation, EveryTextOfTheSourcesHasAGermanEntry)
{
    const QHash<QString, QString> german = ReadPoFile(GermanCatalogue);
    // An unreadable or nearly empty catalogue stops here instead of listing the source texts as
    // missing.
    ASSERT_GT(german.size(), 100) << GermanCatalogue.toStdString();
    const auto texts = ExtractTranslatableTexts(SourceRoot + QStringLiteral("src"));
    // A vacuous pass would hide a broken extractor.
    ASSERT_GT(texts.size(), 100u);
    // Gathered over the whole loop, so that one run reports all faulty texts.
    QStringList missing, mismatched;
    for (const TSourceText &t : texts) {
        const auto it = german.constFind(t.Text);
        if (it == german.constEnd())
            missing << t.Where + QStringLiteral(": \"") + t.Text + u'"';
        else if (Placeholders(*it) != Placeholders(t.Text))
            mismatched << t.Where + QStringLiteral(": \"") + t.Text + QStringLiteral("\" -> \"") + *it + u'"';
    }
    EXPECT_TRUE(missing.isEmpty()) << "no German entry in locale/de/LC_MESSAGES/tavex.po for:\n"
                                   << missing.join(u'\n').toStdString();
    EXPECT_TRUE(mismatched.isEmpty()) << "placeholders differ:\n" << mismatched.join(u'\n').toStdString();
}

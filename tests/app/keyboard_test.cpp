// The program itself, driven from the keyboard on a virtual X display with a window manager
// (keyboard_drive.sh): open a sheet, Ctrl+D and Return (a new chart), Ctrl+X and Return, Ctrl+Y and
// Return (its axes), F2 (save). The saved file holds the new chart with both axes.
#include "model/items.h"
#include "model/sheet.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString progData = QStringLiteral(TAVEX_PROGDATA) + QLatin1Char('/');
const QString sourceRoot = QStringLiteral(TAVEX_FIXTURES) + QStringLiteral("/../../");

TEST(Keyboard, NewChartWithBothAxesFromTheKeyboardAndSaved)
{
    for (const char *tool : {"xvfb-run", "openbox", "xdotool", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is missing (scripts/deps.sh installs it)";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A temporary copy of the program's example sheet.
    const QString sheet = tmp.filePath(QStringLiteral("sheet.xtv"));
    ASSERT_TRUE(QFile::copy(sourceRoot + QStringLiteral("examples/Example.xtv"), sheet));
    QFile::setPermissions(sheet, QFile::ReadOwner | QFile::WriteOwner);
    int charts = 0;
    {
        TSheet s;
        ASSERT_TRUE(s.LoadFromFile(sheet));
        charts = s.ChartCount();
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVEX"), progData + QStringLiteral("tavex"));
    env.insert(QStringLiteral("INI"), tmp.filePath(QStringLiteral("tavex.ini")));
    env.insert(QStringLiteral("SHEET"), sheet);
    env.insert(QStringLiteral("LOG"), tmp.filePath(QStringLiteral("tavex.log")));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1366x768x24"),
             QStringLiteral("bash"), sourceRoot + QStringLiteral("tests/app/keyboard_drive.sh")});
    ASSERT_TRUE(p.waitForFinished(300000)) << "the keyboard run did not end";
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

    TSheet saved;
    ASSERT_TRUE(saved.LoadFromFile(sheet));
    ASSERT_EQ(saved.ChartCount(), charts + 1);
    const TChart *ch = saved.GetChart(charts);
    EXPECT_EQ(ch->ItemCount(), 2);
    EXPECT_EQ(ch->GetAxisCount(atHorz, apAll), 1);
    EXPECT_EQ(ch->GetAxisCount(atVert, apAll), 1);
}

} // namespace

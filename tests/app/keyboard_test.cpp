// The program itself, driven from the keyboard on a virtual X display with a window manager: open
// a sheet, Ctrl+D and Return (a new chart), Ctrl+X and Return, Ctrl+Y and Return (its axes), F2
// (save). The saved file holds the new chart with both axes.
#include "model/items.h"
#include "model/sheet.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString progData = QStringLiteral(TAVEX_PROGDATA) + QLatin1Char('/');
const QString fixtures = QStringLiteral(TAVEX_FIXTURES) + QLatin1Char('/');

// Waits for a window whose title contains $1 to appear (or, with "gone", to vanish).
const char *const script = R"(#!/bin/bash
set -u
wait_window() {
  for _ in $(seq 300); do
    if xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
      [ "${2:-}" = gone ] || return 0
    else
      [ "${2:-}" = gone ] && return 0
    fi
    sleep 0.1
  done
  echo "timeout waiting for '$1' ${2:-}" >&2
  return 1
}
openbox >/dev/null 2>&1 &
sleep 1
QT_QPA_PLATFORM=xcb "$TAVEX" "-ini:$INI" "$SHEET" >"$LOG" 2>&1 &
PID=$!
trap 'kill $PID 2>/dev/null' EXIT
wait_window 'sheet.xtv' || exit 1
sleep 1
# The user clicks the program once to give it the keyboard; from here on only keys.
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name 'sheet.xtv' | head -1)"
sleep 0.5
step() {
  xdotool key --clearmodifiers "$1"
  wait_window "$2" || exit 1
  sleep 0.5
  xdotool key --clearmodifiers Return
  wait_window "$2" gone || exit 1
  sleep 0.5
}
step ctrl+d 'Create new chart'
step ctrl+x 'Create X axis'
step ctrl+y 'Create Y axis'
before=$(stat -c %Y.%s "$SHEET")
xdotool key --clearmodifiers F2
for _ in $(seq 100);
do
  [ "$(stat -c %Y.%s "$SHEET")" != "$before" ] && exit 0
  sleep 0.1
done
echo "not saved" >&2
exit 1
)";

TEST(Keyboard, NewChartWithBothAxesFromTheKeyboardAndSaved)
  {
      for (const char *tool : {"xvfb-run", "openbox", "xdotool"})
          if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
              GTEST_SKIP() << tool << " is missing (scripts/deps.sh installs it)";
      QTemporaryDir tmp;
      ASSERT_TRUE(tmp.isValid());
      const QString sheet = tmp.filePath(QStringLiteral("sheet.xtv"));
      int charts = 0;
      {
          TSheet s;
          ASSERT_TRUE(s.LoadFromSourceFile(fixtures + QStringLiteral("sheets/allitems.xml")));
          charts = s.ChartCount();
          ASSERT_TRUE(s.SaveToFile(sheet));
      }
      QFile f(tmp.filePath(QStringLiteral("drive.sh")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(script);
      f.close();

      QProcess p;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("TAVEX"), progData + QStringLiteral("tavex"));
      env.insert(QStringLiteral("INI"), tmp.filePath(QStringLiteral("tavex.ini")));
      env.insert(QStringLiteral("SHEET"), sheet);
      env.insert(QStringLiteral("LOG"), tmp.filePath(QStringLiteral("tavex.log")));
      env.insert(QStringLiteral("HOME"), tmp.path());
      env.remove(QStringLiteral("QT_QPA_PLATFORM"));
      p.setProcessEnvironment(env);
      p.setProcessChannelMode(QProcess::MergedChannels);
      p.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1366x768x24"),
               QStringLiteral("bash"), f.fileName()});
      ASSERT_TRUE(p.waitForFinished(180000)) << "the keyboard run did not end";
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

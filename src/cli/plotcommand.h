// tavex-cli plot: turns a column data file into a sheet with one chart, two axes fitted to the data
// and one data curve, then exports it and/or saves it as a sheet file.
#pragma once

#include <QStringList>

// The command's lines of the tool's usage text.
extern const char *const PlotUsageText;

// Runs the command on the words after "plot". Returns the tool's exit code: 0 done, 1 the work
// failed (the reason is on stderr), 2 the command line is wrong (usage on stderr).
int RunPlotCommand(const QStringList &words);

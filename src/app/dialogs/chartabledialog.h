// The character table: every character of the Latin-1 range in a given font; a double click or
// OK takes the selected one.
#pragma once

#include <QChar>
#include <QFont>
#include <QPoint>

bool ExecuteCharTableDialog(QPoint APos, const QFont &AFont, QChar &AChar);

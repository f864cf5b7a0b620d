// The manual: where each command and dialog is described, and how the manual is shown.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QWidget;

// Every menu command (its untranslated caption) and every dialog (its class name) with the anchor
// of its section. Both manuals carry the same anchors; a test holds the menus, the dialogs and the
// two files to this one list.
struct THelpAnchor
{
    const char *Subject;
    const char *Anchor;
};
const std::vector<THelpAnchor> &CommandHelpAnchors();
const std::vector<THelpAnchor> &DialogHelpAnchors();
// The anchor of a command or dialog; empty when it has no section of its own.
QString HelpAnchor(const QString &ASubject);

// The manual of the current language: the data folder's "help/" and the translated file name.
QString ManualFile();

// Opens the manual at AAnchor (empty: its beginning) in the desktop's web browser through AOpenUrl
// (ManualUrlOpener when empty). When no browser takes it, the program's own help window shows it.
// False only when the manual file is missing.
bool ShowManual(const QString &AAnchor, const std::function<bool(const QUrl &)> &AOpenUrl = {});

// What opens the manual's address when the caller names nothing: the desktop's browser, unless a
// test put something else here.
std::function<bool(const QUrl &)> &ManualUrlOpener();

// The program's own help window (created on first use), for tests and the fallback above.
QWidget *HelpWindow();

// The file dialogs of every window and dialog go through one hookable request, so tests answer
// them instead of a user and every file dialog opens above the view window.
#pragma once

#include <QString>

#include <functional>

// What a file dialog is asked for.
struct TFileDialogRequest
{
    bool Save = false; // a save dialog asks before overwriting
    QString Title;
    QString Folder;   // initial folder
    QString FileName; // proposed name, may be empty
    QString Filter;   // "Name|*.ext|Name|*.*"
    QString DefaultExt;
};

// Shows the file dialog (modal, above every window) and returns the chosen file, empty when
// cancelled. An open dialog accepts existing files only.
QString RunFileDialog(const TFileDialogRequest &ARequest);

// Tests answer file dialogs: the handler receives the request and returns the chosen file (empty
// for Cancel). Returns the previous handler; an empty one shows real dialogs again.
using TFileDialogHandler = std::function<QString(const TFileDialogRequest &)>;
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler AHandler);

// "Name|*.ext|Name|*.*" in the form of Qt's file dialog.
QString QtFileFilter(const QString &AFilter);

// The filter of the program's own file kinds: the translated kind, "|*.", the extension, "|", the
// translated "all", "|*.*".
QString KindFilter(const QString &AKindText, const QString &AExt);

// A template file of the item and chart dialogs: the folder of the last template, else the
// template folder; "*." + extension as the name when loading, none when saving.
TFileDialogRequest TemplateFileRequest(bool ASave, const QString &ATitle, const QString &AKindText,
                                       const QString &AExt, const QString &ALastTemplate);

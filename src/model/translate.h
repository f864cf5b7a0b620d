// Translation of user-visible texts. Every English literal passes through _() at the moment of use;
// the application installs its catalogue lookup, the default is the identity.
#pragma once

#include <QString>

#include <functional>

using TTranslator = std::function<QString(const QString &)>;

// Installs the lookup used by _(); an empty function restores the identity.
void SetTranslator(TTranslator translator);

QString _(const char *text);
QString _(const QString &text);

// Formats a translated text with %1, %2 … arguments. When the format does not use every argument,
// the result is the translated "Format error: " followed by the format, instead of a wrong text.
QString SafeFormat(const QString &format, const QStringList &args);
// "%s" of a translated text replaced by one argument; a translation that lost its place holder
// shows "Format error: " and the format instead of a text without its subject.
QString FormatOne(const QString &format, const QString &arg);

// How the model reports errors and asks questions without knowing who listens: the application
// shows message boxes, the command-line tool prints to stderr, tests record.
#pragma once

#include <QString>
#include <QStringList>

class IMessages
{
public:
    virtual ~IMessages() = default;
    virtual void Error(const QString &text) = 0;
    virtual void Information(const QString &text) = 0;
    // Yes/No question; true on Yes.
    virtual bool Confirm(const QString &text) = 0;
};

// The receiver in force. Never null: without an installed one, messages go to stderr and
// questions are answered No.
IMessages &Messages();
// Installs a receiver (not owned); nullptr restores the stderr default. Returns the previous one.
IMessages *SetMessages(IMessages *receiver);
// A receiver for the calling thread alone, which Messages() there prefers to the one installed
// above (not owned; nullptr removes it). A worker that loads or writes files for the window asks
// its questions through one that hands them to the user-interface thread.
IMessages *SetThreadMessages(IMessages *receiver);

// A receiver that keeps everything, for tests and batch runs.
class TMessageRecorder : public IMessages
{
public:
    void Error(const QString &text) override { Errors << text; }
    void Information(const QString &text) override { Infos << text; }
    bool Confirm(const QString &text) override
    {
        Questions << text;
        return Answer;
    }
    QStringList Errors, Infos, Questions;
    bool Answer = false;
};

// Installs a receiver for the lifetime of a scope.
class TScopedMessages
{
public:
    explicit TScopedMessages(IMessages *receiver) : FPrevious(SetMessages(receiver)) {}
    ~TScopedMessages() { SetMessages(FPrevious); }
    TScopedMessages(const TScopedMessages &) = delete;
    TScopedMessages &operator=(const TScopedMessages &) = delete;

private:
    IMessages *FPrevious;
};

/*
 * Routes each message to the calling thread's own receiver if it has one, else to the shared one,
 * else to a static stderr printer, so a lookup always finds an object.
 */
#include "model/messages.h"

#include <cstdio>
#include <utility>

namespace {
class TStderrMessages final : public IMessages
{
public:
    void Error(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void Information(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool Confirm(const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
};

TStderrMessages stderrMessages;
IMessages *current = nullptr;
thread_local IMessages *threadCurrent = nullptr;
} // namespace

IMessages &Messages()
{
    if (threadCurrent)
        return *threadCurrent;
    return current ? *current : stderrMessages;
}

IMessages *SetThreadMessages(IMessages *receiver)
{
    return std::exchange(threadCurrent, receiver);
}

IMessages *SetMessages(IMessages *receiver)
{
    // Null when the stderr default was in force; handing that null back restores the default,
    // which lets TScopedMessages nest.
    IMessages *previous = current;
    current = receiver;
    return previous;
}

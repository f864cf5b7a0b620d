#include "model/messages.h"

#include <cstdio>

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
} // namespace

IMessages &Messages()
{
    return current ? *current : stderrMessages;
}

IMessages *SetMessages(IMessages *receiver)
{
    IMessages *previous = current;
    current = receiver;
    return previous;
}

// Runs a test part under another time zone: sets TZ and re-reads it, and restores the previous
// value when the scope ends. Qt's local time follows the C library, which reads TZ on tzset().
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TScopedTimeZone
{
public:
    explicit TScopedTimeZone(const char *zone)
    {
        if (const char *old = std::getenv("TZ"))
            FOld = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TScopedTimeZone()
    {
        if (FOld)
            setenv("TZ", FOld->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TScopedTimeZone(const TScopedTimeZone &) = delete;
    TScopedTimeZone &operator=(const TScopedTimeZone &) = delete;

private:
    std::optional<std::string> FOld;
};

// The zones the date-time tests run under: two with daylight-saving gaps on different days, and UTC.
inline constexpr const char *TestTimeZones[] = {"Europe/Berlin", "America/New_York", "UTC"};

// The column file of the import and plot benchmarks: x;y;dy with a header line and decimal commas,
// y a noisy sine, and the bare lower bound of reading it: the whole file read and every field
// converted with std::from_chars after turning its decimal comma into a point.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// Writes Rows lines to AName; false when the file cannot be written.
inline bool WriteSineCsv(const std::string &AName, int Rows)
{
    FILE *f = std::fopen(AName.c_str(), "wb");
    if (!f)
        return false;
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::fputs("x;y;dy\n", f);
    char line[96];
    for (int i = 0; i < Rows; ++i) {
        const double x = i * 0.001;
        const double y = std::sin(x) + noise(rng);
        const int n = std::snprintf(line, sizeof line, "%.3f;%.6f;%.3f\n", x, y, 0.05);
        for (int k = 0; k < n; ++k)
            if (line[k] == '.')
                line[k] = ',';
        std::fwrite(line, 1, size_t(n), f);
    }
    return std::fclose(f) == 0;
}

// The three columns of the file; empty when it cannot be read.
struct TSineColumns
{
    std::vector<double> Cols[3];
};

inline TSineColumns ParseSineCsv(const std::string &AName)
{
    TSineColumns result;
    FILE *f = std::fopen(AName.c_str(), "rb");
    if (!f)
        return result;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::string text(size_t(size > 0 ? size : 0), '\0');
    const bool complete = std::fread(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    if (!complete)
        return result;
    const char *p = text.data();
    const char *end = p + text.size();
    const char *header = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    if (!header)
        return result;
    p = header + 1;
    char buf[64];
    while (p < end) {
        for (int c = 0; c < 3 && p < end; ++c) {
            size_t n = 0;
            while (p < end && *p != ';' && *p != '\n' && n < sizeof buf)
                buf[n++] = *p == ',' ? '.' : *p, ++p;
            double v = 0;
            std::from_chars(buf, buf + n, v);
            result.Cols[c].push_back(v);
            ++p;
        }
    }
    return result;
}

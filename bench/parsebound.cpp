// The single-core lower bound of reading a column file, as a plain program that a shell can time
// next to tavex-cli: the whole file read, and every field between ";" and line ends converted with
// std::from_chars after turning a decimal comma into a point. Nothing is stored but a checksum.
//
//   parse_bound FILE                 prints rows, fields and the checksum
//   parse_bound --write ROWS FILE    writes ROWS lines "x;y" (decimal commas, a noisy sine, seeded)
//   parse_bound --write3 ROWS FILE   the same with a header line and a third column "dy"
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

int writeFile(const char *name, long rows, bool withErrors)
{
    FILE *f = std::fopen(name, "wb");
    if (!f)
        return 1;
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0.0, 0.05);
    if (withErrors)
        std::fputs("x;y;dy\n", f);
    char line[96];
    for (long i = 0; i < rows; ++i) {
        const double x = double(i) * 0.001;
        const double y = std::sin(x) + noise(rng);
        const int n = withErrors ? std::snprintf(line, sizeof line, "%.3f;%.6f;%.3f\n", x, y, 0.05)
                                 : std::snprintf(line, sizeof line, "%.3f;%.6f\n", x, y);
        for (int k = 0; k < n; ++k)
            if (line[k] == '.')
                line[k] = ',';
        std::fwrite(line, 1, size_t(n), f);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}

int parseFile(const char *name)
{
    FILE *f = std::fopen(name, "rb");
    if (!f)
        return 1;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::vector<char> text(size_t(size > 0 ? size : 0));
    const bool complete = std::fread(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    if (!complete)
        return 1;
    const char *p = text.data();
    const char *end = p + text.size();
    long rows = 0, fields = 0;
    double sum = 0;
    char buf[64];
    while (p < end) {
        size_t n = 0;
        while (p < end && *p != ';' && *p != '\n' && n < sizeof buf)
            buf[n++] = *p == ',' ? '.' : *p, ++p;
        double v = 0;
        if (std::from_chars(buf, buf + n, v).ec == std::errc()) {
            sum += v;
            ++fields;
        }
        if (p < end && *p == '\n')
            ++rows;
        ++p;
    }
    std::printf("%ld rows, %ld numbers, sum %.6g\n", rows, fields, sum);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && (std::strcmp(argv[1], "--write") == 0 || std::strcmp(argv[1], "--write3") == 0))
        return writeFile(argv[3], std::atol(argv[2]), argv[1][7] == '3');
    if (argc == 2)
        return parseFile(argv[1]);
    std::fputs("usage: parse_bound FILE | --write ROWS FILE | --write3 ROWS FILE\n", stderr);
    return 2;
}

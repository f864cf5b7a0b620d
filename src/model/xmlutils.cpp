#include "model/xmlutils.h"

#include "numerics/numformat.h"

#include <fast_float/fast_float.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool equalsNoCase(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = char(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

QString fromUtf8(const char *s)
{
    return QString::fromUtf8(s, qsizetype(std::strlen(s)));
}

// Converts the UTF-8 output of pugixml into ISO-8859-1 on the fly. Element names and markup are
// ASCII, so every character above U+00FF sits in text content, where a numeric character reference
// is valid. A sequence may be split between two writes, hence the carried bytes.
class TLatin1Writer : public pugi::xml_writer
{
public:
    explicit TLatin1Writer(QByteArray &out) : FOut(out) {}

    void write(const void *data, size_t size) override
    {
        const auto *p = static_cast<const unsigned char *>(data);
        size_t i = 0;
        while (i < size) {
            if (FNeed == 0) {
                // Nearly everything is ASCII: copy runs in one go.
                size_t j = i;
                while (j < size && p[j] < 0x80)
                    ++j;
                if (j > i) {
                    FOut.append(reinterpret_cast<const char *>(p + i), qsizetype(j - i));
                    i = j;
                    continue;
                }
            }
            put(p[i++]);
        }
    }

private:
    void put(unsigned char c)
    {
        if (FNeed == 0) {
            if (c < 0x80) {
                FOut.append(char(c));
                return;
            }
            if ((c & 0xE0) == 0xC0) {
                FCode = c & 0x1F;
                FNeed = 1;
            } else if ((c & 0xF0) == 0xE0) {
                FCode = c & 0x0F;
                FNeed = 2;
            } else if ((c & 0xF8) == 0xF0) {
                FCode = c & 0x07;
                FNeed = 3;
            } else {
                emitCode(0xFFFD);
            }
            return;
        }
        if ((c & 0xC0) != 0x80) {
            // Broken sequence: report it as a replacement character and start over with this byte.
            FNeed = 0;
            emitCode(0xFFFD);
            put(c);
            return;
        }
        FCode = (FCode << 6) | (c & 0x3F);
        if (--FNeed == 0)
            emitCode(FCode);
    }

    void emitCode(uint32_t code)
    {
        if (code < 0x100) {
            FOut.append(char(code));
        } else {
            FOut.append("&#");
            FOut.append(QByteArray::number(code));
            FOut.append(';');
        }
    }

    QByteArray &FOut;
    uint32_t FCode = 0;
    int FNeed = 0;
};

} // namespace

TXmlNode XmlGetChild(TXmlNode node, const char *name)
{
    return node.child(name);
}

TXmlChildIndex::TXmlChildIndex(TXmlNode node)
{
    for (TXmlNode child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            FChildren.emplace(std::string_view(child.name()), child); // the first of a name stays
    }
}

TXmlNode TXmlChildIndex::Child(const char *name) const
{
    const auto it = FChildren.find(std::string_view(name));
    return it == FChildren.end() ? TXmlNode() : it->second;
}

QString XmlReadString(TXmlNode node, const char *name, const QString &def)
{
    const TXmlNode child = node.child(name);
    if (!child)
        return def;
    return fromUtf8(child.text().get());
}

QString XmlReadStringAt(TXmlNode node, int index, const QString &def)
{
    if (index < 0)
        return def;
    int i = 0;
    for (TXmlNode child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (i++ == index)
            return fromUtf8(child.text().get());
    }
    return def;
}

bool XmlTextToInt(const char *text, int32_t &value)
{
    const char *p = text;
    while (XmlIsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint64_t v = 0;
    int digits = 0;
    if (*p == '$' || (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        p += *p == '$' ? 1 : 2;
        for (int d; (d = HexDigit(*p)) >= 0; ++p) {
            v = v * 16 + uint64_t(d);
            if (++digits > 8)
                return false;
        }
        if (digits == 0)
            return false;
        // Hexadecimal texts are bit patterns: $FFFFFFFF is -1.
        uint32_t bits = uint32_t(v);
        if (negative)
            bits = 0u - bits;
        value = int32_t(bits);
    } else {
        for (; *p >= '0' && *p <= '9'; ++p) {
            v = v * 10 + uint64_t(*p - '0');
            if (v > 0x80000000ull)
                return false;
            ++digits;
        }
        if (digits == 0 || (!negative && v > 0x7FFFFFFFull))
            return false;
        value = negative ? int32_t(-int64_t(v)) : int32_t(v);
    }
    // Trailing blanks are tolerated: hand-edited files often carry them.
    while (XmlIsBlank(*p))
        ++p;
    return *p == 0;
}

bool XmlTextToBool(const char *text, bool &value)
{
    const char *p = text;
    while (XmlIsBlank(*p))
        ++p;
    const char *end = p + std::strlen(p);
    while (end > p && XmlIsBlank(end[-1]))
        --end;
    const std::string s(p, end);
    if (equalsNoCase(s.c_str(), "true")) {
        value = true;
        return true;
    }
    if (equalsNoCase(s.c_str(), "false")) {
        value = false;
        return true;
    }
    int32_t i;
    if (XmlTextToInt(s.c_str(), i)) {
        value = i != 0;
        return true;
    }
    const char *first = s.c_str();
    const char *last = first + s.size();
    if (first != last && *first == '+')
        ++first;
    double d;
    const auto res = fast_float::from_chars(first, last, d);
    if (res.ec != std::errc() || res.ptr != last || first == last ||
        !(*first == '-' || *first == '.' || (*first >= '0' && *first <= '9')))
        return false;
    value = d != 0;
    return true;
}

int32_t XmlReadInt(TXmlNode node, const char *name, int32_t def)
{
    const TXmlNode child = node.child(name);
    if (!child)
        return def;
    int32_t v;
    return XmlTextToInt(child.text().get(), v) ? v : def;
}

bool XmlReadBool(TXmlNode node, const char *name, bool def)
{
    const TXmlNode child = node.child(name);
    if (!child)
        return def;
    bool v;
    return XmlTextToBool(child.text().get(), v) ? v : def;
}

TXmlNode XmlAddNode(TXmlNode node, const char *name)
{
    return node.append_child(name);
}

void XmlWriteValue(TXmlNode node, const char *name, const QString &value)
{
    node.append_child(name).text().set(value.toUtf8().constData());
}

void XmlWriteValue(TXmlNode node, const char *name, const char *value)
{
    node.append_child(name).text().set(value);
}

void XmlWriteValue(TXmlNode node, const char *name, int32_t value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", int(value));
    node.append_child(name).text().set(buf);
}

void XmlWriteValue(TXmlNode node, const char *name, bool value)
{
    node.append_child(name).text().set(value ? "true" : "false");
}

TXmlNode XmlCreateDocument(pugi::xml_document &doc, const char *rootName)
{
    doc.reset();
    TXmlNode decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "ISO-8859-1";
    return doc.append_child(rootName);
}

namespace {

// Without parse_doctype a DOCTYPE is skipped as a whole: no internal subset is read, nothing is
// fetched and unknown entity references stay literal text. parse_ws_pcdata_single keeps a text that
// consists of blanks only.
constexpr unsigned ParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

bool parseResult(const pugi::xml_parse_result &res, QString *error)
{
    if (res)
        return true;
    if (error)
        *error =
            QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(res.description())).arg(res.offset);
    return false;
}

// Pure 7-bit text without zero bytes reads the same in ISO-8859-1 and UTF-8 and cannot be UTF-16 or
// UTF-32, so it needs no conversion whatever the declaration says. The scan runs over every byte of
// documents of many megabytes, hence sixteen at a time.
bool isPlainAscii(const QByteArray &data)
{
    const char *p = data.constData();
    const char *end = p + data.size();
#ifdef __SSE2__
    // Collects the bytes with the high bit set and, as 0x80 markers, the zero bytes.
    __m128i marks = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        marks = _mm_or_si128(marks, _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    }
    if (_mm_movemask_epi8(marks) != 0)
        return false;
#endif
    for (; p < end; ++p) {
        if (*p == 0 || static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

const char *findText(const char *p, const char *end, const char *text)
{
    const size_t n = std::strlen(text);
    while (end - p >= ptrdiff_t(n)) {
        const size_t span = size_t(end - p) - n + 1;
        const char *c = static_cast<const char *>(std::memchr(p, text[0], span));
        if (!c)
            return nullptr;
        if (std::memcmp(c, text, n) == 0)
            return c;
        p = c + 1;
    }
    return nullptr;
}

// A start or end tag without attributes at P (just after "<" or "</"): its name and the position
// after ">". Null for anything else, which ends the scan.
const char *plainTag(const char *p, const char *end, const char *&name, size_t &length, bool &empty)
{
    // Every output is set before the first early return: callers test Empty without looking at the
    // result first.
    name = p;
    length = 0;
    empty = false;
    if (p == end || !isNameStart(*p))
        return nullptr;
    while (p < end && isNameChar(*p))
        ++p;
    length = size_t(p - name);
    while (p < end && XmlIsBlank(*p))
        ++p;
    empty = p < end && *p == '/';
    p += empty;
    if (p == end || *p != '>')
        return nullptr;
    return p + 1;
}

bool startsWith(const char *p, const char *end, const char *text)
{
    const size_t n = std::strlen(text);
    return size_t(end - p) >= n && std::memcmp(p, text, n) == 0;
}

// The first "<", "&" or carriage return from P on, or End. Row texts are short, but there are
// millions of them.
const char *rowTextEnd(const char *p, const char *end)
{
#ifdef __SSE2__
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, lt), _mm_cmpeq_epi8(b, amp)), _mm_cmpeq_epi8(b, cr)));
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask));
    }
#endif
    while (p < end && *p != '<' && *p != '&' && *p != '\r')
        ++p;
    return p;
}

// The content from P of an element named Element when it is only blanks and at least one row whose
// text reads the same byte for byte as the tree would give it: no references and no line ends to
// normalise. Returns the end tag's "<" then, else null.
const char *takeRows(const char *p, const char *end, const char *element, const char *row, TXmlRowRun &run)
{
    const size_t rowLength = std::strlen(row);
    const char *q = p;
    size_t count = 0;
    for (;;) {
        while (q < end && XmlIsBlank(*q))
            ++q;
        if (end - q < ptrdiff_t(rowLength) + 3 || *q != '<')
            return nullptr;
        if (q[1] == '/')
            break;
        if (std::memcmp(q + 1, row, rowLength) != 0 || q[1 + rowLength] != '>')
            return nullptr;
        const char *t = rowTextEnd(q + 2 + rowLength, end);
        if (end - t < ptrdiff_t(rowLength) + 3 || t[0] != '<' || t[1] != '/' ||
            std::memcmp(t + 2, row, rowLength) != 0 || t[2 + rowLength] != '>')
            return nullptr;
        ++count;
        q = t + 3 + rowLength;
    }
    const char *tagName;
    size_t tagLength;
    bool empty;
    if (count == 0 || !plainTag(q + 2, end, tagName, tagLength, empty) || empty ||
        tagLength != std::strlen(element) || std::memcmp(tagName, element, tagLength) != 0)
        return nullptr;
    run.First = const_cast<char *>(p);
    run.Last = const_cast<char *>(q);
    run.Count = count;
    run.RowLength = rowLength;
    return q;
}

// Walks the markup the way the parser reads it, for documents of plain ASCII: texts, comments,
// CDATA sections and processing instructions are stepped over; tags with attributes, DOCTYPEs and
// anything unknown end the walk, leaving the rest to the parser.
void scanRows(const char *begin, const char *end, const char *element, const char *row,
              std::vector<TXmlRowRun> &runs)
{
    const size_t elementLength = std::strlen(element);
    const char *p = begin;
    while (p < end) {
        const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!lt)
            return;
        const char *q = lt + 1;
        const char *next = nullptr;
        if (startsWith(q, end, "?")) {
            if (const char *c = findText(q + 1, end, "?>"))
                next = c + 2;
        } else if (startsWith(q, end, "!--")) {
            if (const char *c = findText(q + 3, end, "-->"))
                next = c + 3;
        } else if (startsWith(q, end, "![CDATA[")) {
            if (const char *c = findText(q + 8, end, "]]>"))
                next = c + 3;
        } else if (startsWith(q, end, "/")) {
            const char *name;
            size_t length;
            bool empty;
            next = plainTag(q + 1, end, name, length, empty);
            if (next && empty)
                next = nullptr;
        } else {
            const char *name;
            size_t length;
            bool empty;
            next = plainTag(q, end, name, length, empty);
            TXmlRowRun run{};
            if (next && !empty && length == elementLength && std::memcmp(name, element, length) == 0) {
                if (const char *close = takeRows(next, end, element, row, run)) {
                    run.Name = name;
                    runs.push_back(run);
                    next = close;
                }
            }
        }
        if (!next)
            return;
        p = next;
    }
}

} // namespace

bool XmlParseDocument(pugi::xml_document &doc, const QByteArray &data, QString *error)
{
    return parseResult(
        doc.load_buffer(data.constData(), size_t(data.size()), ParseOptions, pugi::encoding_auto), error);
}

namespace {

// The encoding the parser would choose for Data, decided on the bytes up to the end of the XML
// declaration (the parser reads no further to decide). Automatic when the declaration has no end.
pugi::xml_encoding declaredEncoding(const QByteArray &data)
{
    if (data.size() < 8)
        return pugi::encoding_auto;
    const char *question =
        static_cast<const char *>(std::memchr(data.constData() + 6, '?', size_t(data.size() - 6)));
    if (!question || question + 1 == data.constData() + data.size())
        return pugi::encoding_auto;
    pugi::xml_document probe;
    const size_t length = size_t(question - data.constData()) + 2;
    return probe.load_buffer(data.constData(), length, pugi::parse_minimal, pugi::encoding_auto).encoding;
}

// Converts ISO-8859-1 text to UTF-8 within its own buffer, from the end backwards, so that a document
// of a gigabyte needs only its growth in memory instead of a second whole copy (the parser's own
// conversion allocates one).
void latin1ToUtf8InPlace(QByteArray &data)
{
    const qsizetype n = data.size();
    qsizetype high = 0;
    for (const char c : std::as_const(data))
        high += static_cast<unsigned char>(c) >= 0x80;
    if (high == 0)
        return;
    data.resize(n + high);
    char *b = data.data();
    qsizetype w = n + high;
    for (qsizetype i = n; i-- > 0 && w > i;) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            b[--w] = char(c);
        } else {
            b[--w] = char(0x80 | (c & 0x3F));
            b[--w] = char(0xC0 | (c >> 6));
        }
    }
}

} // namespace

bool XmlParseDocumentInPlace(pugi::xml_document &doc, QByteArray &data, QString *error)
{
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    data.detach();
    if (!isPlainAscii(data)) {
        encoding = declaredEncoding(data);
        if (encoding == pugi::encoding_latin1) {
            latin1ToUtf8InPlace(data);
            encoding = pugi::encoding_utf8;
        } else {
            encoding = pugi::encoding_auto;
        }
    }
    return parseResult(doc.load_buffer_inplace(data.data(), size_t(data.size()), ParseOptions, encoding),
                       error);
}

bool XmlParseDocumentRows(pugi::xml_document &doc, QByteArray &data, const char *element, const char *row,
                          TXmlRows &rows, QString *error)
{
    rows.Runs.clear();
    rows.Markup.clear();
    if (!isPlainAscii(data))
        return XmlParseDocumentInPlace(doc, data, error);
    data.detach();
    scanRows(data.constData(), data.constData() + data.size(), element, row, rows.Runs);
    // The markup without the rows, so that the parser neither builds nor even reads them. It is a
    // copy, worth its memory only when the rows are most of the document.
    qsizetype size = data.size();
    for (const TXmlRowRun &r : rows.Runs)
        size -= r.Last - r.First;
    if (size > data.size() / 2) {
        rows.Runs.clear();
        return XmlParseDocumentInPlace(doc, data, error);
    }
    rows.Markup.reserve(size);
    const char *from = data.constData();
    std::vector<qsizetype> names;
    names.reserve(rows.Runs.size());
    for (const TXmlRowRun &r : rows.Runs) {
        names.push_back(rows.Markup.size() + (r.Name - from));
        rows.Markup.append(from, r.First - from);
        from = r.Last;
    }
    rows.Markup.append(from, data.constData() + data.size() - from);
    char *markup = rows.Markup.data();
    for (size_t i = 0; i < rows.Runs.size(); ++i)
        rows.Runs[i].Name = markup + names[i];
    const size_t length = size_t(rows.Markup.size());
    const bool ok =
        parseResult(doc.load_buffer_inplace(markup, length, ParseOptions, pugi::encoding_utf8), error);
    if (!ok)
        rows.Runs.clear();
    return ok;
}

TXmlRowStream::TXmlRowStream(const char *element, const char *row, IXmlRowSink &sink)
    : FElement(element), FRow(row), FSink(sink)
{
}

bool TXmlRowStream::Feed(const char *data, size_t size)
{
    if (FFailed)
        return false;
    if (FState == Rest) {
        FFed += size;
        FMarkup.append(data, qsizetype(size));
        return true;
    }
    FPending.erase(0, FPos);
    FPos = 0;
    FPending.append(data, size);
    FFed += size;
    return Process(false);
}

bool TXmlRowStream::Finish()
{
    return !FFailed && Process(true);
}

// One step of scanRows and takeRows at a time over the bytes that have arrived. A step that could
// read differently with more bytes waits for them; at the end of the document every step reads as
// it would have over the whole of it.
bool TXmlRowStream::Process(bool final)
{
    const size_t rowLength = FRow.size();
    for (;;) {
        char *const begin = FPending.data();
        char *const end = begin + FPending.size();
        char *p = begin + FPos;
        auto toMarkup = [this](const char *from, const char *to) {
            FMarkup.append(from, qsizetype(to - from));
        };
        switch (FState) {
        case Start:
            if (p == end)
                return true;
            // Anything else (a byte-order mark, UTF-16) is left to the whole document's reading.
            if (*p != '<')
                return !(FFailed = true);
            FState = Markup;
            continue;
        case Rest:
            toMarkup(p, end);
            FPos = FPending.size();
            return true;
        case Markup: {
            char *lt = static_cast<char *>(std::memchr(p, '<', size_t(end - p)));
            if (!lt) {
                toMarkup(p, end);
                FPos = FPending.size();
                return true;
            }
            toMarkup(p, lt);
            FPos = size_t(lt - begin);
            // Long enough to tell "<![CDATA[" from everything else.
            if (end - lt < 10 && !final)
                return true;
            const char *q = lt + 1;
            const char *next = nullptr;
            auto closed = [&](const char *from, const char *text) {
                const char *c = findText(from, end, text);
                return c ? c + std::strlen(text) : nullptr;
            };
            bool run = false;
            const char *name = nullptr;
            if (startsWith(q, end, "?")) {
                next = closed(q + 1, "?>");
            } else if (startsWith(q, end, "!--")) {
                next = closed(q + 3, "-->");
            } else if (startsWith(q, end, "![CDATA[")) {
                next = closed(q + 8, "]]>");
            } else {
                // A tag reads the same once its ">" has arrived.
                if (!final && !std::memchr(q, '>', size_t(end - q)))
                    return true;
                size_t length;
                bool empty;
                if (*q == '/') {
                    next = plainTag(q + 1, end, name, length, empty);
                    if (next && empty)
                        next = nullptr;
                } else {
                    next = plainTag(q, end, name, length, empty);
                    run = next && !empty && length == FElement.size() &&
                          std::memcmp(name, FElement.data(), length) == 0;
                }
            }
            if (!next && !final && FState == Markup && (q[0] == '?' || q[0] == '!') &&
                (startsWith(q, end, "?") || startsWith(q, end, "!--") || startsWith(q, end, "![CDATA[")))
                return true; // the end of the comment, instruction or section is still to come
            if (!next) {
                FState = Rest;
                continue;
            }
            if (run) {
                FNames.push_back(size_t(FMarkup.size()) + size_t(name - lt));
                FState = InRun;
                FRunRows = 0;
            }
            toMarkup(lt, next);
            FPos = size_t(next - begin);
            continue;
        }
        case InRun: {
            // While no row was handed on, a content that is no run still reads as markup from
            // just after the start tag.
            auto notRun = [&]() {
                if (FRunRows > 0)
                    return !(FFailed = true);
                FNames.pop_back();
                FState = Markup;
                return true;
            };
            char *q = p;
            while (q < end && XmlIsBlank(*q))
                ++q;
            if (end - q < ptrdiff_t(rowLength) + 3) {
                if (!final)
                    return true;
                if (!notRun())
                    return false;
                continue;
            }
            if (*q != '<' || (q[1] != '/' &&
                              (std::memcmp(q + 1, FRow.data(), rowLength) != 0 || q[1 + rowLength] != '>'))) {
                if (!notRun())
                    return false;
                continue;
            }
            if (q[1] == '/') {
                if (!final && !std::memchr(q, '>', size_t(end - q)))
                    return true;
                const char *name;
                size_t length;
                bool empty;
                const char *next = plainTag(q + 2, end, name, length, empty);
                if (FRunRows == 0 || !next || empty || length != FElement.size() ||
                    std::memcmp(name, FElement.data(), length) != 0) {
                    if (!notRun())
                        return false;
                    continue;
                }
                toMarkup(q, next);
                FPos = size_t(next - begin);
                FState = Markup;
                continue;
            }
            char *text = q + 2 + rowLength;
            char *t = const_cast<char *>(rowTextEnd(text, end));
            if (end - t < ptrdiff_t(rowLength) + 3) {
                if (!final)
                    return true;
                if (!notRun())
                    return false;
                continue;
            }
            if (t[0] != '<' || t[1] != '/' || std::memcmp(t + 2, FRow.data(), rowLength) != 0 ||
                t[2 + rowLength] != '>') {
                if (!notRun())
                    return false;
                continue;
            }
            // Only ASCII texts read the same whatever the document's encoding.
            for (const char *c = text; c < t; ++c) {
                if (*c == 0 || static_cast<unsigned char>(*c) >= 0x80)
                    return !(FFailed = true);
            }
            const uint64_t base = FFed - FPending.size();
            if (FRunRows == 0)
                FSink.BeginRun(base + uint64_t(p - begin));
            ++FRunRows;
            *t = 0;
            FSink.Row(text, base + uint64_t(t + rowLength + 3 - begin));
            *t = '<';
            FPos = size_t(t + rowLength + 3 - begin);
            continue;
        }
        }
    }
}

bool TXmlRowStream::Parse(pugi::xml_document &doc, TXmlRows &rows)
{
    rows.Runs.clear();
    rows.Markup.clear();
    if (FFailed || FState == InRun)
        return false;
    QByteArray &markup = rows.Markup;
    markup = std::move(FMarkup);
    std::vector<size_t> names = std::move(FNames);
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    if (!isPlainAscii(markup)) {
        encoding = declaredEncoding(markup);
        if (encoding == pugi::encoding_latin1) {
            // Each byte above 0x7F before a name moves it by one.
            size_t high = 0, at = 0;
            for (size_t &n : names) {
                for (; at < n; ++at)
                    high += static_cast<unsigned char>(markup[qsizetype(at)]) >= 0x80;
                n += high;
            }
            latin1ToUtf8InPlace(markup);
            encoding = pugi::encoding_utf8;
        } else if (encoding != pugi::encoding_utf8) {
            // The parser would convert into a buffer of its own, away from the names.
            if (!names.empty())
                return false;
            encoding = pugi::encoding_auto;
        }
    }
    char *text = markup.data();
    for (size_t i = 0; i < names.size(); ++i)
        rows.Runs.push_back({text + names[i], nullptr, nullptr, 0, FRow.size(), i});
    rows.Sink = &FSink;
    if (!parseResult(doc.load_buffer_inplace(text, size_t(markup.size()), ParseOptions, encoding), nullptr)) {
        rows.Runs.clear();
        return false;
    }
    return true;
}

QByteArray XmlSaveDocument(const pugi::xml_document &doc)
{
    QByteArray out;
    TLatin1Writer writer(out);
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out;
}

namespace {

// The placeholder of deferred rows: an element name no document uses, so that its tag, which only
// markup can produce (texts escape "<"), marks the place.
constexpr char DeferredTag[] = "<TavexDeferredRows>";

// A row text as the tree's writer escapes character data.
void appendEscaped(std::string &out, const char *text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0)
            break; // the tree keeps texts up to a zero byte
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (c < 32 && c != '\t' && c != '\n' && c != '\r') {
                out += "&#";
                out += char('0' + c / 10);
                out += char('0' + c % 10);
                out += ';';
            } else {
                out += char(c);
            }
        }
    }
}

} // namespace

void XmlAddDeferredRows(TXmlNode node, TXmlDeferred &deferred, TXmlDeferredRows run)
{
    const std::string name(DeferredTag + 1, sizeof DeferredTag - 3);
    node.append_child(name.c_str()).text().set(static_cast<unsigned long long>(deferred.Runs.size()));
    deferred.Runs.push_back(std::move(run));
}

bool XmlWriteDocument(const pugi::xml_document &doc, const TXmlDeferred &deferred, const TXmlSink &sink)
{
    const QByteArray skeleton = XmlSaveDocument(doc);
    const char *const begin = skeleton.constData();
    const char *const end = begin + skeleton.size();
    constexpr size_t Piece = 64 * 1024;
    std::string out;
    out.reserve(Piece + 4096);
    auto flush = [&] {
        const bool ok = out.empty() || sink(out.data(), out.size());
        out.clear();
        return ok;
    };
    const std::string open = std::string("<") + deferred.Row + ">";
    const std::string close = std::string("</") + deferred.Row + ">\n";
    const char *from = begin;
    for (;;) {
        const char *tag = findText(from, end, DeferredTag);
        if (!tag)
            break;
        const char *lineStart = tag;
        while (lineStart > from && lineStart[-1] != '\n')
            --lineStart;
        const std::string_view indent(lineStart, size_t(tag - lineStart));
        const char *digits = tag + sizeof DeferredTag - 1;
        size_t index = 0;
        while (digits < end && *digits >= '0' && *digits <= '9')
            index = index * 10 + size_t(*digits++ - '0');
        const char *lineEnd = static_cast<const char *>(std::memchr(digits, '\n', size_t(end - digits)));
        lineEnd = lineEnd ? lineEnd + 1 : end;
        out.append(from, size_t(lineStart - from));
        if (out.size() >= Piece && !flush())
            return false;
        if (index < deferred.Runs.size()) {
            const TXmlDeferredRows &run = deferred.Runs[index];
            std::vector<char> text(run.BufferSize + 1);
            for (size_t i = 0; i < run.Count; ++i) {
                const int n = run.Format(i, text.data());
                out.append(indent);
                out.append(open);
                bool plain = true;
                for (int k = 0; k < n && plain; ++k) {
                    const auto c = static_cast<unsigned char>(text[size_t(k)]);
                    plain = c >= 32 && c < 127 && c != '&' && c != '<' && c != '>';
                }
                if (plain)
                    out.append(text.data(), size_t(n));
                else
                    appendEscaped(out, text.data(), size_t(n));
                out.append(close);
                if (out.size() >= Piece && !flush())
                    return false;
            }
        }
        from = lineEnd;
    }
    out.append(from, size_t(end - from));
    return flush();
}

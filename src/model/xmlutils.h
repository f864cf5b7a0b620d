// Element access for the sheet documents and templates, where every value is the text of a child
// element. Element names are plain ASCII and compared exactly; texts are Unicode (QString).
//
// The document helpers fix what the files need: parsing that never processes a DTD, loads external
// entities or expands entities, and output declared "ISO-8859-1" in which characters outside Latin-1
// become numeric character references.
#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using TXmlNode = pugi::xml_node;

// The blanks of the documents and of the texts in them: space, tab, line feed, carriage return.
inline bool XmlIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first child element named Name, or a null node.
TXmlNode XmlGetChild(TXmlNode node, const char *name);
// The child elements of a node by name, the first of each name: one pass over the children instead
// of one per lookup, for elements that hold many numbered children ("Item000", "Chart000", …).
class TXmlChildIndex
{
public:
    explicit TXmlChildIndex(TXmlNode node);
    // The first child element named Name, or a null node.
    TXmlNode Child(const char *name) const;

private:
    std::unordered_map<std::string_view, TXmlNode> FChildren;
};
// Text of the first child named Name; Default when there is none (an empty child gives "").
QString XmlReadString(TXmlNode node, const char *name, const QString &def);
// Text of the child element at Index; Default when Index is out of range.
QString XmlReadStringAt(TXmlNode node, int index, const QString &def);
// Integer of the first child named Name: optional sign and decimal digits or "$" and hexadecimal
// digits (wrapping to a negative value above 7FFFFFFF), leading blanks skipped. Default when the
// child is missing, empty or not an integer.
int32_t XmlReadInt(TXmlNode node, const char *name, int32_t def);
// "true"/"false" in any letter case, or a number (0 false, anything else true); else Default.
bool XmlReadBool(TXmlNode node, const char *name, bool def);
// Appends a child element named Name and returns it.
TXmlNode XmlAddNode(TXmlNode node, const char *name);
// Appends a child element named Name with the value as its text. There is deliberately no overload
// for double: reals, lengths and identities have their own encodings (fileformat.h).
void XmlWriteValue(TXmlNode node, const char *name, const QString &value);
void XmlWriteValue(TXmlNode node, const char *name, const char *value);
void XmlWriteValue(TXmlNode node, const char *name, int32_t value);
void XmlWriteValue(TXmlNode node, const char *name, bool value);

// Text conversions of the reading rules above, for values that do not come from an element.
bool XmlTextToInt(const char *text, int32_t &value);
bool XmlTextToBool(const char *text, bool &value);

// Starts an empty document with the declaration version "1.0", encoding "ISO-8859-1" and a document
// element named RootName, which is returned.
TXmlNode XmlCreateDocument(pugi::xml_document &doc, const char *rootName);
// Parses a document from bytes, detecting the encoding from a byte-order mark or the declaration
// (ISO-8859-1, UTF-8, UTF-16, UTF-32). On failure returns false and, when Error is given, a short
// description of what went wrong.
bool XmlParseDocument(pugi::xml_document &doc, const QByteArray &data, QString *error = nullptr);
// The same, parsing Data in place: it is modified and must outlive the document. Saves a copy of
// the whole text, which matters for documents of many megabytes.
bool XmlParseDocumentInPlace(pugi::xml_document &doc, QByteArray &data, QString *error = nullptr);
// The children of an element that XmlParseDocumentRows left out of the tree: the element's name as
// the tree holds it, and Count rows of the form <Row>text</Row> with blanks around them in
// [First, Last), where Row is RowLength characters long.
struct TXmlRowRun
{
    const char *Name;
    char *First;
    char *Last;
    size_t Count;
    size_t RowLength;
    // Runs that TXmlRowStream handed to its sink have no text here: their number among them.
    size_t Streamed = size_t(-1);
};
class IXmlRowSink;
struct TXmlRows
{
    std::vector<TXmlRowRun> Runs; // in document order
    QByteArray Markup;            // what the tree was parsed from when there are runs
    IXmlRowSink *Sink = nullptr;  // where the streamed runs went
};
// XmlParseDocumentInPlace, except that every element named Element whose content is nothing but
// blanks and at least one <Row>text</Row> whose text holds neither references nor carriage returns
// is parsed without children and listed in Rows. The rows stay in Data, which must outlive them,
// and read exactly as the tree would have given them. Anything the scan does not fully understand
// (another encoding than plain ASCII, a DOCTYPE, attributes) leaves the rest of the document to the
// tree. The rows are left out only when they are most of the document; an Error's offset then
// counts in Markup.
bool XmlParseDocumentRows(pugi::xml_document &doc, QByteArray &data, const char *element, const char *row,
                          TXmlRows &rows, QString *error = nullptr);
// Calls Fn with each row text of Run, terminated by a zero byte only for the duration of the call.
template<class F>
void XmlForEachRow(const TXmlRowRun &run, F fn)
{
    // The scan checked the shape: blanks, then rows that each are a start tag, a text without "<",
    // and an end tag.
    for (char *p = run.First;;) {
        p = static_cast<char *>(std::memchr(p, '<', size_t(run.Last - p)));
        if (!p)
            return;
        char *text = p + run.RowLength + 2;
        char *end = static_cast<char *>(std::memchr(text, '<', size_t(run.Last - text)));
        *end = 0;
        fn(static_cast<const char *>(text));
        *end = '<';
        p = end + run.RowLength + 3;
    }
}

// Receives the rows of a TXmlRowStream: BeginRun before the first row of each run, then each row
// text, terminated by a zero byte only for the duration of the call, with the offset in the
// document just past the row.
class IXmlRowSink
{
public:
    virtual ~IXmlRowSink() = default;
    virtual void BeginRun(uint64_t offset) = 0;
    virtual void Row(const char *text, uint64_t offset) = 0;
};

// XmlParseDocumentRows for a document that arrives in pieces (as it is inflated): the rows go to
// Sink as they arrive and only the markup around them is kept, so that memory holds the rows'
// values but never their text. The runs are those XmlParseDocumentRows would find in the whole
// document, and Parse builds the same tree as it would. Feed and Finish return false when the
// document takes a shape the stream cannot follow without the rows' text (a "Data" element found
// not to be rows only after rows of it were handed on, a row text with bytes outside ASCII, a
// document that does not start with "<"), and Parse when the markup is no XML or needs an encoding
// that moves it; the caller then reads the whole document instead.
class TXmlRowStream
{
public:
    TXmlRowStream(const char *element, const char *row, IXmlRowSink &sink);
    bool Feed(const char *data, size_t size);
    bool Finish();
    // Parses the markup in place into Doc; Rows then lists the runs by their names in the tree.
    bool Parse(pugi::xml_document &doc, TXmlRows &rows);

private:
    bool Process(bool final);

    enum TState { Start, Markup, InRun, Rest };
    std::string FElement, FRow;
    IXmlRowSink &FSink;
    std::string FPending; // bytes not yet taken, from FPos on
    size_t FPos = 0;
    uint64_t FFed = 0; // bytes fed so far
    QByteArray FMarkup;
    std::vector<size_t> FNames; // where each run's element name stands in the markup
    TState FState = Start;
    size_t FRunRows = 0;
    bool FFailed = false;
};

// Writes the document indented, in ISO-8859-1 with numeric character references for everything
// outside Latin-1.
QByteArray XmlSaveDocument(const pugi::xml_document &doc);

// Rows written only while the document is written: Count elements <Row>text</Row>, where Format
// puts the text of row I into a buffer of BufferSize bytes and returns its length. The tree holds
// one placeholder in their place, so that a document of millions of rows stays small in memory.
struct TXmlDeferredRows
{
    size_t Count = 0;
    size_t BufferSize = 0;
    std::function<int(size_t i, char *buf)> Format;
};
struct TXmlDeferred
{
    const char *Row = "V";
    std::vector<TXmlDeferredRows> Runs;
};
// Appends the placeholder of Run to Node, which gets the rows as its children when written.
void XmlAddDeferredRows(TXmlNode node, TXmlDeferred &deferred, TXmlDeferredRows run);
// Receives the written document piece by piece; false stops the writing.
using TXmlSink = std::function<bool(const char *data, size_t size)>;
// Writes exactly the bytes XmlSaveDocument would give for the tree with every deferred run in
// place, in pieces of some 64 KiB; false when the sink failed.
bool XmlWriteDocument(const pugi::xml_document &doc, const TXmlDeferred &deferred, const TXmlSink &sink);

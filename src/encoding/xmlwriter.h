#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes an XML document as UTF-8, one element a line, each level indented one space more; an
// element holding only text stays on its line. Text and attribute values are escaped, and
// characters XML cannot hold (control characters but tab, line feed and carriage return) are
// left out.
// Appends `s` as XML text, or as an attribute's value (whitespace escaped too); characters XML
// cannot hold are left out.
void xmlescape(std::string& out, std::string_view s, bool attribute);

class XmlWriter {
public:
    // The declaration (UTF-8, not standalone) and the document type, as written.
    void startdocument(std::string_view doctype);
    void start(std::string_view name);
    void empty(std::string_view name);  // an element without content: <name/>
    // An attribute of the element started last.
    void attribute(std::string_view name, std::string_view value);
    void text(std::string_view characters);
    void textelement(std::string_view name, std::string_view characters);
    void end();
    // Closes what is open; the document ends with a line break.
    void enddocument();
    const std::string& bytes() const { return out_; }

private:
    void closetag();
    void newline();

    std::string out_;
    std::vector<std::string> open_;
    bool intag_ = false;     // a start tag waits for its '>' (or '/>')
    bool emptytag_ = false;  // ... and is an empty element's
    bool hadchild_ = false;  // the element open holds elements, so its end tag gets a line
    bool hadtext_ = false;   // the element open holds text
};

#include "xmlwriter.h"

void XmlWriter::startdocument(std::string_view doctype) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
    newline();
    out_ += doctype;
}

void XmlWriter::closetag() {
    if (!intag_) return;
    out_ += emptytag_ ? "/>" : ">";
    intag_ = emptytag_ = false;
}

void XmlWriter::newline() {
    out_ += '\n';
    out_.append(open_.size(), ' ');
}

void XmlWriter::start(std::string_view name) {
    closetag();
    if (!hadtext_) newline();
    out_ += '<';
    out_ += name;
    open_.emplace_back(name);
    intag_ = true;
    hadchild_ = hadtext_ = false;
}

void XmlWriter::empty(std::string_view name) {
    closetag();
    if (!hadtext_) newline();
    out_ += '<';
    out_ += name;
    intag_ = emptytag_ = true;
    hadchild_ = true;
}

void XmlWriter::attribute(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    xmlescape(out_, value, true);
    out_ += '"';
}

void XmlWriter::text(std::string_view characters) {
    closetag();
    xmlescape(out_, characters, false);
    hadtext_ = true;
}

void XmlWriter::textelement(std::string_view name, std::string_view characters) {
    start(name);
    text(characters);
    end();
}

void XmlWriter::end() {
    if (open_.empty()) return;
    const std::string name = std::move(open_.back());
    open_.pop_back();
    if (intag_ && !emptytag_) {
        // An element with nothing in it is closed as an empty one.
        out_ += "/>";
        intag_ = false;
        hadchild_ = true;
        hadtext_ = false;
        return;
    }
    closetag();
    if (hadchild_ && !hadtext_) newline();
    out_ += "</";
    out_ += name;
    out_ += '>';
    // The element that holds this one now holds an element.
    hadchild_ = true;
    hadtext_ = false;
}

void XmlWriter::enddocument() {
    while (!open_.empty()) end();
    closetag();
    out_ += '\n';
}

void xmlescape(std::string& out, std::string_view s, bool attribute) {
    for (const char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += attribute ? "&#9;" : "\t"; break;
            case '\n': out += attribute ? "&#10;" : "\n"; break;
            case '\r': out += attribute ? "&#13;" : "\r"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
}

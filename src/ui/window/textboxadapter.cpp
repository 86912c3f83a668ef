#include "ui/window/textboxadapter.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {
constexpr char16_t cr = u'\r';
constexpr char16_t lf = u'\n';

// The document's raw text with every block or line separator as one LF.
QString widgettext(const QPlainTextEdit& edit) {
    QString raw = edit.document()->toRawText();
    for (QChar& ch : raw) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) ch = QChar(lf);
    }
    return raw;
}
}  // namespace

TextBoxAdapter::TextBoxAdapter(QPlainTextEdit& edit, std::function<void()> onchange)
    : edit_(edit), onchange_(std::move(onchange)) {
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [this] {
        changed_ = true;
        onchange_();
    });
}

QString TextBoxAdapter::towidget(const std::u16string& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == cr) {
            if (i + 1 < text.size() && text[i + 1] == lf) ++i;
            out += QChar(lf);
        } else {
            out += QChar(text[i]);
        }
    }
    return out;
}

std::u16string TextBoxAdapter::fromwidget(QString raw) {
    std::u16string out;
    out.reserve(static_cast<std::size_t>(raw.size()) + 16);
    for (QChar ch : raw) {
        if (ch == QChar(lf) || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) {
            out += cr;
            out += lf;
        } else {
            out += ch.unicode();
        }
    }
    return out;
}

std::u16string TextBoxAdapter::text() const { return fromwidget(edit_.document()->toRawText()); }

void TextBoxAdapter::setText(const std::u16string& text) {
    const QString wanted = towidget(text);
    const QString current = widgettext(edit_);
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(wanted.size(), current.size());
    while (prefix < shorter && wanted[prefix] == current[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           wanted[wanted.size() - 1 - suffix] == current[current.size() - 1 - suffix]) {
        ++suffix;
    }

    changed_ = false;
    if (prefix != current.size() || prefix != wanted.size()) {
        QTextCursor cursor(edit_.document());
        cursor.beginEditBlock();
        cursor.setPosition(static_cast<int>(prefix));
        cursor.setPosition(static_cast<int>(current.size() - suffix), QTextCursor::KeepAnchor);
        cursor.insertText(wanted.mid(prefix, wanted.size() - prefix - suffix));
        cursor.endEditBlock();
    }
    // Setting the same text is still a change of the content for the program.
    if (!changed_) onchange_();
}

std::size_t TextBoxAdapter::textindex(const std::u16string& text, int documentposition) {
    int position = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == lf && i > 0 && text[i - 1] == cr) continue;
        if (position++ == documentposition) return i;
    }
    return text.size();
}

int TextBoxAdapter::documentposition(const std::u16string& text, std::int32_t pos) {
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) return -1;
    const std::size_t index = static_cast<std::size_t>(pos - 1);
    if (text[index] == lf && index > 0 && text[index - 1] == cr) return -1;
    int position = 0;
    for (std::size_t i = 0; i < index; ++i) {
        if (!(text[i] == lf && i > 0 && text[i - 1] == cr)) ++position;
    }
    return position;
}

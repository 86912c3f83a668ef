#pragma once

#include <QString>
#include <functional>
#include <string>

#include "perform/controls.h"

class QPlainTextEdit;

// The program's view of the text box: UTF-16 text with CR LF line breaks, whatever the
// widget holds inside. Every change of the content, typed, pasted or set by the program,
// runs the change handler exactly once.
class TextBoxAdapter : public TextBox {
public:
    TextBoxAdapter(QPlainTextEdit& edit, std::function<void()> onchange);

    std::u16string text() const override;
    // Edits only the part that differs, so a growing text is not laid out anew each time.
    void setText(const std::u16string& text) override;

    // Position in the widget's document of the 1-based character `pos` of a program text;
    // -1 when it is the second half of a line break or outside the text.
    static int documentposition(const std::u16string& text, std::int32_t pos);
    // The 0-based index in a program text of a position in the widget's document (a line
    // break there is its CR); past the end, the text's length.
    static std::size_t textindex(const std::u16string& text, int documentposition);
    // Program text (CR LF) to the widget's form (one LF per line break) and back.
    static QString towidget(const std::u16string& text);
    static std::u16string fromwidget(QString raw);

private:
    QPlainTextEdit& edit_;
    std::function<void()> onchange_;
    bool changed_ = false;
};

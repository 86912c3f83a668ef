#pragma once

#include <QProxyStyle>

// The desktop's style with controls that can be seen in every theme: check boxes, radio
// buttons and text fields are outlined towards the text's colour (the styles draw them a shade
// off their background, about 1.1 : 1 on a dark palette), at least 3 : 1 as controls need
// (WCAG 2.1).
class ReadableStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    // A menu's radio items: the styles draw their circle themselves, not as a primitive.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

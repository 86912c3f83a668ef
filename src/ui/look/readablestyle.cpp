#include "ui/look/readablestyle.h"

#include <QPainter>
#include <QStyleOption>

#include "ui/look/theme.h"

namespace {
// The palest line between the window's colour and its text's that still stands 3 : 1 out of
// the window: an outline that can be seen without being heavier than it needs.
QColor outline(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window), text = palette.color(QPalette::WindowText);
    for (int step = 6; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(float(window.redF() + (text.redF() - window.redF()) * t),
                                              float(window.greenF() + (text.greenF() - window.greenF()) * t),
                                              float(window.blueF() + (text.blueF() - window.blueF()) * t));
        if (contrastratio(mixed, window) >= 3.2) return mixed;
    }
    return text;
}
}  // namespace

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element == PE_FrameLineEdit) {
        // A text field's frame, where the styles draw it a shade off the window.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(outline(option->palette), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -1.5, -1.5));
        painter->restore();
        return;
    }
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) return;
    // The outline inside the indicator's box, in the colour of the text beside it.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(outline(option->palette), 1));
    painter->setBrush(Qt::NoBrush);
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(box);
    else
        painter->drawRect(box);
    painter->restore();
}

void ReadableStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || item->checkType != QStyleOptionMenuItem::Exclusive) return;
    // Where the styles put a menu item's indicator: a square of 14 pixels, 7 from the edge.
    const bool lit = item->state & State_Selected;
    const QRect square = visualRect(option->direction, option->rect,
                                    QRect(option->rect.left() + 7, option->rect.center().y() - 6, 14, 14));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(
        QPen(lit ? option->palette.color(QPalette::HighlightedText) : outline(option->palette), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRectF(square).adjusted(1.5, 1.5, -1.5, -1.5));
    painter->restore();
}

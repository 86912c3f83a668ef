#include "readablestyle.h"

#include <QPainter>
#include <QStyleOption>

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) return;
    // The outline inside the indicator's box, in the colour of the text beside it.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(option->palette.color(QPalette::WindowText), 1));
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
    painter->setPen(QPen(option->palette.color(lit ? QPalette::HighlightedText : QPalette::WindowText), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRectF(square).adjusted(1.5, 1.5, -1.5, -1.5));
    painter->restore();
}

#pragma once

#include <QRect>

class QWidget;

// A window's frame brought wholly into a screen's free area: no larger than it, moved in from
// every edge it crosses.
QRect fitinto(QRect frame, const QRect& available);

// Brings a window onto the screen it is mostly on (or its own): a remembered place or size
// that no longer fits (another screen, another scale factor) is made to fit.
void keeponscreen(QWidget& window);

#include "ui/window/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

namespace {
constexpr int shownms = 6000;

// What a screen reader meets: a notification named by its message.
class AccessibleAnnouncement : public QAccessibleWidget {
public:
    explicit AccessibleAnnouncement(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* announcement(const QString& className, QObject* object) {
    if (className == QLatin1String("Announcer") && object->isWidgetType())
        return new AccessibleAnnouncement(static_cast<QWidget*>(object));
    return nullptr;
}
}  // namespace

// A child of the window, not a window of its own: a screen reader is told when a child is
// shown, and meets a window only when it takes the focus.
Announcer::Announcer(QWidget& beside) : QLabel(beside.window()), beside_(beside) {
    static const bool installed = [] {
        QAccessible::installFactory(announcement);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("announcement"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setMargin(6);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    hide_.setSingleShot(true);
    connect(&hide_, &QTimer::timeout, this, &QWidget::hide);
}

void Announcer::say(const QString& message) {
    // Hidden first, so that a screen reader meets the new message as a new notification.
    hide();
    setText(message);
    setPalette(beside_.palette());
    adjustSize();
    // Over the lower left corner of `beside`, inside the window.
    const QPoint corner = beside_.mapTo(parentWidget(), QPoint(0, beside_.height()));
    move(corner.x(), std::max(0, corner.y() - height()));
    raise();
    show();
    hide_.start(shownms);
}

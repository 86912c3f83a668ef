#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "onscreen.h"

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

Announcer::Announcer(QWidget& beside) : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), beside_(beside) {
    static const bool installed = [] {
        QAccessible::installFactory(announcement);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("announcement"));
    setAttribute(Qt::WA_ShowWithoutActivating);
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
    move(beside_.mapToGlobal(QPoint(0, beside_.height())));
    keeponscreen(*this);
    show();
    hide_.start(shownms);
}

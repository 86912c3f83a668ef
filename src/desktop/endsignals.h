#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT as a Qt signal on the thread that made this: the program can
// then end as it would when asked by its user, keeping unsaved work first. A signal handler
// may do almost nothing, so it only writes a byte that an event-loop notifier reads.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

signals:
    void ending(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};

#include <unistd.h>

#include <QtTest>

#include "support/required.h"

// A thread that may not take real time itself asks RealtimeKit on the system bus, as desktop
// audio does: a private bus stands in for the system's, with a broker that keeps
// RealtimeKit's rules. The probe (realtimeprobe) gives up its own right to real time first.
class TestRealtime : public QObject {
    Q_OBJECT
    QProcess bus_;
    QString address_;

    // The probe's report, asking on `address`.
    static QString probe(const QString& address) {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(ZIRPEL_REALTIMEPROBE), {});
        if (!probe.waitForFinished(10000)) return QStringLiteral("the probe did not end");
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase() {
        // The broker sets another process's scheduling, which needs CAP_SYS_NICE.
        ZIRPEL_REQUIRE(geteuid() == 0, QStringLiteral("root, for the stand-in broker (CI runs as root)"));
        ZIRPEL_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(),
                       QStringLiteral("dbus-daemon (scripts/install-deps.sh test installs it)"));
        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
        QVERIFY(bus_.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(bus_.canReadLine(), 5000);
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
    }
    void cleanupTestCase() {
        bus_.kill();
        bus_.waitForFinished(5000);
    }

    // No broker on the bus: the thread runs as any other, and says so.
    void refusedwithoutabroker() {
        QCOMPARE(probe(address_), QStringLiteral("granted=0 policy=other priority=0 rttime=200000"));
    }

    // The broker grants it: the thread runs in real time at the priority asked for, with the
    // process's real-time CPU time capped as the broker requires.
    void grantedbythebroker() {
        QProcess broker;
        broker.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZIRPEL_FAKERTKIT), address_});
        QVERIFY(broker.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(broker.canReadLine(), 10000);
        QCOMPARE(QString::fromUtf8(broker.readLine()).trimmed(), QStringLiteral("ready"));
        const QString report = probe(address_);
        broker.kill();
        broker.waitForFinished(5000);
        const QString brokersaid =
            QString::fromUtf8(broker.readAllStandardOutput() + broker.readAllStandardError());
        QVERIFY2(report == QStringLiteral("granted=1 policy=fifo priority=4 rttime=200000"),
                 qPrintable(report + QStringLiteral(" (the broker: ") + brokersaid + QStringLiteral(")")));
    }
};

QTEST_GUILESS_MAIN(TestRealtime)
#include "tst_realtime.moc"

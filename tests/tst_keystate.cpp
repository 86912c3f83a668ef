/*
 * Feeds made-up key events to a text editor and checks two things after them: which keys
 * QtKeyState reports as down, and what text the editor received. Each test starts with a new key
 * state and a new active editor window, built in init and dropped in cleanup, so no held key
 * carries over. Most events go through send to the editor's window, and held then reads the state
 * back by key code. The key state is never handed an event directly; it has to pick them up from
 * the application.
 */
#include <QPlainTextEdit>
#include <QtTest>
#include <chrono>

#include "desktop/qtkeystate.h"

// The key state kept from the application's key events, and the folding of key repeats that
// queued up while the program was busy.
namespace {
ulong nowms() {
    using namespace std::chrono;
    return static_cast<ulong>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

class TestKeyState : public QObject {
    Q_OBJECT
    std::unique_ptr<QtKeyState> keys_;
    std::unique_ptr<QPlainTextEdit> edit_;

    bool held(std::int32_t vk) { return isheld(keys_->GetKeyState(vk)); }
    // The event goes to the native window, not the widget, so it takes Qt's own route to whichever
    // widget has the focus. A timestamp of 0 means the moment of sending; a test that needs an
    // event to look old passes its own.
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString& text = {}, bool repeat = false, quint32 scan = 0, ulong timestamp = 0) {
        QKeyEvent event(type, key, mods, scan, 0, 0, text, repeat);
        event.setTimestamp(timestamp ? timestamp : nowms());
        QCoreApplication::sendEvent(edit_->windowHandle(), &event);
    }

private slots:
    void init() {
        // The key state exists before the editor is shown, and cleanup drops them in the opposite
        // order, so it is there for the editor's whole life.
        keys_ = std::make_unique<QtKeyState>();
        edit_ = std::make_unique<QPlainTextEdit>();
        edit_->show();
        edit_->activateWindow();
        // Without an active window the editor may lack the focus, and the keys sent would not
        // reach it.
        QVERIFY(QTest::qWaitForWindowActive(edit_.get()));
    }
    void cleanup() {
        edit_.reset();
        keys_.reset();
    }

    void lettersandspace() {
        send(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        send(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QVERIFY(held('Q'));
        QVERIFY(held(vkspace));
        QVERIFY(!held('W'));
        QCOMPARE(keys_->GetKeyState('Q'), keydownstate);
        QCOMPARE(keys_->GetKeyState('W'), std::int16_t(0));
        send(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"), true);  // a repeat's release
        QVERIFY(held('Q'));
        send(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        QVERIFY(!held('Q'));
        QVERIFY(held(vkspace));
        QCOMPARE(edit_->toPlainText(), QStringLiteral("q "));
        // Codes outside the range of keys must read as not held.
        QVERIFY(!held(-1) && !held(100000));
    }

    void bothshiftkeys() {
        // The scan codes 50 and 62 tell the two Shift keys apart, as both carry the same Qt key.
        send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, {}, false, 50);
        send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, {}, false, 62);
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, {}, false, 50);
        QVERIFY(held(vkshift));  // the other Shift is still down
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, {}, false, 62);
        QVERIFY(!held(vkshift));
        // Shift known only from a letter's modifiers, as synthetic events carry it.
        send(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
        QVERIFY(held(vkshift));
        send(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QVERIFY(!held(vkshift));
    }

    void shortcutkeycountsaspressed() {
        // Only the override is sent, with no key press after it, so this event alone must mark R
        // as down.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_R, Qt::ControlModifier);
        QCoreApplication::sendEvent(edit_.get(), &override);
        QVERIFY(held('R'));
    }

    void losingthekeyboardreleaseseverything() {
        send(QEvent::KeyPress, Qt::Key_M, Qt::ShiftModifier, QStringLiteral("M"));
        QVERIFY(held('M') && held(vkshift));
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(edit_.get(), &deactivate);
        QVERIFY(!held('M'));
        QVERIFY(!held(vkshift));
    }

    void queuedrepeatsfoldintoonechange() {
        QList<bool> heldatchange;
        connect(edit_.get(), &QPlainTextEdit::textChanged, this, [&] { heldatchange << held('W'); });
        const ulong now = nowms();
        send(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"), false, 0, now);
        // Repeats that waited 90, 60 and 30 ms behind a tone, then one that came at once.
        for (ulong age : {90, 60, 30, 0})
            send(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"), true, 0, now - age);
        QCOMPARE(heldatchange.size(), 1);
        // The key goes up before the backlog is typed: it types, but sounds nothing.
        send(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
        // Waiting runs the event loop, which lets the backlog arrive as a single change: one w
        // from the press and four from the repeats make five.
        QTRY_COMPARE(heldatchange.size(), 2);
        QCOMPARE(heldatchange, (QList<bool>{true, false}));
        QCOMPARE(edit_->toPlainText(), QStringLiteral("wwwww"));
        QVERIFY(!held('W'));
    }

    void freshrepeatsarenotfolded() {
        int changes = 0;
        connect(edit_.get(), &QPlainTextEdit::textChanged, this, [&] { ++changes; });
        // With no timestamps given, each event is stamped as it is sent, so none has waited and
        // each must type at once, before the event loop runs.
        send(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        send(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
        send(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
        QCOMPARE(changes, 3);
        QCOMPARE(edit_->toPlainText(), QStringLiteral("eee"));
    }
};

QTEST_MAIN(TestKeyState)
#include "tst_keystate.moc"

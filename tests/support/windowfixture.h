#pragma once

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "desktop/qtkeystate.h"
#include "fakedialogs.h"
#include "fakes.h"
#include "ui/window/zirpel.h"

// The main window as the window tests make it: on the offscreen platform, with a fake tone
// service, the real key state and the dialogs replaced.
class WindowFixture {
public:
    FakeTones tones;
    FakeDialogs dialogs;

    // Makes the window afresh (closing the one before), not yet shown.
    Zirpel& make() {
        window_.reset();
        keys_ = std::make_unique<QtKeyState>();
        window_ = std::make_unique<Zirpel>(tones, *keys_, dialogs);
        return *window_;
    }
    // Makes it and shows it; `connect` hands it what a test gives it (settings, MIDI,
    // instruments, a store for unsaved work) before. Returns once it is on the screen.
    Zirpel& open(const std::function<void(Zirpel&)>& connect = {}) {
        make();
        if (connect) connect(*window_);
        window_->show();
        [this] { QVERIFY(QTest::qWaitForWindowExposed(window_.get())); }();
        return *window_;
    }
    // The window first, then the key state it was reading.
    void close() {
        window_.reset();
        keys_.reset();
    }

    Zirpel& w() { return *window_; }
    QAction* act(const char* name) { return window_->findChild<QAction*>(QString::fromLatin1(name)); }
    QPlainTextEdit* edit() { return window_->findChild<QPlainTextEdit*>(QStringLiteral("Text1")); }
    QString text() { return QString::fromStdU16String(window_->textbox().text()); }
    void settext(const QString& t) { window_->textbox().setText(t.toStdU16String()); }

private:
    std::unique_ptr<QtKeyState> keys_;  // declared first: the window goes before it
    std::unique_ptr<Zirpel> window_;
};

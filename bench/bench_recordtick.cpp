// The recording tick without its tones, at growing text sizes: the cost of rebuilding the
// text and updating the text box, beside replacing the whole content as a reference.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <cstdio>

#include "perform/performer.h"
#include "support/fakes.h"
#include "ui/window/textboxadapter.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int size : {1000, 10000, 32000, 100000}) {
        QPlainTextEdit edit;
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.resize(457, 233);
        edit.show();
        Tuning tuning;
        FakeTones tones;
        FakeKeys keys;
        FakeTimer play, record;
        std::unique_ptr<Performer> performer;
        TextBoxAdapter box(edit, [&] { performer->keytest(); });
        performer = std::make_unique<Performer>(tuning, tones, keys, box, play, record);

        std::u16string text;
        for (int i = 0; i < size; ++i) text += (i % 60 == 59) ? u'\n' : static_cast<char16_t>(u'a' + i % 26);
        box.setText(text);
        performer->record();
        keys.hold('q');
        constexpr int ticks = 200;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < ticks; ++i) {
            performer->recordtick();
            QCoreApplication::processEvents();  // let the text box lay out and paint as it would
        }
        const double tickms = clock.nsecsElapsed() / 1e6 / ticks;

        const QString whole = QString::fromStdU16String(performer->song());
        clock.restart();
        for (int i = 0; i < 20; ++i) {
            edit.setPlainText(whole);
            QCoreApplication::processEvents();
        }
        const double replacems = clock.nsecsElapsed() / 1e6 / 20;
        std::printf(
            "%6d characters: recording tick %.3f ms (with layout and paint); replacing the whole text %.3f "
            "ms\n",
            size, tickms, replacems);
    }
    return 0;
}

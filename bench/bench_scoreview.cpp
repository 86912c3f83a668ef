// What View ▸ Score costs the UI thread at the largest text that opens (32766 characters): the
// window with the score shown against the same window without it, in one run, rounds
// interleaved. Typing: a character appended every 20 ms; Go!: 6 s of the tune playing, each
// tick highlighting its note in the score; scrolling: the score moved a step at a time through
// the whole text. Each event-loop pass is timed, as the snapshot benchmark does; a pass over
// 16 ms would be a frame the screen misses.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "drawing/scoreprint.h"
#include "looppasses.h"
#include "support/fakedialogs.h"
#include "support/fakes.h"
#include "ui/score/scoreview.h"
#include "ui/window/zirpel.h"

namespace {
struct Figures {
    std::vector<double> typing, playing, scrolling;  // event-loop passes, ms
    std::vector<double> remade;                      // the score made anew from the text
};

std::u16string largesttext() {
    std::u16string text;
    const std::u16string line = u"qwertyuiop asdfghjkl, ZXCVBNM. Qwerty poiuy lkjhg; mnbvcxz";
    while (text.size() + line.size() + 2 <= 32766) text += line + u"\r\n";
    while (text.size() < 32766) text += u'q';
    return text;
}

Figures run(bool score) {
    FakeTones tones;
    FakeKeys keys;
    FakeDialogs dialogs;
    Zirpel window(tones, keys, dialogs);
    window.show();
    std::u16string text = largesttext();
    window.textbox().setText(text);
    std::vector<double> settle;
    timepasses(settle, 200);
    Figures figures;
    if (score) {
        window.findChild<QAction*>(QStringLiteral("mnuscore"))->trigger();
        timepasses(settle, 200);
        // The score made anew from the whole text, as after every change.
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer made;
            made.start();
            window.score()->changed();
            window.score()->score();
            figures.remade.push_back(msof(made));
        }
    }
    // Typing at the end of the text: the score is made again for every change.
    text.resize(text.size() - 150);
    window.textbox().setText(text);
    timepasses(settle, 100);
    std::vector<double> changes;
    for (int i = 0; i < 150; ++i) typeletter(window.textbox(), text, changes, figures.typing);
    // Go!, 6 s of it.
    window.findChild<QAction*>(QStringLiteral("mnugo"))->trigger();
    timepasses(figures.playing, 6000);
    window.findChild<QAction*>(QStringLiteral("mnustop"))->trigger();
    timepasses(settle, 100);
    if (score) {
        QScrollBar* bar = window.score()->verticalScrollBar();
        for (int step = 0; step <= 200; ++step) {
            bar->setValue(bar->maximum() * step / 200);
            timepasses(figures.scrolling, 10);
        }
    }
    dialogs.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
    window.close();
    return figures;
}

void line(const char* label, const std::vector<double>& values) {
    if (values.empty()) return;
    std::printf("    %-28s median %.3f ms, p99 %.3f ms, max %.3f ms (%zu passes)\n", label,
                percentile(values, 0.5), percentile(values, 0.99),
                *std::max_element(values.begin(), values.end()), values.size());
}

void append(std::vector<double>& to, const std::vector<double>& from) {
    to.insert(to.end(), from.begin(), from.end());
}
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Figures off, on;
    for (int round = 0; round < 2; ++round) {
        for (bool score : {false, true}) {
            const Figures f = run(score);
            Figures& into = score ? on : off;
            append(into.typing, f.typing);
            append(into.playing, f.playing);
            append(into.scrolling, f.scrolling);
            append(into.remade, f.remade);
        }
    }
    // File ▸ Export… to PDF and File ▸ Print… draw every page of it on the UI thread (after
    // the windows, so that nothing of it is left running beside them).
    QTemporaryDir dir;
    Tuning tuning;
    tuning.basefreq = basefreqhz;
    std::vector<double> pdf;
    qint64 bytes = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer written;
        written.start();
        QString error;
        const std::u16string text = largesttext();
        if (!writescorepdf(engraved(text, tuning, Mode::Chromatic), QStringLiteral("largest"),
                           dir.filePath(QStringLiteral("largest.pdf")), error))
            return 1;
        pdf.push_back(msof(written));
        bytes = QFileInfo(dir.filePath(QStringLiteral("largest.pdf"))).size();
    }
    std::printf("32766 characters, 2 rounds, load %.2f\n", loadaverage());
    line("typing, score hidden:", off.typing);
    line("typing, score shown:", on.typing);
    line("Go!, score hidden:", off.playing);
    line("Go!, score shown:", on.playing);
    line("scrolling the score:", on.scrolling);
    line("the score made anew:", on.remade);
    line("the score as PDF:", pdf);
    std::printf("    the PDF: %.1f MB\n", bytes / 1e6);
    return 0;
}

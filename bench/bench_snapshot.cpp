// What keeping snapshots of unsaved work costs the UI thread, at the largest text that opens
// (32766 characters): the window with snapshots on against the same window without, in one
// run, rounds interleaved. Typing: a character appended every 20 ms; Record!: the recording
// tick with a key held. Each event-loop pass is timed: the snapshot's work on the UI thread
// (taking the text every two seconds) shows in the longest passes, a change's own cost in
// the time of each change.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchstats.h"
#include "document/snapshotstore.h"
#include "looppasses.h"
#include "support/fakedialogs.h"
#include "support/fakes.h"
#include "ui/window/zirpel.h"

namespace {
struct Figures {
    std::vector<double> takems;    // what a snapshot takes on the UI thread
    std::vector<double> changems;  // each typed change, on the UI thread
    std::vector<double> passms;    // each event-loop pass
    int snapshots = 0;             // snapshots written during the run
};

std::u16string largesttext() {
    std::u16string text;
    while (text.size() < 32766 - 62) {
        for (int i = 0; i < 60; ++i) text += static_cast<char16_t>(u'a' + i % 26);
        text += u"\r\n";
    }
    return text;
}

Figures run(bool keeping, bool recording, const QString& folder) {
    FakeTones tones;
    FakeKeys keys;
    FakeDialogs dialogs;
    SnapshotStore store(folder);
    Zirpel window(tones, keys, dialogs);
    if (keeping) window.keepwork(store);
    window.show();
    std::u16string text = largesttext();
    window.textbox().setText(text);
    Figures figures;
    qint64 lastseen = 0;
    auto countsnapshot = [&] {
        const QFileInfo kept(store.path());
        if (kept.exists() && kept.lastModified().toMSecsSinceEpoch() != lastseen) {
            lastseen = kept.lastModified().toMSecsSinceEpoch();
            ++figures.snapshots;
        }
    };
    if (recording) {
        keys.hold('q');
        window.findChild<QAction*>(QStringLiteral("mnurecord"))->trigger();
        for (int i = 0; i < 60; ++i) {
            timepasses(figures.passms, 100);
            countsnapshot();
        }
        window.findChild<QAction*>(QStringLiteral("mnurecord"))->trigger();
    } else {
        for (int i = 0; i < 300; ++i) {
            typeletter(window.textbox(), text, figures.changems, figures.passms);
            countsnapshot();
            // A snapshot's work on the UI thread: the text, compared with the saved one and
            // made a string for the writer; the rest is the writer's.
            QElapsedTimer take;
            take.start();
            const std::u16string taken = window.textbox().text();
            const bool differs = taken != text;
            const QString handed = QString::fromStdU16String(taken);
            figures.takems.push_back(msof(take) + (differs && handed.isEmpty() ? 1 : 0));
        }
    }
    dialogs.unsavedanswers = {Dialogs::UnsavedAnswer::Discard};
    window.close();
    return figures;
}

void report(const char* what, const Figures& off, const Figures& on) {
    auto line = [](const char* label, std::vector<double> values) {
        if (values.empty()) return;
        std::printf("    %-24s median %.3f ms, p99 %.3f ms, p99.99 %.3f ms, max %.3f ms\n", label,
                    percentile(values, 0.5), percentile(values, 0.99), percentile(values, 0.9999),
                    *std::max_element(values.begin(), values.end()));
    };
    std::printf("%s\n", what);
    line("taking the text:", off.takems);
    line("change, snapshots off:", off.changems);
    line("change, snapshots on:", on.changems);
    line("event-loop pass, off:", off.passms);
    line("event-loop pass, on:", on.passms);
    std::printf("    snapshots written: %d (off: %d)\n", on.snapshots, off.snapshots);
}
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    for (bool recording : {false, true}) {
        Figures off, on;
        for (int round = 0; round < 2; ++round) {
            for (bool keeping : {false, true}) {
                Figures f = run(keeping, recording, dir.filePath(QStringLiteral("round%1").arg(round)));
                Figures& into = keeping ? on : off;
                into.changems.insert(into.changems.end(), f.changems.begin(), f.changems.end());
                into.takems.insert(into.takems.end(), f.takems.begin(), f.takems.end());
                into.passms.insert(into.passms.end(), f.passms.begin(), f.passms.end());
                into.snapshots += f.snapshots;
            }
        }
        report(recording ? "Record! at 32766 characters, 6 s x 2 rounds"
                         : "typing at 32766 characters, 300 changes x 2 rounds",
               off, on);
    }
    return 0;
}

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QSessionManager>
#include <QSettings>
#include <QTimer>
#include <optional>
#include <string_view>

#include "desktop/endsignals.h"
#include "desktop/qtkeystate.h"
#include "document/filename.h"
#include "document/snapshotstore.h"
#include "instruments/instrumentbank.h"
#include "midi/jackmidi.h"
#include "midi/miditoneservice.h"
#include "sound/devicetoneservice.h"
#include "ui/dialogs/qtdialogs.h"
#include "ui/look/readablestyle.h"
#include "ui/look/translations.h"
#include "ui/window/zirpel.h"

namespace {
// --midi-out[=DESTINATION] and --midi-in[=SOURCE] open the ports at start as the Play! menu
// would; their value is optional, which QCommandLineParser cannot express, so they are taken
// out of the arguments before it reads them.
struct CommandLine {
    std::optional<QString> midiout, midiin;
    QStringList files;
};

CommandLine readcommandline(const QStringList& all) {
    CommandLine line;
    QStringList arguments;
    for (const QString& argument : all) {
        for (auto [name, value] : {std::pair{QStringLiteral("--midi-out"), &line.midiout},
                                   std::pair{QStringLiteral("--midi-in"), &line.midiin}}) {
            if (argument == name)
                *value = QString();
            else if (argument.startsWith(name + QLatin1Char('=')))
                *value = argument.mid(name.size() + 1);
        }
        if (!argument.startsWith(QStringLiteral("--midi-out")) &&
            !argument.startsWith(QStringLiteral("--midi-in")))
            arguments << argument;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A text box in which every letter is a note: typing plays the keys you type.\n\n"
                       "Sound goes to a PipeWire daemon when one answers, else to a PulseAudio server, else "
                       "through SDL (SDL_AUDIODRIVER names its driver). ZIRPEL_AUDIO=pipewire, pulse or sdl "
                       "uses that one alone."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A text file to open."),
                                 QStringLiteral("[file]"));
    parser.addOption(
        {QStringLiteral("midi-out"),
         QStringLiteral("Sends every note played to a MIDI port, connected to DESTINATION when given "
                        "(--midi-out or --midi-out=DESTINATION).")});
    parser.addOption(
        {QStringLiteral("midi-in"),
         QStringLiteral("Plays the notes that come in on a MIDI port, connected from SOURCE when "
                        "given (--midi-in or --midi-in=SOURCE).")});
    // Prints the help, the version or a wrong option's message and ends the program.
    parser.process(arguments);
    line.files = parser.positionalArguments();
    return line;
}

void nameapplication() {
    QCoreApplication::setApplicationName(QStringLiteral("zirpeleditor"));
    QCoreApplication::setOrganizationName(QStringLiteral("zirpeleditor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZIRPEL_VERSION));
}

// Whether the command line asks for the help or the version, which are answered without a
// window. (Any other option may be one of Qt's own, such as -platform, which only the
// application of a window system knows.)
bool asksoptions(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--") return false;
        for (const std::string_view option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (argument == option) return true;
        }
    }
    return false;
}
}  // namespace

int main(int argc, char* argv[]) {
    // The help and the version are answered before a window system is asked for, so that
    // they work without a display.
    if (asksoptions(argc, argv)) {
        QCoreApplication console(argc, argv);
        nameapplication();
        installtranslations(console, translationfolders());
        readcommandline(commandlinenames(argc, argv));
    }

    QApplication app(argc, argv);
    nameapplication();
    // Check boxes and radio buttons that can be seen in every theme.
    QApplication::setStyle(new ReadableStyle());
    installtranslations(app, translationfolders());
    QApplication::setDesktopFileName(QStringLiteral("io.github.zirpeleditor.zirpeleditor"));
    const CommandLine line = readcommandline(commandlinenames(argc, argv));

    // ~/.config/zirpeleditor/zirpeleditor.conf: recent files, the last folder, the window's place.
    QSettings settings;
    SnapshotStore snapshots;
    DeviceToneService device;
    // Every tone also goes out as a MIDI note while a MIDI output is open.
    MidiToneService tones(device, device);
    JackMidi midi(tones);
    QtKeyState keys;
    QtDialogs dialogs;
    Zirpel window(tones, keys, dialogs);
    // The sound system, and what a key's tone waits behind there.
    window.describesound([&device] {
        const QString system = QString::fromStdString(device.outputname());
        if (system.isEmpty()) return system;
        const double queued = std::chrono::duration<double, std::milli>(device.livequeue()).count();
        return QCoreApplication::translate("Zirpel", "%1, keys %2 ms ahead")
            .arg(system)
            .arg(queued, 0, 'f', 1);
    });
    dialogs.setparent(&window);
    dialogs.remember(&settings);
    window.remember(settings);
    window.keepwork(snapshots);
    window.usemidi(midi);
    // SoundFont instruments, rendered at the live streams' rate; FluidSynth and the font are
    // loaded only when an instrument is chosen.
    InstrumentBanks instruments(DeviceToneService::requestedrate);
    window.useinstruments(instruments);

    // A logout or a signal: the work is kept and the program ends without asking.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.endsession(); });
    EndSignals endsignals;
    QObject::connect(&endsignals, &EndSignals::ending, &window, [&window] {
        window.endsession();
        QApplication::exit(0);
    });

    window.show();
    // The icon in every size it is drawn in, so that the window system takes the one its scale
    // needs. Reading the six pictures takes about 2 ms: once the window is up, not before.
    QTimer::singleShot(0, &window, [] {
        QIcon icon;
        for (const int size : {16, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/icons/hicolor-%1.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
    });
    // Once the window is up, so that the questions and messages belong to it: work left
    // unsaved by an earlier run is offered before a file named on the command line opens.
    QTimer::singleShot(0, &window, [&window, line] {
        // The ports the user had open last time, or those the command line asks for.
        MidiChoice midi = window.midichoice();
        if (line.midiout) midi.output = true, midi.destination = *line.midiout;
        if (line.midiin) midi.input = true, midi.source = *line.midiin;
        if (midi.output || midi.input) window.applymidi(midi);
        window.offerrecovery();
        if (!line.files.isEmpty()) window.openfile(line.files.first());
    });
    // A moment after the window is up, the sound system is made ready for the first key and
    // the first Go!, which would otherwise wait for its library, connection and stream
    // (20-70 ms) and be heard late; start-up itself does not wait for any of it. The streams
    // close again a moment later unless a tone comes: an idle program keeps none running.
    QTimer::singleShot(std::chrono::milliseconds(500), &window, [&device] {
        device.prepare(DeviceToneService::StreamKind::Live);
        device.prepare(DeviceToneService::StreamKind::Tune);
    });
    const int status = QApplication::exec();
    settings.sync();
    return status;
}

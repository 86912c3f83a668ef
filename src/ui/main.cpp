#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QSessionManager>
#include <QSettings>
#include <QTimer>

#include "document/snapshotstore.h"
#include "platform/endsignals.h"
#include "platform/qtkeystate.h"
#include "platform/devicetoneservice.h"
#include "qtdialogs.h"
#include "zirpel.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zirpeleditor"));
    QApplication::setOrganizationName(QStringLiteral("zirpeleditor"));
    QApplication::setApplicationVersion(QStringLiteral(ZIRPEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.zirpeleditor.zirpeleditor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zirpeleditor.xpm")));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A text box in which every letter is a note: typing plays the keys you type."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A text file to open."),
                                 QStringLiteral("[file]"));
    parser.process(app);

    // ~/.config/zirpeleditor/zirpeleditor.conf: recent files, the last folder, the window's place.
    QSettings settings;
    SnapshotStore snapshots;
    DeviceToneService tones;
    QtKeyState keys;
    QtDialogs dialogs;
    Zirpel window(tones, keys, dialogs);
    dialogs.setparent(&window);
    dialogs.remember(&settings);
    window.remember(settings);
    window.keepwork(snapshots);

    // A logout or a signal: the work is kept and the program ends without asking.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.endsession(); });
    EndSignals endsignals;
    QObject::connect(&endsignals, &EndSignals::ending, &window, [&window] {
        window.endsession();
        QApplication::exit(0);
    });

    window.show();
    const QStringList files = parser.positionalArguments();
    // Once the window is up, so that the questions and messages belong to it: work left
    // unsaved by an earlier run is offered before a file named on the command line opens.
    QTimer::singleShot(0, &window, [&window, files] {
        window.offerrecovery();
        if (!files.isEmpty()) window.openfile(files.first());
    });
    const int status = QApplication::exec();
    settings.sync();
    return status;
}

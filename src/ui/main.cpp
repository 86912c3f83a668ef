#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

#include "platform/qtkeystate.h"
#include "platform/devicetoneservice.h"
#include "qtdialogs.h"
#include "zirpel.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zirpeleditor"));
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

    DeviceToneService tones;
    QtKeyState keys;
    QtDialogs dialogs;
    Zirpel window(tones, keys, dialogs);
    dialogs.setparent(&window);
    window.show();
    const QStringList files = parser.positionalArguments();
    // Opened once the window is up, so that a message about the file belongs to it.
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, path = files.first()] { window.openfile(path); });
    return QApplication::exec();
}

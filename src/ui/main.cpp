#include <QApplication>
#include <QIcon>

#include "platform/qtkeystate.h"
#include "platform/sdltoneservice.h"
#include "zirpel.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zirpeleditor"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.zirpeleditor.zirpeleditor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zirpeleditor.xpm")));

    SdlToneService tones;
    QtKeyState keys;
    Zirpel window(tones, keys);
    window.show();
    return QApplication::exec();
}

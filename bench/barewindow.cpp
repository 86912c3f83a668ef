// The reference for start-up time and memory: a bare Qt main window with a text box, built
// the same way as the program.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare!"));
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
    window.setCentralWidget(new QPlainTextEdit(&window));
    window.resize(457, 255);
    window.show();
    return QApplication::exec();
}

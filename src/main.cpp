#include "model/Globals.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Strivelog"));
    Globals::Reset();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Strivelog"));
    window.resize(640, 480);
    window.setMinimumSize(640, 480);
    window.show();
    return QApplication::exec();
}

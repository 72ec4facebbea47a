#include "util/FileVerInfo.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ZEL_REGISTER_VERSION_INFO();
    QApplication::setApplicationName(QStringLiteral(ZEL_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZEL_FILE_VERSION));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZelPlugEdit"));
    window.resize(700, 500);
    window.show();

    if (qEnvironmentVariableIsSet("ZEL_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

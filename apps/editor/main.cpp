#include "Main.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(ZEL_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZEL_FILE_VERSION));

    TfrmZelSuite window;
    window.show();

    // Lets scripts and tests start the program and have it close again.
    if (qEnvironmentVariableIsSet("ZEL_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

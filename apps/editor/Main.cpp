#include "Main.h"

TfrmZelSuite::TfrmZelSuite(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmZelSuite"));
#ifdef ZEL_TRANSLATOR
    setWindowTitle(QStringLiteral("ZelTranslator"));
#else
    setWindowTitle(QStringLiteral("ZelSuite"));
#endif
    resize(1000, 700);
}

/*
 * Finds the application's first top-level QMainWindow and puts its class name before text keys;
 * with no window the prefix is TfrmZelSuite, as in TfrmZelSuite.acNew.Hint.
 */
#include "editing/ui/MainWindowTexts.h"

#include "core/zelLangMan.h"

#include <QApplication>
#include <QMainWindow>

QMainWindow *AppMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(w))
            return main;
    return nullptr;
}

QString MainWindowText(const QString &key, const QString &def)
{
    const QMainWindow *main = AppMainWindow();
    const QString section = main ? QString::fromLatin1(main->metaObject()->className()) : QStringLiteral("TfrmZelSuite");
    return LanguageManager.LangText(section + u'.' + key, def);
}

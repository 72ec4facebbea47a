#include "Main.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/ui/LangQtAdapter.h"
#include "core/zelLangMan.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenuBar>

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

    miFile = menuBar()->addMenu(tr("&File"));
    miFile->setObjectName(QStringLiteral("miFile"));
    acExit = new QAction(tr("E&xit"), this);
    acExit->setObjectName(QStringLiteral("acExit"));
    acExit->setToolTip(tr("Close the application"));
    acExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(acExit, &QAction::triggered, this, &QWidget::close);
    miFile->addAction(acExit);

    miLanguage = menuBar()->addMenu(tr("&Language"));
    miLanguage->setObjectName(QStringLiteral("miLanguage"));
    FLanguageGroup = new QActionGroup(this);
    FLanguageGroup->setExclusive(true);
}

void TfrmZelSuite::FillLanguageMenu()
{
    for (QAction *a : FLanguageGroup->actions()) {
        FLanguageGroup->removeAction(a);
        delete a;
    }
    QStringList languages;
    LanguageManager.GetLanguages(languages);
    languages.sort(Qt::CaseInsensitive);
    for (const QString &line : std::as_const(languages)) {
        const QString code = line.section(u'=', 0, 0);
        const QString name = line.section(u'=', 1);
        // Created here, so never named: the language file cannot rename it.
        auto *a = new QAction(QStringLiteral("%1 (%2)").arg(name, code), FLanguageGroup);
        a->setCheckable(true);
        a->setData(code);
        a->setChecked(code.compare(LanguageManager.LanguageCode(), Qt::CaseInsensitive) == 0);
        connect(a, &QAction::triggered, this, [this, code] { ApplyLanguage(code); });
        miLanguage->addAction(a);
    }
}

bool TfrmZelSuite::ApplyLanguage(const QString &code, bool quiet)
{
    LanguageManager.SetLanguageCode(code);
    if (LanguageManager.LanguageCode().isEmpty()) {
        if (!quiet)
            MessageDlgEx({}, LanguageManager.LastError(), TMsgDlgType::mtWarning,
                         MsgOptions({TMsgDlgBtn::mbOK}));
        return false;
    }
    RefreshLangConsts();
    TranslateDialogTexts();
    QApplication::setLayoutDirection(LanguageManager.BiDiMode() == TBiDiMode::bdRightToLeft
                                         ? Qt::RightToLeft
                                         : Qt::LeftToRight);
    TranslateFormWithMessage(this);
    // The constants have been copied; the form sections stay for the
    // forms created later.
    LanguageManager.ClearTables(true, false, false, false);
    for (QAction *a : FLanguageGroup->actions())
        a->setChecked(a->data().toString().compare(code, Qt::CaseInsensitive) == 0);
    return true;
}

/*
 * Builds a small main window with a File and a Language menu, lists the available languages in the
 * latter and switches the interface language when an entry is clicked. The constructor creates the
 * menu and the action group that FillLanguageMenu fills later. A click runs ApplyLanguage, which
 * loads the language, refreshes constants, dialog texts, layout direction and the window, and
 * records the code in FAppliedCode near its end. That field is what the check mark is set back to
 * whenever a switch fails.
 */
#include "Main.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/ui/LangQtAdapter.h"
#include "core/zelLangMan.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenuBar>

#include <algorithm>
#include <exception>
#include <vector>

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
    // actions() returns a copy of the list, so entries can be removed from the group and deleted
    // while the loop runs.
    for (QAction *a : FLanguageGroup->actions()) {
        FLanguageGroup->removeAction(a);
        delete a;
    }
    QStringList languages;
    LanguageManager.GetLanguages(languages); // errors while listing are ignored
    QStringList captions;
    // Each line is code=caption: "de=Deutsch" becomes "Deutsch (de)". Everything after the first
    // equals sign belongs to the caption.
    for (const QString &line : std::as_const(languages))
        captions << QStringLiteral("%1 (%2)").arg(line.section(u'=', 1), line.section(u'=', 0, 0));
    // In the order of the captions; each caption keeps its code.
    std::vector<int> order(size_t(languages.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Sorts indices instead of the captions, so index i still fits both lists. Captions that
    // differ only in case stay in the order the manager gave.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return captions[a].compare(captions[b], Qt::CaseInsensitive) < 0;
    });
    for (int i : order) {
        const QString code = languages[i].section(u'=', 0, 0);
        // Created here, so never named: the language file cannot rename it.
        auto *a = new QAction(captions[i], FLanguageGroup);
        a->setCheckable(true);
        a->setData(code);
        connect(a, &QAction::triggered, this, [this, code] {
            // Nothing may leave the menu's event handler.
            try {
                ApplyLanguage(code);
            } catch (const std::exception &e) {
                MessageDlgEx({}, QString::fromUtf8(e.what()), TMsgDlgType::mtError,
                             MsgOptions({TMsgDlgBtn::mbOK}));
                // An exception skips the reset inside ApplyLanguage, so the clicked entry would
                // stay marked without this call.
                CheckLanguageEntry(FAppliedCode);
            } catch (...) {
                CheckLanguageEntry(FAppliedCode);
            }
        });
        miLanguage->addAction(a);
    }
    CheckLanguageEntry(FAppliedCode);
}

// Marks the entry whose stored code equals the given one, ignoring case, and clears the others.
// setChecked does not emit triggered, so no language switch starts from here.
void TfrmZelSuite::CheckLanguageEntry(const QString &code)
{
    const QList<QAction *> entries = FLanguageGroup->actions();
    for (QAction *a : entries)
        a->setChecked(a->data().toString().compare(code, Qt::CaseInsensitive) == 0);
}

bool TfrmZelSuite::ApplyLanguage(const QString &code, bool quiet)
{
    LanguageManager.SetLanguageCode(code);
    const bool loaded = !LanguageManager.LanguageCode().isEmpty();
    // An empty code after the call means nothing was loaded. A quiet call accepts a language that
    // loaded with an error; otherwise a reported error counts as a failure too.
    if (!loaded || (!quiet && !LanguageManager.LastError().isEmpty())) {
        if (!quiet)
            MessageDlgEx({}, LanguageManager.LastError(), TMsgDlgType::mtWarning,
                         MsgOptions({TMsgDlgBtn::mbOK}));
        // The clicked entry checked itself; the mark goes back.
        CheckLanguageEntry(FAppliedCode);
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
    FAppliedCode = LanguageManager.LanguageCode();
    CheckLanguageEntry(FAppliedCode);
    return true;
}

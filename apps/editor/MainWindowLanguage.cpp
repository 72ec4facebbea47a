// The user-interface language: the language menu and the re-translation
// of the window. (No tree headers here: the language manager's header
// names a reading-order type of its own.)
#include "Main.h"
#include "MainWindowTranslate.h"

#include "controls/QvTabCollection.h"
#include "controls/QvTabCtrl.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/ui/LangQtAdapter.h"
#include "core/zelLangMan.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <exception>
#include <vector>

void TfrmZelSuite::BuildLanguageMenu()
{
    for (QAction *a : FLanguageGroup->actions()) {
        FLanguageGroup->removeAction(a);
        delete a;
    }
    QStringList languages;
    LanguageManager.GetLanguages(languages); // errors while listing are ignored
    std::stable_sort(languages.begin(), languages.end(), [](const QString &a, const QString &b) {
        return a.section(u'=', 1).compare(b.section(u'=', 1), Qt::CaseInsensitive) < 0;
    });
    for (const QString &line : std::as_const(languages)) {
        const QString code = line.section(u'=', 0, 0);
        // Created here, so never named: the language file cannot rename it.
        auto *a = new QAction(line.section(u'=', 1), FLanguageGroup);
        a->setCheckable(true);
        a->setData(code);
        a->setToolTip(code);
        a->setStatusTip(code);
        connect(a, &QAction::triggered, this, [this, code] {
            // Nothing may leave the menu's event handler.
            try {
                miLanguageClick(code);
            } catch (const std::exception &e) {
                MessageDlgEx({}, QString::fromUtf8(e.what()), TMsgDlgType::mtError);
                CheckLanguageEntry(FAppliedCode);
            } catch (...) {
                CheckLanguageEntry(FAppliedCode);
            }
        });
        miLanguage->addAction(a);
    }
    CheckLanguageEntry(FAppliedCode);
}

void TfrmZelSuite::CheckLanguageEntry(const QString &code)
{
    for (QAction *a : FLanguageGroup->actions())
        a->setChecked(a->data().toString().compare(code, Qt::CaseInsensitive) == 0);
}

bool TfrmZelSuite::miLanguageClick(const QString &code)
{
    if (!code.isEmpty()) {
        LanguageManager.SetLanguageCode(code);
        if (LanguageManager.LanguageCode().isEmpty() || !LanguageManager.LastError().isEmpty()) {
            MessageDlgEx({}, LanguageManager.LastError(), TMsgDlgType::mtWarning);
            // The clicked entry checked itself; the mark goes back, and the
            // texts of the language shown stay.
            if (!FAppliedCode.isEmpty() && LanguageManager.LanguageCode() != FAppliedCode)
                LanguageManager.SetLanguageCode(FAppliedCode);
            CheckLanguageEntry(FAppliedCode);
            return false;
        }
        ApplyUILanguage();
    }
    CheckLanguageEntry(FAppliedCode);
    UpdateMainCaption();
    SaveSettingsNow();
    return true;
}

void TfrmZelSuite::ApplyUILanguage()
{
    if (!LanguageManager.LanguageCode().isEmpty())
        SetAppLanguageCode(LanguageManager.LanguageCode());
    TranslateDialogTexts();
    // The panel's texts come from the new language on its next show.
    if (FTranslate)
        FTranslate->ResetATPanel();
    APP_TITLE.clear();
    RefreshLangConsts();
    // The tag titles and notes of the language.
    QList<QPair<QString, QString>> tagTexts;
    for (const auto &e : LanguageManager.Constants())
        if (e.key.startsWith(QStringLiteral("ZEL_TAG"), Qt::CaseInsensitive))
            tagTexts.append({e.key, e.text});
    ApplyTagTexts(tagTexts);
    LanguageManager.ClearTables(true, false, false, false);
    if (APP_TITLE.isEmpty())
        APP_TITLE = AppProductName();
    QApplication::setLayoutDirection(LanguageManager.BiDiMode() == TBiDiMode::bdRightToLeft ? Qt::RightToLeft
                                                                                            : Qt::LeftToRight);
    TranslateFormWithMessage(this);
    SyncTabCaptions();
    FAppliedCode = LanguageManager.LanguageCode();
    CheckLanguageEntry(FAppliedCode);
    LocateHelpFile();
    UpdateMainCaption();
}

void TfrmZelSuite::SyncTabCaptions()
{
    for (int i = 0; i < ptProject->Tabs().Count(); ++i) {
        TQvTabCollectionItem &tab = ptProject->Tabs().Items(i);
        if (const QWidget *page = tab.Control(); page && !page->windowTitle().isEmpty()) {
            tab.SetCaption(page->windowTitle());
            tab.SetHint(page->windowTitle());
        }
    }
    FitProjectTabs();
}

void TfrmZelSuite::FitProjectTabs()
{
    // The panel never gets so short that its last tab hides behind the
    // strip's scroll buttons.
    ptProject->setMinimumHeight(ptProject->FullStripExtent());
}

void TfrmZelSuite::WriteDefaultLanguageFile()
{
    TFormTexts mainTexts{QStringLiteral("TfrmZelSuite"), {}};
    for (const auto &t : CollectFormTexts(this))
        mainTexts.texts.emplace_back(t.first, t.second);
    // Into the folder the language manager searches; a folder that is
    // missing or cannot be written only skips it (a new empty folder would
    // hide the language files kept beside the program).
    QString folder = AppLangsFolder();
    if (!QFileInfo(folder).isDir())
        folder = AppExeFolder() + QStringLiteral("Langs/");
    if (!QFileInfo(folder).isDir() ||
        !::WriteDefaultLanguageFile(folder + AppInternalName() + QStringLiteral(".en.lng"), {mainTexts}))
        return;
    // The language read at start may have come from the file before.
    if (const QString code = LanguageManager.LanguageCode(); !code.isEmpty())
        LanguageManager.SetLanguageCode(code);
}

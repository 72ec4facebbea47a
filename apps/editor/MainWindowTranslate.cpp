// Automatic translation in the main window.
#include "MainWindowTranslate.h"
#include "Main.h"
#include "MainWindowItems.h"

#include "controls/QvTabCollection.h"
#include "controls/QvTabCtrl.h"
#include "core/MainState.h"
#include "core/Settings.h"
#include "editing/ui/ItemsGrid.h"
#include "importexport/ui/AutoTranslatePanel.h"

#include <QAction>
#include <QMenu>

// The panel in the window's detail strip, its only page: the strip shows
// while the panel does, on the panel's tab.
class TWindowATPanel : public TAutoTranslatePanel
{
public:
    // The detail strip becomes the Qt parent, while the window reference is kept for the calls
    // back into it.
    TWindowATPanel(TfrmZelSuite &window, TTranslationSources &sources, TAutoTranslator &translator)
        : TAutoTranslatePanel(window.State(), sources, translator, window.ptDetail), W(window)
    {
    }
    void ShowAutoTranslatePanel(bool infoPage, bool hide) override
    {
        TAutoTranslatePanel::ShowAutoTranslatePanel(infoPage, hide);
        // Remembers the requested state, which SaveSettings later writes as ATVisible.
        W.Translate().PanelShown = !hide;
        TQvTabControl *strip = W.ptDetail;
        // The tab is found by its control, so its position among the strip's tabs does not matter.
        // It is made visible before it is selected.
        for (int i = 0; i < strip->Tabs().Count(); ++i)
            if (strip->Tabs().Items(i).Control() == this) {
                strip->Tabs().Items(i).SetVisible(!hide);
                if (!hide)
                    strip->SetTabIndex(i);
            }
        strip->setVisible(!hide);
    }
    // Lets the window carry out a close that was put off while the run was going on.
    void RunEnded() override { W.TranslationRunEnded(); }

private:
    TfrmZelSuite &W;
};

// The panel is not made here; until CreatePanel runs, Panel has to be tested before use.
TMainWindowTranslate::TMainWindowTranslate(TfrmZelSuite &window)
    : Translator(window.State(), Sources), W(window)
{
    acTranslate = new QAction(QObject::tr("&Translate"), &window);
    acTranslate->setObjectName(QStringLiteral("acTranslate"));
    acTranslate->setStatusTip(QObject::tr("Translate the selected values automatically"));
    QObject::connect(acTranslate, &QAction::triggered, &W, [this] {
        Translator.acTranslateExecute();
        W.UpdateActions();
    });
    // The item dialog's Translate button: the focused cell from the
    // sources, not stored.
    window.Items().Commands.TranslateItem = [this](TNodeHandle, int) {
        QString result;
        // The node and column arguments are ignored. A failed translation gives an empty string,
        // whatever was left in result.
        return Translator.AutoTranslateItem(false, false, result, true) ? result : QString();
    };
}

TMainWindowTranslate::~TMainWindowTranslate()
{
    DestroyPanel();
}

// Needs the detail strip and the grid. The tab starts hidden and appears through
// ShowAutoTranslatePanel.
void TMainWindowTranslate::CreatePanel()
{
    Panel = new TWindowATPanel(W, Sources, Translator);
    Panel->setObjectName(QStringLiteral("pnAutoTrans"));
    Panel->setWindowTitle(Panel->PanelCaption());
    Panel->FocusGrid = [this] { W.vstLangs->setFocus(); };
    Panel->SaveSettings = [this] { W.SaveSettingsNow(); };
    Translator.SetView(Panel);
    TQvTabCollectionItem &tab = W.ptDetail->Tabs().Add();
    tab.SetCaption(Panel->windowTitle());
    tab.SetControl(Panel);
    tab.SetVisible(false);
    Panel->RefreshSources();
    acTranslate->setMenu(Panel->pumTrans);
}

// The translator lets go of its view before the panel is deleted, so it never holds a pointer to a
// dead object. A second call does no harm, since Panel is null by then.
void TMainWindowTranslate::DestroyPanel()
{
    Translator.SetView(nullptr);
    delete Panel;
    Panel = nullptr;
}

void TMainWindowTranslate::UpdateActions()
{
    acTranslate->setEnabled(Translator.acTranslateEnabled(W.vstLangs && W.vstLangs->CellEditor()));
}

void TMainWindowTranslate::SettingsLoaded(const TMemIniFile &ini, const TMenuOptions &options)
{
    // Dictionaries are loaded even without a panel, and before RefreshSources, so that the panel
    // lists the loaded ones.
    Sources.LoadDictionaries(&ini);
    if (!Panel)
        return;
    Panel->RefreshSources();
    if (options.ATVisible)
        Panel->ShowAutoTranslatePanel(false, false);
}

void TMainWindowTranslate::SaveSettings(TMemIniFile &ini, TMenuOptions &options) const
{
    // The counterpart of SettingsLoaded: it stores the dictionary list and whether the panel was
    // last shown, for the next start.
    Sources.SaveDictionaryList(ini);
    options.ATVisible = PanelShown;
}

void TMainWindowTranslate::ResetATPanel()
{
    Translator.ResetATPanel();
}

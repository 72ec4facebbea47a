#pragma once
// What the headless main state asks of the window: status bar, caption,
// recent list, the loading of source files.
#include "core/MainLinks.h"

class TfrmZelSuite;

class TMainWindowLinks : public IMainWindowLink, public IProjectLink
{
public:
    explicit TMainWindowLinks(TfrmZelSuite &window) : W(window) {}

    // IMainWindowLink
    void SetStatusText(const QString &text) override;
    void SetStatusProgress(int percent) override;
    void ModifiedChanged(bool modified) override;
    void RepaintGrid() override;
    void RepaintTags() override;

    // IProjectLink
    void StopTimers() override;
    void ResetNavigator() override;
    void RefreshTips() override;
    void ResetATPanel() override;
    void ApplyItemsFilter() override;
    void UpdateMainCaption() override;
    void ShowFirstProjectTab() override;
    void AddRecentFile(const QString &fileName, bool remove) override;
    // Source files are read into the grid by the source-file commands.
    void LoadSourceFile(TNodeHandle row) override;
    void LoadSourceFile(TNodeHandle row, TErrorList &errors) override;
    void ScrollToFocusedItem() override;

private:
    TfrmZelSuite &W;
};

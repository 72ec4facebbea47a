/*
 * Creates the menu's fixed entries once and from then on shows or hides them. Rebuild, run by the
 * constructor and again just before each opening, reads the filter's present state; choosing an
 * entry emits its signal.
 */
#include "editing/ui/FilterMenu.h"

#include "editing/ItemsFilter.h"

TFilterMenu::TFilterMenu(TItemsFilter &filter, QAction *filterOff, QWidget *parent)
    : QMenu(parent), FFilter(filter)
{
    setObjectName(QStringLiteral("pumFilter"));
    addSection(QStringLiteral("Filtered by:"));
    miFltLanguages = addMenu(QStringLiteral("Languages"));
    miFltrNavig = addAction(QStringLiteral("Items navigator"), this, &TFilterMenu::NavigatorChosen);
    miFltText = addAction(QStringLiteral("Search text"), this, &TFilterMenu::TextChosen);
    miFltLangFiles = addAction(QStringLiteral("Language files"), this, &TFilterMenu::LangFilesChosen);
    miFltVcl = addAction(QStringLiteral("VCL files"), this, &TFilterMenu::SourceFilesChosen);
    miFltTags = addAction(QStringLiteral("Tags"), this, &TFilterMenu::TagsChosen);
    addSeparator();
    if (filterOff)
        addAction(filterOff);
    connect(this, &QMenu::aboutToShow, this, &TFilterMenu::Rebuild);
    Rebuild();
}

void TFilterMenu::Rebuild()
{
    const TItemsFilter::TFilterMenu m = FFilter.FilterMenu();
    miFltLanguages->clear();
    // BuildLanguages is still empty when the constructor calls Rebuild, so the sub-menu can start
    // without entries; the next opening fills it. Clearing first keeps repeated openings from
    // doubling the entries.
    if (m.Languages && BuildLanguages)
        BuildLanguages(miFltLanguages);
    miFltLanguages->menuAction()->setVisible(m.Languages);
    miFltrNavig->setVisible(m.Navigator);
    miFltText->setVisible(m.Text);
    miFltLangFiles->setVisible(m.LangFiles);
    miFltVcl->setVisible(m.SrcFiles);
    miFltTags->setVisible(m.Tags);
}

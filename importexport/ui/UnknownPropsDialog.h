#pragma once
// The question about the properties of an imported form that no class rule
// covers: the unknown classes and properties in a tree, buttons that sort
// the selected one into the known or ignored properties or the skipped
// classes, and three ways out: Save (the rules are saved and the form is
// imported again), Ignore all (no more questions in this batch) and Ignore.
#include "importexport/ClassLibrary.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmUnknownProps : public QDialog
{
    Q_OBJECT
public:
    TfrmUnknownProps(TClassLibManager &manager, const QString &formClass, const QString &fileName,
                     QWidget *parent = nullptr);

    QTreeWidget *tvUnknown;
    QPushButton *btnKnown, *btnIgnored, *btnSkipClass, *btnSave, *btnIgnoreAll, *btnIgnore;
    QLabel *lbForm;

    // Moves the selected unknown class or property into a rule tree
    // (TClassLibrary category 0, 1 or 2).
    void AddSelected(int category);

private:
    void FillTree();
    void UpdateButtons();
    TClassLibManager &FManager;
};

// Answers the question with the dialog (install with SetUnknownPropsPrompt).
class TUnknownPropsDialogPrompt : public IUnknownPropsPrompt
{
public:
    explicit TUnknownPropsDialogPrompt(QWidget *parent = nullptr) : FParent(parent) {}
    int Ask(TClassLibManager &manager, const QString &formClass, const QString &fileName) override;

private:
    QWidget *FParent;
};

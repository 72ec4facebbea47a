/*
 * Builds a small form with known start texts in widgets of several kinds, for the language tests
 * to translate and compare. The constructor gives the child objects names equal to their members,
 * and these names are what a translation looks for. A derived class reuses the same widgets under
 * another class name and so gets a section of its own.
 */
#pragma once
// A small form of the suite's kind for the language tests.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

class TfrmLangTest : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLangTest(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("frmLangTest"));
        setWindowTitle(QStringLiteral("Test form"));
        auto *layout = new QVBoxLayout(this);
        lblName = Add(new QLabel(QStringLiteral("Name:")), "lblName", layout);
        btnOK = Add(new QPushButton(QStringLiteral("OK")), "btnOK", layout);
        btnOK->setToolTip(QStringLiteral("Accept"));
        lbItems = Add(new QListWidget, "lbItems", layout);
        lbItems->addItems({QStringLiteral("One"), QStringLiteral("Two")});
        cbKind = Add(new QComboBox, "cbKind", layout);
        cbKind->addItems({QStringLiteral("Left"), QStringLiteral("Right")});
        mmNotes = Add(new QPlainTextEdit(QStringLiteral("notes")), "mmNotes", layout);
        tvFiles = Add(new QTreeWidget, "tvFiles", layout);
        tvFiles->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size")});
        pcPages = Add(new QTabWidget, "pcPages", layout);
        // The page needs no parent here, because addTab hands it to the tab widget.
        tsGeneral = new QWidget;
        tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
        pcPages->addTab(tsGeneral, QStringLiteral("General"));
        // An action has no place in the layout. Its parent makes it a child of the form, and
        // addAction lets its shortcut work there.
        acSave = new QAction(QStringLiteral("&Save"), this);
        acSave->setObjectName(QStringLiteral("acSave"));
        acSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        addAction(acSave);
    }

    QLabel *lblName;
    QPushButton *btnOK;
    QListWidget *lbItems;
    QComboBox *cbKind;
    QPlainTextEdit *mmNotes;
    QTreeWidget *tvFiles;
    QTabWidget *pcPages;
    QWidget *tsGeneral;
    QAction *acSave;

private:
    template <class W>
    W *Add(W *w, const char *name, QVBoxLayout *layout)
    {
        // addWidget makes the form the parent of the widget, so the form deletes it and the
        // members stay plain pointers.
        w->setObjectName(QLatin1String(name));
        layout->addWidget(w);
        return w;
    }
};

// The same form under a class whose section holds a bad key.
class TfrmBroken : public TfrmLangTest
{
    Q_OBJECT
public:
    // The base constructor has already set frmLangTest, so the name must be replaced here.
    TfrmBroken() { setObjectName(QStringLiteral("frmBroken")); }
};

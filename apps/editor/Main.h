#pragma once
#include <QMainWindow>

// The main window of the editor and of the translator edition. It owns only
// views, actions, menus and panels; the data and the operations live in the
// headless core.
class TfrmZelSuite : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmZelSuite(QWidget *parent = nullptr);
};

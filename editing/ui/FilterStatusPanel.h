#pragma once
// The status bar's filter panel: empty while the grid shows everything;
// while it is filtered, a filter picture and "Filtered ..." that act as a
// button (a click or Enter/Space asks for the filter menu).
#include <QWidget>

class QLabel;

class TFilterStatusPanel : public QWidget
{
    Q_OBJECT

public:
    // textName: the object name of the text part (the panel's label).
    TFilterStatusPanel(const QString &textName, QWidget *parent = nullptr);
    void SetFiltered(bool filtered, const QString &text);
    bool IsButton() const { return FButton; }
    QLabel *TextLabel() const { return FText; }
    QLabel *PictureLabel() const { return FPicture; }

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *FPicture, *FText;
    bool FButton = false;
};

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class UrlOpener;

// The about box: the program's fixed facts, the same in every language, and the way to the
// maker's home page.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(UrlOpener &browser, QWidget *parent = nullptr);

    // Fills the values each time the box is shown.
    void FormShow();
    // The logo and the address open the maker's home page.
    void openHomePage();

    QLabel *Image2;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label6;
    QLabel *Label9;
    QLabel *Label3;
    QLabel *Label10;
    QLabel *Label8;
    QLabel *Label12;
    QLabel *Label4;
    QPushButton *LbButton1;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UrlOpener &m_browser;
};

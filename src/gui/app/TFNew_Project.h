#pragma once

#include <QDialog>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class TitlePanel;
class UserMessages;

// Step 1, new configuration: asks for a name and creates its folder under PROJECTS.
class TFNew_Project : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(AppContext &context, UserMessages &messages, QWidget *parent = nullptr);

    void Set_Lang();

    TitlePanel *P_Title;
    QLabel *Label1;
    QLineEdit *E_New_Proj;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Btn_OKClick();

    AppContext &m_context;
    UserMessages &m_messages;
};

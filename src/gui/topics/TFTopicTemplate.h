#pragma once

#include <QDialog>
#include <QString>

class AppContext;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class TitlePanel;

// The template editor: one template text in a multi-line box, with a legend of the keywords the
// template may use. It is created once and reused for every template cell.
class TFTopicTemplate : public QDialog {
    Q_OBJECT
public:
    explicit TFTopicTemplate(AppContext &context, QWidget *parent = nullptr);

    // Applied once, when the window is created.
    void Set_Lang();
    void FormShow();
    void Laod_Keywords();

    // Empties the box and puts text into it.
    void setTemplateText(const QString &text);
    // The box's text as it is kept in a cell: the text that was put in, unchanged, while the
    // user changed nothing; otherwise the edited text with its line breaks as CR LF.
    QString templateText() const;

    // True while an output template (a Template column) is edited, false for an Input Template.
    bool TopicTemplate = false;

    TitlePanel *P_Title;
    QPlainTextEdit *RE_TopicTemplate;
    QSplitter *Splitter1;
    QFrame *P_Legend;
    QLabel *L_List_Keywords;
    QTableWidget *ASG_Keywords;
    QFrame *P_Button;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
    QString m_original;
};

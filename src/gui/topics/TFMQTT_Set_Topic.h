#pragma once

#include <QDialog>
#include <QStringList>

class AppContext;
class GridView;
class QFrame;
class QPushButton;
class QTabWidget;
class QWidget;
class TFTopicTemplate;
class TitlePanel;
class TopicTable;
class UserMessages;

// Step 3, the MQTT topics: the publish and the subscribe rules on two tabs, the row commands,
// the template editor on a double-click, and on OK the check and the save of
// MQTT_Set_Topic.xml. Every showing starts again from the file.
class TFMQTT_Set_Topic : public QDialog {
    Q_OBJECT
public:
    TFMQTT_Set_Topic(AppContext &context, UserMessages &messages, QWidget *parent = nullptr);
    ~TFMQTT_Set_Topic() override;

    // The template editor is created after this window; it is used for every template cell.
    void useTemplateEditor(TFTopicTemplate *editor) { FTopicTemplate = editor; }

    void Set_Lang();
    void FormShow();
    // True when both tables may be saved; otherwise the first fault has been shown.
    bool Controllo_dati();
    // Edits one template cell in the template editor; the cell changes only on its OK.
    void Show_Form_Topic(TopicTable &table, int row, int column);

    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    // Returns true when it opened the template editor.
    bool ACG_MQTT_DblClickCell(GridView &grid, int row, int shownColumn);
    QString ACG_MQTT_GridHint(GridView &grid, int row, int column) const;
    void ACG_MQTT_KeyPress(GridView &grid, int &key);

    // The table and grid of the tab that is showing.
    TopicTable &activeTable() const;
    GridView &activeGrid() const;

    TopicTable *publishTable() const { return m_publish; }
    TopicTable *subscribeTable() const { return m_subscribe; }

    TitlePanel *P_Title;
    QTabWidget *PageControl1;
    QWidget *TS_MQTT_Publish;
    QWidget *TS_MQTT_Subscribe;
    GridView *ACG_Pub;
    GridView *ACG_Sub;
    QFrame *P_Button;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_DelRow;
    QPushButton *Btn_InsRow;
    QPushButton *Btn_CopyRow;
    QPushButton *Btn_PasteRow;

    bool Do_Copy_Pub = false;
    bool Do_Copy_Sub = false;
    QStringList Hint_MQTT_Set_Topic_Pub;
    QStringList Hint_MQTT_Set_Topic_Sub;

    TFTopicTemplate *FTopicTemplate = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void connectGrid(GridView *grid);
    void showLoadReport(const QString &message);

    AppContext &m_context;
    UserMessages &m_messages;
    TopicTable *m_publish;
    TopicTable *m_subscribe;
};

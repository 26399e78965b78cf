#pragma once

#include <QFrame>

class QLabel;
class QListWidget;
class QPushButton;
class TextTable;
class UpdatePreview;

// The update window's view of what an update would change on the device: one line that says
// against which update (or that there was none), and the changes as a list the user can open.
class UpdateChangesPanel : public QFrame {
    Q_OBJECT
public:
    explicit UpdateChangesPanel(const TextTable &texts, QWidget *parent = nullptr);

    void Set_Lang();
    void showPreview(const UpdatePreview &preview);

    QLabel *L_Update_Changes;
    QPushButton *Btn_Update_Changes;
    QListWidget *LB_Update_Changes;

signals:
    // The list was opened or closed, or its content changed: the window's height follows.
    void heightChanged();

private:
    void setOpen(bool open);

    const TextTable &m_texts;
    bool m_open = false;
};

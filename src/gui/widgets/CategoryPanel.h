#pragma once

#include <QFrame>

class QLabel;
class QToolButton;
class QVBoxLayout;

// One collapsible category of a panel group: a header with the caption and a chevron, over a
// column of rows. Clicking the header (or the chevron) of an enabled panel collapses or expands
// it; each panel keeps its own state. Rows sit in a layout, so a hidden row takes no space and
// the panel's height follows the rows that are shown.
class CategoryPanel : public QFrame {
    Q_OBJECT
public:
    explicit CategoryPanel(const QString &objectName, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    void toggle() { setCollapsed(!m_collapsed); }

    void addRow(QWidget *row);
    QWidget *header() const;
    QWidget *body() const { return m_body; }

signals:
    // After the user or the program opened the panel.
    void expanded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *m_header;
    QLabel *m_caption;
    QToolButton *m_chevron;
    QWidget *m_body;
    QVBoxLayout *m_rows;
    bool m_collapsed = false;
};

#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class TextTable;

// Shown while the external updater runs: it tells that the updater is at work and for how long,
// and, being application-modal, keeps every other window from taking input until it ends. The
// user cannot close it; it goes when the wait ends.
class UpdaterProgressDialog : public QDialog {
    Q_OBJECT
public:
    UpdaterProgressDialog(const TextTable &texts, QWidget *parent);

    void setElapsed(qint64 elapsedMs);

    QLabel *L_Updater_Running;
    QProgressBar *PB_Updater_Running;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    const TextTable &m_texts;
};

#pragma once

#include <QDialog>

class QPushButton;

// The sheet that shows where the keyboard settings give Caps Lock back its own job, in the desktop's own
// picture of them.
class ModifierKeysHelpSheet : public QDialog {
    Q_OBJECT

public:
    explicit ModifierKeysHelpSheet(const QString& picture, QWidget* parent = nullptr);

    QPushButton* doneButton() const { return m_done; }

private:
    QPushButton* m_done;
};

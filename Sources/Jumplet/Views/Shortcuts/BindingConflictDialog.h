#pragma once

#include "Model/KeyBindingConflict.h"

#include <QDialog>
#include <QList>

class AppModel;
class QPushButton;

// Shows every version of a key's binding that two computers saved at once, with its application and date,
// and keeps the one the user picks.
class BindingConflictDialog : public QDialog {
    Q_OBJECT

public:
    BindingConflictDialog(AppModel& model, const KeyBindingConflict& conflict, const QString& keyLabel,
                          QWidget* parent = nullptr);

    // One Keep button per version, in the conflict's order.
    const QList<QPushButton*>& keepButtons() const { return m_keepButtons; }

private:
    QList<QPushButton*> m_keepButtons;
};

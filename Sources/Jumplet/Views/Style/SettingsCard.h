#pragma once

#include <QWidget>

class QVBoxLayout;

// A group of setting rows on a recessed, rounded card.
class SettingsCard : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCard(QWidget* parent = nullptr);

    // Adds a row, with a divider before every row but the first.
    void addRow(QWidget* row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};

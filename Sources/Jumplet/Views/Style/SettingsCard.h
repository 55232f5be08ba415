#pragma once

#include <QHash>
#include <QWidget>

class QVBoxLayout;

// A group of setting rows on a recessed, rounded card.
class SettingsCard : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCard(QWidget* parent = nullptr);

    // Adds a row, with a divider before every row but the first; the divider shows only while its row does.
    void addRow(QWidget* row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
    // The divider above each row but the first.
    QHash<QObject*, QWidget*> m_dividers;
};

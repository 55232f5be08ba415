#pragma once

#include <QWidget>

// One setting: its title and a line of detail on the leading side, its control on the trailing side.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    SettingRow(const QString& title, const QString& detail, QWidget* control, QWidget* parent = nullptr);
};

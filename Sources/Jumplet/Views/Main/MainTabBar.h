#pragma once

#include "MainTab.h"

#include <QWidget>

class QButtonGroup;

// The tab control of the main window: one button per tab on a recessed capsule.
class MainTabBar : public QWidget {
    Q_OBJECT

public:
    explicit MainTabBar(QWidget* parent = nullptr);

    void setCurrentTab(MainTab tab);

signals:
    void tabSelected(MainTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* m_buttons;
};

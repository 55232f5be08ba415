#pragma once

#include <QWidget>

class AppModel;
class QGridLayout;
class JumpletSwitch;
class MainTabBar;
class ProfileSelector;
class WellButton;
class WhatsNewButton;

// The bar across the top of the main window: the profile selector and the tabs in the middle; on the right
// the keyboard picture's two row switches (shortcuts tab only), the button that saves the keyboard as an
// image (when there are bindings) and the What's New button (when there are release notes).
class MainToolbar : public QWidget {
    Q_OBJECT

public:
    explicit MainToolbar(AppModel& model, QWidget* parent = nullptr);

    ProfileSelector* profileSelector() const { return m_profileSelector; }
    MainTabBar* tabBar() const { return m_tabBar; }
    JumpletSwitch* numberRowSwitch() const { return m_numberRow; }
    JumpletSwitch* symbolRowSwitch() const { return m_symbolRow; }
    WellButton* exportImageButton() const { return m_exportImage; }
    // Absent when there are no release notes.
    WhatsNewButton* whatsNewButton() const { return m_whatsNew; }

signals:
    void whatsNewRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // Keeps the middle centred in the window while both sides fit beside it.
    void balanceSides();

    AppModel& m_model;
    QWidget* m_leading;
    QWidget* m_trailing;
    QGridLayout* m_layout;
    ProfileSelector* m_profileSelector;
    MainTabBar* m_tabBar;
    QWidget* m_rowSwitches;
    JumpletSwitch* m_numberRow;
    JumpletSwitch* m_symbolRow;
    WellButton* m_exportImage;
    WhatsNewButton* m_whatsNew = nullptr;
};

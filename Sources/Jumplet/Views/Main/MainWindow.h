#pragma once

#include <QMainWindow>
#include <QPointer>

class AppModel;
class MainToolbar;
class QScrollArea;
class QStackedWidget;
class ShortcutsFooter;
class ShortcutsView;
class WhatsNewDialog;

// The main window: onboarding until it is completed, then the shortcuts and General tabs under the
// toolbar. Closing it only hides it; the application shell owns it for the life of the process and puts its
// menus into menuBar().
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppModel& model, QWidget* parent = nullptr);

    MainToolbar* toolbar() const { return m_toolbar; }
    // The page on screen: onboarding, or the current tab's page.
    QWidget* currentPage() const;
    WhatsNewDialog* whatsNewDialog() const;
    ShortcutsView* shortcutsView() const { return m_shortcuts; }
    ShortcutsFooter* shortcutsFooter() const { return m_footer; }
    void showWhatsNew();

signals:
    // Shown again or brought forward.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeShortcutsTab();
    void fitShortcutsPage();
    void showOnboardingOrTabs();
    void showTab();
    void selectTab(int number);
    void scrollToWindowCyclingIfRequested();

    AppModel& m_model;
    QStackedWidget* m_root;
    QWidget* m_onboarding;
    QWidget* m_tabs;
    MainToolbar* m_toolbar;
    QStackedWidget* m_pages;
    QScrollArea* m_general;
    ShortcutsView* m_shortcuts = nullptr;
    QScrollArea* m_shortcutsScroll = nullptr;
    ShortcutsFooter* m_footer = nullptr;
    QPointer<WhatsNewDialog> m_whatsNewDialog;
};

/*
 * Builds the main window as two stacked levels. The root stack switches between the onboarding
 * view and a tabs page, and the tabs page holds the toolbar, a divider and a second stack with the
 * shortcuts page and the scrolled General page. The model drives both stacks: its onboarding flag
 * picks the root page and its tab picks the inner page, so the keyboard shortcuts here change the
 * model rather than the stacks. An event filter on the shortcuts view keeps its scroll area wide
 * enough for the view, and a pending request in the model scrolls the General page to its windows
 * section once that page is current.
 */
#include "MainWindow.h"

#include "MainToolbar.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Onboarding/OnboardingView.h"
#include "Profiles/ProfileSelector.h"
#include "Settings/GeneralSettingsView.h"
#include "Shortcuts/ShortcutsFooter.h"
#include "Shortcuts/ShortcutsView.h"
#include "Style/Palette.h"
#include "Style/StyleSheet.h"
#include "WhatsNew/WhatsNewDialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MainWindow::MainWindow(AppModel& model, QWidget* parent)
    : QMainWindow(parent), m_model(model), m_root(new QStackedWidget),
      m_onboarding(new OnboardingView(model)), m_tabs(new QWidget), m_toolbar(new MainToolbar(model)),
      m_pages(new QStackedWidget), m_general(new QScrollArea)
{
    // No fixed minimum size: the window is never smaller than what its toolbar and pages need.
    setWindowTitle(u"Jumplet"_s);
    // Only the starting size; the minimum sizes of the pages and toolbar still bound how small the
    // window can be made.
    resize(1040, 780);
    StyleSheet::follow(this);

    m_general->setWidget(new GeneralSettingsView(model));
    m_general->setWidgetResizable(true);
    // The General page's floor, matching the 640 by 480 the onboarding view sets on itself.
    m_general->setMinimumSize(640, 480);
    // Insertion order sets the page indexes, shortcuts at 0 and General at 1; showTab maps a tab's
    // position in allMainTabs() straight onto these indexes, so the two orders must agree.
    m_pages->addWidget(makeShortcutsTab());
    m_pages->addWidget(m_general);

    auto* divider = new QFrame;
    divider->setObjectName(u"divider"_s);
    m_tabs->setObjectName(u"page"_s);
    auto* tabsLayout = new QVBoxLayout(m_tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(0);
    tabsLayout->addWidget(m_toolbar);
    tabsLayout->addWidget(divider);
    // Stretch 1 gives all spare height to the pages while the toolbar and divider keep their
    // hinted heights.
    tabsLayout->addWidget(m_pages, 1);

    m_root->addWidget(m_onboarding);
    m_root->addWidget(m_tabs);
    setCentralWidget(m_root);

    // Ctrl+1, Ctrl+2: the tabs in order; Ctrl+P: the profile list.
    for (int number = 1; number <= int(allMainTabs().size()); ++number) {
        // Qt's digit key codes are consecutive, so Key_0 + 1 is Key_1 and Key_0 + 2 is Key_2.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + number)), this);
        // The number is captured by value so each shortcut keeps its own; selectTab turns it back
        // into a tab.
        connect(shortcut, &QShortcut::activated, this, [this, number] { selectTab(number); });
    }
    auto* profiles = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(profiles, &QShortcut::activated, this, [this] {
        // Only while the tabs page is current, so Ctrl+P does nothing during onboarding, when the
        // toolbar is not on screen.
        if (m_root->currentWidget() == m_tabs)
            m_toolbar->profileSelector()->openList();
    });

    connect(m_toolbar, &MainToolbar::whatsNewRequested, this, &MainWindow::showWhatsNew);
    connect(&model, &AppModel::hasCompletedOnboardingChanged, this, &MainWindow::showOnboardingOrTabs);
    connect(&model, &AppModel::tabChanged, this, &MainWindow::showTab);
    connect(&model, &AppModel::isWindowCyclingSettingRequestedChanged, this,
            &MainWindow::scrollToWindowCyclingIfRequested);
    // Reactivating the application re-reads the setup status, but only while this window is
    // visible.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            m_model.refreshSetupStatus();
    });
    // Brings both stacks in line with the model before the first show; later changes arrive
    // through the connections above.
    showOnboardingOrTabs();
    showTab();
}

// The shortcuts page, scrolling when the window is short, above the footer's bar.
QWidget* MainWindow::makeShortcutsTab()
{
    m_shortcuts = new ShortcutsView(m_model);
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_shortcuts);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Stored before fitShortcutsPage runs, since it reads both m_shortcuts and m_shortcutsScroll.
    m_shortcutsScroll = scroll;
    // Each LayoutRequest from the view re-runs fitShortcutsPage through eventFilter; the call
    // below sets the first width.
    m_shortcuts->installEventFilter(this);
    fitShortcutsPage();

    auto* divider = new QFrame;
    divider->setObjectName(u"divider"_s);
    m_footer = new ShortcutsFooter(m_model);
    auto* bar = new QWidget;
    bar->setObjectName(u"page"_s);
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(32, 12, 32, 20);
    barLayout->addWidget(m_footer);

    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(divider);
    layout->addWidget(bar);
    return tab;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A LayoutRequest arrives whenever the view's layout is invalidated, so the minimum width
    // follows changes in its content.
    if (watched == m_shortcuts && event->type() == QEvent::LayoutRequest)
        fitShortcutsPage();
    // The event is never consumed here, so the view still lays itself out.
    return QMainWindow::eventFilter(watched, event);
}

// The page is never narrower than its keyboard picture, which rows and keys outside the grid widen: the
// window grows to it rather than scroll sideways, with room kept for the vertical scroll bar.
void MainWindow::fitShortcutsPage()
{
    // Example: a view whose minimum hint is 900 wide and a scroll bar hinting 15 give a minimum of
    // 915, so the bar appearing never squeezes the view into horizontal scrolling.
    m_shortcutsScroll->setMinimumWidth(m_shortcuts->minimumSizeHint().width() +
                                       m_shortcutsScroll->verticalScrollBar()->sizeHint().width());
}

QWidget* MainWindow::currentPage() const
{
    // During onboarding the inner stack still has a current page, so the root is checked first.
    return m_root->currentWidget() == m_onboarding ? m_onboarding : m_pages->currentWidget();
}

WhatsNewDialog* MainWindow::whatsNewDialog() const
{
    return m_whatsNewDialog;
}

void MainWindow::showWhatsNew()
{
    // Opening the dialog and raising an open one both clear the highlight.
    m_model.setWhatsNewHighlighted(false);
    // The QPointer reads null once the dialog has closed and deleted itself, so a request after
    // closing builds a new dialog while one during its life only raises it.
    if (m_whatsNewDialog) {
        m_whatsNewDialog->raise();
        return;
    }
    m_whatsNewDialog = new WhatsNewDialog(m_model.changelog(), this);
    // Deleted on close, which is what lets the QPointer above fall back to null.
    m_whatsNewDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_whatsNewDialog->open();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_model.refreshSetupStatus();
    emit shown();
}

void MainWindow::showOnboardingOrTabs()
{
    // Runs at construction and on every change of the onboarding flag.
    m_root->setCurrentWidget(m_model.hasCompletedOnboarding() ? m_tabs : m_onboarding);
}

void MainWindow::showTab()
{
    m_pages->setCurrentIndex(allMainTabs().indexOf(m_model.tab()));
    // A scroll request made while another tab was shown is served here when General becomes
    // current.
    scrollToWindowCyclingIfRequested();
}

void MainWindow::scrollToWindowCyclingIfRequested()
{
    // Leaves the request set when General is not current, so showTab can serve it later.
    if (!m_model.isWindowCyclingSettingRequested() || m_pages->currentWidget() != m_general)
        return;
    // Cleared before scrolling so a repeated signal or tab switch does not scroll a second time.
    m_model.setWindowCyclingSettingRequested(false);
    // On the next turn, once the page that was just shown has its layout.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const auto* page = static_cast<GeneralSettingsView*>(m_general->widget());
            // The section's top in page coordinates is the scroll value that brings it to the top
            // of the viewport, since the page fills a resizable scroll area.
            const int top = page->windowsSection()->mapTo(page, QPoint(0, 0)).y();
            QScrollBar* bar = m_general->verticalScrollBar();
            auto* scroll = new QPropertyAnimation(bar, "value", bar);
            scroll->setDuration(250);
            scroll->setEasingCurve(QEasingCurve::InOutQuad);
            // Capped at the bar's maximum: a section near the end cannot reach the top, e.g. a top
            // of 900 with a maximum of 600 ends at 600, the bottom.
            scroll->setEndValue(std::min(top, bar->maximum()));
            // The animation is parented to the bar and deletes itself when it stops.
            scroll->start(QAbstractAnimation::DeleteWhenStopped);
        },
        Qt::QueuedConnection);
}

void MainWindow::selectTab(int number)
{
    const QList<MainTab> tabs = allMainTabs();
    // number is 1-based, so Ctrl+2 picks tabs.at(1); it is ignored during onboarding or past the
    // end of the list.
    if (m_root->currentWidget() == m_tabs && number <= tabs.size())
        m_model.setTab(tabs.at(number - 1));
}

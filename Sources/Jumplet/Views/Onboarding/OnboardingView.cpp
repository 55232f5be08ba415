/*
 * Lets a first-run user pick up to limit installed applications, shows the letter each would get,
 * and completes onboarding with those bindings or with none. The selection is a list of bundle
 * identifiers held only here; each change to it, to the search text or to the model's menu and
 * layout keys runs refresh, which recomputes the suggestions and restyles every row from scratch.
 * makeRows rebuilds the rows from the model's installed list whenever that list changes, and
 * showing the view re-scans the installed applications. Finishing hands the model the same
 * suggestions the rows display.
 */
#include "OnboardingView.h"

#include "AppRow.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Logic/SuggestedBindings.h"
#include "Style/BeamButton.h"
#include "Style/Fonts.h"
#include "Style/PageHeader.h"
#include "Style/WellButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OnboardingView::OnboardingView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_search(new QLineEdit), m_list(new QVBoxLayout),
      m_noMatch(new QLabel), m_count(new QLabel), m_skip(new WellButton(AppCopy::Onboarding::skip())),
      m_finish(new BeamButton(AppCopy::Onboarding::finish()))
{
    setObjectName(u"page"_s);
    setMinimumSize(640, 480);

    // The detail text is built for the same limit the selection enforces.
    auto* detail = new QLabel(AppCopy::Onboarding::detail(limit));
    detail->setWordWrap(true);

    m_search->setPlaceholderText(AppCopy::Onboarding::search());
    m_search->setClearButtonEnabled(true);
    m_search->setFont(Fonts::system(14));

    auto* list = new QWidget;
    list->setObjectName(u"page"_s);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    m_noMatch->setProperty("tone", u"mute"_s);
    m_noMatch->setFont(Fonts::system(13));
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_noMatch->setContentsMargins(0, 16, 0, 16);
    m_noMatch->hide();
    listLayout->addLayout(m_list);
    listLayout->addWidget(m_noMatch);
    listLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows take the focus, not the area around them, which shows none.
    scroll->setFocusPolicy(Qt::NoFocus);

    m_count->setProperty("tone", u"mute"_s);
    m_count->setFont(Fonts::system(13));
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addWidget(m_count);
    bottom->addStretch(1);
    bottom->addWidget(m_skip);
    bottom->addWidget(m_finish);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 40, 48, 28);
    layout->setSpacing(18);
    layout->addWidget(new PageHeader(AppCopy::Onboarding::title(), detail));
    layout->addWidget(m_search);
    layout->addWidget(scroll, 1);
    layout->addLayout(bottom);

    // Return finishes from anywhere on the page, the search field included, as a default button would.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // WidgetWithChildrenShortcut lets Return fire while any child, the search field included,
        // has the focus.
        auto* shortcut =
            new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // finish ignores Return while nothing is picked.
        connect(shortcut, &QShortcut::activated, this, &OnboardingView::finish);
    }
    connect(m_finish, &QPushButton::clicked, this, &OnboardingView::finish);
    // Skipping passes an empty list of bindings.
    connect(m_skip, &QPushButton::clicked, this, [this] { m_model.completeOnboarding({}); });
    connect(m_search, &QLineEdit::textChanged, this, &OnboardingView::refresh);
    // A new catalogue rebuilds the rows; key changes only restyle them, since the reserved keys
    // change the letters.
    connect(&model, &AppModel::installedAppsChanged, this, &OnboardingView::makeRows);
    connect(&model, &AppModel::menuKeyChanged, this, &OnboardingView::refresh);
    connect(&model, &AppModel::layoutKeyChanged, this, &OnboardingView::refresh);
    makeRows();
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Re-scans the installed applications on each show and hands the result to the model.
    m_model.installedAppsPort().refresh();
    m_model.setInstalledApps(m_model.installedAppsPort().installedApplications());
    // Focus starts in the search field so typing filters at once.
    m_search->setFocus(Qt::OtherFocusReason);
}

void OnboardingView::makeRows()
{
    // The old rows are deleted outright; m_selected holds identifiers, so picks carry over to the
    // new rows of the same applications.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const AppInfo& app : m_model.installedApps()) {
        auto* row = new AppRow(app, m_model.appIcon(app.bundleIdentifier));
        // The identifier is captured rather than the row, so the handler toggles by identity.
        connect(row, &QAbstractButton::clicked, this, [this, id = app.bundleIdentifier] { toggle(id); });
        m_list->addWidget(row);
        m_rows.append(row);
    }
    // From the search through the rows to Get Started, then Skip: the rows, made after the buttons, would
    // otherwise come last, and Skip first.
    QWidget* previous = m_search;
    for (AppRow* row : std::as_const(m_rows)) {
        setTabOrder(previous, row);
        previous = row;
    }
    setTabOrder(previous, m_finish);
    setTabOrder(m_finish, m_skip);
    refresh();
}

void OnboardingView::toggle(const QString& bundleIdentifier)
{
    if (m_selected.contains(bundleIdentifier))
        m_selected.removeAll(bundleIdentifier);
    else if (m_selected.size() < limit)
        m_selected.append(bundleIdentifier);
    refresh();
}

QList<SuggestedBinding> OnboardingView::suggestions() const
{
    QList<AppInfo> picked;
    // Walks the catalogue rather than m_selected, so picks come out in catalogue order and
    // identifiers no longer listed are left out.
    for (const AppInfo& app : m_model.installedApps()) {
        if (m_selected.contains(app.bundleIdentifier))
            picked.append(app);
    }
    QSet<PhysicalKeyCode> reserved;
    // Keys held by the menu and layout keys are reserved so no application is given them.
    for (const std::optional<BoundKey>& key : {m_model.menuKey(), m_model.layoutKey()}) {
        if (key)
            reserved.insert(key->keyCode);
    }
    return SuggestedBindings::assign(picked, reserved);
}

void OnboardingView::refresh()
{
    const QString search = m_search->text().trimmed();
    const QList<SuggestedBinding> suggested = suggestions();
    const bool isFull = m_selected.size() >= limit;
    // An empty search counts as finding something, so the no-match label stays hidden.
    bool findsAny = search.isEmpty();
    for (AppRow* row : std::as_const(m_rows)) {
        const AppInfo& app = row->app();
        const bool isSelected = m_selected.contains(app.bundleIdentifier);
        std::optional<QString> letter;
        // The first suggestion for this application's identifier gives its letter; unpicked rows
        // find none and lose their keycap.
        for (const SuggestedBinding& suggestion : suggested) {
            if (suggestion.app.bundleIdentifier == app.bundleIdentifier) {
                letter = suggestion.key.label;
                break;
            }
        }
        row->setChecked(isSelected);
        // When full, only picked rows stay clickable, so a pick can be undone but no sixth added.
        row->setEnabled(isSelected || !isFull);
        row->setLetter(letter);
        const bool isFound = app.name.contains(search, Qt::CaseInsensitive);
        findsAny = findsAny || isFound;
        // Picked rows stay visible whatever the search: searching for one name with two others
        // picked still shows those two.
        row->setVisible(search.isEmpty() || isSelected || isFound);
    }
    m_noMatch->setText(AppCopy::Common::noMatchingApps(search));
    // Shown only when rows exist, so an empty catalogue shows no message.
    m_noMatch->setVisible(!findsAny && !m_rows.isEmpty());
    m_count->setText(AppCopy::Onboarding::selectedCount(int(m_selected.size()), limit));
    m_finish->setEnabled(!m_selected.isEmpty());
}

void OnboardingView::finish()
{
    // Guards Return, which reaches finish even while the Get Started button is disabled.
    if (!m_selected.isEmpty())
        m_model.completeOnboarding(suggestions());
}

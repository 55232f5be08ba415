/*
 * A modal dialog that binds an application to a key, in two modes. With a preset key, choosing an
 * application saves at once. Without one, the application comes first; that enables the key
 * recorder and shows suggested letters, and a recorded or clicked key then saves. rejection
 * refuses the menu key, the layout key and keys already bound. Each show from the program
 * refreshes the installed catalogue and offers only applications without a binding.
 */
#include "BindingEditorSheet.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "AppPickerView.h"
#include "KeyRecorderView.h"
#include "Logic/SuggestedBindings.h"
#include "Model/KeyBindingList.h"
#include "Style/Fonts.h"
#include "Style/StyleSheet.h"
#include "Style/WellButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(Fonts::system(13, QFont::DemiBold));
    return label;
}

} // namespace

BindingEditorSheet::BindingEditorSheet(AppModel& model, std::optional<BoundKey> presetKey, QWidget* parent)
    : QDialog(parent), m_model(model), m_presetKey(std::move(presetKey)), m_picker(new AppPickerView(model))
{
    setWindowModality(Qt::WindowModal);
    const QString titleText = m_presetKey ? AppCopy::BindingEditor::titleForKey(m_presetKey->label)
                                          : AppCopy::BindingEditor::title();
    setWindowTitle(titleText);
    setFixedWidth(480);
    StyleSheet::follow(this);

    auto* title = new QLabel(titleText);
    title->setFont(Fonts::system(17, QFont::Bold));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addSpacing(4);
    layout->addWidget(
        heading(m_presetKey ? AppCopy::BindingEditor::chooseApp() : AppCopy::BindingEditor::stepApp()));
    layout->addWidget(m_picker);

    if (!m_presetKey) {
        m_recorder = new KeyRecorderView(model, false);
        // The recorder asks rejection about each key; a returned message refuses the key.
        m_recorder->setRejection([this](const BoundKey& key) { return rejection(key); });
        // Disabled until an application is chosen, so no key can be recorded first.
        m_recorder->setEnabled(false);
        connect(m_recorder, &KeyRecorderView::keyRecorded, this, [this](const std::optional<BoundKey>& key) {
            // An empty optional means nothing was recorded and is ignored.
            if (key)
                keyChosen(*key);
        });

        m_suggestionRow = new QWidget;
        auto* suggestionLayout = new QHBoxLayout(m_suggestionRow);
        suggestionLayout->setContentsMargins(0, 0, 0, 0);
        suggestionLayout->setSpacing(6);
        auto* caption = new QLabel(AppCopy::BindingEditor::suggested());
        caption->setProperty("tone", u"mute"_s);
        caption->setFont(Fonts::system(12));
        // As tall as a key, so the caption lines up with the first line of keys however many follow.
        caption->setFixedHeight(WellButton(u"M"_s).sizeHint().height());
        suggestionLayout->addWidget(caption, 0, Qt::AlignTop);
        m_suggestionButtons = new QGridLayout;
        m_suggestionButtons->setSpacing(6);
        suggestionLayout->addLayout(m_suggestionButtons);
        suggestionLayout->addStretch();
        m_suggestionRow->hide();

        layout->addSpacing(6);
        layout->addWidget(heading(AppCopy::BindingEditor::stepKey()));
        layout->addWidget(m_recorder);
        layout->addWidget(m_suggestionRow);
    }

    auto* cancel = new WellButton(AppCopy::Common::cancel());
    // Without auto-default, Return does not click Cancel; the sheet's own keyPressEvent handles
    // it.
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_picker, &AppPickerView::selectionChanged, this, &BindingEditorSheet::appSelected);
    connect(m_picker, &AppPickerView::topMatchSubmitted, this, [this] {
        // With a preset key the selection alone has saved; when adding, the key comes next.
        if (m_recorder && isVisible())
            m_recorder->start();
    });
}

QList<AppInfo> BindingEditorSheet::pickableApps() const
{
    // Applications already bound to any key are left out, matched by bundle identifier.
    QSet<QString> bound;
    for (const KeyBinding& binding : m_model.bindings())
        bound.insert(binding.bundleIdentifier);
    QList<AppInfo> apps;
    for (const AppInfo& app : m_model.installedApps()) {
        if (!bound.contains(app.bundleIdentifier))
            apps.append(app);
    }
    return apps;
}

std::optional<QString> BindingEditorSheet::rejection(const BoundKey& key) const
{
    // Checked in order: menu key, layout key, then existing bindings, each compared by key code
    // alone; the first match gives the message.
    if (m_model.menuKey() && m_model.menuKey()->keyCode == key.keyCode)
        return AppCopy::BindingEditor::menuKeyTaken();
    if (m_model.layoutKey() && m_model.layoutKey()->keyCode == key.keyCode)
        return AppCopy::BindingEditor::layoutKeyTaken();
    if (const std::optional<KeyBinding> bound = KeyBindingList::binding(m_model.bindings(), key.keyCode))
        return AppCopy::BindingEditor::alreadyBound(bound->appName);
    return std::nullopt;
}

void BindingEditorSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as restoring a minimised window, keep the list,
    // search and focus as they were.
    if (event->spontaneous())
        return;
    InstalledAppsPort& catalogue = m_model.installedAppsPort();
    catalogue.refresh();
    // pickableApps reads installedApps from the model, so the model must be updated before the
    // picker is filled.
    m_model.setInstalledApps(catalogue.installedApplications());
    m_picker->setApps(pickableApps());
    m_picker->searchField()->setFocus(Qt::OtherFocusReason);
}

void BindingEditorSheet::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter never reach QDialog's default-button handling here; they take the top match
    // when no application is chosen yet.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirmTopMatchIfNeeded();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BindingEditorSheet::appSelected(const AppInfo& app)
{
    m_selectedApp = app;
    if (m_presetKey) {
        save(*m_presetKey, app);
        return;
    }
    m_recorder->setEnabled(true);
    showSuggestions(app);
}

void BindingEditorSheet::keyChosen(const BoundKey& key)
{
    if (m_selectedApp)
        save(key, *m_selectedApp);
}

void BindingEditorSheet::confirmTopMatchIfNeeded()
{
    // Once an application is chosen, Return does nothing more.
    if (m_selectedApp)
        return;
    // Filters the same list and text the picker shows, so the result matches its first row.
    const QList<AppInfo> found = AppPickerView::filter(pickableApps(), m_picker->searchField()->text());
    if (found.isEmpty())
        return;
    // With a preset key this saves and closes the sheet; m_recorder is then null, so nothing more
    // happens.
    appSelected(found.first());
    if (m_recorder && isVisible())
        m_recorder->start();
}

void BindingEditorSheet::showSuggestions(const AppInfo& app)
{
    // Keys already bound, plus the menu and layout keys, are never suggested.
    QSet<PhysicalKeyCode> excluded;
    for (const KeyBinding& binding : m_model.bindings())
        excluded.insert(binding.key.keyCode);
    if (m_model.menuKey())
        excluded.insert(m_model.menuKey()->keyCode);
    if (m_model.layoutKey())
        excluded.insert(m_model.layoutKey()->keyCode);
    m_suggestions = SuggestedBindings::freeLetters(app.name, excluded);

    // Removes the buttons of a previous choice; takeAt(0) returns null once the grid is empty,
    // which ends the loop.
    while (QLayoutItem* item = m_suggestionButtons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A long name has many free letters: they wrap onto further lines rather than widen the editor.
    constexpr int lettersPerLine = 8;
    for (qsizetype index = 0; index < m_suggestions.size(); ++index) {
        const BoundKey key = m_suggestions.at(index);
        auto* button = new WellButton(key.label);
        button->setAutoDefault(false);
        button->setMinimumWidth(36);
        // The key is captured by value, so each button keeps its own.
        connect(button, &QPushButton::clicked, this, [this, key] { keyChosen(key); });
        // The eleventh letter, index 10, goes to row 1, column 2.
        m_suggestionButtons->addWidget(button, int(index / lettersPerLine), int(index % lettersPerLine));
    }
    m_suggestionRow->setVisible(!m_suggestions.isEmpty());
}

void BindingEditorSheet::save(const BoundKey& key, const AppInfo& app)
{
    m_model.setBinding(key, app);
    // Closes the sheet with an accepted result once the binding is written.
    accept();
}

/*
 * Builds the general settings page as captioned cards for the hyper key, windows, startup, data
 * and sync, plus an accessibility well, in a column at most 720 pixels wide. Controls write
 * straight to the model. A single method, update, re-derives every notice's visibility and text,
 * the login switch, the import and export busy state and errors, and the permission row from model
 * and view state. It runs at the end of construction, on each listed model signal, on show and
 * around each file transfer. Switches reach the model through named properties, and the two key
 * rows through member pointers that read, write and watch their key.
 */
#include "GeneralSettingsView.h"

#include "CapsLockNotice.h"
#include "ModifierKeysHelpSheet.h"
#include "PermissionStatusRow.h"
#include "SyncSettingsCard.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Editor/KeyRecorderView.h"
#include "Model/KeyBindingList.h"
#include "Style/Fonts.h"
#include "Style/JumpletSwitch.h"
#include "Style/Notice.h"
#include "Style/SectionCaption.h"
#include "Style/SettingRow.h"
#include "Style/SettingsCard.h"
#include "Style/Spinner.h"
#include "Style/Well.h"
#include "Style/WellButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A row with notices under it, so that the card's dividers fall between settings, not inside one.
QWidget* withNotices(QWidget* row, const QList<QWidget*>& notices)
{
    // Zero margins and spacing keep the row and its notices looking like one setting inside the
    // card.
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(row);
    for (QWidget* notice : notices) {
        // Each notice gets a 10-pixel bottom margin, so its text stays clear of the divider below
        // the block.
        notice->setContentsMargins(0, 0, 0, 10);
        layout->addWidget(notice);
    }
    return block;
}

// The line under a row that says why its file could not be read or written.
QLabel* errorLabel(const QString& name)
{
    // Starts empty; update shows it only while the matching error holds a message.
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(Fonts::system(12, QFont::Medium));
    label->setProperty("tone", u"warning"_s);
    label->setWordWrap(true);
    return label;
}

// A button with the spinner that turns beside it while its work is under way.
QWidget* busyButton(QPushButton* button, Spinner* spinner)
{
    // The spinner sits left of the button; update shows it, and disables the button, while that
    // transfer runs.
    auto* control = new QWidget;
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(spinner);
    layout->addWidget(button);
    return control;
}

} // namespace

GeneralSettingsView::GeneralSettingsView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_fileTransfer(this)
{
    setObjectName(u"page"_s);

    m_windowsSection = new SectionCaption(AppCopy::General::windowsTitle());
    m_windowsSection->setObjectName(u"windows"_s);
    auto* windowsCard = new SettingsCard;
    // The windows card holds a single switch, bound to the model's cyclesAcrossDesktops property.
    windowsCard->addRow(new SettingRow(AppCopy::General::cycleAllDesktops(), AppCopy::General::cycleDetail(),
                                       preferenceSwitch(u"cyclesAcrossDesktops"_s, "cyclesAcrossDesktops",
                                                        &AppModel::cyclesAcrossDesktopsChanged)));

    m_launchAtLogin = new JumpletSwitch;
    m_launchAtLogin->setObjectName(u"launchAtLogin"_s);
    // Empty for now; update shows it with the model's login item error.
    m_loginItemFailed = new Notice(QString());
    auto* startupCard = new SettingsCard;
    startupCard->addRow(withNotices(new SettingRow(AppCopy::General::launchAtLogin(),
                                                   AppCopy::General::launchAtLoginDetail(), m_launchAtLogin),
                                    {m_loginItemFailed}));
    // The switch always shows what the system says, which after a failure is not what was asked for.
    connect(m_launchAtLogin, &QAbstractButton::clicked, this, [this](bool on) {
        m_model.setLaunchAtLogin(on);
        update();
    });

    m_syncCard = new SyncSettingsCard(model);

    m_permission = new PermissionStatusRow(AppCopy::General::accessibility());
    m_permissionsDetail = new QLabel(AppCopy::General::permissionsDetail());
    m_permissionsDetail->setFont(Fonts::system(12));
    m_permissionsDetail->setWordWrap(true);
    m_permissionsDetail->setProperty("tone", u"mute"_s);
    auto* permissionContent = new QWidget;
    auto* permissionLayout = new QVBoxLayout(permissionContent);
    permissionLayout->setContentsMargins(0, 0, 0, 0);
    permissionLayout->setSpacing(8);
    permissionLayout->addWidget(m_permission);
    permissionLayout->addWidget(m_permissionsDetail);
    // The row's open request goes straight to the model's requestAccessibility.
    connect(m_permission, &PermissionStatusRow::openSettingsRequested, &m_model,
            &AppModel::requestAccessibility);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    // Items are 8 pixels apart and each card is followed by 16 more, so a card and the next
    // caption are 8 + 16 + 8 = 32 pixels apart, while a caption and its card are 8 apart.
    const auto section = [column](QWidget* caption, QWidget* card) {
        column->addWidget(caption);
        column->addWidget(card);
        column->addSpacing(16);
    };
    // hyperKeyCard and dataCard create members that update reads, so they must run before the
    // update call at the end of the constructor.
    section(new SectionCaption(AppCopy::General::hyperKeyTitle()), hyperKeyCard());
    section(m_windowsSection, windowsCard);
    section(new SectionCaption(AppCopy::General::startupTitle()), startupCard);
    section(new SectionCaption(AppCopy::General::dataTitle()), dataCard());
    section(new SectionCaption(AppCopy::Sync::title()), m_syncCard);
    // The permission well has no caption and closes the column; the stretch keeps everything at
    // the top.
    column->addWidget(new Well(permissionContent));
    column->addStretch(1);

    // A column of readable width in the middle of a wide window.
    auto* columnWidget = new QWidget;
    columnWidget->setMaximumWidth(720);
    columnWidget->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 28);
    layout->addStretch(0);
    layout->addWidget(columnWidget, 1);
    // The column takes width first, up to its cap; only beyond it do the two stretches share the
    // rest, which keeps it centred.
    layout->addStretch(0);

    // Each of these model signals reruns the whole update, not a part of it.
    for (auto changed : {&AppModel::isHyperKeyEnabledChanged, &AppModel::capsLockRemappedBySystemChanged,
                         &AppModel::menuKeyChanged, &AppModel::layoutKeyChanged, &AppModel::bindingsChanged,
                         &AppModel::raycastHyperKeyOnCapsLockChanged, &AppModel::loginItemErrorChanged,
                         &AppModel::permissionStatusChanged})
        connect(&model, changed, this, &GeneralSettingsView::update);
    // The first update sets every control from the model before the page is shown.
    update();
}

QWidget* GeneralSettingsView::hyperKeyCard()
{
    const PlatformFacts& facts = m_model.platformFacts();
    // The help link appears only when the platform has a help picture.
    auto* capsLockNotice = new CapsLockNotice(facts.keyboardSettings, !facts.capsLockHelpPicture.isEmpty());
    m_capsLockNotice = capsLockNotice;
    m_capsLockNotice->setObjectName(u"capsLockNotice"_s);
    connect(capsLockNotice, &CapsLockNotice::helpRequested, this, &GeneralSettingsView::showModifierKeysHelp);
    m_raycastNotice = new Notice(AppCopy::General::raycastHyperKey());
    m_raycastNotice->setObjectName(u"raycastNotice"_s);

    auto* card = new SettingsCard;
    // Both notices sit under the hyper key switch, and update shows them only while the hyper key
    // is on.
    card->addRow(
        withNotices(new SettingRow(AppCopy::General::hyperKeyToggle(), AppCopy::General::hyperKeyDetail(),
                                   preferenceSwitch(u"hyperKeyEnabled"_s, "isHyperKeyEnabled",
                                                    &AppModel::isHyperKeyEnabledChanged)),
                    {m_capsLockNotice, m_raycastNotice}));
    card->addRow(new SettingRow(AppCopy::General::escapeOnTap(), AppCopy::General::escapeOnTapDetail(),
                                preferenceSwitch(u"sendsEscapeWhenTapped"_s, "sendsEscapeWhenTapped",
                                                 &AppModel::sendsEscapeWhenTappedChanged)));
    card->addRow(
        new SettingRow(AppCopy::General::doubleTapCapsLock(), AppCopy::General::doubleTapCapsLockDetail(),
                       preferenceSwitch(u"togglesCapsLockOnDoubleTap"_s, "togglesCapsLockOnDoubleTap",
                                        &AppModel::togglesCapsLockOnDoubleTapChanged)));
    // Starts empty, like the layout key's notice below: keyRow names it and update fills it.
    m_menuKeyShadowed = new Notice(QString());
    // Each key row names the other key as one to refuse, so the menu key cannot be recorded on the
    // layout key, and the layout key cannot be recorded on the menu key.
    card->addRow(keyRow(u"menuKey"_s, AppCopy::General::menuKey(), AppCopy::General::menuKeyDetail(),
                        &AppModel::menuKey, &AppModel::setMenuKey, &AppModel::menuKeyChanged,
                        &AppModel::layoutKey, AppCopy::General::menuKeyIsLayoutKey(), m_menuKeyShadowed));
    m_layoutKeyShadowed = new Notice(QString());
    card->addRow(keyRow(u"layoutKey"_s, AppCopy::General::layoutKey(), AppCopy::General::layoutKeyDetail(),
                        &AppModel::layoutKey, &AppModel::setLayoutKey, &AppModel::layoutKeyChanged,
                        &AppModel::menuKey, AppCopy::General::layoutKeyIsMenuKey(), m_layoutKeyShadowed));
    return card;
}

QWidget* GeneralSettingsView::keyRow(const QString& name, const QString& title, const QString& detail,
                                     std::optional<BoundKey> (AppModel::*read)() const,
                                     void (AppModel::*write)(const std::optional<BoundKey>&),
                                     void (AppModel::*changed)(),
                                     std::optional<BoundKey> (AppModel::*other)() const,
                                     const QString& isOtherKey, Notice* shadowed)
{
    auto* recorder = new KeyRecorderView(m_model, true);
    recorder->setObjectName(name);
    recorder->setRecordedKey((m_model.*read)());
    // The rejection returns a message to refuse the key, or nullopt to take it. The other key is
    // tested first, then the bindings: with the layout key on key code 42, recording 42 as the
    // menu key returns isOtherKey before any app bound to 42 is considered.
    recorder->setRejection([this, other, isOtherKey](const BoundKey& key) -> std::optional<QString> {
        const std::optional<BoundKey> otherKey = (m_model.*other)();
        // Only key codes are compared.
        if (otherKey && otherKey->keyCode == key.keyCode)
            return isOtherKey;
        if (const std::optional<QString> app = shadowingApp(key))
            return AppCopy::General::menuKeyBound(*app);
        return std::nullopt;
    });
    // Bound here, so the slots call plain functions: member pointers called from slot lambdas trip
    // AddressSanitizer's stack checks with this compiler.
    const std::function<void(const std::optional<BoundKey>&)> store = std::bind_front(write, &m_model);
    const std::function<std::optional<BoundKey>()> current = std::bind_front(read, &m_model);
    // A recorded key is stored through the model's setter given as write.
    connect(recorder, &KeyRecorderView::keyRecorded, &m_model,
            [store](const std::optional<BoundKey>& key) { store(key); });
    // Any change to the key, from this row or from elsewhere, makes the recorder show the stored
    // value again.
    connect(&m_model, changed, recorder, [recorder, current] { recorder->setRecordedKey(current()); });
    // For the menu key this gives "menuKeyShadowed".
    shadowed->setObjectName(name + u"Shadowed"_s);
    return withNotices(new SettingRow(title, detail, recorder), {shadowed});
}

std::optional<QString> GeneralSettingsView::shadowingApp(const std::optional<BoundKey>& key) const
{
    if (!key)
        return std::nullopt;
    // Looks the key code up among the model's bindings. A missing key or an unbound code gives
    // nullopt; otherwise the result is the bound app's name, which makes update show the row's
    // notice.
    const std::optional<KeyBinding> binding = KeyBindingList::binding(m_model.bindings(), key->keyCode);
    if (!binding)
        return std::nullopt;
    return binding->appName;
}

QWidget* GeneralSettingsView::dataCard()
{
    m_export = new WellButton(AppCopy::General::exportShortcuts());
    m_export->setObjectName(u"exportShortcuts"_s);
    m_exportSpinner = new Spinner;
    m_import = new WellButton(AppCopy::General::importShortcuts());
    m_import->setObjectName(u"importShortcuts"_s);
    m_importSpinner = new Spinner;
    m_importErrorLabel = errorLabel(u"importError"_s);
    m_exportErrorLabel = errorLabel(u"exportError"_s);

    auto* card = new SettingsCard;
    card->addRow(withNotices(new SettingRow(AppCopy::General::exportShortcuts(),
                                            AppCopy::General::exportShortcutsDetail(),
                                            busyButton(m_export, m_exportSpinner)),
                             {m_exportErrorLabel}));
    card->addRow(withNotices(new SettingRow(AppCopy::General::importShortcuts(),
                                            AppCopy::General::importShortcutsDetail(),
                                            busyButton(m_import, m_importSpinner)),
                             {m_importErrorLabel}));
    connect(m_export, &QPushButton::clicked, this, &GeneralSettingsView::exportShortcuts);
    connect(m_import, &QPushButton::clicked, this, &GeneralSettingsView::importShortcuts);
    return card;
}

// Through the model's property, read and written by name.
JumpletSwitch* GeneralSettingsView::preferenceSwitch(const QString& name, const char* property,
                                                     void (AppModel::*changed)())
{
    auto* control = new JumpletSwitch;
    control->setObjectName(name);
    // The property is read by name, so a name the model does not declare reads as false.
    control->setChecked(m_model.property(property).toBool());
    connect(control, &QAbstractButton::clicked, &m_model,
            [this, property](bool on) { m_model.setProperty(property, on); });
    // When the model's signal fires, the switch re-reads the property, so changes made elsewhere
    // show here too.
    connect(&m_model, changed, control,
            [this, control, property] { control->setChecked(m_model.property(property).toBool()); });
    return control;
}

void GeneralSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Both are refreshed each time the page shows, so changes made while it was hidden appear.
    m_model.refreshPermissionStatus();
    m_model.refreshCapsLockConflict();
    // The notice re-reads its options, which may run a tool, only when the conflict is present.
    if (m_model.capsLockRemappedBySystem())
        m_capsLockNotice->refresh();
    update();
}

void GeneralSettingsView::update()
{
    const bool hyperKey = m_model.isHyperKeyEnabled();
    m_capsLockNotice->setVisible(hyperKey && m_model.capsLockRemappedBySystem());
    // Both notices need the hyper key switched on as well as their own condition from the model.
    m_raycastNotice->setVisible(hyperKey && m_model.raycastHyperKeyOnCapsLock());
    const std::optional<QString> menuKeyApp = shadowingApp(m_model.menuKey());
    m_menuKeyShadowed->setVisible(menuKeyApp.has_value());
    // The text is set even when hidden, in that case with an empty app name.
    m_menuKeyShadowed->setText(AppCopy::General::menuKeyShadowed(menuKeyApp.value_or(QString())));
    const std::optional<QString> layoutKeyApp = shadowingApp(m_model.layoutKey());
    m_layoutKeyShadowed->setVisible(layoutKeyApp.has_value());
    m_layoutKeyShadowed->setText(AppCopy::General::layoutKeyShadowed(layoutKeyApp.value_or(QString())));

    m_launchAtLogin->setChecked(m_model.isLaunchAtLoginEnabled());
    const std::optional<QString> loginItemError = m_model.loginItemError();
    // The failure notice shows exactly while the model holds a login item error.
    m_loginItemFailed->setVisible(loginItemError.has_value());
    m_loginItemFailed->setText(AppCopy::General::loginItemFailed(loginItemError.value_or(QString())));

    // While a transfer runs, its button is disabled, so a second one cannot start, and its spinner
    // turns.
    m_export->setEnabled(!m_isExporting);
    m_exportSpinner->setVisible(m_isExporting);
    m_import->setEnabled(!m_isImporting);
    m_importSpinner->setVisible(m_isImporting);
    m_importErrorLabel->setVisible(m_importError.has_value());
    m_importErrorLabel->setText(m_importError.value_or(QString()));
    m_exportErrorLabel->setVisible(m_exportError.has_value());
    m_exportErrorLabel->setText(m_exportError.value_or(QString()));

    const bool granted = m_model.permissionStatus().accessibilityGranted;
    m_permission->setGranted(granted);
    // The detail line shows only while access is missing.
    m_permissionsDetail->setVisible(!granted);
}

void GeneralSettingsView::exportShortcuts()
{
    m_isExporting = true;
    m_exportError.reset();
    // Updating before the transfer starts disables the button, shows the spinner and clears any
    // earlier error.
    update();
    m_fileTransfer.exportBindings(m_model.bindings(),
                                  [view = QPointer(this)](const std::optional<QString>& error) {
                                      if (view == nullptr)
                                          return;
                                      // A nullopt error means success and clears the label; in
                                      // both cases the view stops being busy.
                                      view->m_exportError = error;
                                      view->m_isExporting = false;
                                      view->update();
                                  });
}

void GeneralSettingsView::importShortcuts()
{
    m_isImporting = true;
    m_importError.reset();
    update();
    m_fileTransfer.importBindings([view = QPointer(this)](const ShortcutsFileTransfer::ImportResult& result) {
        if (view == nullptr)
            return;
        // The result holds either an error, whose message goes under the import row, or the
        // bindings read from the file.
        if (const auto* error = std::get_if<ShortcutsFileTransfer::ImportError>(&result)) {
            view->m_importError = error->message;
        } else if (const auto& imported = std::get<QList<KeyBinding>>(result); !imported.isEmpty()) {
            // A cancelled dialog reads as an empty list, and an empty file changes nothing either.
            const std::optional<bool> replacingAll =
                view->m_fileTransfer.asksToReplaceAll(!view->m_model.bindings().isEmpty());
            if (view != nullptr && replacingAll)
                view->m_model.importBindings(imported, *replacingAll);
        }
        // Busy ends on every path that leaves the view alive: an error, an empty list, an
        // unanswered question or a finished import.
        if (view == nullptr)
            return;
        view->m_isImporting = false;
        view->update();
    });
}

ModifierKeysHelpSheet* GeneralSettingsView::modifierKeysHelp() const
{
    return m_modifierKeysHelp;
}

void GeneralSettingsView::showModifierKeysHelp()
{
    // Only one help sheet is open at a time: a second request brings the open one forward.
    if (m_modifierKeysHelp) {
        m_modifierKeysHelp->raise();
        return;
    }
    // It opens over the whole window, with the platform's help picture.
    m_modifierKeysHelp = new ModifierKeysHelpSheet(m_model.platformFacts().capsLockHelpPicture, window());
    m_modifierKeysHelp->setAttribute(Qt::WA_DeleteOnClose);
    m_modifierKeysHelp->open();
}

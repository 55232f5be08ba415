#pragma once

#include "ShortcutsFileTransfer.h"

#include "Model/BoundKey.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class CapsLockNotice;
class JumpletSwitch;
class KeyRecorderView;
class ModifierKeysHelpSheet;
class Notice;
class PermissionStatusRow;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Spinner;
class SyncSettingsCard;

// The General tab: every preference that is not a binding. Each control shows a property of the model and
// calls one of its commands; the page keeps only whether an export or an import is under way and the last
// import's failure.
class GeneralSettingsView : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSettingsView(AppModel& model, QWidget* parent = nullptr);

    // The window cycling section, which the main window scrolls to on request.
    QWidget* windowsSection() const { return m_windowsSection; }
    ShortcutsFileTransfer& fileTransfer() { return m_fileTransfer; }
    SyncSettingsCard* syncCard() const { return m_syncCard; }
    ModifierKeysHelpSheet* modifierKeysHelp() const;

    bool isExporting() const { return m_isExporting; }
    bool isImporting() const { return m_isImporting; }
    std::optional<QString> importError() const { return m_importError; }
    std::optional<QString> exportError() const { return m_exportError; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* hyperKeyCard();
    QWidget* dataCard();
    // A recorder of the menu or layout key, refusing the other one and bound keys, with the notice that tells
    // when a binding shadows it.
    QWidget* keyRow(const QString& name, const QString& title, const QString& detail,
                    std::optional<BoundKey> (AppModel::*read)() const,
                    void (AppModel::*write)(const std::optional<BoundKey>&), void (AppModel::*changed)(),
                    std::optional<BoundKey> (AppModel::*other)() const, const QString& isOtherKey,
                    Notice* shadowed);
    std::optional<QString> shadowingApp(const std::optional<BoundKey>& key) const;
    JumpletSwitch* preferenceSwitch(const QString& name, const char* property, void (AppModel::*changed)());
    void update();
    void exportShortcuts();
    void importShortcuts();
    void showModifierKeysHelp();

    AppModel& m_model;
    ShortcutsFileTransfer m_fileTransfer;
    bool m_isExporting = false;
    bool m_isImporting = false;
    std::optional<QString> m_importError;
    std::optional<QString> m_exportError;
    QPointer<ModifierKeysHelpSheet> m_modifierKeysHelp;

    CapsLockNotice* m_capsLockNotice = nullptr;
    Notice* m_raycastNotice = nullptr;
    Notice* m_menuKeyShadowed = nullptr;
    Notice* m_layoutKeyShadowed = nullptr;
    QWidget* m_windowsSection = nullptr;
    JumpletSwitch* m_launchAtLogin = nullptr;
    Notice* m_loginItemFailed = nullptr;
    QPushButton* m_export = nullptr;
    Spinner* m_exportSpinner = nullptr;
    QPushButton* m_import = nullptr;
    Spinner* m_importSpinner = nullptr;
    QLabel* m_importErrorLabel = nullptr;
    QLabel* m_exportErrorLabel = nullptr;
    SyncSettingsCard* m_syncCard = nullptr;
    PermissionStatusRow* m_permission = nullptr;
    QLabel* m_permissionsDetail = nullptr;
};

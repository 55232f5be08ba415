#pragma once

#include "Model/AppInfo.h"
#include "Model/BoundKey.h"

#include <QDialog>

#include <optional>

class AppModel;
class AppPickerView;
class KeyRecorderView;
class QGridLayout;
class QLabel;
class QWidget;

// Makes one binding: for a key chosen on the keyboard, only the application is picked; when adding, the
// application and then the key, recorded or taken from the suggested letters. The second choice saves
// through the model and closes; there is no save button.
class BindingEditorSheet : public QDialog {
    Q_OBJECT

public:
    BindingEditorSheet(AppModel& model, std::optional<BoundKey> presetKey, QWidget* parent = nullptr);

    // The applications offered: the installed ones not bound to any key yet.
    QList<AppInfo> pickableApps() const;
    // Why the recorder may not take a key: the menu key, the layout key, or a key that is already bound.
    std::optional<QString> rejection(const BoundKey& key) const;

    AppPickerView* picker() const { return m_picker; }
    KeyRecorderView* recorder() const { return m_recorder; }
    // The suggested letters shown for the chosen application, in order.
    QList<BoundKey> suggestions() const { return m_suggestions; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void appSelected(const AppInfo& app);
    void keyChosen(const BoundKey& key);
    void confirmTopMatchIfNeeded();
    void showSuggestions(const AppInfo& app);
    void save(const BoundKey& key, const AppInfo& app);

    AppModel& m_model;
    const std::optional<BoundKey> m_presetKey;
    std::optional<AppInfo> m_selectedApp;
    QList<BoundKey> m_suggestions;
    AppPickerView* m_picker;
    KeyRecorderView* m_recorder = nullptr;
    QWidget* m_suggestionRow = nullptr;
    QGridLayout* m_suggestionButtons = nullptr;
};

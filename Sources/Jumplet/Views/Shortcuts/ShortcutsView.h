#pragma once

#include "BindingConflictDialog.h"
#include "Editor/BindingEditorSheet.h"
#include "GridKey.h"
#include "Logic/KeyboardGrid.h"
#include "SetupIssue.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class KeyboardView;
class QLabel;
class QVBoxLayout;
class SetupIssueBanner;

// The shortcuts page: how the hyper key works, a banner for each setup issue, the editable keyboard
// picture, and how jumps and window cycling behave.
class ShortcutsView : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutsView(AppModel& model, QWidget* parent = nullptr);

    KeyboardView* keyboard() const { return m_keyboard; }
    // The banners shown now, in order.
    QList<SetupIssueBanner*> banners() const;
    // The binding editor opened from the picture, while it is open.
    BindingEditorSheet* editor() const { return m_editor; }
    QLabel* explanation() const { return m_explanation; }
    // The dialog a conflict's Fix opened, while it is open.
    BindingConflictDialog* conflictDialog() const { return m_conflictDialog; }

    // Bound to the picture: a reserved key leads to the General tab, any other opens the binding editor.
    void edit(const GridKey& key);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshTexts();
    void refreshBanners();
    std::function<void()> fix(const SetupIssue& issue);
    void openWindowCyclingSetting();
    void resolveConflict(const SetupIssue& issue);

    AppModel& m_model;
    QLabel* m_detail;
    QVBoxLayout* m_bannerLayout;
    QList<SetupIssue> m_shownIssues;
    KeyboardView* m_keyboard;
    QLabel* m_explanation;
    QPointer<BindingEditorSheet> m_editor;
    QPointer<BindingConflictDialog> m_conflictDialog;
};

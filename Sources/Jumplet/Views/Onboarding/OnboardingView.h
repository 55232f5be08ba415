#pragma once

#include "Model/SuggestedBinding.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class AppModel;
class AppRow;
class BeamButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class WellButton;

// The first run's page: pick up to five installed applications, see the letter each will get, and finish
// (binding them) or skip. Nothing is stored before either.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    static constexpr int limit = 5;

    explicit OnboardingView(AppModel& model, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    WellButton* skipButton() const { return m_skip; }
    BeamButton* finishButton() const { return m_finish; }
    QLabel* selectedCount() const { return m_count; }
    // Says that the search finds no application; those picked stay listed above it.
    QLabel* noMatch() const { return m_noMatch; }
    // Every application's row, in the catalogue's order; those the search leaves out are hidden.
    const QList<AppRow*>& rows() const { return m_rows; }
    // What finishing binds now: the picked applications with their letters.
    QList<SuggestedBinding> suggestions() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makeRows();
    void toggle(const QString& bundleIdentifier);
    void refresh();
    void finish();

    AppModel& m_model;
    QStringList m_selected;
    QLineEdit* m_search;
    QVBoxLayout* m_list;
    QList<AppRow*> m_rows;
    QLabel* m_noMatch;
    QLabel* m_count;
    WellButton* m_skip;
    BeamButton* m_finish;
};

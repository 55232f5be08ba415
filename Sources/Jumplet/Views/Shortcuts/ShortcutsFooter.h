#pragma once

#include "Model/KeyBinding.h"

#include <QLocale>
#include <QWidget>

class AppModel;
class BeamButton;
class QLabel;

// Under the shortcuts page: how many shortcuts, how many jumps and the time they saved, and the button that
// adds a shortcut (also on Ctrl+N).
class ShortcutsFooter : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutsFooter(AppModel& model, QWidget* parent = nullptr);

    // The statistics line as rich text: each jump counts as 0.8 seconds saved, shown once a minute is saved.
    static QString statistics(const QList<KeyBinding>& bindings, const QLocale& locale);

    QLabel* statisticsLabel() const { return m_statistics; }
    BeamButton* addButton() const { return m_add; }

signals:
    // The binding editor the button opened, for whoever wants to watch it.
    void editorOpened(QWidget* editor);

private:
    void refresh();
    void addBinding();

    AppModel& m_model;
    QLabel* m_statistics;
    BeamButton* m_add;
};

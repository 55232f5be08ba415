#pragma once

#include "Model/ChangelogChange.h"

#include <QWidget>

// The kind of a change in capitals on a faint capsule of its colour: green fixes, blue improvements, orange
// new features.
class KindBadge : public QWidget {
    Q_OBJECT

public:
    explicit KindBadge(ChangelogChange::Kind kind, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour() const;

    ChangelogChange::Kind m_kind;
    QString m_text;
};

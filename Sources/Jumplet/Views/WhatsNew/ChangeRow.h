#pragma once

#include "Model/ChangelogChange.h"

#include <QWidget>

// One change of a release: its kind as a coloured badge, its title and, when there is one, its detail.
class ChangeRow : public QWidget {
    Q_OBJECT

public:
    explicit ChangeRow(const ChangelogChange& change, QWidget* parent = nullptr);
};

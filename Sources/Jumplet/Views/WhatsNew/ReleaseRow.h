#pragma once

#include "Model/ChangelogEntry.h"

#include <QWidget>

// One release: its version and date in a narrow column, its changes beside them.
class ReleaseRow : public QWidget {
    Q_OBJECT

public:
    explicit ReleaseRow(const ChangelogEntry& entry, QWidget* parent = nullptr);
};

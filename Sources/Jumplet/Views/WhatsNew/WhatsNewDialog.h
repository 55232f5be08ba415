#pragma once

#include "Model/ChangelogEntry.h"

#include <QDialog>

// The release notes as a sheet: every release with its changes, newest first, and a Done button.
class WhatsNewDialog : public QDialog {
    Q_OBJECT

public:
    explicit WhatsNewDialog(const QList<ChangelogEntry>& entries, QWidget* parent = nullptr);
};

#pragma once

#include <QWidget>

// A warning line: an orange warning sign, then the text.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(const QString& text, QWidget* parent = nullptr);
};

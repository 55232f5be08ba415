#pragma once

#include <QLabel>

// The small capitalised caption above a group of settings.
class SectionCaption : public QLabel {
    Q_OBJECT

public:
    explicit SectionCaption(const QString& title, QWidget* parent = nullptr);
};

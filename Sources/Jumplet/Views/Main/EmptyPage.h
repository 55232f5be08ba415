#pragma once

#include <QWidget>

// A page that shows only its title: the place of a page whose content is not built yet.
class EmptyPage : public QWidget {
    Q_OBJECT

public:
    explicit EmptyPage(const QString& title, QWidget* parent = nullptr);
};

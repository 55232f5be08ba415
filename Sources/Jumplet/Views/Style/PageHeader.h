#pragma once

#include <QWidget>

// A page's title in large heavy type, with a line of detail under it.
class PageHeader : public QWidget {
    Q_OBJECT

public:
    PageHeader(const QString& title, QWidget* detail, QWidget* parent = nullptr);
};

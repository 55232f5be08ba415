#pragma once

#include <QObject>
#include <QString>

// What the user has typed into the cheat sheet; the panel writes it, the picture dims and highlights by it.
class CheatSheetSearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

public:
    using QObject::QObject;

    QString query() const { return m_query; }
    void setQuery(const QString& query);

signals:
    void queryChanged();

private:
    QString m_query;
};

#pragma once

#include <QFrame>
#include <QUuid>

class AppModel;
class ListRowButton;

// The popup list of profiles: a row per profile (the active one checked) with a pencil to edit it, then a
// row that creates a new profile from the active one. Choosing anything closes it. Used as a menu: it opens
// on the active profile, Up and Down move between the rows, Return chooses, Tab also reaches the pencils.
class ProfileList : public QFrame {
    Q_OBJECT

public:
    ProfileList(AppModel& model, QWidget* parent = nullptr);

    void popUpBelow(QWidget* anchor);
    QList<ListRowButton*> profileRows() const { return m_rows; }
    ListRowButton* newProfileRow() const { return m_newProfileRow; }

signals:
    void editRequested(const QUuid& profileID);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<ListRowButton*> m_rows;
    ListRowButton* m_newProfileRow;
};

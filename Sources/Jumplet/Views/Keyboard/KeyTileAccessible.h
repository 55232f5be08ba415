#pragma once

#include "Logic/KeyboardGrid.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class KeyboardView;

// One tile of the keyboard picture as a screen reader sees it: a button named after its key and binding,
// pressed to edit, with "open" and "remove" actions when the key is bound. It stands for the tile at its
// index, so it stays valid while the rows change.
class KeyTileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    KeyTileAccessible(KeyboardView* view, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::optional<KeyboardGrid::Position> position() const;

    QPointer<KeyboardView> m_view;
    int m_index;
};

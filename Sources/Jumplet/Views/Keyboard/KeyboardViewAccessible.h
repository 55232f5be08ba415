#pragma once

#include <QAccessibleWidget>
#include <QHash>

class KeyboardView;

// The keyboard picture as one container whose children are its tiles, so a screen reader walks the keys
// and hears each binding, though the picture is painted in one widget.
class KeyboardViewAccessible : public QAccessibleWidget {
public:
    explicit KeyboardViewAccessible(KeyboardView* view);
    ~KeyboardViewAccessible() override;

    // Installed once; makes this interface for every keyboard picture.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    KeyboardView* view() const;

    mutable QHash<int, QAccessible::Id> m_children;
};

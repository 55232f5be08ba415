#pragma once

#include <QAbstractButton>

// A full-width row of a popup list: an optional plus sign, the text, and a check mark for the chosen row.
// The row with the focus is highlighted, as a menu's current item is; the pointer moves the focus.
class ListRowButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Lead { none, plus };

    ListRowButton(const QString& text, Lead lead, QWidget* parent = nullptr);

    void setMarked(bool marked);
    bool isMarked() const { return m_isMarked; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    Lead m_lead;
    bool m_isMarked = false;
};

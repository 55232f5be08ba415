#pragma once

#include <QPushButton>

// The secondary button: semibold text on a recessed capsule; in the hot colour when its "destructive"
// property is set.
class WellButton : public QPushButton {
    Q_OBJECT

public:
    explicit WellButton(const QString& text, QWidget* parent = nullptr);

    // A one-colour drawing (an SVG resource) before the text, in the text's colour.
    void setSymbol(const QString& resource);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};

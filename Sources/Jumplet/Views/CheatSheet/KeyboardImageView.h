#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;
class CheatSheetSearch;
class KeyboardView;

// The keyboard picture with every binding and the reserved keys, read-only, on the window colour: under it
// the cheat sheet's search line when there is a search, and the product's name and address when it is
// made into an image.
class KeyboardImageView : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 28;

    KeyboardImageView(AppModel& model, bool showsCredit, CheatSheetSearch* search = nullptr,
                      QWidget* parent = nullptr);

    KeyboardView* keyboard() const { return m_keyboard; }
    // The floating panel rounds its corners; the image keeps them square.
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showQuery();

    KeyboardView* m_keyboard;
    bool m_showsCredit;
    QPointer<CheatSheetSearch> m_search;
    qreal m_cornerRadius = 0;
};

#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QVariantAnimation>

#include <functional>
#include <memory>

class AppModel;
class CheatSheetSearch;
class LayoutPanel;

// The cheat sheet: the keyboard picture in a floating panel over whatever is in front, opened and closed by
// the layout key and the tray menu. The panel is made once and reused; its picture is made anew and its
// search cleared at every opening.
class LayoutOverlay : public QObject {
    Q_OBJECT

public:
    // Where the panel starts and where it comes to rest, as top-left corners.
    struct Placement {
        QPoint start;
        QPoint end;

        friend bool operator==(const Placement&, const Placement&) = default;
    };

    static constexpr int dropMilliseconds = 200;
    static constexpr qreal cornerRadius = 22;

    // reducesMotion tells whether the desktop asks for less animation; asked at every opening, none means
    // it does not.
    explicit LayoutOverlay(std::function<bool()> reducesMotion, QObject* parent = nullptr);
    ~LayoutOverlay() override;

    // Shows the panel when it is hidden, hides it at once when it is shown (also while it drops in).
    void toggle(AppModel& model);

    // Absent until first shown.
    LayoutPanel* panel() const { return m_panel.get(); }
    CheatSheetSearch& search() const { return *m_search; }

    // Centred in the screen's available area, its top a tenth of the screen's height down but not above the
    // available area; without reduced motion it drops in from the top of the available area.
    static Placement placement(const QRect& screen, const QRect& available, const QSize& size,
                               bool reducesMotion);

private:
    void show(AppModel& model);

    std::function<bool()> m_reducesMotion;
    CheatSheetSearch* m_search;
    std::unique_ptr<LayoutPanel> m_panel;
    QVariantAnimation m_drop;
    Placement m_place;
};

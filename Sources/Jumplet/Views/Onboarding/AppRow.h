#pragma once

#include "Model/AppInfo.h"

#include <QAbstractButton>
#include <QIcon>

class Keycap;

// One application in the onboarding list: a check circle, the application's icon and name, and, once it is
// picked and has a letter, that letter as a key cap. A disabled row is faded and takes no clicks.
class AppRow : public QAbstractButton {
    Q_OBJECT

public:
    // icon: the application's own, or a null icon to draw its initial.
    AppRow(const AppInfo& app, const QIcon& icon, QWidget* parent = nullptr);

    const AppInfo& app() const { return m_app; }
    // The suggested key's caption, or nothing.
    void setLetter(const std::optional<QString>& letter);
    std::optional<QString> letter() const { return m_letter; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void placeKeycap();

    AppInfo m_app;
    QIcon m_icon;
    std::optional<QString> m_letter;
    Keycap* m_keycap = nullptr;
    bool m_isHovered = false;
};

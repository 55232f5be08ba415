#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class AppModel;
class QLabel;
class QPushButton;

// The About window: icon, name, tagline, version and build, the check-for-updates button (only where
// updates can be checked) and the links.
class AboutWindow : public QWidget {
    Q_OBJECT

public:
    // checkForUpdates is empty where the platform updates the program itself (distribution packages).
    AboutWindow(AppModel& model, std::function<void()> checkForUpdates, QWidget* parent = nullptr);

    QPushButton* checkForUpdatesButton() const { return m_checkForUpdates; }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Link {
        QLabel* label;
        QUrl address;
        QString text;
    };

    QLabel* addLink(const QUrl& address, const QString& text);
    // Links take the hot colour of the current theme; the default link blue is unreadable on dark.
    void colourLinks();

    QPushButton* m_checkForUpdates = nullptr;
    QList<Link> m_links;
};

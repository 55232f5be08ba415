/*
 * Builds the About window in the constructor as a vertical column. The column holds the icon,
 * name, tagline, version, an optional update button, a two-by-two grid of links and the notice.
 * addLink creates empty labels and records each with its address and text; colourLinks then writes
 * their HTML in the theme's hot colour. changeEvent repeats the colouring on an application
 * palette change, so the links follow the theme. The window closes on the platform's close keys
 * plus Ctrl+W and Escape.
 */
#include "AboutWindow.h"

#include "Style/AppIcon.h"

#include "AppCopy.h"
#include "Style/Fonts.h"
#include "Style/Palette.h"
#include "Style/StyleSheet.h"
#include "Style/WellButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Labels wrap by default; callers switch wrapping off where a break would look wrong.
QLabel* centred(const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutWindow::AboutWindow(AppModel& model, std::function<void()> checkForUpdates, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // The model is accepted but not read here.
    Q_UNUSED(model);
    setWindowTitle(u"Jumplet"_s);
    setObjectName(u"page"_s);
    StyleSheet::follow(this);

    // On one line: the window is wide enough, and a break would leave "single key." alone.
    auto* tagline = centred(AppCopy::App::tagline(), Fonts::system(13));
    tagline->setWordWrap(false);
    auto* version =
        centred(AppCopy::About::version(QStringLiteral(JUMPLET_VERSION), QStringLiteral(JUMPLET_BUILD)),
                Fonts::system(11));
    version->setProperty("tone", u"mute"_s);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const QUrl website = AppCopy::App::websiteURL();
    const QUrl support = AppCopy::App::supportURL();
    auto* links = new QGridLayout;
    links->setHorizontalSpacing(18);
    links->setVerticalSpacing(6);
    // The website shows as host and path without its scheme; the support link shows only its path.
    links->addWidget(addLink(website, website.host() + website.path()), 0, 0, Qt::AlignCenter);
    links->addWidget(addLink(support, support.path()), 0, 1, Qt::AlignCenter);
    links->addWidget(addLink(AppCopy::App::acknowledgementsURL(), AppCopy::About::acknowledgements()), 1, 0,
                     Qt::AlignCenter);
    links->addWidget(addLink(AppCopy::App::licenseURL(), AppCopy::About::license()), 1, 1, Qt::AlignCenter);
    // Must follow every addLink call, because it only fills labels already recorded in m_links.
    colourLinks();

    auto* notice = centred(u"\u00A9 2026 The Jumplet developers"_s, Fonts::system(10));
    notice->setProperty("tone", u"mute"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 24);
    layout->setSpacing(10);
    layout->addWidget(new AppIcon(96), 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(centred(u"Jumplet"_s, Fonts::system(26, QFont::Bold)));
    layout->addWidget(tagline, 0, Qt::AlignHCenter);
    layout->addWidget(version);
    // An empty function means no button, and checkForUpdatesButton then returns null.
    if (checkForUpdates) {
        m_checkForUpdates = new WellButton(AppCopy::About::checkForUpdates());
        // The connection takes the moved function, so the callback lives as long as the button.
        connect(m_checkForUpdates, &QPushButton::clicked, this, std::move(checkForUpdates));
        layout->addSpacing(6);
        layout->addWidget(m_checkForUpdates, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(10);
    layout->addLayout(links);
    layout->addSpacing(8);
    layout->addWidget(notice);
    // The window takes the size of its content, and no other.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each key once: two shortcuts on one key would cancel each other out.
    QList<QKeySequence> closingKeys = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        // Skipped when the platform's close binding already includes the key, so each key ends up
        // with one shortcut.
        if (!closingKeys.contains(key))
            closingKeys.append(key);
    }
    for (const QKeySequence& key : std::as_const(closingKeys))
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
}

void AboutWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The base handler runs first; a theme switch then rebuilds the link HTML with the new hot
    // colour.
    if (event->type() == QEvent::ApplicationPaletteChange)
        colourLinks();
}

QLabel* AboutWindow::addLink(const QUrl& address, const QString& text)
{
    auto* label = new QLabel;
    label->setFont(Fonts::system(11));
    label->setOpenExternalLinks(true);
    // With external links opening on their own, a click or keyboard activation goes straight to
    // the desktop's handler for the URL.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_links.append({label, address, text});
    return label;
}

void AboutWindow::colourLinks()
{
    const QString colour = Palette::hot().name();
    for (const Link& link : std::as_const(m_links)) {
        // Both the encoded address and the text are HTML-escaped, so a quote or ampersand in
        // either cannot break the markup.
        link.label->setText(u"<a style=\"color: %1; text-decoration: none\" href=\"%2\">%3</a>"_s.arg(
            colour, link.address.toString(QUrl::FullyEncoded).toHtmlEscaped(), link.text.toHtmlEscaped()));
    }
}

#include "AboutWindow.h"

#include "AppIcon.h"

#include "AppCopy.h"
#include "Style/Fonts.h"
#include "Style/StyleSheet.h"
#include "Style/WellButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel* link(const QUrl& address, const QString& text)
{
    auto* label = new QLabel(u"<a href=\"%1\">%2</a>"_s.arg(
        address.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped()));
    label->setFont(Fonts::system(11));
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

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
    Q_UNUSED(model);
    setWindowTitle(u"Jumplet"_s);
    setObjectName(u"page"_s);
    StyleSheet::follow(this);

    auto* tagline = centred(AppCopy::App::tagline(), Fonts::system(13));
    tagline->setMaximumWidth(320);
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
    links->addWidget(link(website, website.host() + website.path()), 0, 0, Qt::AlignCenter);
    links->addWidget(link(support, support.path()), 0, 1, Qt::AlignCenter);
    links->addWidget(link(AppCopy::App::acknowledgementsURL(), AppCopy::About::acknowledgements()), 1, 0,
                     Qt::AlignCenter);
    links->addWidget(link(AppCopy::App::termsURL(), AppCopy::About::termsOfUse()), 1, 1, Qt::AlignCenter);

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
    if (checkForUpdates) {
        m_checkForUpdates = new WellButton(AppCopy::About::checkForUpdates());
        connect(m_checkForUpdates, &QPushButton::clicked, this, std::move(checkForUpdates));
        layout->addSpacing(6);
        layout->addWidget(m_checkForUpdates, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(10);
    layout->addLayout(links);
    layout->addSpacing(8);
    layout->addWidget(notice);
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

/*
 * Shows one setup issue as a rounded, warning-tinted banner with a warning sign, the wrapped title
 * and detail, and an optional Fix button. The caller passes the fix as a function; when it is
 * empty, no button is made and fixButton() stays null. paintEvent draws the tinted background, and
 * the child widgets paint over it.
 */
#include "SetupIssueBanner.h"

#include "AppCopy.h"
#include "Style/Fonts.h"
#include "Style/Palette.h"
#include "Style/Surface.h"
#include "Style/WarningSign.h"
#include "Style/WellButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SetupIssueBanner::SetupIssueBanner(const SetupIssue& issue, std::function<void()> fix, QWidget* parent)
    : QWidget(parent), m_issue(issue)
{
    auto* title = new QLabel(AppCopy::Dashboard::issueTitle(issue));
    title->setFont(Fonts::system(13, QFont::DemiBold));
    title->setWordWrap(true);
    auto* detail = new QLabel(AppCopy::Dashboard::issueDetail(issue));
    detail->setFont(Fonts::system(12));
    detail->setProperty("tone", QStringLiteral("mute"));
    detail->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(detail);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 12, 10);
    layout->setSpacing(12);
    layout->addWidget(new WarningSign, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    // An empty function means there is nothing the user can press, so the banner shows text only.
    if (fix) {
        m_fixButton = new WellButton(AppCopy::Dashboard::fix());
        m_fixButton->setAutoDefault(false);
        // The fix is moved into the connection, with the banner as its context, so it stops being
        // called once the banner is gone.
        connect(m_fixButton, &QPushButton::clicked, this, std::move(fix));
        layout->addWidget(m_fixButton, 0, Qt::AlignVCenter);
    }
    // The title and detail become the banner's accessible name and description, so the banner is
    // announced as a whole.
    setAccessibleName(title->text());
    setAccessibleDescription(detail->text());
}

void SetupIssueBanner::paintEvent(QPaintEvent*)
{
    // Tinted with the warning colour, so the banner reads as one and its Fix button stands out.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::warning();
    // Dark appearance gets a slightly stronger fill, 14% against 10% opacity, while the border
    // stays at 35%.
    fill.setAlphaF(Palette::isDark() ? 0.14f : 0.10f);
    QColor edge = Palette::warning();
    edge.setAlphaF(0.35f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // The half-pixel inset centres the 1-pixel pen on whole pixels, so the border is not clipped
    // at the widget's edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Surface::cardRadius,
                            Surface::cardRadius);
}

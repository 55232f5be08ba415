/*
 * Builds the window-modal release-notes dialog: a title, a scrolling list of ReleaseRows each
 * followed by a divider, and a Done button that accepts. Releases appear in the order of the given
 * entries; with no entries, the list holds only its stretch. The style sheet colours the dividers
 * and the page through their object names.
 */
#include "WhatsNewDialog.h"

#include "ReleaseRow.h"

#include "AppCopy.h"
#include "Style/BeamButton.h"
#include "Style/Fonts.h"
#include "Style/StyleSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The style sheet draws any QFrame with this name as a 1-pixel line in the edge colour.
QFrame* divider()
{
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    return line;
}

} // namespace

WhatsNewDialog::WhatsNewDialog(const QList<ChangelogEntry>& entries, QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(AppCopy::Dashboard::whatsNew());
    // The dialog follows the theme for as long as it lives.
    StyleSheet::follow(this);
    resize(560, 520);

    auto* title = new QLabel(AppCopy::Dashboard::whatsNew());
    title->setFont(Fonts::system(20, QFont::DemiBold));
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 16, 20, 14);
    titleRow->addWidget(title);

    auto* releases = new QWidget;
    // The page name gives the scrolled content the window background from the style sheet.
    releases->setObjectName(QStringLiteral("page"));
    auto* list = new QVBoxLayout(releases);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (const ChangelogEntry& entry : entries) {
        list->addWidget(new ReleaseRow(entry));
        list->addWidget(divider());
    }
    list->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(releases);
    // Resizable, so the page takes the viewport's width and the rows wrap to it; horizontal
    // scrolling is turned off.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* done = new BeamButton(AppCopy::Common::done());
    // As the default button, Done also accepts the dialog when Return is pressed.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->setContentsMargins(20, 12, 20, 14);
    bottomRow->addStretch(1);
    bottomRow->addWidget(done);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(titleRow);
    layout->addWidget(divider());
    layout->addWidget(scroll, 1);
    layout->addWidget(divider());
    layout->addLayout(bottomRow);
}

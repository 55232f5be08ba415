/*
 * Builds a window-modal dialog that shows the given SVG picture, at least 480 by 300, above a
 * right-aligned Done button. The button is the dialog's default and accepts the dialog. The dialog
 * follows the app's style sheet.
 */
#include "ModifierKeysHelpSheet.h"

#include "AppCopy.h"
#include "Style/BeamButton.h"
#include "Style/StyleSheet.h"
#include "Style/SvgPicture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ModifierKeysHelpSheet::ModifierKeysHelpSheet(const QString& picture, QWidget* parent)
    : QDialog(parent), m_done(new BeamButton(AppCopy::Common::done()))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(AppCopy::General::cantFindIt());
    StyleSheet::follow(this);

    auto* drawing = new SvgPicture(picture);
    drawing->setMinimumSize(480, 300);
    m_done->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_done);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(16);
    // Stretch factor 1 gives all spare height to the drawing, so the button row keeps its natural
    // size when the sheet grows.
    layout->addWidget(drawing, 1);
    layout->addLayout(buttons);

    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
}

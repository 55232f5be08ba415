/*
 * Builds a window-modal dialog that lists each version in a KeyBindingConflict as a row with the
 * app icon, app name, creation date and a Keep button. The version equal to the binding the model
 * currently has for the key is marked as in use. Keep passes the key code and that version's file
 * name to keepBindingVersion and accepts the dialog; Later only rejects it.
 */
#include "BindingConflictDialog.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Model/KeyBindingList.h"
#include "Style/AppIconPainter.h"
#include "Style/Fonts.h"
#include "Style/SettingsCard.h"
#include "Style/StyleSheet.h"
#include "Style/WellButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int iconSide = 32;

// Paints the icon into a pixmap sized for the given pixel ratio while the label stays 32 by 32
// logical pixels. At ratio 2 the pixmap is 64 by 64 device pixels, so the icon stays sharp on
// dense screens.
QLabel* iconLabel(const QIcon& icon, const QString& appName, qreal pixelRatio)
{
    QPixmap picture(QSize(iconSide, iconSide) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    // The pixmap is cleared to transparent first, because a new QPixmap's contents are undefined.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    AppIconPainter::paint(painter, QRectF(0, 0, iconSide, iconSide), icon, appName);
    // The painter is ended before the pixmap goes into the label, so drawing is complete when the
    // label copies it.
    painter.end();
    auto* label = new QLabel;
    label->setPixmap(picture);
    label->setFixedSize(iconSide, iconSide);
    return label;
}

} // namespace

BindingConflictDialog::BindingConflictDialog(AppModel& model, const KeyBindingConflict& conflict,
                                             const QString& keyLabel, QWidget* parent)
    : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(AppCopy::BindingConflict::title(keyLabel));
    StyleSheet::follow(this);

    auto* title = new QLabel(AppCopy::BindingConflict::title(keyLabel));
    title->setFont(Fonts::system(17, QFont::Bold));
    auto* detail = new QLabel(AppCopy::BindingConflict::detail());
    detail->setFont(Fonts::system(12));
    detail->setProperty("tone", u"mute"_s);
    detail->setWordWrap(true);

    auto* versions = new SettingsCard;
    // The binding in effect is looked up once, outside the loop, since it is the same for every
    // version.
    const std::optional<KeyBinding> inEffect = KeyBindingList::binding(model.bindings(), conflict.keyCode);
    for (const KeyBindingConflict::Version& version : conflict.versions) {
        const KeyBinding& binding = version.binding;
        auto* name = new QLabel(binding.appName);
        name->setFont(Fonts::system(13, QFont::DemiBold));
        QString when = AppCopy::BindingConflict::madeOn(binding.createdAt);
        // Versions are compared through toJson(), so a version is marked in use only when all its
        // serialised fields match. None is marked when the key has no binding.
        if (inEffect && inEffect->toJson() == binding.toJson())
            when += u" \u00B7 "_s + AppCopy::BindingConflict::inUse();
        auto* date = new QLabel(when);
        date->setFont(Fonts::system(12));
        date->setProperty("tone", u"mute"_s);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(name);
        texts->addWidget(date);

        auto* keep = new WellButton(AppCopy::BindingConflict::keep());
        // autoDefault is off, so pressing Return in the dialog does not pick a version by
        // accident.
        keep->setAutoDefault(false);
        // The accessible name adds the app name, so screen readers can tell the identical Keep
        // buttons apart.
        keep->setAccessibleName(AppCopy::BindingConflict::keep() + u' ' + binding.appName);
        connect(keep, &QPushButton::clicked, this,
                [this, &model, keyCode = conflict.keyCode, fileName = version.fileName] {
                    model.keepBindingVersion(keyCode, fileName);
                    accept();
                });
        m_keepButtons.append(keep);

        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 8, 0, 8);
        rowLayout->setSpacing(12);
        rowLayout->addWidget(
            iconLabel(model.appIcon(binding.bundleIdentifier), binding.appName, devicePixelRatioF()));
        rowLayout->addLayout(texts, 1);
        rowLayout->addWidget(keep, 0, Qt::AlignVCenter);
        versions->addRow(row);
    }

    auto* later = new WellButton(AppCopy::BindingConflict::later());
    later->setAutoDefault(false);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(later);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(detail);
    layout->addSpacing(2);
    layout->addWidget(versions);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    setMinimumWidth(480);
}

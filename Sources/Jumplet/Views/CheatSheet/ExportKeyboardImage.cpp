/*
 * Renders the keyboard picture off screen into a transparent image at double pixel density, then
 * writes it as a PNG where the user chooses. exportAndSave calls render before opening any dialog,
 * so a null image never shows the save dialog.
 */
#include "ExportKeyboardImage.h"

#include "KeyboardImageView.h"

#include "AppCopy.h"

#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QImage ExportKeyboardImage::render(AppModel& model)
{
    KeyboardImageView view(model, true);
    view.ensurePolished();
    view.adjustSize();
    // The buffer holds scale times the widget's pixels, and the device pixel ratio lets the widget
    // paint in its own logical units; a 600×300 view fills 1200×600 pixels.
    QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

void ExportKeyboardImage::exportAndSave(AppModel& model, QWidget* parent)
{
    const QImage image = render(model);
    if (image.isNull())
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QFileDialog dialog(parent, AppCopy::KeyboardImage::exportImage());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(u"PNG (*.png)"_s);
    dialog.setDefaultSuffix(u"png"_s);
    dialog.setDirectory(folder);
    dialog.selectFile(AppCopy::KeyboardImage::fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open or save leaves an existing file as it was.
    QSaveFile file(dialog.selectedFiles().constFirst());
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
        file.commit();
}

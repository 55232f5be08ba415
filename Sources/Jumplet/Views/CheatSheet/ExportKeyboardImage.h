#pragma once

#include <QImage>

class AppModel;
class QWidget;

// The keyboard picture with the credit line as a PNG file the user saves.
namespace ExportKeyboardImage {

constexpr qreal scale = 2;

// The picture at twice its size, in the application's current light or dark colours.
QImage render(AppModel& model);

// Renders the picture and asks where to save it, suggesting the file name of the text table; a cancelled
// dialog or a failed write ends without a word.
void exportAndSave(AppModel& model, QWidget* parent);

} // namespace ExportKeyboardImage

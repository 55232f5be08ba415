#include "AboutWindow.h"

#include "AppModel.h"

using namespace Qt::StringLiterals;

AboutWindow::AboutWindow(AppModel& model, std::function<void()> checkForUpdates, QWidget* parent)
    : QWidget(parent, Qt::Window), m_checkForUpdates(std::move(checkForUpdates))
{
    Q_UNUSED(model);
    setWindowTitle(u"Jumplet"_s);
}

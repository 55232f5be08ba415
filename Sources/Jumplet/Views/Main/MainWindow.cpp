#include "MainWindow.h"

#include "AppModel.h"

using namespace Qt::StringLiterals;

MainWindow::MainWindow(AppModel& model, QWidget* parent) : QMainWindow(parent), m_model(model)
{
    setWindowTitle(u"Jumplet"_s);
    resize(1040, 780);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_model.refreshSetupStatus();
    emit shown();
}

#include "MainMenu.h"

#include "AppCopy.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace MainMenu {

namespace {

const QString productName = u"Jumplet"_s;

void addItem(QMenu& menu, const QString& text, const QKeySequence& key, const std::function<void()>& action)
{
    QAction* item = menu.addAction(text);
    item->setShortcut(key);
    QObject::connect(item, &QAction::triggered, &menu, [action] { action(); });
}

// Edit commands go to the focused text field, as the first responder gets them on macOS; a widget without the
// slot ignores them.
void addEditItem(QMenu& menu, const QString& text, QKeySequence::StandardKey key, const char* slot)
{
    addItem(menu, text, QKeySequence(key), [slot] {
        QWidget* focused = QApplication::focusWidget();
        const QByteArray signature = QByteArray(slot) + "()";
        if (focused != nullptr && focused->metaObject()->indexOfSlot(signature.constData()) >= 0)
            QMetaObject::invokeMethod(focused, slot);
    });
}

} // namespace

QKeySequence standardKey(QKeySequence::StandardKey key, const QKeySequence& otherwise)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return bindings.isEmpty() ? otherwise : bindings.first();
}

QKeySequence quitKey()
{
    return standardKey(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void install(QMenuBar& bar, const Actions& actions)
{
    if (!bar.actions().isEmpty())
        return;

    QMenu* application = bar.addMenu(productName);
    addItem(*application, AppCopy::text("menu.about").arg(productName), {}, actions.showAbout);
    application->addSeparator();
    if (actions.checkForUpdates) {
        addItem(*application, AppCopy::text("menu.checkForUpdates"), {}, actions.checkForUpdates);
        application->addSeparator();
    }
    addItem(*application, AppCopy::text("preferences.open"),
            standardKey(QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma)),
            actions.showPreferences);
    application->addSeparator();
    addItem(*application, AppCopy::text("menu.hide").arg(productName), QKeySequence(Qt::CTRL | Qt::Key_H),
            actions.hideMainWindow);
    application->addSeparator();
    addItem(*application, AppCopy::text("menu.quit").arg(productName), quitKey(), actions.quit);

    QMenu* edit = bar.addMenu(AppCopy::text("menu.edit"));
    addEditItem(*edit, AppCopy::text("menu.undo"), QKeySequence::Undo, "undo");
    addEditItem(*edit, AppCopy::text("menu.redo"), QKeySequence::Redo, "redo");
    edit->addSeparator();
    addEditItem(*edit, AppCopy::text("menu.cut"), QKeySequence::Cut, "cut");
    addEditItem(*edit, AppCopy::text("menu.copy"), QKeySequence::Copy, "copy");
    addEditItem(*edit, AppCopy::text("menu.paste"), QKeySequence::Paste, "paste");
    addEditItem(*edit, AppCopy::text("menu.selectAll"), QKeySequence::SelectAll, "selectAll");

    QMenu* window = bar.addMenu(AppCopy::text("menu.window"));
    addItem(*window, productName, QKeySequence(Qt::CTRL | Qt::Key_0), actions.showMainWindow);
    window->addSeparator();
    addItem(*window, AppCopy::text("menu.minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), [] {
        if (QWidget* active = QApplication::activeWindow())
            active->showMinimized();
    });
    addItem(*window, AppCopy::text("menu.close"), QKeySequence(Qt::CTRL | Qt::Key_W), [] {
        if (QWidget* active = QApplication::activeWindow())
            active->close();
    });
}

} // namespace MainMenu

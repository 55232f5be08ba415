/*
 * Builds an application menu, an Edit menu and a Window menu on a QMenuBar from callbacks, taking
 * each platform's standard shortcut where one exists. install leaves a bar that already has menus
 * alone, so a second call adds nothing. Edit items reach the focused widget's slots by name and
 * turn on and off as focus moves. Mnemonics come last, once every text is in place.
 */
#include "MainMenu.h"

#include "AppCopy.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace MainMenu {

namespace {

const QString productName = u"Jumplet"_s;

void addItem(QMenu& menu, const QString& text, const QKeySequence& key, const std::function<void()>& action)
{
    QAction* item = menu.addAction(text);
    item->setShortcut(key);
    // The menu is the connection's context, so the connection goes away with the menu; the
    // callback is copied into the lambda.
    QObject::connect(item, &QAction::triggered, &menu, [action] { action(); });
}

bool focusedWidgetHas(const char* slot)
{
    const QWidget* focused = QApplication::focusWidget();
    // "copy" becomes "copy()", so only a slot without parameters counts; no focus, or a widget
    // without that slot, gives false.
    const QByteArray signature = QByteArray(slot) + "()";
    return focused != nullptr && focused->metaObject()->indexOfSlot(signature.constData()) >= 0;
}

// Edit commands go to the focused text field, as the first responder gets them on macOS. An item is enabled
// only while the focused widget takes its command, as Linux menus do.
void addEditItem(QMenu& menu, const QString& text, QKeySequence::StandardKey key, const char* slot)
{
    // The trigger checks the focused widget again, because focus may have moved since the item was
    // enabled.
    addItem(menu, text, QKeySequence(key), [slot] {
        if (focusedWidgetHas(slot))
            QMetaObject::invokeMethod(QApplication::focusWidget(), slot);
    });
    QAction* item = menu.actions().constLast();
    const auto follow = [item, slot] { item->setEnabled(focusedWidgetHas(slot)); };
    // The item is the context, so the connection ends with it. follow runs once now for the first
    // state, since focusChanged fires only on the next move.
    QObject::connect(qApp, &QApplication::focusChanged, item, follow);
    follow();
}

// Linux menus are reached with Alt and a letter: each title and item gets one, the first letter of a word
// not yet taken in its menu, else any letter not taken, whatever the language of the texts.
void addMnemonics(const QList<QAction*>& items)
{
    // taken lives for one call, so letters are unique within one menu, or among the bar's titles,
    // not across menus.
    QString taken;
    const auto mark = [&taken](const QString& text, bool wordStartsOnly) -> std::optional<QString> {
        for (qsizetype index = 0; index < text.size(); ++index) {
            const QChar letter = text[index].toLower();
            // A word starts at the first character or after anything that is not a letter or
            // digit; in "Check for Updates…" c, f and u start words.
            const bool startsWord = index == 0 || !text[index - 1].isLetterOrNumber();
            if (letter.isLetterOrNumber() && !taken.contains(letter) && (startsWord || !wordStartsOnly)) {
                taken += letter;
                return text.left(index) + u'&' + text.mid(index);
            }
        }
        return std::nullopt;
    };
    for (QAction* item : items) {
        if (item->isSeparator())
            continue;
        // Ampersands already in the text are doubled so they show as written, and only the added
        // one marks the mnemonic. After "Cut" takes c, "Copy" has no free word start and becomes
        // "C&opy" on the second pass.
        const QString text = item->text().replace(u'&', u"&&"_s);
        std::optional<QString> marked = mark(text, true);
        if (!marked)
            marked = mark(text, false);
        // When every letter is taken, the text stays without a mnemonic.
        item->setText(marked.value_or(text));
    }
}

} // namespace

QKeySequence standardKey(QKeySequence::StandardKey key, const QKeySequence& otherwise)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // The platform's first binding wins; with none, the given fallback is used.
    return bindings.isEmpty() ? otherwise : bindings.first();
}

QKeySequence quitKey()
{
    return standardKey(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void install(QMenuBar& bar, const Actions& actions)
{
    // A bar that already has menus is left alone, so a second install adds no duplicates.
    if (!bar.actions().isEmpty())
        return;

    QMenu* application = bar.addMenu(productName);
    addItem(*application, AppCopy::text("menu.about").arg(productName), {}, actions.showAbout);
    application->addSeparator();
    // With no updater callback, both the item and its separator are left out.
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
    // The Window menu lists the main window under the product name.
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

    // The bar's titles share one set of letters, and each menu's items then get their own.
    addMnemonics(bar.actions());
    for (QMenu* menu : {application, edit, window})
        addMnemonics(menu->actions());
}

} // namespace MainMenu

/*
 * Moves bindings between the app and a JSON file the user picks. Export encodes the bindings first
 * and then asks for a save path; import asks for a file and then parses it. Both go through
 * m_chooseFile. By default that opens a window-modal QFileDialog and calls back later, so
 * completion runs after the dialog closes, not before the call returns. setFileChoice can replace
 * it. asksToReplaceAll is separate from both and blocks in its own event loop.
 */
#include "ShortcutsFileTransfer.h"

#include "AppCopy.h"
#include "Storage/JSONFile.h"
#include "Storage/ShortcutsFile.h"

#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcShortcutsFileTransfer, "ShortcutsFileTransfer")

ShortcutsFileTransfer::ShortcutsFileTransfer(QWidget* window)
    : m_window(window), m_chooseFile([window = QPointer(window)](Dialog dialog, const auto& chosen) {
          showDialog(window, dialog, chosen);
      })
{
}

void ShortcutsFileTransfer::showDialog(QWidget* window, Dialog dialog,
                                       const std::function<void(const std::optional<QString>& path)>& chosen)
{
    auto* panel = new QFileDialog(window);
    // The dialog deletes itself when it closes, so repeated exports or imports do not pile up
    // dialogs under the window.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setMimeTypeFilters({u"application/json"_s});
    panel->setDefaultSuffix(u"json"_s);
    if (dialog == Dialog::save) {
        panel->setAcceptMode(QFileDialog::AcceptSave);
        panel->selectFile(AppCopy::General::shortcutsFileName());
    } else {
        panel->setAcceptMode(QFileDialog::AcceptOpen);
        panel->setFileMode(QFileDialog::ExistingFile);
    }
    // panel is the connection's context, so the handler goes away with the dialog. Cancelling and
    // accepting with no selection both report nullopt, which gives callers a single "nothing
    // chosen" case.
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, chosen](int result) {
        const QStringList files = panel->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            chosen(files.first());
        else
            chosen(std::nullopt);
    });
    // open() returns at once; chosen runs only when finished fires.
    panel->open();
}

void ShortcutsFileTransfer::exportBindings(
    const QList<KeyBinding>& bindings, std::function<void(const std::optional<QString>& error)> completion)
{
    // The bytes are encoded before the dialog opens, so the file holds the bindings as they were
    // at the call, not as they are when the user picks a name.
    const QByteArray bytes = ShortcutsFile::encode(bindings);
    m_chooseFile(Dialog::save, [bytes, completion](const std::optional<QString>& path) {
        // A cancelled save is not an error: completion gets nullopt, just as on success.
        if (!path) {
            completion(std::nullopt);
            return;
        }
        // The user picked this name in the dialog, so a link there is theirs to follow.
        QSaveFile file(*path);
        // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed
        // open, a short write or a failed commit therefore leaves any existing file as it was.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
            completion(std::nullopt);
            return;
        }
        qCCritical(lcShortcutsFileTransfer).noquote()
            << u"could not write the shortcuts file %1: %2"_s.arg(*path, file.errorString());
        // The log keeps the path, while the message for the user carries only the error string.
        completion(AppCopy::General::exportFailed(file.errorString()));
    });
}

void ShortcutsFileTransfer::importBindings(std::function<void(const ImportResult& result)> completion)
{
    m_chooseFile(Dialog::open, [completion](const std::optional<QString>& path) {
        if (!path) {
            // A cancelled open is reported as an empty binding list rather than an ImportError, so
            // no failure is shown.
            completion(QList<KeyBinding>());
            return;
        }
        try {
            completion(ShortcutsFile::read(*path));
        } catch (const JSONFile::TooLarge&) {
            completion(ImportError{AppCopy::General::importTooLarge()});
        } catch (const JSONFile::Error& error) {
            qCInfo(lcShortcutsFileTransfer).noquote()
                << u"could not read the shortcuts file %1: %2"_s.arg(*path, error.description());
            completion(ImportError{AppCopy::General::importUnreadable()});
        }
    });
}

std::optional<bool> ShortcutsFileTransfer::asksToReplaceAll(bool hasShortcuts)
{
    // With no existing shortcuts, replacing everything loses nothing, so true comes back without
    // showing the box.
    if (!hasShortcuts)
        return true;
    QMessageBox question(m_window);
    question.setIcon(QMessageBox::Question);
    question.setWindowModality(Qt::WindowModal);
    question.setText(AppCopy::General::importReplaceTitle());
    question.setInformativeText(AppCopy::General::importReplaceMessage());
    QPushButton* replaceAll =
        question.addButton(AppCopy::General::importReplaceAll(), QMessageBox::AcceptRole);
    QPushButton* keepOthers =
        question.addButton(AppCopy::General::importKeepOthers(), QMessageBox::AcceptRole);
    QPushButton* cancel = question.addButton(AppCopy::Common::cancel(), QMessageBox::RejectRole);
    question.setDefaultButton(replaceAll);
    question.setEscapeButton(cancel);
    // exec() blocks until the box closes. Any outcome other than Replace All or Keep Others,
    // including Escape, which maps to Cancel, yields nullopt.
    question.exec();
    if (question.clickedButton() == replaceAll)
        return true;
    if (question.clickedButton() == keepOthers)
        return false;
    return std::nullopt;
}

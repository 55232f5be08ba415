#pragma once

#include "Model/KeyBinding.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QWidget;

// Saving every binding of the active profile to one shortcuts file, reading such a file back, and the
// question asked before an import. The file dialogs are window-modal and answer through callbacks, so the
// window stays responsive and tests can answer them in place.
class ShortcutsFileTransfer {
public:
    // Why an import failed, in words for the user.
    struct ImportError {
        QString message;

        friend bool operator==(const ImportError&, const ImportError&) = default;
    };
    // The bindings read (none when the dialog was cancelled), or why they could not be.
    using ImportResult = std::variant<QList<KeyBinding>, ImportError>;

    enum class Dialog { save, open };
    // Shows the dialog and calls back with the chosen file, or nothing when it was cancelled.
    using FileChoice =
        std::function<void(Dialog dialog, std::function<void(const std::optional<QString>& path)> chosen)>;

    // window parents the dialogs and the question.
    explicit ShortcutsFileTransfer(QWidget* window);

    void setFileChoice(FileChoice choice) { m_chooseFile = std::move(choice); }

    // Writes the bindings where the user says, atomically; completion runs once the dialog has closed,
    // whether a file was written or not, with why the file could not be written, in words for the user.
    void exportBindings(const QList<KeyBinding>& bindings,
                        std::function<void(const std::optional<QString>& error)> completion);
    void importBindings(std::function<void(const ImportResult& result)> completion);
    // True to replace every binding, false to keep those on keys the file does not use, nothing to cancel.
    // Without bindings to lose there is nothing to ask.
    std::optional<bool> asksToReplaceAll(bool hasShortcuts);

private:
    static void showDialog(QWidget* window, Dialog dialog,
                           const std::function<void(const std::optional<QString>& path)>& chosen);

    QPointer<QWidget> m_window;
    FileChoice m_chooseFile;
};

/*
 * Shows and edits the model's sync settings: a mode picker filled from the platform's modes, a
 * spinner row while a switch runs, a failure notice, the custom folder row and the notes. Each
 * control calls an AppModel command, and update() redraws every control from the model whenever
 * one of its sync signals fires, so the widgets keep no state of their own. The card also installs
 * the model's folder chooser. When pendingCloudFiles turns on, it asks a window-modal question
 * whose answer goes back through confirmSync or cancelSync.
 */
#include "SyncSettingsCard.h"

#include "FolderPathLabel.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Style/Fonts.h"
#include "Style/Notice.h"
#include "Style/SettingRow.h"
#include "Style/SettingsCard.h"
#include "Style/Spinner.h"
#include "Style/WellButton.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Builds the small, muted, wrapping label used for the card's notes. "tone" is a dynamic property
// that styling can select on.
QLabel* note(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(Fonts::system(11));
    label->setProperty("tone", QStringLiteral("mute"));
    label->setWordWrap(true);
    return label;
}

} // namespace

SyncSettingsCard::SyncSettingsCard(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_mode(new QComboBox), m_progress(new QWidget),
      m_failure(new Notice(QString())), m_folderRow(new QWidget), m_folder(new FolderPathLabel),
      m_changeFolder(new WellButton(AppCopy::Sync::changeFolder())), m_notes(new QWidget),
      m_unavailable(new Notice(AppCopy::Sync::unavailable())),
      m_sharedFolderNote(note(AppCopy::Sync::sharedFolderNote()))
{
    // Only modes the platform reports get an entry. Each entry stores the mode's integer value as
    // item data, which update() later looks up with findData.
    for (const SyncMode mode : m_model.platformFacts().syncModes()) {
        // Any mode other than off or iCloud is labelled as custom.
        const QString name = mode == SyncMode::off      ? AppCopy::Sync::off()
                             : mode == SyncMode::iCloud ? AppCopy::Sync::iCloud()
                                                        : AppCopy::Sync::custom();
        m_mode->addItem(name, int(mode));
    }

    auto* progressLayout = new QHBoxLayout(m_progress);
    progressLayout->setContentsMargins(0, 0, 0, 8);
    progressLayout->setSpacing(8);
    progressLayout->addWidget(new Spinner);
    auto* copying = new QLabel(AppCopy::Sync::copying());
    copying->setFont(Fonts::system(12));
    copying->setProperty("tone", QStringLiteral("mute"));
    progressLayout->addWidget(copying, 1);

    auto* modeBlock = new QWidget;
    auto* modeLayout = new QVBoxLayout(modeBlock);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    modeLayout->addWidget(new SettingRow(AppCopy::Sync::title(), AppCopy::Sync::detail(), m_mode));
    modeLayout->addWidget(m_progress);
    m_failure->setContentsMargins(0, 0, 0, 10);
    modeLayout->addWidget(m_failure);

    m_folder->setFont(Fonts::system(12));
    auto* folderLayout = new QHBoxLayout(m_folderRow);
    folderLayout->setContentsMargins(0, 10, 0, 10);
    folderLayout->setSpacing(16);
    folderLayout->addWidget(m_folder, 1);
    folderLayout->addWidget(m_changeFolder);

    auto* notesLayout = new QVBoxLayout(m_notes);
    notesLayout->setContentsMargins(0, 10, 0, 10);
    notesLayout->setSpacing(6);
    notesLayout->addWidget(m_unavailable);
    notesLayout->addWidget(note(AppCopy::Sync::layoutNote()));
    notesLayout->addWidget(m_sharedFolderNote);

    auto* card = new SettingsCard;
    card->addRow(modeBlock);
    card->addRow(m_folderRow);
    card->addRow(m_notes);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    // A choice that changes nothing, or waits for a folder or an answer, leaves the picker on the stored
    // mode.
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        m_model.setSync(SyncMode(m_mode->itemData(index).toInt()));
        // update() runs right away. If setSync leaves the mode unchanged, the picker snaps back to
        // the stored mode even though no syncModeChanged arrives.
        update();
    });
    // Change Folder asks for custom mode again through setSync rather than through a separate
    // command.
    connect(m_changeFolder, &QPushButton::clicked, this, [this] { m_model.setSync(SyncMode::custom); });
    // Each of these signals triggers a full update(), so the order in which they arrive does not
    // matter.
    for (auto changed :
         {&AppModel::syncModeChanged, &AppModel::syncFolderChanged, &AppModel::isSyncAvailableChanged,
          &AppModel::isSyncSwitchingChanged, &AppModel::syncFailureChanged})
        connect(&model, changed, this, &SyncSettingsCard::update);
    connect(&model, &AppModel::pendingCloudFilesChanged, this, &SyncSettingsCard::askAboutFolderBindings);

    // The chooser reaches the card only through a QPointer. Once the card is destroyed, the
    // model's chooser returns nullopt instead of touching a deleted widget.
    m_model.setFolderChooser([card = QPointer(this)]() -> std::optional<QString> {
        if (card == nullptr)
            return std::nullopt;
        return chooseFolder(card->window());
    });
    // The first update() makes the controls match the model before any signal arrives.
    update();
}

QMessageBox* SyncSettingsCard::confirmation() const
{
    return m_confirmation;
}

std::optional<QString> SyncSettingsCard::chooseFolder(QWidget* parent)
{
    QFileDialog dialog(parent, AppCopy::Sync::choosePrompt());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, AppCopy::Common::select());
    // exec() blocks until the dialog closes. A rejected dialog and an empty selection both give
    // nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void SyncSettingsCard::update()
{
    const SyncMode mode = m_model.syncMode();
    // findData returns -1 for a mode that has no entry, and setCurrentIndex(-1) then clears the
    // picker's selection.
    m_mode->setCurrentIndex(m_mode->findData(int(mode)));
    const bool switching = m_model.isSyncSwitching();
    // While a switch runs, the picker and the folder button are disabled and the spinner row
    // shows, so no second switch can start from this card.
    m_mode->setEnabled(!switching);
    m_changeFolder->setEnabled(!switching);
    m_progress->setVisible(switching);
    m_failure->setVisible(m_model.syncFailure().has_value());
    // The text is set even while hidden; with no failure it is formatted from an empty string.
    m_failure->setText(AppCopy::Sync::failed(m_model.syncFailure().value_or(QString())));

    m_folderRow->setVisible(mode == SyncMode::custom);
    const std::optional<QString> folder = m_model.syncFolder();
    // Without a stored folder, the row shows a placeholder text instead of an empty path.
    m_folder->setPath(folder ? QDir::toNativeSeparators(*folder) : AppCopy::Sync::locationFolder());
    m_notes->setVisible(mode != SyncMode::off);
    // The unavailable notice sits inside m_notes, so it can only appear when the mode is not off.
    m_unavailable->setVisible(mode != SyncMode::off && !m_model.isSyncAvailable());
    m_sharedFolderNote->setVisible(mode == SyncMode::custom);
}

void SyncSettingsCard::askAboutFolderBindings()
{
    if (!m_model.pendingCloudFiles()) {
        // Answered, or withdrawn by the model.
        if (m_confirmation)
            m_confirmation->done(QMessageBox::Cancel);
        return;
    }
    // A question already on screen is kept, so repeated signals never stack a second box.
    if (m_confirmation)
        return;
    m_confirmation = new QMessageBox(window());
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    m_confirmation->setWindowModality(Qt::WindowModal);
    m_confirmation->setIcon(QMessageBox::Question);
    m_confirmation->setText(AppCopy::Sync::confirmTitle());
    m_confirmation->setInformativeText(AppCopy::Sync::confirmMessage());
    QPushButton* adopt = m_confirmation->addButton(AppCopy::Sync::adopt(), QMessageBox::AcceptRole);
    QPushButton* replace = m_confirmation->addButton(AppCopy::Sync::replace(), QMessageBox::DestructiveRole);
    QPushButton* cancel = m_confirmation->addButton(AppCopy::Common::cancel(), QMessageBox::RejectRole);
    m_confirmation->setDefaultButton(adopt);
    m_confirmation->setEscapeButton(cancel);
    // The box is captured by value because m_confirmation is cleared inside the handler and may
    // later point to a newer box.
    QMessageBox* asked = m_confirmation;
    connect(asked, &QMessageBox::finished, this, [this, asked, adopt, replace] {
        const QAbstractButton* answer = asked->clickedButton();
        // m_confirmation is cleared before the model is called. A pendingCloudFilesChanged emitted
        // during confirmSync or cancelSync then neither closes this box again nor is blocked from
        // opening a new one.
        m_confirmation = nullptr;
        // Only a question still open is answered: the model may have withdrawn it already.
        if (!m_model.pendingCloudFiles())
            return;
        if (answer == adopt)
            m_model.confirmSync(SyncStart::adoptCloud);
        else if (answer == replace)
            m_model.confirmSync(SyncStart::replaceCloud);
        else
            m_model.cancelSync();
    });
    // open() does not block; the answer arrives through finished.
    m_confirmation->open();
}

/*
 * Builds a window-modal sheet that renames one profile or deletes it, and closes with accept once
 * the model has been changed. The Save button's enabled state follows the trimmed name on every
 * edit, and save checks the trimmed name again before renaming. Deleting asks first only for the
 * default profile while the locations are synchronised; declining there leaves the sheet open and
 * nothing changed.
 */
#include "ProfileRenameDialog.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Style/BeamButton.h"
#include "Style/Fonts.h"
#include "Style/StyleSheet.h"
#include "Style/WellButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

ProfileRenameDialog::ProfileRenameDialog(AppModel& model, Profile profile, QWidget* parent)
    : QDialog(parent), m_model(model), m_profile(std::move(profile)), m_name(new QLineEdit(m_profile.name)),
      m_save(new BeamButton(AppCopy::Profiles::save())),
      m_delete(new WellButton(AppCopy::Profiles::deleteProfile()))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(AppCopy::Profiles::renameTitle());
    StyleSheet::follow(this);

    auto* title = new QLabel(AppCopy::Profiles::renameTitle());
    title->setFont(Fonts::system(17, QFont::Bold));
    m_name->setPlaceholderText(AppCopy::Profiles::namePlaceholder());
    m_name->setMinimumWidth(320);
    // Selected so that typing replaces the old name at once.
    m_name->selectAll();

    // A profile can only go while another is left to take its place.
    m_delete->setEnabled(m_model.profiles().size() >= 2);
    m_delete->setProperty("destructive", true);
    auto* cancel = new WellButton(AppCopy::Common::cancel());
    m_save->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(m_name);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    const auto updateSave = [this] { m_save->setEnabled(!m_name->text().trimmed().isEmpty()); };
    // Run once here so the button starts in the right state: a name of only spaces trims to empty
    // and leaves Save disabled.
    updateSave();
    connect(m_name, &QLineEdit::textChanged, this, updateSave);
    // Return reaches the default button, which saves only when the name is not blank.
    connect(m_save, &QPushButton::clicked, this, &ProfileRenameDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, &ProfileRenameDialog::deleteProfile);
}

void ProfileRenameDialog::deleteProfile()
{
    // Declining the question returns before the model is touched, so the profile stays and the
    // sheet remains open.
    if (deletesSharedBindings() && !confirmsSharedDeletion())
        return;
    m_model.deleteProfile(m_profile.id);
    accept();
}

bool ProfileRenameDialog::deletesSharedBindings() const
{
    // Any other profile, or the default one in an unsynchronised folder, is deleted without
    // asking.
    return m_profile.id == Profile::defaultID() && m_model.locations().isSynchronised();
}

bool ProfileRenameDialog::confirmsSharedDeletion()
{
    QMessageBox question(this);
    question.setIcon(QMessageBox::Warning);
    question.setWindowModality(Qt::WindowModal);
    question.setText(AppCopy::Profiles::deleteSharedTitle(m_profile.name));
    question.setInformativeText(AppCopy::Profiles::deleteSharedMessage());
    QPushButton* remove =
        question.addButton(AppCopy::Profiles::deleteProfile(), QMessageBox::DestructiveRole);
    QPushButton* cancel = question.addButton(AppCopy::Common::cancel(), QMessageBox::RejectRole);
    // Cancel is both default and escape, so Return or Escape keeps the profile.
    question.setDefaultButton(cancel);
    question.setEscapeButton(cancel);
    question.exec();
    // Only a click on the delete button counts as yes; closing the box any other way returns
    // false.
    return question.clickedButton() == remove;
}

void ProfileRenameDialog::save()
{
    const QString name = m_name->text().trimmed();
    // The trimmed text is what gets stored, so "  Work " becomes "Work"; a blank name leaves
    // everything as it was.
    if (name.isEmpty())
        return;
    m_model.renameProfile(m_profile.id, name);
    accept();
}

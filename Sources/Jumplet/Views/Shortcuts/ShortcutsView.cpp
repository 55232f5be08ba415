/*
 * Builds the shortcuts page and keeps it in step with the model. The constructor lays out the
 * header, a column of banners, the keyboard picture and the explanation, then connects model
 * signals to two refreshers: refreshTexts rebuilds the header detail and explanation as rich text,
 * and refreshBanners rebuilds one banner per setup issue, each with the action fix chooses for it.
 * A key picked in the picture opens a binding editor sheet, and a conflict banner's action opens a
 * conflict dialog. Both are deleted on close, and their QPointer members turn null then, which is
 * how the page keeps at most one of each open.
 */
#include "ShortcutsView.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "BindingConflictDialog.h"
#include "Editor/BindingEditorSheet.h"
#include "Keyboard/KeyboardView.h"
#include "SetupIssueBanner.h"
#include "Style/Fonts.h"
#include "Style/PageHeader.h"
#include "Style/Palette.h"

#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Escapes the text before wrapping it, so copy containing < or & shows literally. The colour is
// read on every call, so a later call picks up the current appearance.
QString emphasised(const QString& text)
{
    return u"<b style=\"color: %1\">%2</b>"_s.arg(Palette::emphasis().name(), text.toHtmlEscaped());
}

// The texts are written in Markdown for their links only: each [text](target) becomes an underlined link,
// the rest stays plain text.
QString withLinks(const QString& markdown)
{
    // Matches a bracketed label of at least one character followed by a parenthesised target with
    // no ) or whitespace; static so it is compiled once. For "Press [here](cycling) now" the
    // result is "Press ", an anchor to "cycling" reading "here", then " now". "[a] (b)", with a
    // space between, does not match and stays literal.
    static const QRegularExpression link(uR"(\[([^\]]+)\]\(([^)\s]+)\))"_s);
    QString html;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : link.globalMatch(markdown)) {
        // The escaped plain text between the end of the previous link and the start of this one.
        html += markdown.mid(last, match.capturedStart() - last).toHtmlEscaped();
        html += u"<a href=\"%1\" style=\"color: %2; text-decoration: underline\">%3</a>"_s.arg(
            match.captured(2).toHtmlEscaped(), Palette::emphasis().name(), match.captured(1).toHtmlEscaped());
        last = match.capturedEnd();
    }
    // The tail after the last link, or the whole text when there is none.
    return html + markdown.mid(last).toHtmlEscaped();
}

} // namespace

// The child widgets are created without a parent and are owned by this page once the layouts below
// take them.
ShortcutsView::ShortcutsView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_detail(new QLabel), m_bannerLayout(new QVBoxLayout),
      m_keyboard(new KeyboardView(model, KeyboardView::Options{})), m_explanation(new QLabel)
{
    setObjectName(u"page"_s);
    m_detail->setTextFormat(Qt::RichText);
    m_detail->setWordWrap(true);
    m_explanation->setTextFormat(Qt::RichText);
    m_explanation->setWordWrap(true);
    m_explanation->setFont(Fonts::system(13));
    m_explanation->setProperty("tone", u"mute"_s);
    // Lets links be activated by mouse and keyboard, which is what makes linkActivated fire for
    // the connection below.
    m_explanation->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Caps the explanation at ten of the keyboard picture's horizontal key pitches less 10 pixels,
    // so its width follows the picture's key spacing.
    m_explanation->setMaximumWidth(KeyboardView::pitchX * 10 - 10);
    m_bannerLayout->setSpacing(8);
    m_bannerLayout->setContentsMargins(0, 0, 0, 0);
    m_keyboard->setAccessibleName(AppCopy::Shortcuts::title());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 8, 32, 28);
    layout->setSpacing(18);
    layout->addWidget(new PageHeader(AppCopy::Shortcuts::title(), m_detail));
    layout->addLayout(m_bannerLayout);
    layout->addWidget(m_keyboard, 0, Qt::AlignLeft);
    // Beside a stretch, so the page measures the explanation's height at the width it is shown at, not
    // the page's: measured wider it gets fewer lines than it needs and squeezes the picture above it.
    auto* explanationRow = new QHBoxLayout;
    explanationRow->addWidget(m_explanation, 1);
    explanationRow->addStretch(0);
    layout->addLayout(explanationRow);
    layout->addStretch(1);

    // The grid position the picture reports is ignored; only the key decides what happens.
    connect(m_keyboard, &KeyboardView::editRequested, this,
            [this](KeyboardGrid::Position, const GridKey& key) { edit(key); });
    // Every link in the explanation leads to the same place, whatever its target says.
    connect(m_explanation, &QLabel::linkActivated, this, &ShortcutsView::openWindowCyclingSetting);
    // These three signals only change wording. The list below is the set that can change which
    // setup issues exist.
    for (const auto signal : {&AppModel::layoutKeyChanged, &AppModel::togglesCapsLockOnDoubleTapChanged,
                              &AppModel::cyclesAcrossDesktopsChanged})
        connect(&model, signal, this, &ShortcutsView::refreshTexts);
    for (const auto signal :
         {&AppModel::isHyperKeyEnabledChanged, &AppModel::permissionStatusChanged,
          &AppModel::capsLockRemappedBySystemChanged, &AppModel::isNextWindowShortcutOffChanged,
          &AppModel::menuKeyChanged, &AppModel::bindingsChanged, &AppModel::isSecureInputBlockedChanged,
          &AppModel::isTrayAvailableChanged, &AppModel::windowRaisingChanged,
          &AppModel::failedWriteFolderChanged, &AppModel::syncModeChanged, &AppModel::isSyncAvailableChanged,
          &AppModel::bindingConflictsChanged})
        connect(&model, signal, this, &ShortcutsView::refreshBanners);
    // Fills both parts once now, since the signals only report later changes.
    refreshTexts();
    refreshBanners();
}

QList<SetupIssueBanner*> ShortcutsView::banners() const
{
    QList<SetupIssueBanner*> shown;
    // Reads the layout back so the order is the one shown; qobject_cast yields null for any item
    // that is not a banner widget.
    for (int index = 0; index < m_bannerLayout->count(); ++index)
        shown.append(qobject_cast<SetupIssueBanner*>(m_bannerLayout->itemAt(index)->widget()));
    return shown;
}

void ShortcutsView::edit(const GridKey& key)
{
    // Reserved keys cannot be bound here, so they send the user to the General tab and open no
    // editor.
    if (key.reserved) {
        m_model.setTab(MainTab::general);
        return;
    }
    // While an editor is open, further requests are ignored; m_editor turns null once the sheet is
    // deleted on close.
    if (m_editor)
        return;
    m_editor = new BindingEditorSheet(m_model, BoundKey{key.keyCode, key.label}, window());
    // Hands focus back to the picture when the sheet finishes, so keyboard navigation carries on
    // there.
    connect(m_editor, &QDialog::finished, this, [this] { m_keyboard->setFocus(Qt::OtherFocusReason); });
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

void ShortcutsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restored window. Only shows the
    // application causes, like switching to this page, reset the selection and focus.
    if (event->spontaneous())
        return;
    // The first letter of the top letter row, under the number row when it is shown.
    m_keyboard->setSelection(KeyboardGrid::Position{m_model.showsNumberRow() ? 1 : 0, 0});
    m_keyboard->setFocus(Qt::OtherFocusReason);
}

void ShortcutsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The rich text holds palette colours as literal names, so it must be rebuilt when the style
    // or palette changes, for example between light and dark.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        refreshTexts();
}

void ShortcutsView::refreshTexts()
{
    // All copy is escaped; markup comes only from emphasised and withLinks.
    QString detail = AppCopy::Shortcuts::holdPrefix().toHtmlEscaped() +
                     emphasised(AppCopy::Shortcuts::capsLock()) +
                     AppCopy::Shortcuts::holdSuffix().toHtmlEscaped();
    // The cheat sheet's name and its keys wrap as one, never between "Cheat" and "sheet".
    if (const std::optional<BoundKey> layoutKey = m_model.layoutKey())
        detail += u" <span style=\"white-space: nowrap\">"_s +
                  AppCopy::Shortcuts::cheatSheetLead().toHtmlEscaped() + u" "_s +
                  emphasised(AppCopy::Shortcuts::cheatSheetKey(layoutKey->label)) + u"</span>"_s;
    m_detail->setText(detail);

    QString explanation = AppCopy::Shortcuts::howItWorks().toHtmlEscaped();
    // The double-tap sentence appears only while the model toggles Caps Lock on double tap.
    if (m_model.togglesCapsLockOnDoubleTap())
        explanation += AppCopy::Shortcuts::doubleTap().toHtmlEscaped();
    explanation += AppCopy::Shortcuts::otherDesktop().toHtmlEscaped();
    // Only this last sentence goes through withLinks, so it is the only one that can carry a link.
    explanation += withLinks(m_model.cyclesAcrossDesktops() ? AppCopy::Shortcuts::repeatAllDesktops()
                                                            : AppCopy::Shortcuts::repeatThisDesktop());
    m_explanation->setText(explanation);
}

void ShortcutsView::refreshBanners()
{
    const QList<SetupIssue> issues = m_model.setupIssues();
    // Many signals fire without changing the issue list; comparing with what is shown skips the
    // rebuild and keeps the existing banners in place.
    if (issues == m_shownIssues)
        return;
    m_shownIssues = issues;
    // takeAt hands over the layout item, so both the item and its widget are deleted here; the
    // loop ends when the layout is empty.
    while (QLayoutItem* item = m_bannerLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const SetupIssue& issue : issues)
        m_bannerLayout->addWidget(new SetupIssueBanner(issue, fix(issue)));
}

std::function<void()> ShortcutsView::fix(const SetupIssue& issue)
{
    // Maps an issue kind to the action its banner runs; several kinds share the step to the
    // General tab.
    const auto showGeneral = [this] { m_model.setTab(MainTab::general); };
    switch (issue.kind) {
    case SetupIssue::Kind::hyperKeyOff:
    case SetupIssue::Kind::capsLockRemappedBySystem:
    case SetupIssue::Kind::menuKeyShadowed:
    case SetupIssue::Kind::syncFolderMissing: // where synchronisation is switched off or another folder
                                              // chosen
        return showGeneral;
    case SetupIssue::Kind::accessibilityMissing:
        return [this] { m_model.requestAccessibility(); };
    case SetupIssue::Kind::windowSwitchingOff:
        return [this] { m_model.switchOnWindowRaising(); };
    case SetupIssue::Kind::bindingConflict:
        // Captures the issue by value, because the banner keeps the action after this call
        // returns.
        return [this, issue] { resolveConflict(issue); };
    case SetupIssue::Kind::nextWindowShortcutOff:
        // Hands back the platform's keyboard-settings opener itself rather than wrapping it.
        return m_model.platformFacts().keyboardSettings.open;
    case SetupIssue::Kind::secureInputBlocked:
    case SetupIssue::Kind::trayUnavailable:
    case SetupIssue::Kind::windowsNotRaised:
    case SetupIssue::Kind::windowSwitchingAfterLogin:
    case SetupIssue::Kind::changesNotSaved:
        // These kinds get an empty function, so their banners have no action to run.
        return {};
    }
    // Reached only if the kind holds a value outside the enumerators listed above.
    return {};
}

void ShortcutsView::resolveConflict(const SetupIssue& issue)
{
    // Only one conflict dialog at a time; the QPointer clears when it is deleted on close.
    if (m_conflictDialog)
        return;
    // Looks the conflict up again by key code, because it may already be resolved by the time the
    // banner is used; if it is gone, nothing opens.
    const QList<KeyBindingConflict> conflicts = m_model.bindingConflicts();
    const auto conflict =
        std::find_if(conflicts.cbegin(), conflicts.cend(),
                     [&](const KeyBindingConflict& c) { return c.keyCode == issue.keyCode; });
    if (conflict == conflicts.cend())
        return;
    m_conflictDialog = new BindingConflictDialog(m_model, *conflict, issue.keyLabel, window());
    m_conflictDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_conflictDialog->open();
}

void ShortcutsView::openWindowCyclingSetting()
{
    // Raises the request before switching tab, so whatever reacts to the tab change can already
    // see it.
    m_model.setWindowCyclingSettingRequested(true);
    m_model.setTab(MainTab::general);
}

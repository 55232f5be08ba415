/*
 * Shows a one-line summary of the bindings next to an Add button and rebuilds the summary on every
 * bindingsChanged. statistics() builds rich text from the binding count, the total jumps and an
 * estimate of minutes saved. Each AppCopy text is HTML-escaped, while the numbers are in bold.
 * Both the button and the platform's New shortcut open a BindingEditorSheet and announce it
 * through editorOpened.
 */
#include "ShortcutsFooter.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Editor/BindingEditorSheet.h"
#include "Style/BeamButton.h"
#include "Style/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace {

const QString separator = u"  \u00B7  "_s;

QString bold(const QString& number)
{
    return u"<b>"_s + number + u"</b>"_s;
}

// Hours and minutes, abbreviated; a unit that is zero is left out.
QString duration(qint64 minutes, const QLocale& locale)
{
    QStringList units;
    // For example, 125 minutes gives an hours unit of 2 and a minutes unit of 5, joined by the
    // separator text.
    if (minutes / 60 > 0)
        units.append(AppCopy::text("shortcuts.duration.hours").arg(locale.toString(minutes / 60)));
    if (minutes % 60 > 0)
        units.append(AppCopy::text("shortcuts.duration.minutes").arg(locale.toString(minutes % 60)));
    return units.join(AppCopy::text("shortcuts.duration.separator"));
}

} // namespace

ShortcutsFooter::ShortcutsFooter(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_statistics(new QLabel),
      m_add(new BeamButton(AppCopy::Shortcuts::add()))
{
    m_statistics->setFont(Fonts::system(13));
    m_statistics->setTextFormat(Qt::RichText);
    // QKeySequence::New is the platform's standard New shortcut; its native text becomes the
    // button's hint.
    const QKeySequence addKeys(QKeySequence::New);
    m_add->setHint(addKeys.toString(QKeySequence::NativeText));
    m_add->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_statistics, 1);
    layout->addWidget(m_add);

    auto* shortcut = new QShortcut(addKeys, this);
    // A window shortcut fires anywhere in the window, which is why addBinding checks that the
    // footer is visible.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &ShortcutsFooter::addBinding);
    connect(m_add, &QPushButton::clicked, this, &ShortcutsFooter::addBinding);
    connect(&model, &AppModel::bindingsChanged, this, &ShortcutsFooter::refresh);
    refresh();
}

QString ShortcutsFooter::statistics(const QList<KeyBinding>& bindings, const QLocale& locale)
{
    const qint64 count = bindings.size();
    qint64 jumps = 0;
    for (const KeyBinding& binding : bindings)
        jumps += binding.jumps;
    // The result is truncated to whole minutes. 150 jumps give 150 × 0.8 / 60 = 2, while 74 jumps
    // give 0.98, which becomes 0 and leaves out the saved part.
    const auto minutesSaved = qint64(double(jumps) * 0.8 / 60);
    // The count and jumps choose singular or plural texts, so exactly 1 reads as singular and 0 as
    // plural.
    QString line = bold(locale.toString(count)) +
                   AppCopy::text(count == 1 ? "shortcuts.shortcut" : "shortcuts.shortcuts").toHtmlEscaped() +
                   separator + bold(locale.toString(jumps)) +
                   AppCopy::text(jumps == 1 ? "shortcuts.jump" : "shortcuts.jumps").toHtmlEscaped();
    if (minutesSaved >= 1)
        line += separator + QString(AppCopy::Shortcuts::savedPrefix() + duration(minutesSaved, locale) +
                                    AppCopy::Shortcuts::savedSuffix())
                                .toHtmlEscaped();
    // Spaces the texts carry must survive the rich-text layout.
    return u"<span style=\"white-space: pre\">"_s + line + u"</span>"_s;
}

void ShortcutsFooter::refresh()
{
    m_statistics->setText(statistics(m_model.bindings(), QLocale()));
}

void ShortcutsFooter::addBinding()
{
    // The window shortcut can fire while the footer is hidden; nothing opens then.
    if (!isVisible())
        return;
    // The sheet deletes itself on close, so anything that receives it through editorOpened must
    // not keep the pointer past that.
    auto* editor = new BindingEditorSheet(m_model, std::nullopt, window());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
    emit editorOpened(editor);
}

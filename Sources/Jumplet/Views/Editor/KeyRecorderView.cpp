#include "KeyRecorderView.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "RecorderButton.h"
#include "Style/Fonts.h"
#include "Style/LinkButton.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {

constexpr PhysicalKeyCode escapeKeyCode = 53;
constexpr PhysicalKeyCode capsLockKeyCode = 57;
// What Caps Lock sends while it is the hyper key.
constexpr PhysicalKeyCode hyperTriggerKeyCode = 79;

bool isModifier(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// Qt gives only what a key typed with the modifiers held, which with Ctrl down is a control character. The
// layout says what the key types alone; the event's own text stands in where the layout cannot say.
QString charactersIgnoringModifiers(const QKeyEvent& event, PhysicalKeyCode keyCode, const KeyLabel& keyLabel)
{
    if (std::optional<QString> typed = keyLabel.typed(keyCode))
        return *typed;
    const QString text = event.text();
    const bool isVisible = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
    return isVisible ? text.trimmed() : QString();
}

} // namespace

KeyRecorderView::KeyRecorderView(AppModel& model, bool allowsClearing, QWidget* parent)
    : QWidget(parent), m_model(model), m_allowsClearing(allowsClearing), m_button(new RecorderButton),
      m_change(new LinkButton(AppCopy::BindingEditor::change())),
      m_clear(new LinkButton(AppCopy::BindingEditor::clear())), m_message(new QLabel)
{
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(m_button);
    buttons->addWidget(m_change);
    buttons->addWidget(m_clear);
    buttons->addStretch();

    m_message->setFont(Fonts::system(11));
    m_message->setProperty("tone", QStringLiteral("warning"));
    m_message->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(m_message);

    const auto toggle = [this] { m_isRecording ? stop() : start(); };
    connect(m_button, &QPushButton::clicked, this, toggle);
    connect(m_change, &QPushButton::clicked, this, toggle);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        stop();
        record(std::nullopt);
    });
    refresh();
}

KeyRecorderView::~KeyRecorderView()
{
    stop();
}

void KeyRecorderView::setRecordedKey(const std::optional<BoundKey>& key)
{
    m_recordedKey = key;
    refresh();
}

void KeyRecorderView::start()
{
    // One recorder at a time: a forgotten one would take the next key pressed for another purpose.
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        for (KeyRecorderView* other : topLevel->findChildren<KeyRecorderView*>()) {
            if (other != this)
                other->stop();
        }
    }
    m_rejectionMessage.clear();
    if (!m_isRecording) {
        m_isRecording = true;
        // From the next turn of the event loop: the key press that started recording (Return in the search
        // field) is still on its way to the parent widgets and must not be taken as the recorded key.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_isRecording)
                    qApp->installEventFilter(this);
            },
            Qt::QueuedConnection);
        emit recordingChanged(true);
    }
    refresh();
}

void KeyRecorderView::stop()
{
    if (!m_isRecording)
        return;
    m_isRecording = false;
    // A refusal answers the key pressed while recording; it means nothing once recording has stopped.
    m_rejectionMessage.clear();
    qApp->removeEventFilter(this);
    emit recordingChanged(false);
    refresh();
}

bool KeyRecorderView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so no shortcut of the window fires; the key press that follows is taken below.
        event->accept();
        return true;
    case QEvent::KeyPress:
        handleKeyPress(static_cast<const QKeyEvent&>(*event));
        return true;
    case QEvent::KeyRelease:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void KeyRecorderView::hideEvent(QHideEvent* event)
{
    stop();
    QWidget::hideEvent(event);
}

void KeyRecorderView::handleKeyPress(const QKeyEvent& event)
{
    if (event.isAutoRepeat() || isModifier(event.key()))
        return;
    const std::optional<PhysicalKeyCode> keyCode =
        m_model.keyCode(KeyPress{event.nativeScanCode(), event.nativeVirtualKey(), event.key()});
    if (!keyCode)
        return;
    if (*keyCode == escapeKeyCode) {
        stop();
        return;
    }
    if (*keyCode == hyperTriggerKeyCode || *keyCode == capsLockKeyCode) {
        m_rejectionMessage = AppCopy::BindingEditor::reservedKey();
        refresh();
        return;
    }
    const BoundKey key{*keyCode, KeyLabel::label(*keyCode, charactersIgnoringModifiers(event, *keyCode,
                                                                                       m_model.keyLabel()))};
    if (const std::optional<QString> rejection = m_rejection ? m_rejection(key) : std::nullopt) {
        m_rejectionMessage = *rejection;
        refresh();
        return;
    }
    stop();
    record(key);
}

void KeyRecorderView::record(const std::optional<BoundKey>& key)
{
    m_recordedKey = key;
    refresh();
    emit keyRecorded(key);
}

void KeyRecorderView::refresh()
{
    m_button->setRecording(m_isRecording);
    m_button->setText(m_isRecording      ? AppCopy::BindingEditor::recording()
                      : m_recordedKey    ? m_recordedKey->label
                      : m_allowsClearing ? AppCopy::BindingEditor::none()
                                         : AppCopy::BindingEditor::pressAKey());
    m_button->updateGeometry();
    m_change->setVisible(m_recordedKey.has_value());
    m_clear->setVisible(m_recordedKey.has_value() && m_allowsClearing);
    m_message->setText(m_rejectionMessage);
    m_message->setVisible(!m_rejectionMessage.isEmpty());
}

/*
 * Carries out accepted instance requests on the AppModel. The window commands change model state
 * first and then call the showMainWindow callback. jump finds a key among the bindings plus the
 * menu and layout keys and performs the lookup table's action for its key code. list writes one
 * tab-separated line per binding.
 */
#include "InstanceCommandHandler.h"

#include "AppModel.h"
#include "Model/KeyBindingList.h"

using namespace Qt::StringLiterals;

namespace {

// Tabs and line ends would split a listed line.
QByteArray field(const QString& text)
{
    // Control characters become spaces, so "a\tb" becomes "a b"; every other character, letters
    // beyond ASCII included, is kept and sent as UTF-8.
    QString cleaned = text;
    for (QChar& character : cleaned)
        if (character.category() == QChar::Other_Control)
            character = u' ';
    return cleaned.toUtf8();
}

} // namespace

InstanceCommandHandler::InstanceCommandHandler(AppModel& model, std::function<void()> showMainWindow)
    : m_model(model), m_showMainWindow(std::move(showMainWindow))
{
}

InstanceProtocol::Answer InstanceCommandHandler::answer(const InstanceProtocol::Request& request)
{
    // The command is dereferenced without a check: only a request that parse accepted may come
    // here.
    switch (*request.command) {
    case InstanceProtocol::Command::show:
        m_showMainWindow();
        return {};
    case InstanceProtocol::Command::onboarding:
        // The model changes before the window opens, so it shows the onboarding, or What's New
        // highlighted, from the start.
        m_model.restartOnboarding();
        m_showMainWindow();
        return {};
    case InstanceProtocol::Command::whatsNew:
        m_model.setWhatsNewHighlighted(true);
        m_showMainWindow();
        return {};
    case InstanceProtocol::Command::jump:
        return jump(request.key);
    case InstanceProtocol::Command::list:
        return list();
    }
    return {};
}

InstanceProtocol::Answer InstanceCommandHandler::jump(const QByteArray& key)
{
    // A key is named by its caption, as the keyboard picture shows it, or by its key code.
    const QString name = QString::fromUtf8(key);
    bool isNumber = false;
    // A name made only of digits is always taken as a key code: "7" matches key code 7, not a key
    // captioned "7".
    const uint number = name.toUInt(&isNumber);
    QList<BoundKey> keys;
    for (const KeyBinding& binding : m_model.bindings())
        keys.append(binding.key);
    for (const std::optional<BoundKey>& special : {m_model.menuKey(), m_model.layoutKey()})
        if (special)
            keys.append(*special);
    // The first match wins; captions compare without case, so "a" finds a key captioned "A".
    const auto named = std::find_if(keys.cbegin(), keys.cend(), [&](const BoundKey& candidate) {
        return isNumber ? candidate.keyCode == number
                        : candidate.label.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (named == keys.cend())
        return {"the key " + key + " is not bound", {}};

    // The action comes from the same lookup table the bindings and the two special key codes give,
    // so the request does what that key would under hyper.
    const auto menuKeyCode = m_model.menuKey() ? std::optional(m_model.menuKey()->keyCode) : std::nullopt;
    const auto layoutKeyCode =
        m_model.layoutKey() ? std::optional(m_model.layoutKey()->keyCode) : std::nullopt;
    const BindingLookupTable table =
        KeyBindingList::lookupTable(m_model.bindings(), menuKeyCode, layoutKeyCode);
    m_model.perform(table.value(named->keyCode));
    return {};
}

InstanceProtocol::Answer InstanceCommandHandler::list() const
{
    InstanceProtocol::Answer answer;
    // Columns are caption, app name and bundle identifier; answerText adds each line end.
    for (const KeyBinding& binding : m_model.bindings())
        answer.lines.append(field(binding.key.label) + '\t' + field(binding.appName) + '\t' +
                            field(binding.bundleIdentifier));
    return answer;
}

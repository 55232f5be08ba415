/*
 * Turns physical key codes into captions and back. Instance methods ask the platform's layout
 * translation first, then the keyboard grid's QWERTY table, then fall back to "Key <code>". Static
 * methods use a fixed table of names for keys that type nothing visible; they serve keys just
 * pressed and stored bindings being recaptioned. keyCode reverses typed by scanning every code.
 */
#include "KeyLabel.h"

#include "Logic/KeyboardGrid.h"
#include "Logic/TextFolding.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Keys that type no visible character.
const QHash<PhysicalKeyCode, QString>& special()
{
    // Keyed by canonical key code. An entry here wins over any characters the key reports.
    static const QHash<PhysicalKeyCode, QString> table = {
        {36, u"Return"_s}, {48, u"Tab"_s},  {49, u"Space"_s}, {51, u"Delete"_s}, {53, u"Escape"_s},
        {76, u"Enter"_s},  {123, u"←"_s},   {124, u"→"_s},    {125, u"↓"_s},     {126, u"↑"_s},
        {122, u"F1"_s},    {120, u"F2"_s},  {99, u"F3"_s},    {118, u"F4"_s},    {96, u"F5"_s},
        {97, u"F6"_s},     {98, u"F7"_s},   {100, u"F8"_s},   {101, u"F9"_s},    {109, u"F10"_s},
        {103, u"F11"_s},   {111, u"F12"_s}, {105, u"F13"_s},  {107, u"F14"_s},   {113, u"F15"_s},
        {106, u"F16"_s},   {64, u"F17"_s},  {79, u"F18"_s},   {80, u"F19"_s},
    };
    return table;
}

QString fallback(PhysicalKeyCode keyCode)
{
    // Code 50 gives "Key 50".
    return u"Key "_s + QString::number(keyCode);
}

} // namespace

KeyLabel::KeyLabel(LayoutTranslation translation) : m_translation(std::move(translation)) {}

std::optional<QString> KeyLabel::typed(PhysicalKeyCode keyCode) const
{
    // A missing translation, a missing result or only whitespace all give nothing, which sends
    // label on to the QWERTY table.
    if (!m_translation)
        return std::nullopt;
    const std::optional<QString> text = m_translation(keyCode);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return TextFolding::upperCased(trimmed);
}

QString KeyLabel::label(PhysicalKeyCode keyCode) const
{
    if (std::optional<QString> caption = typed(keyCode))
        return *caption;
    const auto& qwerty = KeyboardGrid::qwertyLabels();
    const auto found = qwerty.constFind(keyCode);
    return found != qwerty.constEnd() ? *found : fallback(keyCode);
}

QString KeyLabel::label(PhysicalKeyCode keyCode, const QString& charactersIgnoringModifiers)
{
    const auto found = special().constFind(keyCode);
    if (found != special().constEnd())
        return *found;
    // Characters are used only for codes outside the table. Empty characters fall through to "Key
    // <code>".
    if (!charactersIgnoringModifiers.isEmpty())
        return TextFolding::upperCased(charactersIgnoringModifiers);
    return fallback(keyCode);
}

BoundKey KeyLabel::recaptioned(BoundKey key)
{
    const auto found = special().constFind(key.keyCode);
    // Codes outside the table keep the caption they were stored with.
    if (found != special().constEnd())
        key.label = *found;
    return key;
}

QList<KeyBinding> KeyLabel::recaptioned(QList<KeyBinding> bindings)
{
    for (KeyBinding& binding : bindings)
        binding.key = recaptioned(binding.key);
    return bindings;
}

std::optional<PhysicalKeyCode> KeyLabel::keyCode(const QString& typing) const
{
    const QString wanted = TextFolding::upperCased(typing);
    // Calls the translation for up to 128 codes. When two keys type the same character, the lowest
    // code wins. Comparison is upper-cased, so "a" finds a key that types "a".
    for (PhysicalKeyCode code = 0; code <= 127; ++code) {
        if (typed(code) == wanted)
            return code;
    }
    return std::nullopt;
}

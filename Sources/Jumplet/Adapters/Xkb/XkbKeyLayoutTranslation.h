#pragma once

#include "Model/PhysicalKeyCode.h"

#include <QString>

#include <memory>
#include <optional>

struct xkb_state;

// What a key types with no modifier held in the user's keyboard layout, read with xkbcommon, for the key
// captions. The keymap is read once, when the translation is made.
class XkbKeyLayoutTranslation {
public:
    // The X server's keymap and active layout when DISPLAY names one; otherwise the first layout that
    // XKB_DEFAULT_LAYOUT names, else /etc/default/keyboard's, else xkbcommon's default.
    static XkbKeyLayoutTranslation forSession();
    // The first layout of an XKB layout list such as "fr" or "de,us", with its variant; XKB_DEFAULT_* do not
    // apply.
    static XkbKeyLayoutTranslation forLayout(const QString& layout, const QString& variant = {});

    // The raw text, untrimmed; nothing for a key without an X key code or one that types nothing.
    std::optional<QString> operator()(PhysicalKeyCode keyCode) const;

private:
    explicit XkbKeyLayoutTranslation(std::shared_ptr<xkb_state> state);

    // Null when no keymap could be made: then every key is unknown and the captions fall back to QWERTY.
    std::shared_ptr<xkb_state> m_state;
};

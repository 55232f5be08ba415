#pragma once

#include "Model/BoundKey.h"
#include "Model/KeyBinding.h"
#include "Model/PhysicalKeyCode.h"

#include <QString>

#include <functional>
#include <optional>

// Captions of keys, following the keyboard layout the user has selected. The composition root makes one with
// the platform's layout translation and hands it to whatever shows or matches keys.
class KeyLabel {
public:
    // What a key types in the current layout with no modifier held, or nothing when the layout cannot say.
    using LayoutTranslation = std::function<std::optional<QString>(PhysicalKeyCode)>;

    // Without a translation every caption falls back to QWERTY.
    explicit KeyLabel(LayoutTranslation translation = {});

    // The caption of a key of the keyboard picture: the layout's, then QWERTY's, then "Key <code>".
    QString label(PhysicalKeyCode keyCode) const;

    // The caption of a key the user has just pressed, from its code and its characters ignoring modifiers.
    static QString label(PhysicalKeyCode keyCode, const QString& charactersIgnoringModifiers);

    // A key that types nothing visible (Space, Tab, F5, the arrows) with its name, whatever caption it was
    // stored with: earlier versions saved such keys as "Key <code>".
    static BoundKey recaptioned(BoundKey key);
    static QList<KeyBinding> recaptioned(QList<KeyBinding> bindings);

    // What the key types in the current layout with no modifier held, trimmed and upper-cased, or nothing.
    std::optional<QString> typed(PhysicalKeyCode keyCode) const;

    // The key code (0 to 127) that types this character in the current layout.
    std::optional<PhysicalKeyCode> keyCode(const QString& typing) const;

private:
    LayoutTranslation m_translation;
};

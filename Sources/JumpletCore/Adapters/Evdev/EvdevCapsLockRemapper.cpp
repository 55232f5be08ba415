#include "EvdevCapsLockRemapper.h"

#include "EvdevHyperKeyEngine.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcEvdevCapsLock, "EvdevCapsLockRemapper")

using namespace Qt::StringLiterals;

EvdevCapsLockRemapper::EvdevCapsLockRemapper(std::shared_ptr<EvdevHyperKeyEngine> engine,
                                             KeyboardOptions keyboardOptions)
    : m_engine(std::move(engine)), m_keyboardOptions(std::move(keyboardOptions))
{
}

bool EvdevCapsLockRemapper::apply()
{
    m_engine->setCapsLockIsTrigger(true);
    m_isApplied = true;
    return true;
}

bool EvdevCapsLockRemapper::remove()
{
    m_engine->setCapsLockIsTrigger(false);
    m_isApplied = false;
    return true;
}

bool EvdevCapsLockRemapper::isCapsLockRemappedBySystem()
{
    return m_keyboardOptions && remapsCapsLock(m_keyboardOptions());
}

bool EvdevCapsLockRemapper::toggleCapsLock()
{
    if (m_engine->toggleCapsLock())
        return true;
    qCCritical(lcEvdevCapsLock, "could not toggle Caps Lock");
    return false;
}

bool EvdevCapsLockRemapper::remapsCapsLock(const QStringList& options)
{
    return std::any_of(options.cbegin(), options.cend(), [](const QString& option) {
        const QString group = option.section(u':', 0, 0).trimmed();
        const QString choice = option.section(u':', 1).trimmed();
        // caps:capslock is the key's own meaning; every other caps: option changes it.
        if (group == u"caps")
            return choice != u"capslock";
        // ctrl:nocaps, ctrl:swapcaps, grp:caps_toggle, lv3:caps_switch, compose:caps and their kin. Options
        // that use Caps Lock only with Alt or Shift held leave the key alone, and grp_led:caps only lights
        // it.
        static const QStringList groupsThatTakeTheKey = {u"ctrl"_s, u"grp"_s, u"lv3"_s, u"lv5"_s,
                                                         u"compose"_s};
        return groupsThatTakeTheKey.contains(group) && choice.contains(u"caps") &&
               !choice.startsWith(u"alt_caps") && !choice.startsWith(u"shift_caps");
    });
}

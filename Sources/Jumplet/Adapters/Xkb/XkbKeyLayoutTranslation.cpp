/*
 * Turns a physical key into the text it types with no modifier held, using one xkbcommon keymap
 * and state built when the translation is made and queried for each key. forSession tries its
 * sources in order: the X server's core keyboard over a short-lived xcb connection, then the
 * XKB_DEFAULT_* variables, then the system keyboard file, then xkbcommon's default. forLayout
 * compiles from explicit names instead. Every source ends in baseState, which fixes the layout
 * index and clears the modifiers, and copies of a translation share that state. The call operator
 * maps the key to an evdev code, offsets it to an X key code, and returns a dead-key caption or
 * the keysym's UTF-8 text.
 */
#include "XkbKeyLayoutTranslation.h"

#include "Evdev/EvdevKeyCodes.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

using namespace Qt::StringLiterals;

// The category that logThroughQt writes xkbcommon's messages under.
Q_LOGGING_CATEGORY(lcXkbKeyLayoutTranslation, "XkbKeyLayoutTranslation")

namespace {

// X key codes are the kernel's evdev codes shifted by 8.
constexpr xkb_keycode_t evdevOffset = 8;

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;
using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;

// Dead keys type nothing alone; their captions show the accent they put on the next letter.
const QHash<xkb_keysym_t, QString>& deadKeyCaptions()
{
    // Built on the first call, with C++ guaranteeing one-time initialization of a function-local
    // static. It is looked up before xkb_keysym_to_utf8, so these keysyms always get the caption
    // listed here.
    static const QHash<xkb_keysym_t, QString> captions = {
        {XKB_KEY_dead_grave, u"`"_s},     {XKB_KEY_dead_acute, u"´"_s},     {XKB_KEY_dead_circumflex, u"^"_s},
        {XKB_KEY_dead_tilde, u"~"_s},     {XKB_KEY_dead_diaeresis, u"¨"_s}, {XKB_KEY_dead_cedilla, u"¸"_s},
        {XKB_KEY_dead_abovering, u"°"_s}, {XKB_KEY_dead_caron, u"ˇ"_s},
    };
    return captions;
}

// xkbcommon writes to standard error by itself; its complaints (an unknown layout) belong in our log.
void logThroughQt(xkb_context*, xkb_log_level, const char* format, va_list arguments)
{
    // The library's printf-style message is formatted and then trimmed, so a trailing newline does
    // not leave a blank line in the log.
    qCWarning(lcXkbKeyLayoutTranslation, "%s",
              qUtf8Printable(QString::vasprintf(format, arguments).trimmed()));
}

Context newContext(xkb_context_flags flags)
{
    // Null when xkb_context_new fails; in that case no log function is installed and compile
    // returns null.
    Context context(xkb_context_new(flags), xkb_context_unref);
    if (context)
        xkb_context_set_log_fn(context.get(), logThroughQt);
    return context;
}

// A state at the given layout with no modifier held, which is all a caption asks about.
std::shared_ptr<xkb_state> baseState(Keymap keymap, xkb_layout_index_t layout)
{
    if (!keymap)
        return nullptr;
    // The state takes its own reference on the keymap, so the Keymap releasing its reference when
    // this function returns does not free it.
    xkb_state* state = xkb_state_new(keymap.get());
    if (!state)
        return nullptr;
    // Depressed, latched and locked modifiers are all zero, and the layout is set as the locked
    // layout. For example, a layout index of 1 from the X server with "us,de" resolves keys in
    // "de".
    xkb_state_update_mask(state, 0, 0, 0, 0, 0, layout);
    return std::shared_ptr<xkb_state>(state, xkb_state_unref);
}

// Names left empty come from XKB_DEFAULT_* (unless the flags say not to), then xkbcommon's built-in default.
std::shared_ptr<xkb_state> compile(const xkb_rule_names& names, xkb_context_flags flags)
{
    // Each compile gets a fresh context. The keymap holds its own reference to it, so the Context
    // may go out of scope here.
    const Context context = newContext(flags);
    if (!context)
        return nullptr;
    // Layout 0 is the first layout of the compiled list, which is why "de,us" reads as "de".
    return baseState(Keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
                            xkb_keymap_unref),
                     0);
}

std::shared_ptr<xkb_state> fromXServer()
{
    // A null display name makes xcb use DISPLAY. xcb_connect returns a connection object even on
    // failure, so the disconnect at the end runs on every path.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::shared_ptr<xkb_state> state;
    // The XKB extension must be set up on the connection before any xkb_x11 call can use it.
    if (!xcb_connection_has_error(connection) &&
        xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                    nullptr)) {
        // A negative id means no core keyboard; the check below then skips building the keymap.
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
        const Context context = newContext(XKB_CONTEXT_NO_FLAGS);
        Keymap keymap(device >= 0 && context
                          ? xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                           XKB_KEYMAP_COMPILE_NO_FLAGS)
                          : nullptr,
                      xkb_keymap_unref);
        if (keymap) {
            // The layout the user has switched to, without the modifiers held at this moment.
            xkb_state* current = xkb_x11_state_new_from_device(keymap.get(), connection, device);
            // The effective layout combines the depressed, latched and locked groups. It is 0 when
            // the device state could not be read.
            const xkb_layout_index_t layout =
                current ? xkb_state_serialize_layout(current, XKB_STATE_LAYOUT_EFFECTIVE) : 0;
            xkb_state_unref(current);
            state = baseState(std::move(keymap), layout);
        }
    }
    // The keymap and state are built from data already read from the server, so the connection can
    // close before they are used.
    xcb_disconnect(connection);
    return state;
}

// XKBLAYOUT and XKBVARIANT of the system's keyboard configuration, as Debian and its derivatives keep it.
std::optional<std::pair<QString, QString>> systemLayout()
{
    QFile file(u"/etc/default/keyboard"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Matches lines such as XKBLAYOUT="de" or XKBVARIANT=nodeadkeys, with or without quotes.
    // MultilineOption makes ^ and $ match at each line, and a comment line starting with # does
    // not match.
    static const QRegularExpression setting(uR"re(^\s*(XKBLAYOUT|XKBVARIANT)\s*=\s*"?([^"\n]*)"?\s*$)re"_s,
                                            QRegularExpression::MultilineOption);
    QString layout, variant;
    // Reads at most 65536 bytes. If a key appears twice, the later line wins.
    for (const QRegularExpressionMatch& match : setting.globalMatch(QString::fromUtf8(file.read(65536))))
        (match.captured(1) == u"XKBLAYOUT"_s ? layout : variant) = match.captured(2).trimmed();
    // A variant without a layout gives nothing, and forSession then falls through to xkbcommon's
    // default.
    if (layout.isEmpty())
        return std::nullopt;
    return std::pair{layout, variant};
}

} // namespace

XkbKeyLayoutTranslation::XkbKeyLayoutTranslation(std::shared_ptr<xkb_state> state) : m_state(std::move(state))
{
}

XkbKeyLayoutTranslation XkbKeyLayoutTranslation::forSession()
{
    // An empty or unset DISPLAY skips the X server. If reading from it fails, the sources below
    // are tried.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (std::shared_ptr<xkb_state> state = fromXServer())
            return XkbKeyLayoutTranslation(std::move(state));
    }
    // Empty names with environment lookup left on let XKB_DEFAULT_* supply every name.
    if (!qEnvironmentVariableIsEmpty("XKB_DEFAULT_LAYOUT"))
        return XkbKeyLayoutTranslation(compile({}, XKB_CONTEXT_NO_FLAGS));
    if (const auto layout = systemLayout())
        return forLayout(layout->first, layout->second);
    // Empty names with the environment disabled give xkbcommon's built-in default.
    return forLayout({});
}

XkbKeyLayoutTranslation XkbKeyLayoutTranslation::forLayout(const QString& layout, const QString& variant)
{
    const QByteArray layoutName = layout.toUtf8();
    const QByteArray variantName = variant.toUtf8();
    // An empty string becomes null so xkbcommon picks its own default for that name. The byte
    // arrays hold the text that names points into and must live until compile returns.
    const xkb_rule_names names{nullptr, nullptr, layout.isEmpty() ? nullptr : layoutName.constData(),
                               variant.isEmpty() ? nullptr : variantName.constData(), nullptr};
    return XkbKeyLayoutTranslation(compile(names, XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
}

std::optional<QString> XkbKeyLayoutTranslation::operator()(PhysicalKeyCode keyCode) const
{
    const std::optional<quint16> evdev = EvdevKeyCodes::evdev(keyCode);
    // With no state, every key is unknown, and so is a key without an evdev code.
    if (!m_state || !evdev)
        return std::nullopt;
    // xkb_state_key_get_one_sym gives NoSymbol when the key has no keysym or more than one at this
    // level; that case yields no text below.
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(m_state.get(), *evdev + evdevOffset);
    if (const auto dead = deadKeyCaptions().constFind(symbol); dead != deadKeyCaptions().constEnd())
        return *dead;
    char text[16] = {};
    // The return value counts the terminating NUL, so "a" gives 2. Zero means the keysym has no
    // text, and -1 means the buffer was too small. Anything of 1 or less is treated as typing
    // nothing.
    if (xkb_keysym_to_utf8(symbol, text, sizeof text) <= 1)
        return std::nullopt;
    return QString::fromUtf8(text);
}

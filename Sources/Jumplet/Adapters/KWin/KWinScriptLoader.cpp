/*
 * Drives KWin's Scripting interface through a chain of asynchronous calls. attempt() unloads a
 * stale script of the same name, then introspects / and /Scripting to note the numbers in use.
 * loadUnder() loads the file: a fresh number goes to run(), a taken one to the next attempt under
 * a new name. Every reply handler is wrapped by current(), so bumping m_generation in loadAndRun()
 * or unload() silences the chain still in flight. Each name that loads stays in m_loadedNames
 * until unload().
 */
#include "KWinScriptLoader.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QString kwinService = u"org.kde.KWin"_s;
const QString scriptingInterface = u"org.kde.kwin.Scripting"_s;
const QString scriptInterface = u"org.kde.kwin.Script"_s;
const QString introspectable = u"org.freedesktop.DBus.Introspectable"_s;

// The names of the child nodes in an introspection reply; nothing when the reply is not one.
QSet<QString> childNodes(const QDBusMessage& reply)
{
    QSet<QString> names;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return names;
    QXmlStreamReader xml(reply.arguments().value(0).toString());
    int depth = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // Depth 2 holds the root node's direct children: for <node><node
            // name="Script0"/></node> the set is {"Script0"}, and interface elements at that depth
            // fail the name check.
            if (depth == 2 && xml.name() == u"node"_s)
                names.insert(xml.attributes().value(u"name"_s).toString());
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return names;
}

} // namespace

bool KWinScriptLoader::TakenNumbers::contains(int number) const
{
    // Example: number 3 is taken when / has a child "3" or /Scripting has a child "Script3".
    return root.contains(QString::number(number)) || scripting.contains(u"Script%1"_s.arg(number));
}

KWinScriptLoader::KWinScriptLoader(const QDBusConnection& bus, QString pluginName, int timeoutMs,
                                   QObject* parent)
    : QObject(parent), m_bus(bus), m_pluginName(std::move(pluginName)), m_timeoutMs(timeoutMs)
{
}

void KWinScriptLoader::loadAndRun(const QString& scriptPath, Failed failed)
{
    ++m_generation;
    m_scriptPath = scriptPath;
    m_failed = std::move(failed);
    attempt(0);
}

void KWinScriptLoader::unload()
{
    ++m_generation;
    for (const QString& name : std::exchange(m_loadedNames, {}))
        callKWin(u"/Scripting"_s, scriptingInterface, u"unloadScript"_s, {name}, [](const QDBusMessage&) {});
}

void KWinScriptLoader::attempt(int index)
{
    // With attempts at 4, the names tried are the plugin name and then its -1, -2 and -3 forms;
    // index 4 gives up.
    if (index == attempts) {
        m_failed(u"KWin gave the script the number of another script %1 times"_s.arg(attempts));
        return;
    }
    const QString name = index == 0 ? m_pluginName : u"%1-%2"_s.arg(m_pluginName).arg(index);
    // A script left loaded under this name by an earlier Jumplet would make KWin refuse to load ours.
    callKWin(u"/Scripting"_s, scriptingInterface, u"unloadScript"_s, {name},
             current([this, name, index](const QDBusMessage&) {
                 // The unload reply is not checked, so an error for a name that was not loaded
                 // goes on alike; the numbers are read after unloading, so the one just freed is
                 // not counted as taken.
                 callKWin(u"/"_s, introspectable, u"Introspect"_s, {},
                          current([this, name, index](const QDBusMessage& root) {
                              callKWin(u"/Scripting"_s, introspectable, u"Introspect"_s, {},
                                       current([this, name, index, root](const QDBusMessage& scripting) {
                                           loadUnder(name, {childNodes(root), childNodes(scripting)}, index);
                                       }));
                          }));
             }));
}

void KWinScriptLoader::loadUnder(const QString& name, const TakenNumbers& taken, int index)
{
    callKWin(u"/Scripting"_s, scriptingInterface, u"loadScript"_s, {m_scriptPath, name},
             current([this, name, taken, index](const QDBusMessage& reply) {
                 if (reply.type() == QDBusMessage::ErrorMessage) {
                     m_failed(u"KWin did not load the script: %1"_s.arg(reply.errorMessage()));
                     return;
                 }
                 bool isNumber = false;
                 const int number = reply.arguments().value(0).toInt(&isNumber);
                 if (!isNumber || number < 0) {
                     m_failed(u"KWin refused to load the script"_s);
                     return;
                 }
                 // A load whose number turns out taken is kept too, so unload() removes it as
                 // well.
                 m_loadedNames.append(name);
                 if (taken.contains(number))
                     attempt(index + 1);
                 else
                     run(number, false);
             }));
}

void KWinScriptLoader::run(int number, bool plasma5Path)
{
    const QString path = plasma5Path ? u"/%1"_s.arg(number) : u"/Scripting/Script%1"_s.arg(number);
    callKWin(path, scriptInterface, u"run"_s, {},
             current([this, number, plasma5Path](const QDBusMessage& reply) {
                 if (reply.type() != QDBusMessage::ErrorMessage)
                     return;
                 // UnknownObject on the Plasma 6 path leads to one try on the Plasma 5 path, and
                 // plasma5Path stops further retries; a successful reply needs nothing, since the
                 // script reports through the endpoint.
                 if (!plasma5Path && reply.errorName() == u"org.freedesktop.DBus.Error.UnknownObject"_s)
                     run(number, true);
                 else
                     m_failed(u"KWin did not run the script: %1"_s.arg(reply.errorMessage()));
             }));
}

void KWinScriptLoader::callKWin(const QString& path, const QString& interface, const QString& method,
                                const QVariantList& arguments,
                                std::function<void(const QDBusMessage&)> onReply)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kwinService, path, interface, method);
    call.setArguments(arguments);
    // A call unanswered within m_timeoutMs gets an error reply, handled like any other error; the
    // watcher is deleted after handing the reply on.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, onReply = std::move(onReply)] {
        watcher->deleteLater();
        onReply(watcher->reply());
    });
}

std::function<void(const QDBusMessage&)>
KWinScriptLoader::current(std::function<void(const QDBusMessage&)> onReply)
{
    // Example: a load starts at generation 5 and unload() raises it to 6, so a reply arriving
    // afterwards is dropped; nested handlers wrap while the generation is unchanged, so the whole
    // chain shares it.
    return [this, generation = m_generation, onReply = std::move(onReply)](const QDBusMessage& reply) {
        if (generation == m_generation)
            onReply(reply);
    };
}

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

class QDBusMessage;

// Loads a script into KWin and runs it. KWin numbers a new script by how many are loaded and exports it on
// the bus under that number, so once a script below another one is unloaded, the next script loaded gets
// the number of one still loaded: the object at that number is then the other script's, and running it would
// run that one while ours never runs. The loader notes which numbers are taken before each load and, when
// KWin hands out a taken one, keeps that load (so the count goes up) and loads again under a further name.
class KWinScriptLoader : public QObject {
    Q_OBJECT

public:
    static constexpr int attempts = 4;

    using Failed = std::function<void(const QString& reason)>;

    KWinScriptLoader(const QDBusConnection& bus, QString pluginName, int timeoutMs,
                     QObject* parent = nullptr);

    // Calls failed when the script could not be loaded and run; a running script reports on its own.
    void loadAndRun(const QString& scriptPath, Failed failed);
    // Unloads every script loaded since the last call and drops the answers still on their way.
    void unload();

private:
    struct TakenNumbers {
        QSet<QString> root;      // Plasma 5 exports script N as /N
        QSet<QString> scripting; // Plasma 6 as /Scripting/ScriptN
        bool contains(int number) const;
    };

    void attempt(int index);
    void loadUnder(const QString& name, const TakenNumbers& taken, int index);
    void run(int number, bool plasma5Path);
    void callKWin(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments, std::function<void(const QDBusMessage&)> onReply);
    // Wraps a reply handler so that it is dropped once unload() or another load began.
    std::function<void(const QDBusMessage&)> current(std::function<void(const QDBusMessage&)> onReply);

    QDBusConnection m_bus;
    QString m_pluginName;
    int m_timeoutMs;
    QString m_scriptPath;
    Failed m_failed;
    QStringList m_loadedNames;
    quint64 m_generation = 0;
};

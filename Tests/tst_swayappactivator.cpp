/*
 * Drives the sway adapter against a fake sway on a local socket. FakeSway splits incoming i3-ipc
 * frames, answers get_tree with a recorded tree and run_command with a set reply, and records each
 * command. focusOn first rewrites the tree so the chosen window holds the focus. Each jump builds
 * an adapter over a fixed identity table and a launcher that records the IDs it is asked for. The
 * cases cover choosing and cycling windows, malformed or closed replies, presses faster than the
 * answers, and a missing socket.
 */
#include "Sway/SwayAppActivatorAdapter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

using namespace Qt::StringLiterals;

using Kind = ActivationOutcome::Kind;

namespace {

// i3-ipc message types: 0 runs a command, 4 asks for the tree.
constexpr quint32 runCommand = 0;
constexpr quint32 getTree = 4;

// The 14-byte header is "i3-ipc", then the length at offset 6 and the type at offset 10, in host
// byte order. The length is a separate parameter so a test can declare a length the payload does
// not have.
QByteArray frame(quint32 type, const QByteArray& payload, quint32 length)
{
    QByteArray bytes = "i3-ipc" + QByteArray(8, '\0') + payload;
    qToUnaligned(length, bytes.data() + 6);
    qToUnaligned(type, bytes.data() + 10);
    return bytes;
}

QByteArray frame(quint32 type, const QByteArray& payload)
{
    return frame(type, payload, quint32(payload.size()));
}

// Marks one window focused and puts it, and each container holding it, on top of its parent's focus stack,
// as sway does when the focus moves.
bool focusOn(QJsonObject& node, qint64 id)
{
    // Every node's focused flag is rewritten: true only for the window with the id, false
    // everywhere else.
    const bool isIt = node.value("id"_L1).toInteger() == id;
    node.insert("focused"_L1, isIt);
    bool holdsIt = false;
    for (const auto key : {"nodes"_L1, "floating_nodes"_L1}) {
        // JSON containers are values, so each child is edited as a copy and written back into the
        // array, and the array back into the node.
        QJsonArray children = node.value(key).toArray();
        for (qsizetype index = 0; index < children.size(); ++index) {
            QJsonObject child = children.at(index).toObject();
            if (focusOn(child, id)) {
                holdsIt = true;
                // The holding child's id is taken out of the focus list and put at its front.
                QJsonArray focus = node.value("focus"_L1).toArray();
                focus.removeAt(focus.toVariantList().indexOf(child.value("id"_L1).toVariant()));
                focus.prepend(child.value("id"_L1));
                node.insert("focus"_L1, focus);
            }
            children.replace(index, child);
        }
        node.insert(key, children);
    }
    return isIt || holdsIt;
}

QByteArray recordedTree(qint64 focusedId)
{
    QFile file(QStringLiteral(JUMPLET_TEST_DATA "/sway/tree.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    focusOn(root, focusedId);
    // Compact encoding keeps the payload small.
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Plays sway's side of the socket: answers get_tree with a prepared frame and each command with another,
// and records the commands.
class FakeSway : public QObject {
public:
    QByteArray treeFrame;
    // By default every command is answered with success.
    QByteArray commandFrame = frame(runCommand, R"([{"success":true}])");
    QList<QByteArray> commands;
    // Moves the focus as a "[con_id=N] focus" command asks, as sway does.
    bool followsFocus = false;

    explicit FakeSway(const QString& path)
    {
        server.listen(path);
        connect(&server, &QLocalServer::newConnection, this, [this] {
            QLocalSocket* socket = server.nextPendingConnection();
            // All connections append to the one buffer member.
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        });
    }

    QString path() const { return server.fullServerName(); }

private:
    void answer(QLocalSocket* socket)
    {
        buffer += socket->readAll();
        // Handles every complete frame in the buffer; a frame whose payload has not fully arrived
        // waits for the next readyRead.
        while (buffer.size() >= 14) {
            const auto length = qFromUnaligned<quint32>(buffer.constData() + 6);
            const auto type = qFromUnaligned<quint32>(buffer.constData() + 10);
            if (buffer.size() < 14 + qsizetype(length))
                return;
            const QByteArray payload = buffer.mid(14, length);
            buffer.remove(0, 14 + length);
            if (type == runCommand) {
                commands.append(payload);
                static const QRegularExpression focus(u"^\\[con_id=(\\d+)\\] focus$"_s);
                const QRegularExpressionMatch match = focus.match(QString::fromUtf8(payload));
                // With followsFocus, a focus command rebuilds the tree so the next get_tree sees
                // the moved focus.
                if (followsFocus && match.hasMatch())
                    treeFrame = frame(getTree, recordedTree(match.captured(1).toLongLong()));
            }
            const QByteArray reply = type == getTree ? treeFrame : commandFrame;
            // An empty prepared reply closes the connection instead of answering.
            if (reply.isEmpty())
                socket->disconnectFromServer();
            else
                socket->write(reply);
        }
    }

    QLocalServer server;
    QByteArray buffer;
};

const QHash<QString, AppIdentity> identities = {
    {u"firefox"_s, {u"firefox"_s, {}, u"firefox"_s}},
    // A Flatpak's entry is named by its application ID, while the window is named after the program.
    {u"org.mozilla.firefox"_s, {u"org.mozilla.firefox"_s, {}, u"firefox"_s}},
    {u"foot"_s, {u"foot"_s, {}, u"foot"_s}},
    {u"gimp"_s, {u"gimp"_s, u"Gimp-2.10"_s, u"gimp-2.10"_s}},
    {u"org.gnome.gedit"_s, {u"org.gnome.gedit"_s, {}, u"gedit"_s}},
};

struct Jump {
    ActivationOutcome outcome;
    QStringList launched;
};

std::unique_ptr<SwayAppActivatorAdapter> makeAdapter(const QString& socketPath, QStringList& launched)
{
    return std::make_unique<SwayAppActivatorAdapter>(
        socketPath,
        [](const QString& id) {
            // Known IDs also carry every identity in the table, so the ownership can be weighed
            // against the other entries; unknown IDs get nullopt.
            return identities.contains(id)
                       ? std::optional(WindowOwnership(identities.value(id), identities.values()))
                       : std::nullopt;
        },
        [&launched](const QString& id) {
            // Every launch request is recorded, including those that fail for an unknown ID.
            launched.append(id);
            return identities.contains(id) ? ActivationOutcome::launched()
                                           : ActivationOutcome::failed(u"app not found for "_s + id);
        });
}

Jump jump(const QString& socketPath, const QString& bundleIdentifier, bool allDesktops)
{
    Jump result;
    auto adapter = makeAdapter(socketPath, result.launched);
    QFuture<ActivationOutcome> future = adapter->activateOrCycle(bundleIdentifier, allDesktops);
    // Waits up to 5 seconds while running the event loop, which lets FakeSway answer in the same
    // thread.
    if (QTest::qWaitFor([&future] { return future.isFinished(); }, 5000))
        result.outcome = future.result();
    else
        result.outcome = ActivationOutcome::failed(u"the test gave up waiting"_s);
    return result;
}

} // namespace

class TestSwayAppActivator : public QObject {
    Q_OBJECT

private slots:
    void jumpsOverTheRecordedTree_data()
    {
        QTest::addColumn<int>("focusedId");
        QTest::addColumn<QString>("bundleIdentifier");
        QTest::addColumn<bool>("allDesktops");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("command");

        // Each row gives the window made focused, the target application, whether all workspaces
        // count, the expected outcome and the one command expected, or none.
        QTest::newRow("most recent window of a background application")
            << 30 << u"firefox"_s << false << Kind::activated << QByteArray("[con_id=12] focus");
        QTest::newRow("window an entry with a stronger match claims launches")
            << 30 << u"org.mozilla.firefox"_s << false << Kind::launched << QByteArray();
        QTest::newRow("X window by StartupWMClass")
            << 12 << u"gimp"_s << false << Kind::activated << QByteArray("[con_id=40] focus");
        QTest::newRow("next window on the focused workspace")
            << 10 << u"firefox"_s << false << Kind::cycledToNextWindow << QByteArray("[con_id=12] focus");
        QTest::newRow("next window on any workspace")
            << 10 << u"firefox"_s << true << Kind::cycledToNextWindow << QByteArray("[con_id=11] focus");
        QTest::newRow("wraps to the lowest id")
            << 15 << u"firefox"_s << false << Kind::cycledToNextWindow << QByteArray("[con_id=10] focus");
        QTest::newRow("only window keeps the focus")
            << 30 << u"foot"_s << false << Kind::activated << QByteArray("[con_id=30] focus");
        QTest::newRow("no window launches")
            << 30 << u"org.gnome.gedit"_s << false << Kind::launched << QByteArray();
        QTest::newRow("unknown application goes to the launcher")
            << 30 << u"org.example.missing"_s << false << Kind::failed << QByteArray();
    }

    void jumpsOverTheRecordedTree()
    {
        QFETCH(int, focusedId);
        QFETCH(QString, bundleIdentifier);
        QFETCH(bool, allDesktops);
        QFETCH(Kind, kind);
        QFETCH(QByteArray, command);

        QTemporaryDir dir;
        FakeSway sway(dir.filePath(u"sway-ipc.sock"_s));
        sway.treeFrame = frame(getTree, recordedTree(focusedId));

        const Jump result = jump(sway.path(), bundleIdentifier, allDesktops);

        QCOMPARE(result.outcome.kind, kind);
        QCOMPARE(sway.commands, command.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{command});
        // A launch is expected exactly in the rows that send no command.
        QCOMPARE(result.launched, command.isEmpty() ? QStringList{bundleIdentifier} : QStringList());
    }

    // Whatever the socket answers, the jump ends with a reason and nothing is launched behind the user's
    // back.
    void badAnswersFail_data()
    {
        QTest::addColumn<QByteArray>("treeFrame");
        QTest::addColumn<QByteArray>("commandFrame");
        QTest::addColumn<QString>("reason");

        const QByteArray tree = frame(getTree, recordedTree(30));
        QTest::newRow("refused focus")
            << tree << frame(runCommand, R"([{"success":false,"error":"No matching node."}])")
            << u"the window manager refused the focus: No matching node."_s;
        // With an empty command reply the fake closes the connection if a command is sent anyway.
        QTest::newRow("malformed command answer") << tree << frame(runCommand, "{") << u"malformed"_s;
        QTest::newRow("malformed tree") << frame(getTree, R"({"nodes": [)") << QByteArray() << u"malformed"_s;
        QTest::newRow("tree is a list") << frame(getTree, "[]") << QByteArray() << u"malformed"_s;
        // The header declares 0xFFFFFFF0 bytes while the payload has 2, so the reader must refuse
        // on the length alone.
        QTest::newRow("oversized reply")
            << frame(getTree, "{}", 0xFFFFFFF0u) << QByteArray() << u"too long"_s;
        QTest::newRow("reply of another type")
            << frame(runCommand, "{}") << QByteArray() << u"message type 0"_s;
        // Bytes that do not start with the i3-ipc header.
        QTest::newRow("not an IPC reply")
            << QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n") << QByteArray() << u"not an IPC message"_s;
        // An empty tree reply makes the fake disconnect at the first request.
        QTest::newRow("connection closed") << QByteArray() << QByteArray() << u"closed the connection"_s;
    }

    void badAnswersFail()
    {
        QFETCH(QByteArray, treeFrame);
        QFETCH(QByteArray, commandFrame);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        FakeSway sway(dir.filePath(u"sway-ipc.sock"_s));
        sway.treeFrame = treeFrame;
        sway.commandFrame = commandFrame;

        const Jump result = jump(sway.path(), u"firefox"_s, false);

        QCOMPARE(result.outcome.kind, Kind::failed);
        QVERIFY2(result.outcome.reason.contains(reason), qPrintable(result.outcome.reason));
        QVERIFY(result.launched.isEmpty());
    }

    // Presses that come faster than sway answers: each reads the tree after the previous one moved the focus,
    // and of those still waiting only the newest runs.
    void quickPressesEachMoveOneStep_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addColumn<QList<QByteArray>>("commands");
        QTest::addColumn<QList<bool>>("cancelled");

        // Each press moves one step, from 10 to 12 and then from 12 to 15, because the fake
        // follows each focus command.
        QTest::newRow("two presses") << 2 << QList<QByteArray>{"[con_id=12] focus", "[con_id=15] focus"}
                                     << QList<bool>{false, false};
        QTest::newRow("three presses, the second replaced")
            << 3 << QList<QByteArray>{"[con_id=12] focus", "[con_id=15] focus"}
            << QList<bool>{false, true, false};
    }

    void quickPressesEachMoveOneStep()
    {
        QFETCH(int, presses);
        QFETCH(QList<QByteArray>, commands);
        QFETCH(QList<bool>, cancelled);

        QTemporaryDir dir;
        FakeSway sway(dir.filePath(u"sway-ipc.sock"_s));
        sway.treeFrame = frame(getTree, recordedTree(10));
        sway.followsFocus = true;
        QStringList launched;
        auto adapter = makeAdapter(sway.path(), launched);

        QList<QFuture<ActivationOutcome>> futures;
        for (int press = 0; press < presses; ++press)
            futures.append(adapter->activateOrCycle(u"firefox"_s, false));
        // Only the last future is awaited; the cancelled middle press never finishes with a
        // result.
        QVERIFY(QTest::qWaitFor([&futures] { return futures.last().isFinished(); }, 5000));

        QCOMPARE(sway.commands, commands);
        for (qsizetype index = 0; index < futures.size(); ++index) {
            QCOMPARE(futures.at(index).isCanceled(), cancelled.at(index));
            // A cancelled future holds no result, so only the others are checked.
            if (!cancelled.at(index))
                QCOMPARE(futures.at(index).result().kind, Kind::cycledToNextWindow);
        }
    }

    void noWindowManagerFails()
    {
        QTemporaryDir dir;
        // No server listens at this path.
        const Jump result = jump(dir.filePath(u"gone.sock"_s), u"firefox"_s, false);

        QCOMPARE(result.outcome.kind, Kind::failed);
        QVERIFY2(result.outcome.reason.contains(u"cannot reach"_s), qPrintable(result.outcome.reason));
    }
};

QTEST_MAIN(TestSwayAppActivator)
#include "tst_swayappactivator.moc"

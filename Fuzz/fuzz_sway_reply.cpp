/*
 * Fuzzes the i3 or sway IPC client and the window-tree parser over a real Unix socket. A helper
 * thread accepts one connection, reads the request and sends the input as the whole reply, while
 * the client's request runs on the fuzzer's thread. The listening socket is made once at start and
 * shared through two file-level variables, so each input needs exactly one accept. A reply that
 * the client and parser accept is then asked which window to focus for two sample identities, on
 * the current desktop and on all of them.
 */
#include "FuzzSupport.h"
#include "Sway/I3IpcClient.h"
#include "Sway/SwayWindowTree.h"

#include <QCoreApplication>

#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString socketPath;
int listener = -1;

// Plays the window manager: takes one get_tree request and answers with the input, byte for byte, then
// hangs up.
void answerOnce(const QByteArray& reply)
{
    const int connection = accept(listener, nullptr, nullptr);
    if (connection < 0)
        FuzzSupport::fail("the window manager's socket accepts nothing");
    // Up to fourteen bytes are drained before answering; their content is not checked, and a short
    // read or a closed peer just moves on to sending.
    char request[14];
    for (size_t read = 0; read < sizeof request;) {
        const ssize_t got = recv(connection, request + read, sizeof request - read, 0);
        if (got <= 0)
            break;
        read += size_t(got);
    }
    for (qsizetype written = 0; written < reply.size();) {
        // MSG_NOSIGNAL makes a client that has already hung up give an error return instead of a
        // SIGPIPE that would end the fuzzer.
        const ssize_t sent =
            send(connection, reply.constData() + written, size_t(reply.size() - written), MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        written += sent;
    }
    // Closing is what ends the reply, so a reply shorter than its framing claims reaches the
    // client as end of stream.
    close(connection);
}

} // namespace

// The sway or i3 IPC socket's reply to get_tree, framing included: any process of the session can sit on
// that socket, and a busy desktop's tree is large.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so it lives for the whole process; initialisation runs once.
    static QCoreApplication application(*argc, *argv);
    FuzzSupport::silenceLogs();
    socketPath = FuzzSupport::freshFolder() + u"/sway-ipc.sock"_s;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketPath.toLocal8Bit();
    // sun_path must also hold a terminating zero, which the zeroed address supplies after the
    // copy.
    if (size_t(path.size()) >= sizeof address.sun_path)
        FuzzSupport::fail("the socket path is too long");
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    listener = socket(AF_UNIX, SOCK_STREAM, 0);
    // A backlog of one is enough, as each input makes a single connection.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0)
        FuzzSupport::fail("cannot listen on the window manager's socket");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::thread windowManager(answerOnce, FuzzSupport::bytes(data, size));
    // The two-second deadline bounds a reply that stops short of its declared length.
    I3IpcClient client(socketPath, QDeadlineTimer(2000));
    const std::optional<QByteArray> reply = client.request(I3IpcClient::MessageType::getTree, {});
    // Joined before any return, so the thread and its connection never outlive the input.
    windowManager.join();
    if (!reply)
        return 0;
    const std::optional<SwayWindowTree> tree = SwayWindowTree::parse(*reply);
    if (!tree)
        return 0;
    const AppIdentity firefox{u"firefox"_s, {}, u"firefox"_s};
    const AppIdentity gimp{u"org.gimp.GIMP"_s, u"Gimp-2.10"_s, u"gimp"_s};
    for (const bool allDesktops : {false, true}) {
        tree->windowToFocus(WindowOwnership(firefox, {firefox, gimp}), allDesktops);
        tree->windowToFocus(WindowOwnership(gimp, {firefox, gimp}), allDesktops);
    }
    return 0;
}

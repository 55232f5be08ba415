#pragma once

#include <QByteArray>

#include <optional>

// What a second start of Jumplet tells the running one over the local socket: one line
// "jumplet <version> <command>", answered with "ok" or "error <reason>". Later versions add commands (a jump,
// a listing); a request of another version or an unknown command is answered with an error line.
namespace InstanceProtocol {

inline constexpr int version = 1;
// Longer requests are refused before a line end arrives.
inline constexpr int maximumLineLength = 256;

enum class Command { show };

struct Request {
    std::optional<Command> command;
    QByteArray error; // why the line is refused, when command is absent
};

// The request line for a command, with its line end.
QByteArray requestLine(Command command);
// Parses one line, without its line end.
Request parse(const QByteArray& line);

QByteArray okLine();
QByteArray errorLine(const QByteArray& reason);
bool isOk(const QByteArray& answerLine);

} // namespace InstanceProtocol

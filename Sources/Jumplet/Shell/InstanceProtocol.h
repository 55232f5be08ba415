#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// What a second start of Jumplet tells the running one over the local socket: one line
// "jumplet <version> <command> [<argument>]", answered with "ok" and the command's lines, or with
// "error <reason>". The commands are "show", "onboarding" and "whats-new" (each shows the window, the last
// two with the onboarding again or What's New highlighted), "jump <key label or key code>" and "list"; a
// request of another version, an unknown command or a malformed argument is answered with an error line.
namespace InstanceProtocol {

inline constexpr int version = 1;
// Longer requests are refused before a line end arrives.
inline constexpr int maximumLineLength = 256;
// A key's caption or code: a few characters, never white space or control characters.
inline constexpr int maximumKeyLength = 32;
// The answer to a listing of every binding stays well below this.
inline constexpr int maximumAnswerLength = 256 * 1024;

enum class Command { show, onboarding, whatsNew, jump, list };

struct Request {
    std::optional<Command> command;
    QByteArray key;   // the key to jump with, for jump
    QByteArray error; // why the line is refused, when command is absent
};

// What the running Jumplet answers to an accepted request.
struct Answer {
    QByteArray error; // empty when the command was carried out
    QList<QByteArray> lines;
};

// The request line for a command, with its line end.
QByteArray requestLine(Command command, const QByteArray& key = {});
// Parses one line, without its line end.
Request parse(const QByteArray& line);

// The answer as it is sent: "ok" and the lines, or the error line; each line with its line end.
QByteArray answerText(const Answer& answer);
QByteArray errorLine(const QByteArray& reason);
// Parses a whole answer; an answer without "ok" or "error" is an error of its own.
Answer parseAnswer(const QByteArray& text);

} // namespace InstanceProtocol

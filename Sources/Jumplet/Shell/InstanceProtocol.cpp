/*
 * Builds and parses the one-line requests and the multi-line answers that pass between two starts.
 * commandName and commandNamed map commands to their words both ways from one switch. parse checks
 * product, version, command, argument count and key in that order and gives the first failure as
 * the reason for an error line. answerText and parseAnswer are each other's counterparts.
 */
#include "InstanceProtocol.h"

#include <QStringDecoder>

#include <algorithm>

namespace InstanceProtocol {

namespace {

const QByteArray product = QByteArrayLiteral("jumplet");

QByteArray commandName(Command command)
{
    switch (command) {
    case Command::show:
        return QByteArrayLiteral("show");
    case Command::onboarding:
        return QByteArrayLiteral("onboarding");
    case Command::whatsNew:
        return QByteArrayLiteral("whats-new");
    case Command::jump:
        return QByteArrayLiteral("jump");
    case Command::list:
        return QByteArrayLiteral("list");
    }
    return {};
}

std::optional<Command> commandNamed(const QByteArray& name)
{
    // A word matching no command gives nullopt, which parse answers with "unknown command".
    for (const Command command :
         {Command::show, Command::onboarding, Command::whatsNew, Command::jump, Command::list})
        if (name == commandName(command))
            return command;
    return std::nullopt;
}

bool isKey(const QByteArray& word)
{
    // Bytes below 0x20 and 0x7f are refused before decoding. A space never reaches here, since
    // parse splits the line at spaces.
    if (word.isEmpty() || word.size() > maximumKeyLength)
        return false;
    if (std::any_of(word.cbegin(), word.cend(), [](char byte) { return uchar(byte) < 0x20 || byte == 0x7f; }))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(word);
    // Invalid UTF-8 is refused, for example a lone 0xC3 byte; so is a word that decodes to
    // nothing.
    return !decoder.hasError() && !text.isEmpty();
}

} // namespace

QByteArray requestLine(Command command, const QByteArray& key)
{
    // requestLine(Command::jump, "F") gives "jumplet 1 jump F\n"; every other command leaves the
    // key out.
    QByteArray line = product + ' ' + QByteArray::number(version) + ' ' + commandName(command);
    if (command == Command::jump)
        line += ' ' + key;
    return line + '\n';
}

Request parse(const QByteArray& line)
{
    // trimmed drops the line end and outer white space. Splitting at single spaces keeps empty
    // words: "jumplet  1 show" splits into "jumplet", "", "1", "show" and fails as "unsupported
    // version".
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() < 3 || words.at(0) != product)
        return {std::nullopt, {}, QByteArrayLiteral("malformed request")};
    bool isNumber = false;
    const int requestedVersion = words.at(1).toInt(&isNumber);
    if (!isNumber || requestedVersion != version)
        return {std::nullopt, {}, QByteArrayLiteral("unsupported version")};
    const std::optional<Command> command = commandNamed(words.at(2));
    if (!command)
        return {std::nullopt, {}, QByteArrayLiteral("unknown command")};
    // Only jump takes an argument: "jumplet 1 show x" is refused with "unexpected arguments".
    const qsizetype argumentCount = *command == Command::jump ? 1 : 0;
    if (words.size() != 3 + argumentCount)
        return {std::nullopt, {}, QByteArrayLiteral("unexpected arguments")};
    if (*command != Command::jump)
        return {command, {}, {}};
    if (!isKey(words.at(3)))
        return {std::nullopt, {}, QByteArrayLiteral("malformed key")};
    return {command, words.at(3), {}};
}

QByteArray errorLine(const QByteArray& reason)
{
    return QByteArrayLiteral("error ") + reason + '\n';
}

QByteArray answerText(const Answer& answer)
{
    if (!answer.error.isEmpty())
        return errorLine(answer.error);
    QByteArray text = QByteArrayLiteral("ok\n");
    for (const QByteArray& line : answer.lines)
        text += line + '\n';
    return text;
}

Answer parseAnswer(const QByteArray& text)
{
    // "ok\na\nb\n" splits into "ok", "a", "b" and a final empty piece, which is dropped. Empty
    // text splits into one empty piece, which leaves nothing, giving "no answer".
    QList<QByteArray> lines = text.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return {QByteArrayLiteral("no answer"), {}};
    const QByteArray first = lines.takeFirst().trimmed();
    if (first == QByteArrayLiteral("ok"))
        return {{}, lines};
    // mid(6) drops the six bytes of "error ", leaving the reason.
    if (first.startsWith(QByteArrayLiteral("error ")))
        return {first.mid(6), {}};
    return {QByteArrayLiteral("unexpected answer"), {}};
}

} // namespace InstanceProtocol

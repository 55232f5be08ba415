#include "InstanceProtocol.h"

#include <QList>

namespace InstanceProtocol {

namespace {

const QByteArray product = QByteArrayLiteral("jumplet");

QByteArray commandName(Command command)
{
    switch (command) {
    case Command::show:
        return QByteArrayLiteral("show");
    }
    return {};
}

std::optional<Command> commandNamed(const QByteArray& name)
{
    if (name == commandName(Command::show))
        return Command::show;
    return std::nullopt;
}

} // namespace

QByteArray requestLine(Command command)
{
    return product + ' ' + QByteArray::number(version) + ' ' + commandName(command) + '\n';
}

Request parse(const QByteArray& line)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() < 3 || words.at(0) != product)
        return {std::nullopt, QByteArrayLiteral("malformed request")};
    bool isNumber = false;
    const int requestedVersion = words.at(1).toInt(&isNumber);
    if (!isNumber || requestedVersion != version)
        return {std::nullopt, QByteArrayLiteral("unsupported version")};
    if (words.size() != 3)
        return {std::nullopt, QByteArrayLiteral("unexpected arguments")};
    const std::optional<Command> command = commandNamed(words.at(2));
    if (!command)
        return {std::nullopt, QByteArrayLiteral("unknown command")};
    return {command, {}};
}

QByteArray okLine()
{
    return QByteArrayLiteral("ok\n");
}

QByteArray errorLine(const QByteArray& reason)
{
    return QByteArrayLiteral("error ") + reason + '\n';
}

bool isOk(const QByteArray& answerLine)
{
    return answerLine.trimmed() == QByteArrayLiteral("ok");
}

} // namespace InstanceProtocol

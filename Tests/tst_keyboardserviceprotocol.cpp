/*
 * Checks the line protocol between the application and the service in both directions.
 * parseClientLine and parseServiceLine are tried on well-formed and hostile lines, and clientLine
 * and serviceLine on the messages parsed. For a well-formed row, the parse must equal a message
 * built with ofKind, and writing that message must give the row back plus a newline. For a hostile
 * row, the parse must give nothing. A last test writes every service error and checks that it fits
 * ServiceLineBuffer and parses back.
 */
#include "Logic/KeyboardServiceProtocol.h"

#include <QTest>

using namespace KeyboardServiceProtocol;

// Lets QFETCH carry whole messages as data columns.
Q_DECLARE_METATYPE(ClientMessage)
Q_DECLARE_METATYPE(ServiceMessage)

namespace {

// Builds a settings message; the fields follow the order of the settings line: trigger, escape,
// double tap, interval.
ClientMessage settings(bool trigger, bool escape, bool doubleTap, int interval)
{
    ClientMessage message = ClientMessage::ofKind(ClientMessage::Kind::settings);
    message.settings = {trigger, escape, doubleTap, interval};
    return message;
}

// Builds a bound message; an absent menu or layout key is what the line writes as '-'.
ClientMessage bound(QList<PhysicalKeyCode> codes, std::optional<PhysicalKeyCode> menu = std::nullopt,
                    std::optional<PhysicalKeyCode> layout = std::nullopt)
{
    ClientMessage message = ClientMessage::ofKind(ClientMessage::Kind::bound);
    message.bound = {std::move(codes), menu, layout};
    return message;
}

// Builds a bound line with no roles and keyCount codes counting up from 60000. For example, 2
// gives "bound - - 60000 60001". The codes stay distinct and within 16 bits for up to 5536 keys.
QByteArray boundLineWith(int keyCount)
{
    QByteArray line = "bound - -";
    for (int code = 0; code < keyCount; ++code)
        line += ' ' + QByteArray::number(60000 + code);
    return line;
}

} // namespace

class KeyboardServiceProtocolTest : public QObject {
    Q_OBJECT

private slots:
    // Each message has one spelling: what parses is written back byte for byte, so nothing the parser lets
    // through can mean something other than what the writer would have sent.
    void clientLinesThatParse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<ClientMessage>("expected");
        ClientMessage hello = ClientMessage::ofKind(ClientMessage::Kind::hello);
        hello.version = 1;
        QTest::newRow("hello") << QByteArray("hello 1") << hello;
        QTest::newRow("settings") << QByteArray("settings 1 0 1 500") << settings(true, false, true, 500);
        QTest::newRow("settings at the longest interval")
            << QByteArray("settings 0 1 0 5000") << settings(false, true, false, 5000);
        // No roles and no keys parse to an empty list.
        QTest::newRow("nothing bound") << QByteArray("bound - -") << bound({});
        QTest::newRow("keys with menu and layout")
            << QByteArray("bound 46 37 0 38 65535") << bound({0, 38, 65535}, 46, 37);
        QTest::newRow("layout key only") << QByteArray("bound - 37 38") << bound({38}, std::nullopt, 37);
        // The lambda is called at once and builds the message that matches
        // boundLineWith(maxBoundKeys).
        QTest::newRow("as many keys as allowed") << boundLineWith(maxBoundKeys) << [] {
            QList<PhysicalKeyCode> codes;
            for (int code = 0; code < maxBoundKeys; ++code)
                codes.append(PhysicalKeyCode(60000 + code));
            return bound(codes);
        }();
        QTest::newRow("start") << QByteArray("start") << ClientMessage::ofKind(ClientMessage::Kind::start);
        QTest::newRow("toggle") << QByteArray("toggle-caps-lock")
                                << ClientMessage::ofKind(ClientMessage::Kind::toggleCapsLock);
        QTest::newRow("stop") << QByteArray("stop") << ClientMessage::ofKind(ClientMessage::Kind::stop);
    }
    void clientLinesThatParse()
    {
        QFETCH(QByteArray, line);
        QFETCH(ClientMessage, expected);
        // parseClientLine takes a line without its newline, while clientLine writes one; hence the
        // '\n' added for the comparison.
        const std::optional<ClientMessage> parsed = parseClientLine(line);
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        QCOMPARE(clientLine(*parsed), line + '\n');
    }

    // What any local user may send to a root service.
    void hostileClientLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown verb") << QByteArray("grab");
        QTest::newRow("verb in capitals") << QByteArray("START");
        QTest::newRow("trailing space") << QByteArray("start ");
        QTest::newRow("leading space") << QByteArray(" start");
        QTest::newRow("two spaces") << QByteArray("hello  1");
        QTest::newRow("tab") << QByteArray("hello\t1");
        QTest::newRow("carriage return") << QByteArray("stop\r");
        QTest::newRow("newline inside") << QByteArray("stop\nstart");
        // The length argument keeps the NUL, which a plain literal would cut off.
        QTest::newRow("nul inside") << QByteArray("stop\0", 5);
        QTest::newRow("argument to start") << QByteArray("start now");
        QTest::newRow("hello without version") << QByteArray("hello");
        QTest::newRow("negative version") << QByteArray("hello -1");
        // A leading zero is a second spelling of the same number, so it is refused.
        QTest::newRow("leading zero") << QByteArray("hello 01");
        // The value is 2^32 + 1, so a parser that wrapped to 32 bits would read it as the valid
        // version 1.
        QTest::newRow("huge version") << QByteArray("hello 4294967297");
        QTest::newRow("settings short") << QByteArray("settings 1 0 1");
        QTest::newRow("settings long") << QByteArray("settings 1 0 1 500 7");
        QTest::newRow("flag of two") << QByteArray("settings 2 0 1 500");
        // Intervals run from 1 to 5000; both 0 and 5001 are refused.
        QTest::newRow("zero interval") << QByteArray("settings 1 0 1 0");
        QTest::newRow("interval too long") << QByteArray("settings 1 0 1 5001");
        QTest::newRow("interval with a sign") << QByteArray("settings 1 0 1 +500");
        QTest::newRow("interval in hex") << QByteArray("settings 1 0 1 0x1f4");
        QTest::newRow("bound without roles") << QByteArray("bound 38");
        QTest::newRow("key code past 16 bits") << QByteArray("bound - - 65536");
        QTest::newRow("key code with a sign") << QByteArray("bound - - -38");
        // A key may appear only once, and in only one role, whether jump, menu or layout.
        QTest::newRow("key bound twice") << QByteArray("bound - - 38 38");
        QTest::newRow("menu key also a jump key") << QByteArray("bound 38 - 38");
        // Two role fields and no jump keys, with the menu and layout key the same.
        QTest::newRow("menu and layout the same key") << QByteArray("bound 38 38");
        QTest::newRow("one key too many") << boundLineWith(maxBoundKeys + 1);
        // A line of exactly maxLineLength bytes is already too long.
        QTest::newRow("longer than a line") << QByteArray(maxLineLength, 'a');
        // A byte outside ASCII, even inside a verb that is otherwise known.
        QTest::newRow("latin-1 byte") << QByteArray("st\xe9p");
    }
    void hostileClientLines()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!parseClientLine(line));
    }

    void serviceLinesThatParse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<ServiceMessage>("expected");
        ServiceMessage hello = ServiceMessage::ofKind(ServiceMessage::Kind::hello);
        hello.version = 1;
        QTest::newRow("hello") << QByteArray("hello 1") << hello;
        QTest::newRow("started") << QByteArray("started")
                                 << ServiceMessage::ofKind(ServiceMessage::Kind::started);
        ServiceMessage held = ServiceMessage::ofKind(ServiceMessage::Kind::held);
        // ofKind leaves isHeld false, which is written as "held 0"; the next row sets it for "held
        // 1".
        QTest::newRow("let go") << QByteArray("held 0") << held;
        held.isHeld = true;
        QTest::newRow("held") << QByteArray("held 1") << held;
        ServiceMessage perform = ServiceMessage::ofKind(ServiceMessage::Kind::perform);
        // The highest 16-bit code must survive the round trip.
        perform.keyCode = 65535;
        QTest::newRow("perform") << QByteArray("perform 65535") << perform;
        QTest::newRow("emergency stop")
            << QByteArray("emergency-stop") << ServiceMessage::ofKind(ServiceMessage::Kind::emergencyStop);
        ServiceMessage error = ServiceMessage::ofKind(ServiceMessage::Kind::error);
        error.error = ServiceError::notTheActiveUser;
        QTest::newRow("refused") << QByteArray("error not-the-active-user") << error;
        error.error = ServiceError::sessionEnded;
        QTest::newRow("session ended") << QByteArray("error session-ended") << error;
    }
    void serviceLinesThatParse()
    {
        QFETCH(QByteArray, line);
        QFETCH(ServiceMessage, expected);
        const std::optional<ServiceMessage> parsed = parseServiceLine(line);
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        QCOMPARE(serviceLine(*parsed), line + '\n');
    }

    // A stale or impostor service must not make the application act on something it did not mean.
    void hostileServiceLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown verb") << QByteArray("typed a");
        QTest::newRow("perform without key") << QByteArray("perform");
        QTest::newRow("perform two keys") << QByteArray("perform 38 40");
        // 70000 does not fit in a 16-bit key code.
        QTest::newRow("perform past 16 bits") << QByteArray("perform 70000");
        QTest::newRow("perform with a leading zero") << QByteArray("perform 038");
        QTest::newRow("held of two") << QByteArray("held 2");
        QTest::newRow("held without state") << QByteArray("held");
        QTest::newRow("started with argument") << QByteArray("started 1");
        QTest::newRow("unknown error") << QByteArray("error disk-full");
        QTest::newRow("error in capitals") << QByteArray("error SESSION-ENDED");
        QTest::newRow("trailing space") << QByteArray("held 1 ");
        // A verb only a client sends is no service message.
        QTest::newRow("a client's line") << QByteArray("toggle-caps-lock");
    }
    void hostileServiceLines()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!parseServiceLine(line));
    }

    // The longest line the service can write still fits the buffer it formats into.
    void everyServiceErrorFitsItsBuffer()
    {
        // Walks every ServiceError value from unsupportedVersion up to sessionEnded.
        for (int error = int(ServiceError::unsupportedVersion); error <= int(ServiceError::sessionEnded);
             ++error) {
            ServiceMessage message = ServiceMessage::ofKind(ServiceMessage::Kind::error);
            message.error = ServiceError(error);
            const QByteArray line = serviceLine(message);
            // The written line, including its newline, must be shorter than the buffer.
            QVERIFY(line.size() < qsizetype(ServiceLineBuffer().size()));
            // chopped(1) removes the newline, since the parser takes lines without it; each error
            // has to parse back to the same message.
            QCOMPARE(parseServiceLine(QByteArrayView(line).chopped(1)), message);
        }
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(KeyboardServiceProtocolTest)
#include "tst_keyboardserviceprotocol.moc"

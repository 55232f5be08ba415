#include "FuzzSupport.h"
#include "InstanceProtocol.h"

// What reaches the single-instance socket from any local process, and what a second start reads back from
// it. A request that is accepted is one a second start could have sent; every refusal says why.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = FuzzSupport::bytes(data, size);
    const InstanceProtocol::Request request = InstanceProtocol::parse(text);
    if (request.command) {
        QByteArray line = InstanceProtocol::requestLine(*request.command, request.key);
        line.chop(1);
        const InstanceProtocol::Request again = InstanceProtocol::parse(line);
        if (again.command != request.command || again.key != request.key)
            FuzzSupport::fail("an accepted request does not read back from the line a second start sends");
    } else if (request.error.isEmpty()) {
        FuzzSupport::fail("a refused request without a reason");
    }

    const InstanceProtocol::Answer answer = InstanceProtocol::parseAnswer(text);
    if (!answer.error.isEmpty() && !answer.lines.isEmpty())
        FuzzSupport::fail("an error answer with lines");
    return 0;
}

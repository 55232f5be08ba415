#include "FuzzSupport.h"
#include "Logic/KeyboardServiceProtocol.h"

using namespace KeyboardServiceProtocol;

// What any local user may send to the root keyboard service, and what the application reads back from
// whatever listens on the service's socket. Each accepted line is the one spelling its message has: written
// back, it gives the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line = FuzzSupport::bytes(data, size);

    if (const std::optional<ClientMessage> message = parseClientLine(line)) {
        const QByteArray written = clientLine(*message);
        if (written.size() > maxLineLength || written.chopped(1) != line)
            FuzzSupport::fail("an accepted client line is not how the client writes its message");
        if (message->bound.keyCodes.size() > maxBoundKeys)
            FuzzSupport::fail("more bound keys than a message may carry");
    }

    if (const std::optional<ServiceMessage> message = parseServiceLine(line)) {
        if (serviceLine(*message).chopped(1) != line)
            FuzzSupport::fail("an accepted service line is not how the service writes its message");
    }
    return 0;
}

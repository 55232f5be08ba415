#include "FuzzSupport.h"
#include "Logic/ChangelogParser.h"

// The release notes, read from the file installed beside the program; a damaged file gives fewer releases,
// never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChangelogParser::parse(FuzzSupport::bytes(data, size));
    return 0;
}

#include "FuzzSupport.h"
#include "Xdg/DesktopExec.h"

using namespace Qt::StringLiterals;

// An Exec line alone, taken apart by the format's quoting rules; an accepted line always names a program.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString exec = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const DesktopExec::Fields fields{u"icon-name"_s, u"Name with spaces"_s, u"/tmp/entry %k.desktop"_s};
    const std::optional<QStringList> arguments = DesktopExec::arguments(exec, fields);
    if (arguments && (arguments->isEmpty() || arguments->constFirst().isEmpty()))
        FuzzSupport::fail("an Exec line taken apart without a program");
    return 0;
}

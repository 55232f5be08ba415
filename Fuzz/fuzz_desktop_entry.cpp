#include "FuzzSupport.h"
#include "Xdg/DesktopEntry.h"
#include "Xdg/DesktopExec.h"

using namespace Qt::StringLiterals;

// A desktop entry any package or user can install: the keys the catalogue and the launcher ask for, its Exec
// line taken apart as a launch would.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<DesktopEntry> entry = DesktopEntry::parse(FuzzSupport::bytes(data, size));
    if (!entry)
        return 0;
    static const QStringList localeKeys = DesktopEntry::localeKeys(u"sr_RS.UTF-8@latin"_s);
    const QString name = entry->localeString(u"Name"_s, localeKeys);
    entry->string(u"Type"_s);
    entry->string(u"StartupWMClass"_s);
    entry->stringList(u"OnlyShowIn"_s);
    entry->stringList(u"Categories"_s);
    entry->boolean(u"NoDisplay"_s);
    entry->boolean(u"DBusActivatable"_s);
    const std::optional<QStringList> arguments =
        DesktopExec::arguments(entry->string(u"Exec"_s),
                               {entry->string(u"Icon"_s), name, u"/usr/share/applications/fuzz.desktop"_s});
    if (arguments && (arguments->isEmpty() || arguments->constFirst().isEmpty()))
        FuzzSupport::fail("an Exec line taken apart without a program");
    return 0;
}

/*
 * Creates the simulated disk's application bundles and grants the simulated accessibility
 * permission. Each entry of the sample table becomes
 * <root><folder>/<name>.app/Contents/Info.plist, inside the temporary directory the struct owns.
 * Each plist holds only two keys, CFBundleIdentifier and CFBundleName. The constructor writes
 * every bundle before any adapter can read the disk.
 */
#include "SimulatedMacSystem.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

struct SampleApp {
    const char* folder;
    const char* name;
    const char* bundleIdentifier;
};

// The folders begin with a slash, so they join the disk root directly without a separator.
constexpr SampleApp sampleApps[] = {
    {"/Applications", "Safari", "com.apple.Safari"},
    {"/Applications", "Xcode", "com.apple.dt.Xcode"},
    {"/Applications", "Visual Studio Code", "com.microsoft.VSCode"},
    {"/Applications", "Slack", "com.tinyspeck.slackmacgap"},
    {"/Applications", "Firefox", "org.mozilla.firefox"},
    {"/Applications", "Spotify", "com.spotify.client"},
    {"/System/Applications", "Mail", "com.apple.mail"},
    {"/System/Applications", "Calendar", "com.apple.iCal"},
    {"/System/Applications", "Notes", "com.apple.Notes"},
    {"/System/Applications", "Messages", "com.apple.MobileSMS"},
    {"/System/Applications", "Music", "com.apple.Music"},
    {"/System/Applications", "Photos", "com.apple.Photos"},
    {"/System/Applications", "Maps", "com.apple.Maps"},
    {"/System/Applications", "Reminders", "com.apple.reminders"},
    {"/System/Applications/Utilities", "Terminal", "com.apple.Terminal"},
    {"/System/Applications/Utilities", "Activity Monitor", "com.apple.ActivityMonitor"},
};

void writeBundle(const QString& root, const SampleApp& app)
{
    // With root "/tmp/x", the Safari entry gives "/tmp/x/Applications/Safari.app/Contents".
    const QString contents =
        root + QString::fromUtf8(app.folder) + u'/' + QString::fromUtf8(app.name) + u".app/Contents"_s;
    // mkpath makes every missing parent folder, so the first app in a folder also creates that
    // folder.
    QDir().mkpath(contents);
    QFile info(contents + u"/Info.plist"_s);
    // If the plist cannot be opened, the bundle folder stays without an Info.plist and the
    // constructor goes on to the next app.
    if (!info.open(QIODevice::WriteOnly))
        return;
    info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>" +
               QByteArray(app.bundleIdentifier) + "</string><key>CFBundleName</key><string>" +
               QByteArray(app.name) + "</string></dict></plist>\n");
}

} // namespace

SimulatedMacSystem::SimulatedMacSystem()
{
    // Set before any adapter runs, so the adapters over it see the permission as already granted.
    accessibility.trusted = true;
    for (const SampleApp& app : sampleApps)
        writeBundle(disk.path(), app);
}

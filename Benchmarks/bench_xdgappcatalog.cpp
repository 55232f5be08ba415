/*
 * Times how long the XDG application catalog takes to rescan 1,000 generated .desktop files in a
 * temporary tree, compared with only listing and reading the same files. The fixture spreads
 * entries round-robin over four folders. An environment built from scratch points XDG_DATA_HOME
 * and XDG_DATA_DIRS at that tree, so the catalog sees only these entries, with a fixed PATH and
 * locale.
 */
#include "Xdg/XdgAppCatalogAdapter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// An entry the size of a well-translated one: a name and a comment in thirty languages, actions, keywords.
QByteArray entryText(int number)
{
    // Name and Exec carry the number, so each entry is distinct.
    QByteArray text = "[Desktop Entry]\nType=Application\nName=Application " + QByteArray::number(number) +
                      "\nExec=app" + QByteArray::number(number) +
                      " --new-window %U\nIcon=app\nTerminal=false\nCategories=Utility;Office;\n"
                      "Keywords=edit;text;write;\nStartupWMClass=App\n";
    // Thirty locales each add a localized Name and Comment, making a file as long as a widely
    // translated entry.
    for (const char* locale : {"ar", "bg",    "ca", "cs", "da", "de", "el", "es", "et",    "fi",
                               "fr", "he",    "hu", "id", "it", "ja", "ko", "lt", "nb",    "nl",
                               "pl", "pt_BR", "ro", "ru", "sk", "sv", "tr", "uk", "zh_CN", "zh_TW"}) {
        text += "Name[" + QByteArray(locale) + "]=Application " + QByteArray::number(number) + " " + locale +
                '\n';
        text += "Comment[" + QByteArray(locale) + "]=Edits documents of many kinds\n";
    }
    // Every tenth entry gets TryExec and every 25th NoDisplay; entry 50 gets both.
    if (number % 10 == 0)
        text += "TryExec=sh\n";
    if (number % 25 == 0)
        text += "NoDisplay=true\n";
    // The action group follows the main group, so the parser has to handle a second group in each
    // file.
    text += "Actions=new;\n\n[Desktop Action new]\nName=New Window\nExec=app --new\n";
    return text;
}

// Relative to the temporary root; the vendor folder sits inside home/applications, under what
// becomes XDG_DATA_HOME.
const QStringList folders{u"home/applications"_s, u"home/applications/vendor"_s, u"usr/applications"_s,
                          u"flatpak/applications"_s};

// 1,000 entries spread over the user's folder, a subfolder and two system folders.
bool writeEntries(const QTemporaryDir& root)
{
    for (int number = 0; number < 1000; ++number) {
        // Round-robin by number: entry 5 goes to folders[1], the vendor subfolder, and each folder
        // receives 250 entries.
        const QString folder = root.filePath(folders.at(number % folders.size()));
        // Does nothing when the folder already exists, so calling it for every file is harmless.
        QDir().mkpath(folder);
        QFile file(folder + u"/org.example.App"_s + QString::number(number) + u".desktop"_s);
        // A failed open or write stops the fixture, so the benchmark skips instead of timing a
        // partial tree.
        if (!file.open(QIODevice::WriteOnly) || file.write(entryText(number)) < 0)
            return false;
    }
    return true;
}

} // namespace

// A scan of the 1,000 entries, as the binding editor runs it each time it opens.
void BM_XdgCatalogScan1000(benchmark::State& state)
{
    QTemporaryDir root;
    if (!writeEntries(root)) {
        state.SkipWithError("the fixture could not be written");
        return;
    }
    // A default QProcessEnvironment is empty, so the catalog's environment holds only the four
    // variables set below.
    QProcessEnvironment environment;
    environment.insert(u"XDG_DATA_HOME"_s, root.filePath(u"home"_s));
    // Two system data folders joined with ':' as XDG_DATA_DIRS expects.
    environment.insert(u"XDG_DATA_DIRS"_s, root.filePath(u"usr"_s) + u':' + root.filePath(u"flatpak"_s));
    environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    // LANG matches one of the fixture's locales, so localized keys are in play during the scan.
    environment.insert(u"LANG"_s, u"pt_BR.UTF-8"_s);
    XdgAppCatalogAdapter catalog{XdgEnvironment(environment)};

    qsizetype listed = 0;
    for (auto _ : state) {
        // Each round rescans the whole tree rather than reusing the previous result.
        catalog.refresh();
        listed = catalog.installedApplications().size();
        benchmark::DoNotOptimize(listed);
    }
    // Reports the count from the last round.
    state.counters["listed"] = double(listed);
    state.SetLabel("against BM_ReadDesktopFiles1000");
}
BENCHMARK(BM_XdgCatalogScan1000)->Unit(benchmark::kMillisecond);

// The reference for the scan: listing the same folders and reading every file's bytes, nothing parsed.
void BM_ReadDesktopFiles1000(benchmark::State& state)
{
    QTemporaryDir root;
    if (!writeEntries(root)) {
        state.SkipWithError("the fixture could not be written");
        return;
    }
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (const QString& folder :
             {u"home/applications"_s, u"usr/applications"_s, u"flatpak/applications"_s}) {
            QDirIterator entries(root.filePath(folder), {u"*.desktop"_s}, QDir::Files,
                                 QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                QFile file(entries.next());
                // Files that fail to open are skipped and add no bytes.
                if (file.open(QIODevice::ReadOnly))
                    bytes += file.readAll().size();
            }
        }
        // The byte total is kept alive so the reads cannot be optimized away.
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadDesktopFiles1000)->Unit(benchmark::kMillisecond);

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: the input as bytes, a scratch folder for the readers of files, and a loud
// stop when an invariant breaks, which libFuzzer records as a crash with its input.
namespace FuzzSupport {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The readers log every unreadable input; at thousands of inputs a second that is all the output would be.
inline void silenceLogs()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// An empty folder for each input, so that files moved aside by one input do not pile up for the next.
inline QString freshFolder()
{
    static QTemporaryDir root;
    if (!root.isValid())
        fail("no temporary folder");
    QDir folder(root.filePath(QStringLiteral("input")));
    folder.removeRecursively();
    if (!folder.mkpath(QStringLiteral(".")))
        fail("cannot create the scratch folder");
    return folder.path();
}

inline void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        fail("cannot write the input file");
}

// Files whose names match pattern in folder, such as the ones a reader moved aside.
inline qsizetype countFiles(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files).size();
}

// For a store of one JSON file (the "name.json" file, set aside as "name.corrupt-*.json" when unreadable):
// the input as that file, then what loads must save and load back the same, with nothing more set aside.
template <typename Store, typename Load>
void checkRoundTrip(const uint8_t* data, size_t size, const QString& fileName, Load load)
{
    const QString folder = freshFolder();
    const QString path = folder + u'/' + fileName;
    writeFile(path, bytes(data, size));
    Store store(path);
    const auto loaded = load(store);
    const QString setAside =
        QString(fileName).replace(QStringLiteral(".json"), QStringLiteral(".corrupt-*.json"));
    const qsizetype aside = countFiles(folder, setAside);
    store.save(loaded);
    if (load(store) != loaded)
        fail("what loaded does not read back as saved");
    if (countFiles(folder, setAside) != aside)
        fail("what was saved was set aside as unreadable");
}

} // namespace FuzzSupport

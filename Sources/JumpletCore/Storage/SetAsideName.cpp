/*
 * Builds set-aside names by putting a reason and the local time, to the minute, before the
 * extension, then numbering until FolderCopy::exists finds the name free. It also recognises such
 * names with a matching pattern.
 */
#include "SetAsideName.h"

#include "FolderCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString SetAsideName::forPath(const QString& path, Reason reason)
{
    const QString word = reason == Reason::replaced ? u"replaced"_s : u"deleted"_s;
    const QFileInfo info(path);
    // The C locale keeps the digits and format the same whatever the user's locale, which
    // isSetAside's pattern needs.
    const QString time = QLocale::c().toString(QDateTime::currentDateTime(), u"yyyy-MM-dd HHmm"_s);
    const QString name = info.fileName();
    // dot > 0 keeps a leading dot as part of the name, so ".config" gets no extension and the
    // marker goes at its end.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = (dot > 0 ? name.left(dot) : name) + u" ("_s + word + u' ' + time + u')';
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString target = info.dir().filePath(stem + extension);
    // Numbering starts at 2: when "a (replaced …).json" is taken, the next try is "a (replaced …)
    // 2.json".
    for (int number = 2; FolderCopy::exists(target); ++number)
        target = info.dir().filePath(stem + u' ' + QString::number(number) + extension);
    return target;
}

bool SetAsideName::isSetAside(const QString& fileName)
{
    // The marker may be followed by a number, then a dot or the end of the name, just as forPath
    // writes it.
    static const QRegularExpression marker(
        uR"( \((replaced|deleted) \d{4}-\d{2}-\d{2} \d{4}\)( \d+)?(\.|$))"_s);
    return marker.match(fileName).hasMatch();
}

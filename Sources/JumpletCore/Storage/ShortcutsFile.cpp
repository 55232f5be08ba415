/*
 * Converts bindings to and from the export format, with dates as seconds since the reference date,
 * and merges an imported list into the current one. Decoding rejects the whole file on any element
 * that is not a binding, so an import brings every binding or none.
 */
#include "ShortcutsFile.h"

#include "JSONFile.h"
#include "Model/KeyBindingList.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

QByteArray ShortcutsFile::encode(const QList<KeyBinding>& bindings)
{
    QJsonArray array;
    for (const KeyBinding& binding : bindings)
        array.append(binding.toJson(KeyBinding::DateForm::secondsSinceReferenceDate));
    // Compact form: the whole array on one line with no indentation.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<KeyBinding> ShortcutsFile::decode(const QByteArray& bytes)
{
    // Parse errors come from JSONFile::parse; only a wrong shape is checked here.
    const QJsonValue value = JSONFile::parse(bytes);
    if (!value.isArray())
        throw JSONFile::Error(u"the data is not a list of bindings"_s);
    QList<KeyBinding> bindings;
    for (const QJsonValue& element : value.toArray()) {
        const auto binding =
            element.isObject()
                ? KeyBinding::fromJson(element.toObject(), KeyBinding::DateForm::secondsSinceReferenceDate)
                : std::nullopt;
        // A non-object element or one that fails to decode rejects the whole list, not just that
        // element.
        if (!binding)
            throw JSONFile::Error(u"the data is not a list of bindings"_s);
        bindings.append(*binding);
    }
    return bindings;
}

QList<KeyBinding> ShortcutsFile::read(const QString& path)
{
    return decode(JSONFile::chosenFileData(path));
}

QList<KeyBinding> ShortcutsFile::importBindings(const QList<KeyBinding>& current,
                                                const QList<KeyBinding>& imported, bool replacingAll)
{
    // With replacingAll the current bindings are dropped, so keys missing from the file end up
    // unbound.
    QList<KeyBinding> bindings = replacingAll ? QList<KeyBinding>() : current;
    // Applied in file order, so when two imported bindings share a key, the later one stays.
    for (const KeyBinding& binding : imported)
        bindings = KeyBindingList::settingBinding(bindings, binding);
    return KeyBindingList::sortedByLabel(bindings);
}

#pragma once

#include <QString>

#include <optional>

// A profile's folder of binding files, one "<key code>.json" per bound key. It may lie in a folder that other
// people and programs write to, so what the program did not write there is left alone.
namespace BindingsFolder {

// True for the name of a binding file: digits only, then ".json".
bool isBindingFileName(const QString& name);

// Deletes the folder of a deleted profile. A link there is deleted itself, never followed; in a real folder
// only the binding files go, then the folder when nothing else is left in it. Returns what stayed and why,
// or nothing when all went.
std::optional<QString> remove(const QString& folder);

} // namespace BindingsFolder

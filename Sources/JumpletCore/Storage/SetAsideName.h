#pragma once

#include <QString>

// Names for data moved out of the way instead of deleted, so the user can still find it by hand.
namespace SetAsideName {

// Why something was moved out of the way, as its new name says.
enum class Reason { replaced, deleted };

// "bindings" becomes "bindings (replaced 2025-03-01 0930)", "a.json" becomes "a (replaced ...).json"; when
// that name is taken, " 2", " 3" and so on follow the closing parenthesis, so no earlier copy is lost.
QString forPath(const QString& path, Reason reason = Reason::replaced);

// Whether a file name is one that forPath gives.
bool isSetAside(const QString& fileName);

} // namespace SetAsideName

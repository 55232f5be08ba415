/*
 * Flattens a get_tree JSON reply into a list of windows, most recently focused first, and notes
 * the first ordinary workspace met. It then picks which of an application's windows to focus.
 * parse walks the tree depth first with collect and visits each container's children in the order
 * of its focus stack, so earlier entries in m_windows were focused more recently. windowToFocus
 * keeps the windows that WindowOwnership accepts. It then cycles by ascending container id from
 * the focused one or, when none of them is focused, takes the first on the current workspace.
 */
#include "SwayWindowTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isWindow(const QJsonObject& node)
{
    // A node with an app_id string or a window_properties object is a window; every other node is
    // a container to descend into.
    return node.value("app_id"_L1).isString() || node.value("window_properties"_L1).isObject();
}

// Children in the order of the node's focus stack; children the stack leaves out keep their layout order.
QList<QJsonObject> childrenByFocus(const QJsonObject& node)
{
    QList<QJsonObject> children;
    // Tiled children come before floating ones, and that order is kept among children the focus
    // stack leaves out.
    for (const auto key : {"nodes"_L1, "floating_nodes"_L1})
        for (const QJsonValue child : node.value(key).toArray())
            if (child.isObject())
                children.append(child.toObject());
    QList<qint64> focus;
    for (const QJsonValue id : node.value("focus"_L1).toArray())
        focus.append(id.toInteger());
    const auto rank = [&focus](const QJsonObject& child) {
        const qsizetype index = focus.indexOf(child.value("id"_L1).toInteger());
        // Children missing from the focus stack all rank after every listed one, and stable_sort
        // keeps their order. For example, focus [7, 3] with children 3, 5, 7 gives ranks 1, 2, 0
        // and the order 7, 3, 5.
        return index < 0 ? focus.size() : index;
    };
    std::stable_sort(children.begin(), children.end(),
                     [&rank](const QJsonObject& a, const QJsonObject& b) { return rank(a) < rank(b); });
    return children;
}

// Visits children in focus order, so the first workspace reached is the focused output's visible one.
void collect(const QJsonObject& node, const QString& workspace, QList<SwayWindowTree::Window>& windows,
             QString& currentWorkspace)
{
    QString nodeWorkspace = workspace;
    if (node.value("type"_L1).toString() == "workspace"_L1) {
        nodeWorkspace = node.value("name"_L1).toString();
        // A workspace whose name starts with __i3 is never taken as current; only the first other
        // workspace reached is.
        if (currentWorkspace.isEmpty() && !nodeWorkspace.startsWith("__i3"_L1))
            currentWorkspace = nodeWorkspace;
    }
    if (isWindow(node)) {
        const QJsonObject properties = node.value("window_properties"_L1).toObject();
        windows.append({node.value("id"_L1).toInteger(), node.value("app_id"_L1).toString(),
                        properties.value("class"_L1).toString(), properties.value("instance"_L1).toString(),
                        node.value("pid"_L1).toInteger(), nodeWorkspace, node.value("focused"_L1).toBool()});
        // Windows are leaves here: any children of a window node are not visited.
        return;
    }
    for (const QJsonObject& child : childrenByFocus(node))
        collect(child, nodeWorkspace, windows, currentWorkspace);
}

} // namespace

std::optional<SwayWindowTree> SwayWindowTree::parse(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    SwayWindowTree tree;
    // The walk starts with no workspace, so a window reached before any workspace node gets an
    // empty workspace name.
    collect(document.object(), {}, tree.m_windows, tree.m_currentWorkspace);
    return tree;
}

std::optional<SwayWindowTree::Choice> SwayWindowTree::windowToFocus(const WindowOwnership& ownership,
                                                                    bool allDesktops) const
{
    QList<Window> own;
    std::copy_if(
        m_windows.cbegin(), m_windows.cend(), std::back_inserter(own), [&ownership](const Window& window) {
            // Only app id, class, instance and the programs of the pid are offered; the fourth
            // trait is left empty.
            return ownership.owns(WindowTraits{
                window.appId, window.windowClass, window.instance, {}, WindowTraits::programsOf(window.pid)});
        });
    if (own.isEmpty())
        return std::nullopt;
    const auto focused =
        std::find_if(own.cbegin(), own.cend(), [](const Window& window) { return window.isFocused; });
    if (focused == own.cend()) {
        const auto here = std::find_if(own.cbegin(), own.cend(), [this](const Window& window) {
            return window.workspace == m_currentWorkspace;
        });
        // None of the application's windows is focused: the first one on the current workspace,
        // being its most recently focused there, else its most recently focused anywhere; cycles
        // is false.
        return Choice{here != own.cend() ? here->id : own.first().id, false};
    }

    QList<qint64> ids;
    for (const Window& window : own)
        if (allDesktops || window.workspace == focused->workspace)
            ids.append(window.id);
    // Cycling goes by ascending container id, not by recency. With ids 5, 9, 12 and 9 focused the
    // result is 12; with 12 focused, upper_bound reaches the end and the choice wraps to 5.
    std::sort(ids.begin(), ids.end());
    const auto next = std::upper_bound(ids.cbegin(), ids.cend(), focused->id);
    const qint64 chosen = next == ids.cend() ? ids.first() : *next;
    // With a single candidate the focused window itself is chosen and cycles is false.
    return Choice{chosen, chosen != focused->id};
}

#pragma once

#include "Model/KeyBinding.h"

#include <QMetaType>
#include <QString>

#include <optional>

// What one key of the keyboard picture shows.
struct GridKey {
    enum class Reserved { menu, layout };

    PhysicalKeyCode keyCode = 0;
    QString label;
    std::optional<KeyBinding> binding;
    // Only while the key holds no binding: a binding shadows the menu or layout key.
    std::optional<Reserved> reserved;

    friend bool operator==(const GridKey&, const GridKey&) = default;
};

Q_DECLARE_METATYPE(GridKey)

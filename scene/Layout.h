#pragma once

#include <optional>
#include <string_view>

struct TGroupGeometry {
    int Left;
    int Top;
    int Width;
    int Height;
};

struct TPanelLayout {
    TGroupGeometry Panel1;
    TGroupGeometry Panel2;
    TGroupGeometry Panel5;
    TGroupGeometry RadioGroup1;
    TGroupGeometry RadioGroup2;
    TGroupGeometry RadioGroup3;
};

// Places the six control groups from the window's outer width and height, once, at creation.
// Nothing is clamped: on a small window tops and lefts may be negative.
TPanelLayout ComputePanelLayout(int outerWidth, int outerHeight);

// The place of the group of that name in the form; none for a name that is no group's.
std::optional<TGroupGeometry> GroupGeometry(const TPanelLayout& layout, std::string_view name);

struct TOuterSize {
    int Width;
    int Height;
};

// The smallest outer size at which the rule's groups stand side by side, the right column as
// far from the fireworks' panel as neighbours in a column are from each other, and none begins
// above the outer size's top.
TOuterSize SideBySideOuterSize();

#include "scene/Layout.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The three columns end on one line 70 pixels above the outer height; neighbours in a column
// are 10 pixels apart.
constexpr int BottomMargin = 70;
constexpr int Gap = 10;
constexpr int Side = 25;

constexpr std::array<std::pair<std::string_view, TGroupGeometry TPanelLayout::*>, 6> Groups{{
    {"Panel1", &TPanelLayout::Panel1},
    {"Panel2", &TPanelLayout::Panel2},
    {"Panel5", &TPanelLayout::Panel5},
    {"RadioGroup1", &TPanelLayout::RadioGroup1},
    {"RadioGroup2", &TPanelLayout::RadioGroup2},
    {"RadioGroup3", &TPanelLayout::RadioGroup3},
}};

}  // namespace

TPanelLayout ComputePanelLayout(int outerWidth, int outerHeight)
{
    const int H = outerHeight;
    const int W = outerWidth;

    TPanelLayout layout{};
    // Sizes first: the positions below are derived from them.
    layout.Panel1.Height = 89;
    layout.Panel1.Width = 201;
    layout.Panel2.Height = 145;
    layout.Panel2.Width = 193;
    layout.Panel5.Height = 184;
    layout.Panel5.Width = 368;
    layout.RadioGroup1.Height = 105;
    layout.RadioGroup1.Width = 201;
    layout.RadioGroup2.Height = 57;
    layout.RadioGroup2.Width = 201;
    layout.RadioGroup3.Height = 105;
    layout.RadioGroup3.Width = 193;

    layout.Panel1.Top = H - (layout.RadioGroup2.Height + BottomMargin + Gap +
                             layout.RadioGroup1.Height + Gap + layout.Panel1.Height);
    layout.Panel1.Left = Side;
    layout.Panel2.Top = H - (layout.Panel2.Height + BottomMargin);
    layout.Panel2.Left = W - (layout.Panel2.Width + Side);
    layout.Panel5.Top = H - (layout.Panel5.Height + BottomMargin);
    layout.Panel5.Left = layout.RadioGroup2.Width + Side + Side;
    layout.RadioGroup1.Top = H - (layout.RadioGroup2.Height + BottomMargin + Gap +
                                  layout.RadioGroup1.Height);
    layout.RadioGroup1.Left = Side;
    layout.RadioGroup2.Top = H - (layout.RadioGroup2.Height + BottomMargin);
    layout.RadioGroup2.Left = Side;
    layout.RadioGroup3.Top = H - (layout.Panel2.Height + BottomMargin + Gap +
                                  layout.RadioGroup3.Height);
    layout.RadioGroup3.Left = W - (layout.RadioGroup3.Width + Side);
    return layout;
}

std::optional<TGroupGeometry> GroupGeometry(const TPanelLayout& layout, std::string_view name)
{
    for (const auto& [groupName, member] : Groups) {
        if (name == groupName)
            return layout.*member;
    }
    return std::nullopt;
}

TOuterSize SideBySideOuterSize()
{
    // Laid out for no size at all, the right column's lefts are its distance from the right
    // edge, and every top is the height its column needs above the bottom.
    const TPanelLayout none = ComputePanelLayout(0, 0);
    const int middleRight = none.Panel5.Left + none.Panel5.Width;
    const int rightColumn = -std::min(none.Panel2.Left, none.RadioGroup3.Left);
    int highest = 0;
    for (const auto& [name, member] : Groups)
        highest = std::max(highest, -(none.*member).Top);
    return {middleRight + Gap + rightColumn, highest};
}

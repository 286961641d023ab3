/*
 * Works out where six control groups sit in a window of the given outer size. Their sizes are
 * fixed; tops are counted up from the bottom edge and the right-hand column's lefts back from the
 * right edge, so the groups move with those edges but never stretch.
 */
#include "scene/Layout.h"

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

    // The three columns end on one line 70 pixels above the outer height; neighbours in a
    // column are 10 pixels apart.
    constexpr int BottomMargin = 70;
    constexpr int Gap = 10;
    constexpr int Side = 25;

    // Each sum holds the bottom margin, everything below the group with its gaps, and the group's
    // own height. For H = 800, RadioGroup2 starts at 673, RadioGroup1 at 558 and Panel1 at 459,
    // ending at 548, 10 above RadioGroup1.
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

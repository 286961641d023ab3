#pragma once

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

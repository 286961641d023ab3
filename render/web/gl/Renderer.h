#pragma once

// The WebGL 2 side of the layer: the one place that talks to the browser's GL. It draws a
// batch with the state it was collected under and keeps the real GL state it last set, so that
// each draw changes only what differs.

#include <cstddef>
#include <cstdint>
#include <string>

#include "DrawState.h"

namespace webgl {

struct TContextRequest {
    const char* CanvasSelector = "#canvas";
    bool Alpha = false;
    bool PreserveDrawingBuffer = false;
};

// On success the drawing buffer's size is returned in width, height.
bool CreateContext(const TContextRequest& request, std::string& error, int& width, int& height);
bool HasContext();

struct TBatchData {
    const TVertex* Vertices = nullptr;
    std::size_t VertexCount = 0;
    const std::uint32_t* Indices = nullptr;  // triangles only
    std::size_t IndexCount = 0;
    const TLineCorner* Corners = nullptr;  // wide lines only, four per line
    std::size_t CornerCount = 0;
};
void Draw(const TDrawState& state, const TBatchData& data);
unsigned long DrawCalls();

void Clear(bool colour, bool depth, const float (&clearColour)[4], float clearDepth,
           bool depthMask);
// The clears that cleared the colour: with the draws, all that ever changes the canvas's
// colour (the layer never scissors nor masks a clear, so each covers the whole canvas).
unsigned long ColourClears();
// Reads RGBA bytes, rows bottom-up, packed.
void ReadPixels(int x, int y, int width, int height, std::uint8_t* rgba);
void Flush();
void Finish();

// Textures: WebGL names. The format is one WebGL 2 accepts (sized internal format, format,
// type); the layer maps GL 1.1's onto them.
std::uint32_t CreateTexture();
void TextureParameter(std::uint32_t texture, std::uint32_t pname, std::int32_t param);
void TextureImage(std::uint32_t texture, int level, std::uint32_t internalFormat, int width,
                  int height, std::uint32_t format, const void* pixels, int unpackAlignment);

// The drawing buffer's colour kept, and put back: the picture a frame is drawn over again.
void KeepColour();
void RestoreColour();
// One pixel of the colour kept, RGBA, counted from the bottom left.
void ReadKeptPixel(int x, int y, std::uint8_t* rgba);

// A pixel read many times through a frame without waiting for the drawing each time: each
// reading is blitted into a texel of a strip on the GPU (twice as fast as copying it into the
// texture under SwiftShader), and the strip read once at the end.
// Room for count readings, from 0.
void StartPixelStrip(int count);
void CopyPixelToStrip(int index, int x, int y);
// The readings, RGBA, in order.
std::vector<std::uint8_t> ReadPixelStrip(int count);

}

// screenprobe: reads the X screen as the user sees it and reports what is where by colour, so
// that the program tests can judge a frame by robust criteria instead of exact pixels.
//
//   screenprobe save FILE.png
//       the whole screen into a PNG file.
//   screenprobe stats NAME X Y W H [NAME X Y W H ...]
//       one capture; for each named rectangle (screen pixels) shell assignments NAME_<class>=count
//       for the colour classes below, the centre of mass (NAME_colourx, NAME_coloury) and the
//       bounding box (NAME_colourleft ... NAME_colourbottom) of the saturated pixels, and
//       NAME_bands: how many separate bands of rows hold anything but black.
//   screenprobe textruns X Y W H N
//       the dark text in the rectangle split into N groups at the N-1 widest gaps between
//       columns that hold dark pixels: one line "left right" per group, then "separation S", the
//       narrowest gap between groups divided by the widest gap inside a group (near 1 or below
//       means the split is ambiguous).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <xcb/xcb.h>

namespace {

struct TRgb {
    int r, g, b;
};

struct TScreenImage {
    int Width = 0;
    int Height = 0;
    std::vector<TRgb> Pixels;

    const TRgb& At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

[[noreturn]] void Die(const std::string& message)
{
    std::fprintf(stderr, "screenprobe: %s\n", message.c_str());
    std::exit(1);
}

int ShiftOf(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The root window's contents, decoded through the root visual's channel masks.
TScreenImage Capture()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        Die("cannot open the display");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;

    const xcb_visualtype_t* visual = nullptr;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !visual;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                visual = visuals.data;
                break;
            }
        }
    }
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
        Die("the root visual is not true colour");

    const xcb_format_t* format = nullptr;
    for (auto formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection)); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth)
            format = formats.data;
    }
    if (!format || format->bits_per_pixel != 32)
        Die("only 32 bits per pixel are read");

    TScreenImage image;
    image.Width = screen->width_in_pixels;
    image.Height = screen->height_in_pixels;
    const xcb_get_image_cookie_t cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
        static_cast<std::uint16_t>(image.Width), static_cast<std::uint16_t>(image.Height), ~0u);
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, &error), &std::free);
    if (!reply) {
        std::free(error);
        Die("the screen could not be read");
    }
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    const int stride = xcb_get_image_data_length(reply.get()) / image.Height;
    const bool bigEndian = xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const std::uint32_t masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    int shifts[3];
    int maxima[3];
    for (int c = 0; c < 3; ++c) {
        shifts[c] = ShiftOf(masks[c]);
        maxima[c] = static_cast<int>(masks[c] >> shifts[c]);
    }

    image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height);
    for (int y = 0; y < image.Height; ++y) {
        const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < image.Width; ++x) {
            const std::uint8_t* p = row + std::ptrdiff_t{4} * x;
            const std::uint32_t value = bigEndian ? (std::uint32_t{p[0]} << 24 |
                                                     std::uint32_t{p[1]} << 16 |
                                                     std::uint32_t{p[2]} << 8 | p[3])
                                                  : (std::uint32_t{p[3]} << 24 |
                                                     std::uint32_t{p[2]} << 16 |
                                                     std::uint32_t{p[1]} << 8 | p[0]);
            int channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] = static_cast<int>(((value & masks[c]) >> shifts[c]) * 255 / maxima[c]);
            image.Pixels[static_cast<std::size_t>(y) * image.Width + x] = {channel[0], channel[1],
                                                                           channel[2]};
        }
    }
    xcb_disconnect(connection);
    return image;
}

void Save(const TScreenImage& image, const char* file)
{
    QImage out(image.Width, image.Height, QImage::Format_RGB32);
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const TRgb& p = image.At(x, y);
            out.setPixel(x, y, qRgb(p.r, p.g, p.b));
        }
    }
    if (!out.save(QString::fromLocal8Bit(file), "PNG"))
        Die(std::string("cannot write ") + file);
}

// The classes are wide bands around the colours the scene is drawn in, so that blending,
// lighting and rounding never move a pixel out of its class.
bool IsPale(const TRgb& p) { return p.r >= 245 && p.g >= 245 && p.b >= 215 && p.b <= 242; }
bool IsPaleBlue(const TRgb& p)
{
    return p.b >= 245 && p.r >= 185 && p.r <= 225 && p.g >= 185 && p.g <= 225 &&
           std::abs(p.r - p.g) <= 8;
}
bool IsBlack(const TRgb& p) { return std::max({p.r, p.g, p.b}) <= 12; }
bool IsDark(const TRgb& p) { return std::max({p.r, p.g, p.b}) <= 80; }
bool IsWhite(const TRgb& p) { return std::min({p.r, p.g, p.b}) >= 243; }
// The face of the control panels: a light neutral grey, neither white nor the pale ground.
bool IsPanelGrey(const TRgb& p)
{
    return p.r >= 225 && p.r <= 242 && std::abs(p.r - p.g) <= 2 && std::abs(p.g - p.b) <= 2;
}
// Fire: red over green over blue, with clearly less blue than red.
bool IsWarm(const TRgb& p) { return p.r >= 150 && p.g <= p.r && p.b + 60 <= p.r; }
bool IsSaturated(const TRgb& p)
{
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) >= 100;
}

int ToInt(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0')
        Die(std::string("not a number: ") + text);
    return static_cast<int>(value);
}

struct TRect {
    int X, Y, W, H;
};

TRect ClippedRect(const TScreenImage& image, const char* const* args)
{
    TRect r{ToInt(args[0]), ToInt(args[1]), ToInt(args[2]), ToInt(args[3])};
    const int left = std::clamp(r.X, 0, image.Width);
    const int top = std::clamp(r.Y, 0, image.Height);
    const int right = std::clamp(r.X + r.W, 0, image.Width);
    const int bottom = std::clamp(r.Y + r.H, 0, image.Height);
    return {left, top, right - left, bottom - top};
}

void PrintStats(const TScreenImage& image, const std::string& name, const TRect& r)
{
    long total = 0, pale = 0, blue = 0, black = 0, dark = 0, white = 0, grey = 0, warm = 0;
    long colour = 0, colourX = 0, colourY = 0, warmX = 0, warmY = 0;
    int left = r.X + r.W, right = -1, top = r.Y + r.H, bottom = -1;
    int bands = 0;
    bool inBand = false;
    for (int y = r.Y; y < r.Y + r.H; ++y) {
        bool rowHasSomething = false;
        for (int x = r.X; x < r.X + r.W; ++x) {
            const TRgb& p = image.At(x, y);
            ++total;
            pale += IsPale(p);
            blue += IsPaleBlue(p);
            dark += IsDark(p);
            white += IsWhite(p);
            grey += IsPanelGrey(p);
            if (IsBlack(p))
                ++black;
            else
                rowHasSomething = true;
            if (IsWarm(p)) {
                ++warm;
                warmX += x;
                warmY += y;
            }
            if (IsSaturated(p)) {
                ++colour;
                colourX += x;
                colourY += y;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (rowHasSomething && !inBand)
            ++bands;
        inBand = rowHasSomething;
    }
    const char* n = name.c_str();
    std::printf("%s_total=%ld %s_pale=%ld %s_blue=%ld %s_black=%ld %s_dark=%ld %s_white=%ld "
                "%s_grey=%ld %s_warm=%ld %s_colour=%ld %s_bands=%d\n",
                n, total, n, pale, n, blue, n, black, n, dark, n, white, n, grey, n, warm, n,
                colour, n, bands);
    if (colour > 0)
        std::printf("%s_colourx=%ld %s_coloury=%ld %s_colourleft=%d %s_colourright=%d "
                    "%s_colourtop=%d %s_colourbottom=%d\n",
                    n, colourX / colour, n, colourY / colour, n, left, n, right, n, top, n, bottom);
    else
        std::printf("%s_colourx= %s_coloury= %s_colourleft= %s_colourright= %s_colourtop= "
                    "%s_colourbottom=\n",
                    n, n, n, n, n, n);
    if (warm > 0)
        std::printf("%s_warmx=%ld %s_warmy=%ld\n", n, warmX / warm, n, warmY / warm);
    else
        std::printf("%s_warmx= %s_warmy=\n", n, n);
}

void PrintTextRuns(const TScreenImage& image, const TRect& r, int groups)
{
    std::vector<std::pair<int, int>> runs;  // columns [first, last] holding dark pixels
    for (int x = r.X; x < r.X + r.W; ++x) {
        bool dark = false;
        for (int y = r.Y; y < r.Y + r.H && !dark; ++y)
            dark = std::max({image.At(x, y).r, image.At(x, y).g, image.At(x, y).b}) <= 110;
        if (!dark)
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    if (static_cast<int>(runs.size()) < groups)
        Die("fewer runs of text than groups asked for");

    // Gap i lies between run i and run i + 1; the widest groups - 1 of them split the groups.
    std::vector<int> order(runs.size() - 1);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    auto gap = [&](int i) { return runs[i + 1].first - runs[i].second - 1; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return gap(a) > gap(b); });
    std::vector<int> splits(order.begin(), order.begin() + (groups - 1));
    std::sort(splits.begin(), splits.end());

    int narrowestSplit = 1 << 30;
    for (int s : splits)
        narrowestSplit = std::min(narrowestSplit, gap(s));
    int widestInside = 0;
    for (std::size_t k = groups - 1; k < order.size(); ++k)
        widestInside = std::max(widestInside, gap(order[k]));

    int first = 0;
    for (int g = 0; g < groups; ++g) {
        const int last = g < groups - 1 ? splits[g] : static_cast<int>(runs.size()) - 1;
        std::printf("%d %d\n", runs[first].first, runs[last].second);
        first = last + 1;
    }
    std::printf("separation %.2f\n",
                static_cast<double>(narrowestSplit) / std::max(widestInside, 1));
}

void Usage()
{
    std::fprintf(stderr, "usage: screenprobe save FILE.png\n"
                         "       screenprobe stats NAME X Y W H [NAME X Y W H ...]\n"
                         "       screenprobe textruns X Y W H GROUPS\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        Usage();
    const std::string command = argv[1];
    if (command == "save" && argc == 3) {
        Save(Capture(), argv[2]);
    } else if (command == "stats" && argc >= 7 && (argc - 2) % 5 == 0) {
        const TScreenImage image = Capture();
        for (int i = 2; i < argc; i += 5)
            PrintStats(image, argv[i], ClippedRect(image, argv + i + 1));
    } else if (command == "textruns" && argc == 7) {
        const TScreenImage image = Capture();
        const int groups = ToInt(argv[6]);
        if (groups < 1)
            Usage();
        PrintTextRuns(image, ClippedRect(image, argv + 2), groups);
    } else {
        Usage();
    }
    return 0;
}

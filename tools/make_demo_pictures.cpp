// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the demo game's four location pictures (entrance, hall, cellar,
// dark) as plain 384x256 PNG files in the folder given, for quvpic to
// convert. Flat shapes and banded gradients keep each scene to a few dozen
// colours, so the converted pictures stay small palette files.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each scene function paints a fresh black canvas and returns it by value, and main saves the four
// in turn as RGB files. The helpers work out which pixels a shape covers and hand them to
// canvas::plot, which clips to the picture, so shapes may run past its edges. Nothing is blended:
// a later shape replaces what lies under it, so the order of calls within a scene is its depth
// order, backgrounds first and details last.
constexpr int W = 384;
constexpr int H = 256;

// Channels must stay within 0 to 255: plot narrows them to a byte, so -4 would come out as 252.
struct colour {
    int r, g, b;
};

struct canvas {
    std::vector<unsigned char> pixels = std::vector<unsigned char>(size_t(W) * H * 3, 0);

    void plot(int x, int y, colour c) {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        unsigned char* p = &pixels[(size_t(y) * W + size_t(x)) * 3];
        p[0] = (unsigned char)c.r;
        p[1] = (unsigned char)c.g;
        p[2] = (unsigned char)c.b;
    }
};

colour mix(colour a, colour b, double t) {
    // t = 0 gives a and t = 1 gives b; fractions are cut off, so 28 towards 214 at 1/13 gives 42.
    return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

void fill_rect(canvas& cv, int x1, int y1, int x2, int y2, colour c) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) cv.plot(x, y, c);
}

// A vertical gradient from top to bottom colour in `bands` flat bands.
void banded_gradient(canvas& cv, int x1, int y1, int x2, int y2, colour top, colour bottom,
                     int bands) {
    for (int y = y1; y <= y2; ++y) {
        // Dividing by the row count keeps the last row in the last band: with 171 rows and 14
        // bands, row 170 gives 2380 / 171 = 13.
        int band = (y - y1) * bands / (y2 - y1 + 1);
        // Dividing by bands - 1 makes the last band exactly the bottom colour. A single band would
        // divide by zero, so it takes the top colour.
        colour c = mix(top, bottom, bands > 1 ? double(band) / (bands - 1) : 0.0);
        for (int x = x1; x <= x2; ++x) cv.plot(x, y, c);
    }
}

void fill_ellipse(canvas& cv, int cx, int cy, int rx, int ry, colour c) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            // Both radii must be above zero. Radius 1 paints five pixels, the centre and its four
            // neighbours.
            double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) cv.plot(x, y, c);
        }
}

// Concentric banded glow around (cx, cy): `inner` at the centre fading to
// `outer` at radius r; pixels beyond r are left alone.
void glow(canvas& cv, int cx, int cy, int r, colour inner, colour outer, int bands) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            double d = std::hypot(x - cx, y - cy) / r;
            if (d > 1.0) continue;
            // With r = 34 and 5 bands, a pixel 10 away gives 0.29 * 5 = 1.47, so band 1 and a mix
            // of 0.2. Only a distance of exactly r reaches the outer colour.
            int band = int(d * bands);
            cv.plot(x, y, mix(inner, outer, double(band) / bands));
        }
}

// Even-odd scanline fill of a polygon given as x, y pairs.
void fill_polygon(canvas& cv, const std::vector<int>& pts, colour c) {
    size_t n = pts.size() / 2;
    for (int y = 0; y < H; ++y) {
        std::vector<double> xs;
        // Rows are sampled at their middle, so whole-number corners never lie on the scanline.
        double sy = y + 0.5;
        for (size_t i = 0; i < n; ++i) {
            double x1 = pts[2 * i], y1 = pts[2 * i + 1];
            double x2 = pts[2 * ((i + 1) % n)], y2 = pts[2 * ((i + 1) % n) + 1];
            // An edge counts when its ends lie on different sides of the scanline. A horizontal
            // edge therefore never counts, and the division by y2 - y1 never meets zero.
            if ((y1 <= sy && y2 > sy) || (y2 <= sy && y1 > sy))
                xs.push_back(x1 + (sy - y1) * (x2 - x1) / (y2 - y1));
        }
        std::sort(xs.begin(), xs.end());
        // Crossings pair up as entry and exit, and a pixel is painted when its centre lies between
        // them. For the roof in entrance(), row 38 crosses at about 199.1 and 200.9, which paints
        // 199 and 200. Comparing k + 1 with the size also copes with a row that has no crossings.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = int(std::ceil(xs[k] - 0.5)); x <= int(std::floor(xs[k + 1] - 0.5)); ++x)
                cv.plot(x, y, c);
    }
}

void line(canvas& cv, int x1, int y1, int x2, int y2, colour c) {
    // One step per pixel of the longer axis leaves no gaps, and both ends are painted. Equal ends
    // give zero steps and one pixel.
    int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
        double t = steps ? double(i) / steps : 0.0;
        cv.plot(int(std::lround(x1 + (x2 - x1) * t)), int(std::lround(y1 + (y2 - y1) * t)), c);
    }
}

// Stone courses: mortar lines every `course` rows, joints staggered.
void stonework(canvas& cv, int x1, int y1, int x2, int y2, int course, colour mortar) {
    for (int y = y1; y <= y2; ++y) {
        int row = (y - y1) / course;
        if ((y - y1) % course == 0) {
            for (int x = x1; x <= x2; ++x) cv.plot(x, y, mortar);
            continue;
        }
        // Odd courses start 12 pixels in, half the joint spacing. The stones themselves are not
        // painted, so the wall colour must be laid down first.
        for (int x = x1 + (row % 2 ? 12 : 0); x <= x2; x += 24) cv.plot(x, y, mortar);
    }
}

void owl(canvas& cv, int cx, int cy, int size) {
    colour feathers{118, 84, 52}, breast{160, 124, 82}, eye{232, 200, 64}, dark{20, 14, 10};
    fill_polygon(cv, {cx - size, cy - size, cx - size / 2, cy - size / 3, cx - size, cy}, feathers);
    fill_polygon(cv, {cx + size, cy - size, cx + size / 2, cy - size / 3, cx + size, cy}, feathers);
    fill_ellipse(cv, cx, cy + size / 2, size, int(size * 1.4), feathers);
    fill_ellipse(cv, cx, cy + size, size * 2 / 3, size * 3 / 4, breast);
    for (int side : {-1, 1}) {
        // The + 1 keeps these radii above zero for a small size, as fill_ellipse divides by them.
        fill_ellipse(cv, cx + side * size / 2, cy, size / 3 + 1, size / 3 + 1, eye);
        fill_ellipse(cv, cx + side * size / 2, cy, size / 7 + 1, size / 7 + 1, dark);
    }
    fill_polygon(cv, {cx - 2, cy + 3, cx + 2, cy + 3, cx, cy + 8}, {200, 150, 60});
}

// Outside: dusk over an old stone house with an owl carved above the door.
canvas entrance() {
    canvas cv;
    banded_gradient(cv, 0, 0, W - 1, 170, {28, 30, 78}, {214, 128, 92}, 14);
    glow(cv, 318, 44, 34, {120, 110, 140}, {70, 62, 110}, 5);
    fill_ellipse(cv, 318, 44, 15, 15, {238, 232, 206});
    for (auto [x, y] : {std::pair{30, 20}, {80, 40}, {140, 12}, {250, 26}, {360, 90}, {60, 70}})
        fill_rect(cv, x, y, x + 1, y + 1, {230, 230, 240});
    // The hills reach down to row 199 and the ground below starts at 190, so the overlap leaves no
    // gap between them.
    fill_polygon(cv, {0, 150, 70, 120, 150, 145, 240, 112, 330, 140, 384, 118, 384, 200, 0, 200},
                 {62, 52, 84});
    banded_gradient(cv, 0, 190, W - 1, H - 1, {58, 74, 56}, {30, 40, 32}, 6);
    fill_rect(cv, 112, 92, 288, 214, {122, 116, 108});
    stonework(cv, 112, 92, 288, 214, 12, {92, 88, 84});
    fill_polygon(cv, {96, 96, 200, 38, 304, 96}, {58, 52, 68});
    // The slanted base follows the right roof slope, about y = 66 at x = 250 and 75 at x = 266.
    fill_polygon(cv, {250, 66, 250, 40, 266, 40, 266, 75}, {80, 70, 70});  // chimney
    for (int wx : {130, 246}) {
        fill_rect(cv, wx, 160, wx + 24, 190, {44, 36, 34});
        fill_rect(cv, wx + 3, 163, wx + 21, 187, {232, 190, 92});
        line(cv, wx + 12, 163, wx + 12, 187, {70, 50, 40});
        line(cv, wx + 3, 175, wx + 21, 175, {70, 50, 40});
    }
    fill_ellipse(cv, 200, 168, 24, 24, {70, 60, 56});
    fill_rect(cv, 176, 168, 224, 214, {70, 60, 56});
    fill_ellipse(cv, 200, 170, 20, 20, {86, 54, 34});
    fill_rect(cv, 180, 170, 220, 214, {86, 54, 34});
    for (int px = 188; px < 220; px += 8) line(cv, px, 152, px, 214, {62, 38, 24});
    fill_ellipse(cv, 212, 192, 2, 2, {200, 170, 80});
    owl(cv, 200, 118, 12);
    fill_polygon(cv, {180, 215, 220, 215, 262, 255, 138, 255}, {150, 130, 100});
    // These pairs are y then x, unlike the stars above: the first streak runs from (20, 60) to
    // (66, 56).
    for (auto [y, x] : {std::pair{60, 20}, {100, 300}, {135, 40}})
        line(cv, x, y, x + 46, y - 4, {200, 190, 200});
    return cv;
}

// The great hall: pillars, a bronze bell on its beam, a stair going down.
canvas hall() {
    canvas cv;
    banded_gradient(cv, 0, 0, W - 1, 180, {50, 42, 40}, {104, 90, 76}, 10);
    stonework(cv, 0, 0, W - 1, 180, 16, {44, 38, 34});
    // Floor tiles in perspective.
    for (int y = 181; y < H; ++y) {
        // Starting at row 181 keeps the divisor at 21 or more. A tile is 14 / z pixels wide, about
        // 5 in the top row of the floor and 22 in the bottom one.
        double z = 60.0 / (y - 160);
        for (int x = 0; x < W; ++x) {
            // floor keeps the tiles on either side of x = 192 apart; a plain cast would turn both
            // into 0 and join them.
            int u = int(std::floor((x - 192) * z / 14.0));
            int v = int(std::floor(z * 6.0));
            bool light = ((u + v) & 1) == 0;
            cv.plot(x, y, light ? colour{150, 136, 116} : colour{92, 80, 70});
        }
    }
    for (int px : {40, 300}) {
        banded_gradient(cv, px, 20, px + 44, 200, {118, 108, 96}, {84, 76, 68}, 4);
        for (int k = 0; k < 4; ++k) fill_rect(cv, px + k * 11, 20, px + k * 11 + 1, 200, {70, 62, 56});
        fill_rect(cv, px - 6, 196, px + 50, 206, {70, 62, 56});
        fill_rect(cv, px - 6, 14, px + 50, 22, {70, 62, 56});
        glow(cv, px + 22, 90, 26, {236, 180, 90}, {118, 100, 80}, 5);
        fill_ellipse(cv, px + 22, 86, 5, 9, {250, 220, 120});
        fill_rect(cv, px + 20, 94, px + 24, 108, {60, 40, 28});
    }
    fill_rect(cv, 0, 28, W - 1, 40, {96, 62, 36});
    line(cv, 0, 40, W - 1, 40, {60, 38, 22});
    // This strip ends at row 70 and the top of the bell drawn next is at 68, so no gap shows.
    fill_rect(cv, 190, 41, 193, 70, {150, 130, 90});
    // The bell.
    fill_polygon(cv, {176, 78, 208, 78, 226, 136, 158, 136}, {176, 124, 48});
    fill_ellipse(cv, 192, 80, 17, 12, {176, 124, 48});
    fill_polygon(cv, {170, 96, 178, 96, 172, 132, 164, 132}, {222, 172, 84});
    fill_rect(cv, 154, 132, 230, 140, {140, 96, 36});
    fill_ellipse(cv, 192, 146, 6, 6, {110, 76, 30});
    // The stair down, at the far right.
    fill_rect(cv, 232, 150, 290, 230, {24, 20, 20});
    for (int k = 0; k < 6; ++k) {
        // The last step has shade 30 and blue 14; a seventh would have blue -4, which wraps to
        // 252.
        int shade = 120 - k * 18;
        fill_rect(cv, 232 + k * 4, 150 + k * 13, 290, 156 + k * 13, {shade, shade - 8, shade - 16});
    }
    return cv;
}

// The wine cellar: a damp vault with empty racks.
canvas cellar() {
    canvas cv;
    banded_gradient(cv, 0, 0, W - 1, 200, {30, 34, 28}, {64, 70, 52}, 8);
    for (int y = 0; y < 60; ++y)  // the vault darkens towards its top corners
        for (int x = 0; x < W; ++x) {
            double dx = (x - 192) / 192.0, dy = (60 - y) / 60.0;
            // Pixels outside the half ellipse centred on (192, 60) are darkened: (0, 0) gives 1 +
            // 1, while (192, 0) gives exactly 1 and keeps the gradient.
            if (dx * dx + dy * dy > 1.0) cv.plot(x, y, {16, 18, 14});
        }
    stonework(cv, 0, 60, W - 1, 200, 14, {26, 30, 24});
    banded_gradient(cv, 0, 201, W - 1, H - 1, {52, 48, 40}, {30, 28, 24}, 5);
    for (int x = 0; x < W; x += 48) line(cv, x + 10, 201, x - 30, H - 1, {24, 22, 18});
    for (int side : {0, 1}) {
        int x0 = side ? 262 : 16;
        // A diamond lattice of laths, every cell empty.
        for (int y = 70; y <= 196; ++y)
            for (int x = x0; x <= x0 + 106; ++x) {
                // u and v count along the two diagonals. Adding 240 keeps v at 114 or more, since
                // a negative remainder would pass the < 2 test; being a multiple of 24, it does
                // not move the laths.
                int u = (x - x0) + (y - 70), v = (x - x0) - (y - 70) + 240;
                bool lath = u % 24 < 2 || v % 24 < 2;
                cv.plot(x, y, lath ? colour{112, 74, 44} : colour{20, 16, 12});
            }
        fill_rect(cv, x0 - 4, 66, x0 + 110, 72, {130, 88, 52});
        fill_rect(cv, x0 - 4, 194, x0 + 110, 200, {130, 88, 52});
        fill_rect(cv, x0 - 4, 66, x0 + 2, 200, {130, 88, 52});
        fill_rect(cv, x0 + 104, 66, x0 + 110, 200, {130, 88, 52});
    }
    // Light from the stair above falls on the floor.
    fill_polygon(cv, {170, 0, 214, 0, 250, 256, 134, 256}, {70, 72, 60});
    fill_ellipse(cv, 196, 236, 40, 8, {86, 100, 108});
    fill_ellipse(cv, 190, 234, 14, 3, {140, 156, 160});
    for (int x : {150, 230, 120, 252}) line(cv, x, 100, x, 112, {120, 140, 120});
    return cv;
}

// Darkness: next to nothing, and a pair of eyes.
canvas dark() {
    canvas cv;
    // The top left corner lies 230.8 from the centre, just outside the glow, and keeps the
    // canvas's initial black, which is also the outer colour.
    glow(cv, 192, 128, 230, {14, 14, 22}, {0, 0, 0}, 6);
    for (int side : {-1, 1}) fill_ellipse(cv, 192 + side * 14, 120, 4, 3, {110, 96, 30});
    // The pupils come after both eyes are filled, or the eye colour would cover them.
    for (int side : {-1, 1}) fill_ellipse(cv, 192 + side * 14, 120, 1, 1, {4, 4, 4});
    return cv;
}

bool save(const canvas& cv, const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = W;
    image.height = H;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, cv.pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "make_demo_pictures: %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_demo_pictures FOLDER\n"
                             "Draws entrance.png, hall.png, cellar.png and dark.png in FOLDER.\n");
        return 2;
    }
    std::string folder = argv[1];
    // The chain stops at the first failure: later pictures are neither drawn nor saved, while
    // files already written stay. The folder must exist beforehand, as nothing here creates it.
    bool ok = save(entrance(), folder + "/entrance.png") && save(hall(), folder + "/hall.png") &&
              save(cellar(), folder + "/cellar.png") && save(dark(), folder + "/dark.png");
    return ok ? 0 : 1;
}

// Draws the interface pictures and the store's item pictures into the asset folder:
//
//   tools/pictures/make-pictures [asset folder]
//
// Everything is drawn from shapes, so the same pictures come out on every run.

#include <cstdio>
#include <filesystem>
#include <string>

#include "Canvas.h"

using namespace pictures;

namespace {

// main may replace this before the first picture is drawn. The default is relative, so it depends
// on the folder the tool runs from.
std::string root = "assets";
// Counts the pictures that reached the disk, and so decides the exit status.
int written = 0;

// The name may carry a folder, which is created here because Canvas::Save does not make one: by
// default "UI/Coin" becomes assets/Pictures/UI/Coin.png. A picture that cannot be written is left
// uncounted and the run goes on.
void Save(const Canvas& canvas, const std::string& name) {
    const std::string path = root + "/Pictures/" + name + ".png";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (canvas.Save(path)) {
        ++written;
    }
}

const Color kWhite = Hex("#ffffff");
// The alpha is the darkest the shadow gets; Canvas::Shadow lowers it towards the soft edge.
const Color kShadow = Hex("#000000", 0.35f);
const Color kGold = Hex("#ffc629");
const Color kGoldDark = Hex("#d88a00");

// A button face: a rounded body over a darker lip, with a gloss on top.
void ButtonFace(const std::string& name, int w, int h, Color top, Color bottom) {
    Canvas c(w, h);
    // About the body's whole half height, so the ends come out round: at h 170 the radius is 71.4
    // against a half height of 71.
    const float r = h * 0.42f;
    // Raised by 5 to leave room below for the lip and the shadow. At h 170 the body spans 9 to
    // 151, the lip ends at 159 and the shadow has faded out by 163.
    const Vec centre{w * 0.5f, h * 0.5f - 5};
    const Vec half{w * 0.5f - 8, h * 0.5f - 14};
    c.Shadow(Box(centre, half, r), {0, 9}, 6, Hex("#000000", 0.25f));
    // The same body 8 pixels lower, painted first so that only its bottom strip shows as the lip.
    c.Fill(Box(Vec{centre.x, centre.y + 8}, half, r), Shade(bottom, 0.7f));
    c.Fill(Box(centre, half, r), Vertical(top, bottom, centre.y - half.y, centre.y + half.y));
    // Covers the upper half but stops short of the top and the round ends, leaving a rim without
    // gloss. At h 170 it runs from about 16 to 80, while the fade is measured from the body's top
    // at 9.
    c.Gloss(Box(Vec{centre.x, centre.y - half.y * 0.45f}, Vec{half.x - r * 0.4f, half.y * 0.45f},
                r * 0.5f),
            centre.y - half.y, centre.y, 0.35f);
    Save(c, "UI/" + name);
}

// Uses the same layers as ButtonFace on a fixed canvas, with the lip again 8 pixels below the
// face. The gradient ends, 10 and 142, are the face's centre 76 less and plus its radius 66, so
// they must move with it.
void RoundButton(const std::string& name, Color top, Color bottom) {
    Canvas c(160, 160);
    c.Shadow(Circle({80, 78}, 66), {0, 8}, 6, Hex("#000000", 0.25f));
    c.Fill(Circle({80, 84}, 66), Shade(bottom, 0.7f));
    c.Fill(Circle({80, 76}, 66), Vertical(top, bottom, 10, 142));
    c.Gloss(Ellipse({80, 50}, {46, 26}), 24, 76, 0.35f);
    Save(c, "UI/" + name);
}

void Panel() {
    Canvas c(900, 1100);
    const Shape body = Box({450, 560}, {430, 520}, 60);
    c.Shadow(body, {0, 14}, 18, Hex("#000000", 0.35f));
    c.Fill(body, Vertical(Hex("#ffffff"), Hex("#e9eef8"), 40, 1080));
    // Runs 16 pixels inside the body's edge on every side (430 - 16 = 414, 520 - 16 = 504), with a
    // smaller corner to follow the curve.
    c.Stroke(Box({450, 560}, {414, 504}, 48), 4, Hex("#d5ddef"));
    Save(c, "UI/Panel");
}

void Ribbon(const std::string& name, Color top, Color bottom) {
    Canvas c(880, 220);
    // The fifth point pulls the outer end inwards to cut the notch. The right tail mirrors this
    // one about the middle, x 440.
    const Shape tailL = Polygon({{10, 70}, {130, 70}, {130, 190}, {10, 190}, {60, 130}});
    const Shape tailR = Polygon({{870, 70}, {750, 70}, {750, 190}, {870, 190}, {820, 130}});
    c.Fill(tailL, Shade(bottom, 0.6f));
    c.Fill(tailR, Shade(bottom, 0.6f));
    const Shape band = Box({440, 100}, {360, 80}, 26);
    // Comes after the tails, so that the shadow falls on them and the band hides their inner ends:
    // the band starts at x 80 and the left tail reaches 130.
    c.Shadow(band, {0, 8}, 8, kShadow);
    c.Fill(band, Vertical(top, bottom, 20, 180));
    c.Gloss(Box({440, 60}, {330, 30}, 20), 30, 100, 0.3f);
    Save(c, "UI/" + name);
}

void Backdrop() {
    Canvas c(270, 480);
    // Half sizes equal to half the canvas put the box's edge on the picture's edge. The outermost
    // pixel centres are then 0.5 inside, which still counts as fully covered.
    c.Fill(Box({135, 240}, {135, 240}), Vertical(Hex("#2b2f77"), Hex("#7a2a8c"), 0, 480));
    for (int i = 0; i < 14; ++i) {
        // Remainders scatter the circles without random numbers: i of 3 gives x 291 % 270 = 21, y
        // 519 % 480 = 39 and a radius of 12 + 21 = 33. Parts beyond the canvas are not drawn.
        const float x = static_cast<float>((i * 97) % 270);
        const float y = static_cast<float>((i * 173) % 480);
        c.Fill(Circle({x, y}, 12.0f + (i * 7) % 30), Hex("#ffffff", 0.05f));
    }
    Save(c, "UI/Backdrop");
}

// Shades for the top and bottom of the menu and HUD, so labels read over the 3D level.
// Pictures repeat when sampled past their edge, so both shades keep a clear row at each end:
// no line of the opposite end shows along their soft edge.
void Shades() {
    Canvas top(32, 256);
    // The box spans 2 to 254 down the picture and its full width, so two rows stay clear at each
    // end. Both gradient ends use the same colour, so only the opacity changes on the way down.
    top.Fill(Box({16, 128}, {16, 126}),
             Vertical(Hex("#10163a", 0.75f), Hex("#10163a", 0.0f), 2, 254));
    Save(top, "UI/ShadeTop");
    Canvas bottom(32, 256);
    bottom.Fill(Box({16, 128}, {16, 126}),
                Vertical(Hex("#10163a", 0.0f), Hex("#10163a", 0.8f), 2, 254));
    Save(bottom, "UI/ShadeBottom");
}

void Coin() {
    Canvas c(128, 128);
    c.Shadow(Circle({64, 66}, 56), {0, 4}, 4, kShadow);
    // This disc is 2 larger than the face but sits 4 lower, so it shows as a rim at the bottom
    // (122 against 116) and not at the top (6 against 4).
    c.Fill(Circle({64, 64}, 58), kGoldDark);
    c.Fill(Circle({64, 60}, 56), Vertical(Hex("#ffe37a"), kGold, 6, 116));
    c.Stroke(Circle({64, 60}, 42), 6, Hex("#e8a200"));
    c.Fill(Star({64, 60}, 28, 12, 5), Hex("#fff3b0"));
    c.Gloss(Ellipse({52, 34}, {26, 14}), 20, 48, 0.45f);
    Save(c, "UI/Coin");
}

void Key(const std::string& name, Color light, Color dark) {
    Canvas c(128, 128);
    // The hole is cut before the shaft is joined on. The shaft's round end stays about 17 from the
    // hole's centre, clear of its radius of 12, so the hole stays open.
    const Shape bow = Subtract(Circle({40, 44}, 28), Circle({40, 44}, 12));
    const Shape shaft = Segment({58, 62}, {108, 112}, 16);
    const Shape teeth = Union(Segment({86, 90}, {74, 102}, 12), Segment({100, 104}, {88, 116}, 12));
    // One combined shape, so the shadow and the outline follow the whole key and no lines show
    // where the parts overlap.
    const Shape key = Union(bow, Union(shaft, teeth));
    c.Shadow(key, {3, 5}, 4, kShadow);
    c.Fill(key, Vertical(light, dark, 14, 120));
    c.Stroke(key, 3, Shade(dark, 0.75f));
    Save(c, "UI/" + name);
}

// top and bottom are read only when outlineOnly is false, so the caller that wants the outline can
// pass empty colours.
void Heart(const std::string& name, Color top, Color bottom, bool outlineOnly) {
    Canvas c(256, 256);
    const Shape lobes = Union(Circle({88, 92}, 60), Circle({168, 92}, 60));
    // The triangle's top corners lie on the circles' outer edges: 54 across and 26 down from each
    // centre is a distance of about 60. The sides therefore carry on from the lobes without a
    // step.
    const Shape heart = Union(lobes, Polygon({{34, 118}, {222, 118}, {128, 226}}));
    if (outlineOnly) {
        c.Fill(heart, Hex("#3a1e3f", 0.85f));
        c.Stroke(heart, 8, Hex("#ffffff", 0.9f));
    } else {
        c.Fill(heart, Vertical(top, bottom, 30, 226));
        c.Gloss(Ellipse({92, 78}, {34, 22}), 56, 100, 0.5f);
    }
    Save(c, "UI/" + name);
}

void Crosshair() {
    Canvas c(128, 128);
    const Shape ring = Ring({64, 64}, 40, 7);
    // Each tick crosses the ring, and its round ends reach 3.5 past the points given here, half
    // its width.
    const Shape ticks =
        Union(Union(Segment({64, 6}, {64, 30}, 7), Segment({64, 98}, {64, 122}, 7)),
              Union(Segment({6, 64}, {30, 64}, 7), Segment({98, 64}, {122, 64}, 7)));
    const Shape mark = Union(Union(ring, ticks), Circle({64, 64}, 6));
    // A dark copy 3 pixels larger goes underneath, so the white mark keeps a visible edge on a
    // bright background.
    c.Fill(Grow(mark, 3), Hex("#000000", 0.45f));
    c.Fill(mark, kWhite);
    Save(c, "UI/Crosshair");
}

// The application icon for the desktop, one file per size of the icon theme (drawn at each size
// rather than scaled, so the small ones stay sharp): a crosshair on a red-orange tile.
void AppIcon(int size) {
    Canvas c(size, size);
    // One unit of the 128-pixel design in real pixels; the lengths below are multiplied by it. At
    // size 16 it is 0.125, so the ring's width of 7 becomes 0.875 pixels.
    const float u = size / 128.0f;
    const Shape tile = Box({64 * u, 64 * u}, {58 * u, 58 * u}, 26 * u);
    c.Fill(tile, Vertical(Hex("#ff9a3c"), Hex("#d3213a"), 6 * u, 122 * u));
    c.Gloss(Box({64 * u, 36 * u}, {48 * u, 24 * u}, 20 * u), 8 * u, 60 * u, 0.3f);
    const Shape ring = Ring({64 * u, 64 * u}, 30 * u, 7 * u);
    const Shape ticks = Union(
        Union(Segment({64 * u, 20 * u}, {64 * u, 42 * u}, 7 * u),
              Segment({64 * u, 86 * u}, {64 * u, 108 * u}, 7 * u)),
        Union(Segment({20 * u, 64 * u}, {42 * u, 64 * u}, 7 * u),
              Segment({86 * u, 64 * u}, {108 * u, 64 * u}, 7 * u)));
    const Shape mark = Union(Union(ring, ticks), Circle({64 * u, 64 * u}, 6 * u));
    c.Fill(Grow(mark, 2.5f * u), Hex("#5a0a16", 0.5f));
    c.Fill(mark, kWhite);
    Save(c, "AppIcon/" + std::to_string(size));
}

void Chest(bool open) {
    Canvas c(300, 260);
    const Color wood = Hex("#b8652d");
    const Color woodDark = Hex("#7c3c16");
    const Shape base = Box({150, 180}, {120, 64}, 18);
    c.Shadow(base, {0, 10}, 10, kShadow);
    // The order runs from back to front: glow, raised lid, coins, and then the base below, which
    // hides the lower part of the coins. Their centres alternate between y 124 and 112, close to
    // the base's top at 116.
    if (open) {
        // The paint reaches zero opacity at the circle's own radius, so the glow has no visible
        // rim.
        c.Fill(Circle({150, 110}, 110),
               Radial(Hex("#fff6b0", 0.9f), Hex("#ffd34d", 0.0f), {150, 110}, 110));
        c.Fill(Box({150, 70}, {116, 44}, 20), Vertical(Shade(wood, 0.8f), woodDark, 26, 114));
        for (int i = 0; i < 5; ++i) {
            c.Fill(Circle({90.0f + i * 30, 124.0f - (i % 2) * 12}, 22), kGold);
            c.Stroke(Circle({90.0f + i * 30, 124.0f - (i % 2) * 12}, 15), 3, kGoldDark);
        }
    }
    c.Fill(base, Vertical(wood, woodDark, 116, 244));
    for (float x : {90.0f, 210.0f}) {
        c.Fill(Box({x, 180}, {14, 64}, 4), Vertical(kGold, kGoldDark, 116, 244));
    }
    if (!open) {
        // The lid spans 56 to 136 and overlaps the base's top 20 pixels, which hides the join. Its
        // straps repeat the base's x positions so that the two line up.
        const Shape lid = Box({150, 96}, {124, 40}, 30);
        c.Fill(lid, Vertical(Shade(wood, 1.15f), wood, 56, 136));
        for (float x : {90.0f, 210.0f}) {
            c.Fill(Box({x, 96}, {14, 40}, 4), Vertical(Hex("#ffe37a"), kGold, 56, 136));
        }
        c.Gloss(Box({150, 76}, {110, 16}, 14), 60, 92, 0.35f);
    }
    // Painted last, because the lock plate (112 to 164) lies over both the lid and the base.
    c.Fill(Box({150, 138}, {22, 26}, 6), Vertical(Hex("#ffe37a"), kGoldDark, 112, 164));
    c.Fill(Circle({150, 134}, 6), woodDark);
    Save(c, open ? "UI/ChestOpen" : "UI/ChestClosed");
}

void Glow() {
    Canvas c(256, 256);
    // Each ray is a thin triangle with its tip at the centre, about 11 degrees wide, so twelve of
    // them 30 degrees apart leave gaps. The round glow goes on afterwards and covers the point
    // where the tips meet.
    for (int i = 0; i < 12; ++i) {
        c.Fill(Rotate(Polygon({{128, 128}, {116, 0}, {140, 0}}), {128, 128}, i * 30.0f),
               Hex("#fff3a0", 0.35f));
    }
    c.Fill(Circle({128, 128}, 120),
           Radial(Hex("#fffbe0", 0.8f), Hex("#ffd34d", 0.0f), {128, 128}, 120));
    Save(c, "UI/Glow");
}

// White glyphs; the screens colour them.
void Icons() {
    // Each block below has its own canvas and saves one picture. Holes made with Subtract stay
    // transparent, so whatever is behind the icon shows through them.
    const Color w = kWhite;
    {
        Canvas c(96, 96);
        Shape gear = Circle({48, 48}, 28);
        // Each round wraps a copy of the gear so far, so assigning the result back to it makes no
        // loop. The teeth reach 6 pixels into the disc, and the hole is cut once they are all
        // joined.
        for (int i = 0; i < 8; ++i) {
            gear = Union(gear, Rotate(Box({48, 14}, {8, 12}, 3), {48, 48}, i * 45.0f));
        }
        c.Fill(Subtract(gear, Circle({48, 48}, 12)), w);
        Save(c, "UI/IconGear");
    }
    {
        Canvas c(96, 96);
        const Shape bag =
            Union(Box({48, 60}, {30, 26}, 8), Polygon({{18, 44}, {78, 44}, {72, 38}, {24, 38}}));
        c.Fill(Subtract(bag, Circle({48, 52}, 5)), w);
        // The box removes the ring below y 36, which leaves an arch for the handle and keeps it
        // off the hole at y 52.
        c.Fill(Subtract(Ring({48, 36}, 15, 7), Box({48, 46}, {24, 10})), w);
        Save(c, "UI/IconBag");
    }
    {
        Canvas c(96, 96);
        // A camera: body, viewfinder bump, lens.
        const Shape body = Union(Box({48, 54}, {40, 26}, 8), Box({36, 26}, {14, 8}, 3));
        c.Fill(Subtract(body, Circle({50, 56}, 17)), w);
        c.Fill(Circle({50, 56}, 9), w);
        Save(c, "UI/IconPhoto");
    }
    {
        Canvas c(96, 96);
        const Shape bubble =
            Union(Ellipse({48, 42}, {38, 30}), Polygon({{26, 60}, {44, 66}, {18, 86}}));
        c.Fill(Subtract(bubble, Union(Union(Circle({32, 42}, 6), Circle({48, 42}, 6)),
                                      Circle({64, 42}, 6))),
               w);
        Save(c, "UI/IconChat");
    }
    {
        Canvas c(96, 96);
        const Shape speaker =
            Union(Box({24, 48}, {10, 14}, 2), Polygon({{30, 36}, {52, 16}, {52, 80}, {30, 60}}));
        // Clipping both rings to x 60 and beyond leaves two arcs to the right of the speaker.
        const Shape waves =
            Intersect(Union(Ring({50, 48}, 18, 7), Ring({50, 48}, 32, 7)), Box({80, 48}, {20, 40}));
        c.Fill(Union(speaker, waves), w);
        Save(c, "UI/IconSound");
    }
    {
        Canvas c(96, 96);
        // Two beamed quavers: tilted heads, stems rising on their right, a thick beam.
        const Shape heads = Union(Rotate(Ellipse({30, 72}, {15, 11}), {30, 72}, -20),
                                  Rotate(Ellipse({70, 64}, {15, 11}), {70, 64}, -20));
        const Shape stems = Union(Box({41, 44}, {4, 28}), Box({81, 36}, {4, 28}));
        // The second note sits 8 pixels higher than the first and the beam climbs by the same 8,
        // so it covers the tops of both stems.
        const Shape beam = Polygon({{37, 14}, {85, 6}, {85, 22}, {37, 30}});
        c.Fill(Union(heads, Union(stems, beam)), w);
        Save(c, "UI/IconMusic");
    }
    {
        Canvas c(96, 96);
        const Shape phone = Subtract(Box({48, 48}, {18, 32}, 6), Box({48, 46}, {12, 22}, 2));
        Shape marks = Union(Segment({16, 30}, {16, 66}, 6), Segment({80, 30}, {80, 66}, 6));
        // The outer pair is shorter and thinner than the inner one, 20 long against 36, so the
        // marks seem to fade outwards.
        marks = Union(marks, Union(Segment({6, 38}, {6, 58}, 5), Segment({90, 38}, {90, 58}, 5)));
        c.Fill(Union(phone, marks), w);
        Save(c, "UI/IconVibrate");
    }
    {
        Canvas c(96, 96);
        c.Fill(Union(Polygon({{14, 48}, {46, 18}, {46, 78}}), Box({60, 48}, {24, 10}, 4)), w);
        Save(c, "UI/IconBack");
    }
    {
        Canvas c(96, 96);
        c.Fill(Union(Rotate(Box({48, 48}, {36, 9}, 6), {48, 48}, 45),
                     Rotate(Box({48, 48}, {36, 9}, 6), {48, 48}, -45)),
               w);
        Save(c, "UI/IconClose");
    }
    {
        Canvas c(96, 96);
        c.Fill(Subtract(Box({48, 48}, {34, 34}, 12),
                        Union(Union(Circle({32, 32}, 7), Circle({64, 64}, 7)),
                              Union(Circle({48, 48}, 7),
                                    Union(Circle({64, 32}, 7), Circle({32, 64}, 7))))),
               w);
        Save(c, "UI/IconDice");
    }
    {
        Canvas c(96, 96);
        c.Fill(Union(Box({48, 62}, {28, 24}, 6),
                     Subtract(Ring({48, 36}, 18, 9), Box({48, 56}, {30, 14}))),
               w);
        c.Fill(Circle({48, 60}, 6), Hex("#3c4a78"));
        Save(c, "UI/IconLock");
    }
    {
        Canvas c(96, 96);
        c.Fill(Union(Box({38, 48}, {28, 22}, 6), Polygon({{62, 48}, {88, 28}, {88, 68}})), w);
        c.Fill(Polygon({{30, 36}, {30, 60}, {48, 48}}), Hex("#2e8b3e"));
        Save(c, "UI/IconVideo");
    }
    {
        Canvas c(96, 96);
        c.Fill(Polygon({{28, 16}, {80, 48}, {28, 80}}), w);
        Save(c, "UI/IconPlay");
    }
    {
        Canvas c(96, 96);  // a round of ammunition
        const Shape round = Union(Box({48, 58}, {14, 26}, 3), Ellipse({48, 30}, {14, 22}));
        c.Fill(Intersect(round, Box({48, 48}, {16, 40})),
               Vertical(Hex("#ffe37a"), kGoldDark, 10, 84));
        c.Fill(Box({48, 80}, {16, 5}, 2), Hex("#c9873a"));
        Save(c, "UI/IconAmmo");
    }
    {
        Canvas c(180, 180);
        const Shape finger = Box({80, 64}, {14, 44}, 14);
        const Shape palm = Box({96, 124}, {40, 36}, 22);
        const Shape hand = Union(finger, Union(palm, Box({118, 98}, {12, 22}, 12)));
        // The ring goes down first so that the finger passes over it. The enlarged dark copy of
        // the hand follows, leaving a 5-pixel border around the white one.
        c.Fill(Ring({80, 36}, 26, 6), Hex("#ffffff", 0.6f));
        c.Fill(Grow(hand, 5), Hex("#1b2150", 0.6f));
        c.Fill(hand, w);
        Save(c, "UI/Hand");
    }
}

void Bars() {
    Canvas back(720, 48);
    back.Fill(Box({360, 24}, {356, 20}, 20), Hex("#141a3c", 0.7f));
    back.Stroke(Box({360, 24}, {354, 18}, 18), 4, Hex("#ffffff", 0.85f));
    Save(back, "UI/BarBack");
    // Has the same canvas size as BarBack, so the two line up when laid over each other. The
    // fill's half size of 348 by 14 stays inside the back's outline, whose inner edge is at 352 by
    // 16.
    Canvas fill(720, 48);
    fill.Fill(Box({360, 24}, {348, 14}, 14), Vertical(Hex("#9dff6a"), Hex("#2fbf3a"), 10, 38));
    fill.Gloss(Box({360, 17}, {340, 5}, 5), 10, 24, 0.5f);
    Save(fill, "UI/BarFill");
}

void Cards() {
    Canvas tile(260, 260);
    tile.Shadow(Box({130, 128}, {116, 116}, 34), {0, 8}, 8, Hex("#000000", 0.25f));
    tile.Fill(Box({130, 126}, {116, 116}, 34), Vertical(Hex("#ffffff"), Hex("#dfe6f5"), 10, 242));
    Save(tile, "UI/Tile");
    Canvas outline(260, 260);
    // The line is 12 wide and centred 2 outside the tile's face, so it overlaps the face by 4 and
    // stands 8 beyond it.
    outline.Stroke(Box({130, 126}, {118, 118}, 36), 12, kWhite);
    Save(outline, "UI/TileOutline");
    Canvas lock(260, 260);
    // Repeats the box of the tile's face, so the dark film covers the face and leaves the shadow
    // below it alone. A change to one must be made to both.
    lock.Fill(Box({130, 126}, {116, 116}, 34), Hex("#1d2350", 0.62f));
    Save(lock, "UI/TileLock");
    Canvas tab(300, 120);
    tab.Shadow(Box({150, 58}, {140, 46}, 30), {0, 6}, 6, Hex("#000000", 0.25f));
    tab.Fill(Box({150, 56}, {140, 46}, 30), kWhite);
    tab.Gloss(Box({150, 36}, {124, 18}, 16), 12, 56, 0.25f);
    Save(tab, "UI/Tab");
    Canvas dim(16, 16);
    dim.Fill(Box({8, 8}, {8, 8}), Hex("#0b0f2a", 0.72f));
    Save(dim, "UI/Dim");
    Canvas pill(420, 110);
    pill.Fill(Box({210, 55}, {204, 46}, 46), Hex("#141a3c", 0.62f));
    pill.Stroke(Box({210, 55}, {200, 42}, 42), 4, Hex("#ffffff", 0.25f));
    Save(pill, "UI/Pill");
}

// --- store items -------------------------------------------------------------------------

Canvas ItemCanvas() {
    // One size for the whole store set: the coordinates in Hat, Ball and Charm all assume this 200
    // by 200 grid.
    return Canvas(200, 200);
}

// kind selects the drawing and name only the file, so main's list has to follow the order of the
// cases. A kind without a case of its own gets the party cone.
void Hat(const std::string& name, int kind) {
    Canvas c = ItemCanvas();
    c.Shadow(Ellipse({100, 168}, {70, 12}), {0, 0}, 8, Hex("#000000", 0.25f));
    switch (kind) {
        case 0: {  // cap
            c.Fill(Ellipse({130, 140}, {62, 16}), Hex("#1f5fd6"));
            // The box cuts the circle level at y 140 to make a dome, which is painted over the
            // back of the brim.
            c.Fill(Intersect(Circle({92, 132}, 62), Box({92, 100}, {70, 40})),
                   Vertical(Hex("#4d8dff"), Hex("#1f5fd6"), 70, 140));
            c.Fill(Circle({92, 70}, 8), Hex("#ffffff"));
            c.Gloss(Ellipse({76, 96}, {26, 14}), 82, 110, 0.4f);
            break;
        }
        case 1: {  // crown
            const Shape crown = Polygon(
                {{36, 150}, {30, 70}, {66, 104}, {100, 52}, {134, 104}, {170, 70}, {164, 150}});
            c.Fill(crown, Vertical(Hex("#ffe37a"), kGoldDark, 52, 150));
            c.Fill(Box({100, 146}, {66, 10}, 4), kGoldDark);
            c.Fill(Circle({100, 118}, 12), Hex("#e8344e"));
            c.Fill(Circle({62, 124}, 8), Hex("#2fb3ff"));
            c.Fill(Circle({138, 124}, 8), Hex("#2fcf6a"));
            break;
        }
        case 2: {  // top hat
            // The brim goes first so that the body, whose foot is at 152, stands in front of it.
            c.Fill(Ellipse({100, 150}, {78, 16}), Hex("#222638"));
            c.Fill(Box({100, 100}, {46, 52}, 8), Vertical(Hex("#3a3f5c"), Hex("#1a1d2c"), 48, 152));
            c.Fill(Box({100, 130}, {46, 10}), Hex("#d4324a"));
            c.Gloss(Box({84, 90}, {12, 36}, 6), 50, 130, 0.25f);
            break;
        }
        case 3: {  // beanie
            // The dome is cut flat at y 146, and the cuff, spanning 128 to 156, then hides that
            // cut.
            c.Fill(Intersect(Circle({100, 130}, 66), Box({100, 100}, {70, 46})),
                   Vertical(Hex("#ff7a45"), Hex("#d9481c"), 64, 146));
            c.Fill(Box({100, 142}, {70, 14}, 10), Hex("#f2f2f2"));
            for (int i = 0; i < 5; ++i) {
                c.Fill(Segment({58.0f + i * 21, 80}, {58.0f + i * 21, 126}, 5),
                       Hex("#ffffff", 0.25f));
            }
            c.Fill(Circle({100, 56}, 18), Hex("#f2f2f2"));
            break;
        }
        case 4: {  // helmet
            c.Fill(Intersect(Circle({100, 126}, 70), Box({100, 96}, {74, 56})),
                   Vertical(Hex("#c9d3e8"), Hex("#7e8aa8"), 56, 152));
            c.Fill(Box({100, 140}, {58, 14}, 8), Hex("#2a3356"));
            c.Fill(Segment({100, 58}, {100, 126}, 10), Hex("#e8344e"));
            c.Gloss(Ellipse({76, 90}, {22, 16}), 74, 106, 0.5f);
            break;
        }
        default: {  // party cone
            c.Fill(Polygon({{100, 30}, {150, 156}, {50, 156}}),
                   Vertical(Hex("#c84dff"), Hex("#7d1fd6"), 30, 156));
            for (int i = 0; i < 3; ++i) {
                // Intersecting with the cone trims each stripe to the slanting sides. The cone's
                // three points are repeated here, so both places must change together.
                c.Fill(Intersect(Polygon({{100, 30}, {150, 156}, {50, 156}}),
                                 Box({100, 80.0f + i * 30}, {60, 6})),
                       Hex("#ffe14d"));
            }
            c.Fill(Star({100, 30}, 18, 8, 5), Hex("#ffe14d"));
            break;
        }
    }
    Save(c, "Store/" + name);
}

// Patterns 1, 2 and 3 add stripes, spots with a ring, and a star; another value leaves the ball
// plain. The marks are intersected with the ball to keep them inside its edge, and the gloss comes
// last so that it lies over them.
void Ball(const std::string& name, Color light, Color dark, int pattern) {
    Canvas c = ItemCanvas();
    c.Shadow(Ellipse({100, 172}, {56, 10}), {0, 0}, 8, Hex("#000000", 0.25f));
    const Shape ball = Circle({100, 96}, 68);
    // The light sits up and left of the middle. The ball's far edge is about 102 from it, so with
    // a radius of 120 the colour gets at most 85% of the way to dark.
    c.Fill(ball, Radial(light, dark, {78, 70}, 120));
    if (pattern == 1) {
        // Turning each bar about the ball's centre keeps them parallel, 34 apart. The outermost
        // pair, 102 from the centre, lies beyond the ball's radius of 68 and leaves no mark.
        for (int i = -3; i <= 3; ++i) {
            c.Fill(Intersect(ball, Rotate(Box({100.0f + i * 34, 96}, {8, 90}), {100, 96}, 25)),
                   Hex("#111111", 0.85f));
        }
    } else if (pattern == 2) {
        for (int i = 0; i < 9; ++i) {
            // Remainders place the spots the same way on each run: i of 4 gives x 60 + 148 % 90 =
            // 118, y 50 + 212 % 100 = 62 and a radius of 3 + 1 = 4.
            c.Fill(Intersect(ball,
                             Circle({60.0f + (i * 37) % 90, 50.0f + (i * 53) % 100}, 3.0f + i % 3)),
                   Hex("#ffffff", 0.9f));
        }
        c.Fill(Intersect(ball, Ring({100, 110}, 54, 6)), Hex("#ff7ae8", 0.6f));
    } else if (pattern == 3) {
        c.Fill(Intersect(ball, Star({100, 96}, 40, 18, 5)), Hex("#ffffff", 0.35f));
    }
    c.Gloss(Ellipse({80, 62}, {30, 18}), 44, 80, 0.6f);
    Save(c, "Store/" + name);
}

void Charm(const std::string& name, int kind) {
    Canvas c = ItemCanvas();
    Shape shape;
    Color top, bottom;
    // The cases settle only the shape and its two colours; the painting below is shared. Each one
    // must set shape, because calling an empty std::function throws.
    switch (kind) {
        case 0:
            shape = Star({100, 98}, 78, 34, 5);
            top = Hex("#fff07a");
            bottom = Hex("#ffb400");
            break;
        case 1:
            shape = Polygon({{100, 24}, {164, 80}, {100, 176}, {36, 80}});
            top = Hex("#9ff3ff");
            bottom = Hex("#1aa6d9");
            break;
        case 2:
            shape = Union(Union(Circle({72, 78}, 40), Circle({128, 78}, 40)),
                          Polygon({{34, 96}, {166, 96}, {100, 172}}));
            top = Hex("#ff7a9a");
            bottom = Hex("#e0244a");
            break;
        case 3:
            shape = Polygon({{112, 18}, {54, 110}, {94, 110}, {80, 182}, {148, 84}, {106, 84}});
            top = Hex("#fff36a");
            bottom = Hex("#ff9d00");
            break;
        case 4:
            shape = Union(Circle({100, 124}, 48), Polygon({{58, 116}, {100, 20}, {142, 116}}));
            top = Hex("#ffd36a");
            bottom = Hex("#ff4a1c");
            break;
        default:
            // The second circle is shifted right and up, so what is left of the first is a
            // crescent open to the upper right.
            shape = Subtract(Circle({100, 98}, 70), Circle({132, 78}, 60));
            top = Hex("#f4f1ff");
            bottom = Hex("#a8a0e8");
            break;
    }
    c.Shadow(shape, {0, 8}, 8, Hex("#000000", 0.3f));
    c.Fill(shape, Vertical(top, bottom, 20, 180));
    c.Stroke(shape, 4, Shade(bottom, 0.75f));
    // The box limits the gloss to y 100 and above, where its fade reaches zero, and the
    // intersection keeps it inside the outline.
    c.Gloss(Intersect(shape, Box({100, 60}, {80, 40})), 20, 100, 0.35f);
    Save(c, "Store/" + name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        root = argv[1];
    }
    ButtonFace("ButtonGreen", 560, 170, Hex("#6fe86a"), Hex("#22a83a"));
    ButtonFace("ButtonOrange", 560, 170, Hex("#ffc04d"), Hex("#f07b12"));
    ButtonFace("ButtonBlue", 560, 170, Hex("#5cc3ff"), Hex("#1f6fe0"));
    ButtonFace("ButtonPurple", 560, 170, Hex("#c77dff"), Hex("#7a2fd6"));
    RoundButton("RoundBlue", Hex("#5cc3ff"), Hex("#1f6fe0"));
    RoundButton("RoundPink", Hex("#ff8ac2"), Hex("#e0367c"));
    RoundButton("RoundGrey", Hex("#9aa6c4"), Hex("#5a6688"));
    Panel();
    Ribbon("RibbonGreen", Hex("#6fe86a"), Hex("#22a83a"));
    Ribbon("RibbonRed", Hex("#ff6a6a"), Hex("#d3213a"));
    Ribbon("RibbonGold", Hex("#ffd84d"), Hex("#f08c12"));
    Backdrop();
    Shades();
    Coin();
    Key("KeyOn", Hex("#ffe37a"), kGoldDark);
    Key("KeyOff", Hex("#6b7391"), Hex("#3b4260"));
    Heart("Heart", Hex("#ff6b8a"), Hex("#d81e46"), false);
    Heart("HeartBack", {}, {}, true);
    Crosshair();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        AppIcon(size);
    }
    Chest(false);
    Chest(true);
    Glow();
    Icons();
    Bars();
    Cards();
    const char* hats[] = {"Cap", "Crown", "TopHat", "Beanie", "Helmet", "PartyHat"};
    // The index is passed as the kind, so the names must stay in the order of Hat's cases; the
    // charms below work the same way.
    for (int i = 0; i < 6; ++i) {
        Hat(hats[i], i);
    }
    Ball("Ruby", Hex("#ff8a8a"), Hex("#b3122e"), 0);
    Ball("Emerald", Hex("#8affb0"), Hex("#138a3e"), 3);
    Ball("Sapphire", Hex("#8ac8ff"), Hex("#1238b3"), 0);
    Ball("Zebra", Hex("#ffffff"), Hex("#b9bcc8"), 1);
    Ball("Galaxy", Hex("#6a4dff"), Hex("#140a3c"), 2);
    Ball("Sunset", Hex("#ffd36a"), Hex("#e0364a"), 3);
    const char* charms[] = {"Star", "Diamond", "Heart", "Bolt", "Flame", "Moon"};
    for (int i = 0; i < 6; ++i) {
        Charm("Charm" + std::string(charms[i]), i);
    }
    std::printf("make-pictures: %d pictures under %s/Pictures\n", written, root.c_str());
    // A run without failures writes 71 pictures. The status is 1 only when none was written; a
    // smaller loss shows in the printed count and in the messages from Canvas::Save.
    return written > 0 ? 0 : 1;
}

/*
 * Builds ten small demo movies in code. Each demo function makes a movie with Stage, fills in
 * characters by id through helpers such as Shape, Sprite, Button and Field, and places them on the
 * frames of character 0, the main timeline. Shape outlines go into the demo's units under the same
 * ids, and behaviour is written as assembler text in DoAction controls. Demos builds the whole
 * list on its first call, and Find looks a demo up in it by name.
 */
#include "tools/writers/KyvDemoMovies.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "uiruntime/Movie/KyvMovieLayout.h"

namespace KyvDemo
{
namespace
{
using KyvAsm::Control;
using KyvUnits::Fill;
using KyvUnits::Point;
using KyvUnits::Unit;

constexpr float kPi = 3.14159265f;

// A place control with a name, a position, a rotation (degrees) and a scale.
Control Put(u32 depth, s32 id, float x, float y, float degrees = 0.0f, float scale = 1.0f,
            const char* name = "")
{
    Control c = Control::Place(depth, id);
    const float a = degrees * kPi / 180.0f;
    c.hasMatrix = true;
    // The first four entries hold rotation and scale together: at 90 degrees they are 0, scale,
    // -scale, 0. The last two are the position.
    c.matrix[0] = scale * std::cos(a);
    c.matrix[1] = scale * std::sin(a);
    c.matrix[2] = -scale * std::sin(a);
    c.matrix[3] = scale * std::cos(a);
    c.matrix[4] = x;
    c.matrix[5] = y;
    // The name and its flag bit go together; an unnamed placement leaves both as Control::Place
    // made them.
    if (*name)
    {
        c.text = name;
        c.flags |= 32;
    }
    return c;
}

// Takes and returns a copy, so it can wrap a Put inside a frame's list. The transform belongs to
// the placement, not the character: Shapes places character 2 both plain and tinted.
Control Tinted(Control c, u32 scale, u32 bias)
{
    c.hasCXForm = true;
    c.cxScale = scale;
    c.cxBias = bias;
    return c;
}

// The count includes character 0, so it must be above the highest id used; the helpers index
// m.characters directly. Shapes asks for 8 and uses ids 0 to 7.
KyvAsm::Movie Stage(u32 characters)
{
    KyvAsm::Movie m = KyvAsm::NewMovie(characters);
    m.width = 640;
    m.height = 480;
    m.frameTime = 33;
    return m;
}

// Splits a shape in two: the movie's character records only the kind, and the fills go to the
// units under the same id. Both must belong to the same demo.
void Shape(KyvAsm::Movie& m, std::vector<Unit>& units, u32 id, std::vector<Fill> fills)
{
    m.characters[id].kind = KyvLayout::kShape;
    units.push_back({id, std::move(fills)});
}

// Replaces the character's frames with a single one. Placements refer to characters by id, so a
// sprite may be filled in before or after those it holds.
void Sprite(KyvAsm::Movie& m, u32 id, KyvAsm::Frame frame)
{
    m.characters[id].kind = KyvLayout::kSprite;
    m.characters[id].frames = {std::move(frame)};
}

// Covers the whole 640 x 480 stage. Every demo places it at depth 1, beneath the rest of its
// content.
Fill Background()
{
    return Fill(0x202838FF).Rect(0, 0, 640, 480, false);
}

// Fill colours are 0xRRGGBBAA: 0xE03030FF is an opaque red, and 0xFFFFFF80 a white at half alpha.
// That translucent bar takes the greatest depth, 8, so it blends over what lies beneath it.
Demo Shapes()
{
    Demo d{
        "shapes", "coloured shapes: rectangles, strips, polygons, two fills, translucency, colour transforms",
        {},       {},
        {},       {},
        {}};
    KyvAsm::Movie m = Stage(8);
    Shape(m, d.units, 1, {Background()});
    Shape(m, d.units, 2, {Fill(0xE03030FF).Rect(-60, -40, 60, 40)});
    Shape(m, d.units, 3, {Fill(0x30C050FF).Polygon({{0, -70}, {70, 50}, {-70, 50}})});
    Shape(m, d.units, 4, {Fill(0x3070E0FF).Polygon(KyvUnits::RegularPolygon(0, 0, 60, 6, 30))});
    Shape(m, d.units, 5, {Fill(0xF0D020FF).Polygon(KyvUnits::RegularPolygon(0, 0, 55, 32))});
    Shape(m, d.units, 6, {Fill(0xFFFFFF80).Rect(-150, -30, 150, 30)});
    // Two fills in one shape: a band of stripes over a frame.
    Fill frame = Fill(0xF08020FF).Rect(-80, -50, 80, -40).Rect(-80, 40, 80, 50);
    // Each side bar is a strip of two triangles, its corners in zigzag order: top left, top right,
    // bottom left, bottom right. With the two rectangles above they close a border 10 wide.
    frame.Strip({{-80, -40}, {-70, -40}, {-80, 40}, {-70, 40}})
        .Strip({{70, -40}, {80, -40}, {70, 40}, {80, 40}});
    Fill inside = Fill(0x8040C0FF);
    // Four stripes 10 high, starting at y -40, -20, 0 and 20, stay within the border's opening;
    // the gaps between them show what lies behind the shape.
    for (int i = 0; i < 4; ++i)
        inside.Rect(-70, -40 + 20.0f * i, 70, -30 + 20.0f * i, i % 2 == 0);
    Shape(m, d.units, 7, {frame, inside});
    m.characters[0].frames = {{
        Put(1, 1, 0, 0),
        Put(2, 2, 120, 110),
        Put(3, 3, 320, 110),
        Put(4, 4, 520, 110),
        Put(5, 5, 120, 330),
        Put(6, 7, 320, 330),
        Tinted(Put(7, 2, 520, 330, 30), 0xFF40FFFFu, 0x00002000u),
        Put(8, 6, 320, 240, -10),
    }};
    d.movie = m;
    return d;
}

Demo Sprites()
{
    Demo d{"sprites", "sprites nested four deep, each turned against its parent", {}, {}, {}, {}, {}};
    KyvAsm::Movie m = Stage(14);
    Shape(m, d.units, 1, {Background()});
    const u32 colours[4] = {0xE05050FF, 0xE0A040FF, 0x60C060FF, 0x5080E0FF};
    // Bars are characters 2 to 5, one for each sprite from the outermost in. They start at x 0 and
    // end at x 110, which is where the next sprite is placed.
    for (u32 i = 0; i < 4; ++i)
        Shape(m, d.units, 2 + i, {Fill(colours[i]).Rect(0, -12, 110, 12)});
    Shape(m, d.units, 6, {Fill(0xF0F0F0FF).Polygon(KyvUnits::RegularPolygon(0, 0, 16, 20))});
    // Sprite 7 the deepest: a bar and a hub; each sprite above holds its bar,
    // its hub and the next sprite at the bar's end, turned.
    Sprite(m, 10, {Put(1, 5, 0, 0), Put(2, 6, 0, 0)});
    // The nesting runs from 7 through 8 and 9 to 10, the innermost. Turns and scales add up on the
    // way: 10 stands at 3 x 35 = 105 degrees to 7 and at about 0.61 of its size (0.85 cubed). The
    // hub has the top depth, so it covers the joint.
    Sprite(m, 9, {Put(1, 4, 0, 0), Put(2, 10, 110, 0, 35, 0.85f), Put(3, 6, 0, 0)});
    Sprite(m, 8, {Put(1, 3, 0, 0), Put(2, 9, 110, 0, 35, 0.85f), Put(3, 6, 0, 0)});
    Sprite(m, 7, {Put(1, 2, 0, 0), Put(2, 8, 110, 0, 35, 0.85f), Put(3, 6, 0, 0)});
    // The three placements of sprite 7 each bring the whole nest. In the first, turned by -70, the
    // four bars stand at -70, -35, 0 and 35 degrees.
    m.characters[0].frames = {{
        Put(1, 1, 0, 0),
        Put(2, 7, 120, 400, -70),
        Tinted(Put(3, 7, 420, 120, 20, 0.7f), 0xFFFFFFFFu, 0x00303030u),
        Put(4, 7, 560, 420, 180, 0.6f),
    }};
    d.movie = m;
    return d;
}

Demo ClipLayer()
{
    Demo d{"cliplayer", "a clip layer: a circle clips the stripes and the square above it, not the corners",
           {},          {},
           {},          {},
           {}};
    KyvAsm::Movie m = Stage(6);
    Shape(m, d.units, 1, {Background()});
    Shape(m, d.units, 2, {Fill(0xFFFFFFFF).Polygon(KyvUnits::RegularPolygon(0, 0, 170, 40))});
    Fill light(0xF0E060FF), dark(0x3060C0FF);
    // Ten bands 40 high fill a square from -200 to 200, larger than the circle of radius 170, so
    // the clip visibly cuts the corners off.
    for (int i = 0; i < 10; ++i)
        (i % 2 == 0 ? light : dark).Rect(-200, -200 + 40.0f * i, 200, -160 + 40.0f * i);
    Shape(m, d.units, 3, {light, dark});
    Shape(m, d.units, 4, {Fill(0xD03040FF).Rect(-70, -70, 70, 70)});
    Shape(m, d.units, 5, {Fill(0xF0F0F0FF).Rect(-20, -20, 20, 20)});
    Control layer = Put(2, 2, 320, 240);
    // Clips the depths above the layer's own up to 4, that is 3 and 4: the stripes and the turned
    // square. The four small corner squares start at depth 5 and stay whole. A new item to be
    // clipped needs a depth within that range.
    layer.clipDepth = 4;
    m.characters[0].frames = {{
        Put(1, 1, 0, 0),
        layer,
        Put(3, 3, 320, 240),
        Put(4, 4, 400, 300, 30),
        Put(5, 5, 60, 60),
        Put(6, 5, 580, 60),
        Put(7, 5, 60, 420),
        Put(8, 5, 580, 420),
    }};
    d.movie = m;
    return d;
}

Demo Mask()
{
    Demo d{"mask", "a script mask: a star-shaped sprite masks a turned chequerboard", {}, {}, {}, {}, {}};
    KyvAsm::Movie m = Stage(8);
    Shape(m, d.units, 1, {Background()});
    Fill a(0xE0E0E0FF), b(0x404890FF);
    // Cells of 40 units from -160 to 160; an even x + y goes to the first fill and an odd one to
    // the second.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ((x + y) % 2 == 0 ? a : b)
                .Rect(-160 + 40.0f * x, -160 + 40.0f * y, -120 + 40.0f * x, -120 + 40.0f * y);
    Shape(m, d.units, 2, {a, b});
    // The star: five points round a pentagon, each point a triangle strip on one
    // of its sides.
    Fill star(0xFFFFFFFF);
    star.Polygon(KyvUnits::RegularPolygon(0, 0, 80, 5, -54)); // corners where the points meet
    for (int k = 0; k < 5; ++k)
    {
        // For k = 0 the direction is -90 degrees, so the tip is at (0, -190), straight up, and the
        // base corners lie at -126 and -54 degrees on radius 80. Those are two neighbouring
        // corners of the pentagon, so point and pentagon share a side.
        const float at = (-90.0f + 72.0f * k) * kPi / 180.0f, half = 36.0f * kPi / 180.0f;
        const Point tip{190 * std::cos(at), 190 * std::sin(at)};
        const Point l{80 * std::cos(at - half), 80 * std::sin(at - half)};
        const Point r{80 * std::cos(at + half), 80 * std::sin(at + half)};
        star.Strip({l, r, tip});
    }
    Shape(m, d.units, 3, {star});
    Shape(m, d.units, 4, {Fill(0x60D080FF).Rect(-40, -40, 40, 40)});
    // Both shapes are wrapped in sprites so that the names given on the main timeline belong to
    // clips, which is what a mask pairs.
    Sprite(m, 5, {Put(1, 2, 0, 0, 20)});
    Sprite(m, 6, {Put(1, 3, 0, 0)});
    m.characters[0].frames = {{
        Put(1, 1, 0, 0),
        Put(2, 5, 320, 250, 0, 1.0f, "board"),
        Put(3, 6, 320, 250, 0, 1.0f, "star"),
        Put(4, 4, 560, 400, 45),
    }};
    d.movie = m;
    // The masked clip comes first and its mask second; both names must match the ones given to Put
    // above.
    d.masks = {{"board", "star"}};
    return d;
}

Demo Morph()
{
    Demo d{"morph", "morphs from a red square to a blue circle at ratios 0, 0.25, 0.5, 0.75 and 1",
           {},      {},
           {},      {},
           {}};
    // A morph draws in its parent's space: each stands in a sprite of its own.
    KyvAsm::Movie m = Stage(10);
    Shape(m, d.units, 1, {Background()});
    Shape(m, d.units, 2, {Fill(0xE03030FF).Rect(-45, -45, 45, 45)});
    Shape(m, d.units, 3, {Fill(0x3060F0FF).Polygon(KyvUnits::RegularPolygon(0, 0, 50, 32))});
    // A morph has no fills of its own, only the ids of the two shapes it runs between.
    m.characters[4].kind = KyvLayout::kMorph;
    m.characters[4].start = 2;
    m.characters[4].end = 3;
    KyvAsm::Frame frame = {Put(1, 1, 0, 0)};
    for (u32 i = 0; i < 5; ++i)
    {
        Control c = Control::Place(1, 4);
        // The ratio is set on the placement, so one morph character serves all five sprites. They
        // take ids 5 to 9 and stand at x 80, 200, 320, 440 and 560.
        c.hasRatio = true;
        c.ratio = 0.25f * static_cast<float>(i);
        Sprite(m, 5 + i, {c});
        frame.push_back(Put(2 + i, static_cast<s32>(5 + i), 80 + 120.0f * i, 240));
    }
    m.characters[0].frames = {frame};
    d.movie = m;
    return d;
}

// Block letters on a 5 x 7 grid, a unit a cell.
const char* const kGlyphs[][8] = {
    {"H", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},
    {"E", "#####", "#....", "#....", "####.", "#....", "#....", "#####"},
    {"L", "#....", "#....", "#....", "#....", "#....", "#....", "#####"},
    {"O", ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"U", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"I", "#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"},
    {"T", "#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {"X", "#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},
    {" ", ".....", ".....", ".....", ".....", ".....", ".....", "....."},
};
// A glyph's place in the table is its index in the font: Text fills the font's id list in this
// order and Line writes the same index into its records, so entries can be added or moved without
// other changes.
constexpr u32 kGlyphCount = sizeof(kGlyphs) / sizeof(kGlyphs[0]);

// Row 0 of an entry is the letter itself, so the bitmap starts at row 1. Cells run from y -7 to 0,
// which puts the bottom of a letter on the line it is placed at.
Fill Glyph(const char* const rows[8])
{
    Fill f(0xFFFFFFFF);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5;)
        {
            if (rows[1 + y][x] != '#')
            {
                ++x;
                continue;
            }
            // Each run of filled cells becomes one rectangle: "#...#" gives two, 0 to 1 and 4 to
            // 5, and "#####" a single one from 0 to 5. The bound is tested before the cell is
            // read.
            int end = x;
            while (end < 5 && rows[1 + y][end] == '#')
                ++end;
            f.Rect(static_cast<float>(x), static_cast<float>(y - 7), static_cast<float>(end),
                   static_cast<float>(y - 6));
            x = end;
        }
    return f;
}

KyvAsm::TextRecord Line(const char* text, float x, float y, float scale, float r, float g, float b)
{
    KyvAsm::TextRecord rec;
    rec.fontId = 1;
    rec.x = x;
    rec.y = y;
    rec.scale = scale;
    rec.cxform[1] = r;
    rec.cxform[2] = g;
    rec.cxform[3] = b;
    // Five cells and a gap of one, scaled, in twentieths of a unit: at scale 14 a letter advances
    // 84 units, stored as 1680. The result must fit an s16, which holds up to a scale of about
    // 273.
    const s16 step = static_cast<s16>(6.0f * scale * 20.0f);
    // A character with no glyph in the table is dropped and takes no room; the space has a blank
    // entry so that it still advances.
    for (const char* c = text; *c; ++c)
        for (u32 k = 0; k < kGlyphCount; ++k)
            if (kGlyphs[k][0][0] == *c)
                rec.glyphs.push_back({static_cast<s16>(k), step});
    return rec;
}

Demo Text()
{
    Demo d{"text", "static text in a block-letter font, two lines in two colours and sizes", {}, {}, {}, {},
           {}};
    // Ids 1 to 3 are the font, the background and the text; the glyph shapes follow from 4 in
    // table order.
    KyvAsm::Movie m = Stage(4 + kGlyphCount);
    m.characters[1].kind = KyvLayout::kFont;
    m.characters[1].name = "Blocks";
    for (u32 k = 0; k < kGlyphCount; ++k)
    {
        const u32 id = 4 + k;
        m.characters[id].kind = KyvLayout::kShape;
        m.characters[1].ids.push_back(id);
        if (kGlyphs[k][0][0] == ' ')
            d.units.push_back({id, {}}); // an empty unit
        else
            d.units.push_back({id, {Glyph(kGlyphs[k])}});
    }
    Shape(m, d.units, 2, {Background()});
    m.characters[3].kind = KyvLayout::kStaticText;
    // Entries 2 and 3 are the right and bottom of the box, in the order Field uses.
    m.characters[3].bounds[2] = 600;
    m.characters[3].bounds[3] = 400;
    m.characters[3].records = {Line("HELLO", 60, 160, 14, 1, 1, 1),
                               Line("UI TEXT", 60, 330, 11, 1, 0.85f, 0.2f)};
    m.characters[0].frames = {{Put(1, 2, 0, 0), Put(2, 3, 20, 0, -4)}};
    d.movie = m;
    return d;
}
// A button hit through a w x h rectangle from its origin; its records are
// pairs of state bits and the character shown in them.
KyvAsm::Character& Button(KyvAsm::Movie& m, u32 id, float w, float h,
                          std::initializer_list<std::pair<u32, u32>> records)
{
    // The reference stays valid only while m.characters keeps its size, so no character may be
    // added while a caller still holds it.
    KyvAsm::Character& b = m.characters[id];
    b.kind = KyvLayout::kButton;
    // Four corners as x, y pairs, cut into two triangles along one diagonal. The hit area is set
    // apart from the looks, so a record's character can change without moving it.
    b.vertices = {0, 0, w, 0, w, h, 0, h};
    b.indices = {0, 1, 2, 0, 2, 3};
    b.hitRect[2] = w;
    b.hitRect[3] = h;
    for (const auto& [states, character] : records)
    {
        KyvAsm::ButtonRecord r;
        r.states = states;
        r.character = character;
        b.buttonRecords.push_back(r);
    }
    return b;
}

// path.event = function() { trace("path event") }
std::string Traced(const std::string& path, const std::string& event)
{
    // The pieces leave the object, the member's name and the function on the stack, in the order
    // SetMember takes them. Path and event are pasted between quotes, so neither may contain one.
    // No End is added, so that pieces can be joined.
    return "Push \"" + path + "\"\nGetVariable\nPush \"" + event + "\"\nDefineFunction \"\" {\n Push \"" +
           path + " " + event + "\"\n Trace\n}\nSetMember\n";
}

Demo Menu()
{
    Demo d{
        "menu",
        "a menu of six buttons driven by input: focus, navigation, a key condition, a drag and a script mask",
        {},
        {},
        {},
        {},
        {}};
    KyvAsm::Movie m = Stage(12);
    Shape(m, d.units, 1, {Background()});
    Shape(m, d.units, 2, {Fill(0x304070FF).Rect(0, 0, 140, 60)});
    Shape(m, d.units, 3, {Fill(0x5070C0FF).Rect(0, 0, 140, 60), Fill(0xF0F0F0FF).Rect(0, 54, 140, 60)});
    Shape(m, d.units, 4, {Fill(0xE0A030FF).Rect(0, 0, 140, 60)});
    // The button: up, over and down looks, hit through the up rectangle.
    KyvAsm::Character& b = Button(m, 5, 140, 60, {{1, 2}, {2, 3}, {4, 4}, {8, 2}});
    // Enter pressed anywhere: the first button's key condition.
    b.conditions = {"Push \"enter on a button\"\nTrace\nEnd\n"};
    // The key code sits in the bits from 9 up, 13 being Enter. Words and scripts are parallel
    // lists: entry 0 here belongs to entry 0 of the conditions.
    b.conditionWords = {13u << 9};
    // The draggable knob, and the striped panel seen through a round window.
    Shape(m, d.units, 6, {Fill(0x40C060FF).Polygon(KyvUnits::RegularPolygon(0, 0, 30, 6))});
    Sprite(m, 7, {Put(1, 6, 0, 0)});
    Fill light(0xD0D0E0FF), dark(0x8040A0FF);
    // Eight stripes 30 wide span -120 to 120, more than the window of radius 55 shows, so the
    // effect of the mask is plain to see.
    for (int k = 0; k < 8; ++k)
        (k % 2 == 0 ? light : dark).Rect(-120 + 30.0f * k, -60, -90 + 30.0f * k, 60);
    Shape(m, d.units, 8, {light, dark});
    Sprite(m, 9, {Put(1, 8, 0, 0, 15)});
    Shape(m, d.units, 10, {Fill(0xFFFFFFFF).Polygon(KyvUnits::RegularPolygon(0, 0, 55, 24))});
    Sprite(m, 11, {Put(1, 10, 0, 0)});
    KyvAsm::Frame frame{Put(1, 1, 0, 0)};
    std::string script;
    // Depths are handed out in order: the six buttons take 2 to 7, the panel 8, the window 9 and
    // the knob 10.
    u32 depth = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // Column first, then row: Item_1_1 is the middle button of the lower row, at (240,
            // 180). The _down variable below names it, so the scheme cannot change on its own.
            const std::string name = "Item_" + std::to_string(x) + "_" + std::to_string(y);
            Control c = Put(depth++, 5, 60.0f + 180.0f * x, 80.0f + 100.0f * y);
            c.text = name;
            c.flags |= 32;
            frame.push_back(c);
            // Handlers are set on each of the six placements by name, while the looks and the key
            // condition come from the shared character 5.
            for (const char* e : {"onRollOver", "onRollOut", "onPress", "onRelease", "onReleaseOutside"})
                script += Traced(name, e);
        }
    frame.push_back(Put(depth++, 9, 180, 380, 0, 1.0f, "panel"));
    frame.push_back(Put(depth++, 11, 180, 380, 0, 1.0f, "window"));
    frame.push_back(Put(depth++, 7, 480, 380, 0, 1.0f, "knob"));
    // Down names a button by path; Right asks a function that answers no
    // clip, which keeps the focus where it is.
    script +=
        "Push \"_down\" \"Item_1_1\"\nSetVariable\n"
        "Push \"_right\"\nDefineFunction \"\" {\n Push \"_right kept the focus\"\n Trace\n}\nSetVariable\n";
    // A method call takes its arguments, their count, the object and the method's name; here the 0
    // means that startDrag gets no argument. The Pop after it drops the returned value, which
    // would otherwise stay on the stack.
    script +=
        "Push \"knob\"\nGetVariable\nPush \"onPress\"\nDefineFunction \"\" {\n Push 0 \"this\"\n "
        "GetVariable\n "
        "Push \"startDrag\"\n CallMethod\n Pop\n Push \"knob picked up\"\n Trace\n}\nSetMember\n"
        "Push \"knob\"\nGetVariable\nPush \"onRelease\"\nDefineFunction \"\" {\n StopDragMovie\n Push \"knob "
        "dropped\"\n Trace\n}\nSetMember\n";
    // Amounts to panel.setMask(window). This demo masks through its script, where Mask and Fields
    // list the pair in d.masks.
    script +=
        "Push \"window\"\nGetVariable\nPush 1 \"panel\"\nGetVariable\nPush \"setMask\"\nCallMethod\nPop\n";
    // The pieces carry no End of their own; it is added once here, as one in the middle would cut
    // off the rest.
    frame.push_back(Control::DoAction(script + "End\n"));
    m.characters[0].frames = {frame};
    d.movie = m;
    return d;
}

// o.member = function(t) { trace("member " + t) }: a listener's notice.
std::string Notice(const std::string& object, const std::string& member, const std::string& more = "")
{
    // The extra code goes in before the closing brace, so it can use the parameters t and e;
    // onLoadError passes some to trace e as well.
    return "Push \"" + object + "\"\nGetVariable\nPush \"" + member +
           "\"\nDefineFunction \"\" \"t\" \"e\" {\n Push \"" + member +
           " \" \"t\"\n GetVariable\n Add2\n Trace\n" + more + "}\nSetMember\n";
}

// Pushes n.attributes.name.
std::string Attribute(const std::string& name)
{
    // Works on whatever node n holds at that moment and leaves the value on the stack for the
    // instruction that follows.
    return "Push \"n\"\nGetVariable\nPush \"attributes\"\nGetMember\nPush \"" + name + "\"\nGetMember\n";
}

// The names in the list, in the XML and in the demo list must agree, since a button's name is what
// loadClip is asked for. The script reads the document, sets up the loader and its listener,
// builds the holder, defines choose, makes the buttons and last loads the first demo.
Demo Loader()
{
    Demo d{
        "loader",
        "a loader: buttons named by loader/buttons.xml of the disc folder, each bringing the demo it names "
        "into a clip through a MovieClipLoader whose listener traces",
        {},
        {},
        {},
        {"shapes", "sprites", "morph"},
        {{"loader/buttons.xml",
          "<?xml version=\"1.0\"?>\n"
          "<!-- kyv-view's loader demo: a button a demo, from the top; the first one loads at the start -->\n"
          "<demos first=\"shapes\">\n"
          "  <demo name=\"shapes\" y=\"100\" colour=\"0xE05050\"/>\n"
          "  <demo name=\"sprites\" y=\"200\" colour=\"0x50A0E0\"/>\n"
          "  <demo name=\"morph\" y=\"300\" colour=\"0x60C060\"/>\n"
          "</demos>\n"}}};
    KyvAsm::Movie m = Stage(6);
    Shape(m, d.units, 1, {Background()});
    // The frame the loaded demo shows in, and the exported choice: a sprite
    // holding a button "b", a bar the sprite's colour tints.
    Shape(m, d.units, 2, {Fill(0x101420FF).Rect(300, 110, 620, 370)});
    Shape(m, d.units, 3, {Fill(0xFFFFFFFF).Rect(0, 0, 220, 70)});
    (void)Button(m, 4, 220, 70, {{15, 3}});
    // The choice's own frame script: its button's handlers ask the main
    // timeline to load the demo the choice is named after.
    Sprite(
        m, 5,
        {Put(1, 4, 0, 0, 0, 1.0f, "b"),
         Control::DoAction(
             "Push \"b\"\nGetVariable\nPush \"onRollOver\"\nDefineFunction \"\" {\n Push \"this\"\n"
             " GetVariable\n Push \"_parent\"\n GetMember\n Push \"_name\"\n GetMember\n Push \" over\"\n"
             " Add2\n Trace\n}\nSetMember\n"
             "Push \"b\"\nGetVariable\nPush \"onRelease\"\nDefineFunction \"\" {\n Push \"this\"\n"
             " GetVariable\n Push \"_parent\"\n GetMember\n Push \"_name\"\n GetMember\n Push 1 \"_root\"\n"
             " GetVariable\n Push \"choose\"\n CallMethod\n Pop\n}\nSetMember\nEnd\n")});
    // The exported name is what the script's attachMovie call asks for, once for each button.
    m.exports = {{"choice", 5}};
    // The document is read straight after load, with no handler to wait for it, so the script
    // depends on it being ready when load returns.
    std::string script =
        "Push \"doc\" 0 \"XML\"\nNewObject\nSetVariable\n"
        "Push \"loader/buttons.xml\" 1 \"doc\"\nGetVariable\nPush \"load\"\nCallMethod\nPop\n"
        "Push \"buttons.xml status \" \"doc\"\nGetVariable\nPush \"status\"\nGetMember\nAdd2\nTrace\n"
        "Push \"mcl\" 0 \"MovieClipLoader\"\nNewObject\nSetVariable\n"
        "Push \"lis\" 0 \"Object\"\nNewObject\nSetVariable\n";
    script += Notice("lis", "onLoadStart") + Notice("lis", "onLoadComplete") + Notice("lis", "onLoadInit") +
              Notice("lis", "onLoadError", " Push \"e\"\n GetVariable\n Trace\n");
    // The listener is added before any loadClip, so the notices of the first load are traced too.
    // Arguments are pushed last one first: 5 and "holder" make createEmptyMovieClip("holder", 5).
    script +=
        "Push \"lis\"\nGetVariable\nPush 1 \"mcl\"\nGetVariable\nPush \"addListener\"\nCallMethod\nPop\n"
        "Push 5 \"holder\" 2 \"this\"\nGetVariable\nPush \"createEmptyMovieClip\"\nCallMethod\nPop\n";
    // At 45 percent the 640 x 480 stage becomes 288 x 216, which from (316, 132) ends at (604,
    // 348), within the dark panel drawn from (300, 110) to (620, 370).
    for (const auto& [member, value] :
         {std::pair<const char*, int>{"_x", 316}, {"_y", 132}, {"_xscale", 45}, {"_yscale", 45}})
        script += "Push \"holder\"\nGetVariable\nPush \"" + std::string(member) + "\" " +
                  std::to_string(value) + "\nSetMember\n";
    // function choose(name) { trace(name + " chosen"); this.mcl.loadClip(name, this.holder); }
    script +=
        "Push \"choose\"\nDefineFunction \"\" \"name\" {\n Push \"name\"\n GetVariable\n Push \" chosen\"\n"
        " Add2\n Trace\n Push \"this\"\n GetVariable\n Push \"holder\"\n GetMember\n Push \"name\"\n"
        " GetVariable\n Push 2 \"this\"\n GetVariable\n Push \"mcl\"\n GetMember\n Push \"loadClip\"\n"
        " CallMethod\n Pop\n}\nSetVariable\n";
    // A button for each element of the document's root, named by its name,
    // placed at its y and tinted its colour.
    script +=
        "Push \"n\" \"doc\"\nGetVariable\nPush \"firstChild\"\nGetMember\nPush \"firstChild\"\nGetMember\n"
        "SetVariable\nPush \"i\" 0\nSetVariable\n"
        "loop:\nPush \"n\"\nGetVariable\nNot\nBranchIfTrue done\n"
        "Push \"n\"\nGetVariable\nPush \"nodeType\"\nGetMember\nPush 1\nEquals2\nNot\nBranchIfTrue next\n"
        "Push \"name\"\n" +
        Attribute("name") +
        "SetVariable\n"
        "Push \"b\" 10 \"i\"\nGetVariable\nAdd2\nPush \"name\"\nGetVariable\nPush \"choice\" 3 \"this\"\n"
        "GetVariable\nPush \"attachMovie\"\nCallMethod\nSetVariable\n"
        "Push \"b\"\nGetVariable\nPush \"_x\" 40\nSetMember\n"
        "Push \"b\"\nGetVariable\nPush \"_y\"\n" +
        Attribute("y") +
        "ToNumber\nSetMember\n"
        "Push \"c\" \"b\"\nGetVariable\nPush 1 \"Color\"\nNewObject\nSetVariable\n" +
        Attribute("colour") +
        "ToNumber\nPush 1 \"c\"\nGetVariable\nPush \"setRGB\"\nCallMethod\nPop\n"
        "Push \"button \" \"name\"\nGetVariable\nAdd2\nTrace\n"
        "Push \"i\" \"i\"\nGetVariable\nIncrement\nSetVariable\n"
        "next:\nPush \"n\" \"n\"\nGetVariable\nPush \"nextSibling\"\nGetMember\nSetVariable\n"
        "BranchAlways loop\n"
        "done:\n"
        // The root's "first" names the demo shown at the start.
        "Push \"holder\"\nGetVariable\nPush \"doc\"\nGetVariable\nPush \"firstChild\"\nGetMember\n"
        "Push \"attributes\"\nGetMember\nPush \"first\"\nGetMember\nPush 2 \"mcl\"\nGetVariable\n"
        "Push \"loadClip\"\nCallMethod\nPop\n";
    // The frame itself uses depths 1 and 2; the script adds the holder at 5 and the buttons at 10
    // + i. Only element nodes (nodeType 1) raise i, so blank text between the XML's elements makes
    // neither a button nor a gap, and the three buttons get 10, 11 and 12.
    m.characters[0].frames = {{Put(1, 1, 0, 0), Put(2, 2, 0, 0), Control::DoAction(script + "End\n")}};
    d.movie = m;
    return d;
}

// A move of the clip at the depth to a position.
Control MoveTo(u32 depth, float x, float y)
{
    // The id of -1 names no character, as the one already at this depth stays. Of the matrix only
    // the position is filled in here.
    Control c = Control::Place(depth, -1);
    c.flags = 1;
    c.hasMatrix = true;
    c.matrix[4] = x;
    c.matrix[5] = y;
    return c;
}

// A complete action with its own End, so unlike the string helpers it cannot be joined to other
// script.
Control Say(const std::string& text)
{
    return Control::DoAction("Push \"" + text + "\"\nTrace\nEnd\n");
}

Demo Timeline()
{
    Demo d{
        "timeline",
        "a three-frame loop: a block steps across, a dot comes and goes, a cross turned by its onEnterFrame; "
        "every other pass the last frame seeks back to the second",
        {},
        {},
        {},
        {},
        {}};
    KyvAsm::Movie m = Stage(6);
    Shape(m, d.units, 1, {Background()});
    Shape(m, d.units, 2, {Fill(0xE05050FF).Rect(-40, -40, 40, 40)});
    // The upright is two pieces, above and below the level bar, so that the cross has no
    // overlapping rectangles.
    Shape(m, d.units, 3,
          {Fill(0x60C060FF).Rect(-90, -10, 90, 10).Rect(-10, -90, 10, -10).Rect(-10, 10, 10, 90)});
    Shape(m, d.units, 4, {Fill(0xF0D020FF).Polygon(KyvUnits::RegularPolygon(0, 0, 24, 24))});
    Sprite(m, 5, {Put(1, 3, 0, 0)});
    // The cross turns 15 degrees a frame; frame 3 goes back to frame 2
    // (gotoAndPlay(2)) on every other pass, the first included.
    const std::string turn =
        "Push \"cross\"\nGetVariable\nPush \"onEnterFrame\"\nDefineFunction \"\" {\n"
        " Push \"this\"\n GetVariable\n Push \"_rotation\"\n Push \"this\"\n GetVariable\n"
        " Push \"_rotation\"\n GetMember\n Push 15\n Add2\n SetMember\n}\nSetMember\n";
    // back is undefined at first, so Not makes it true and the first pass seeks; the next makes it
    // false and falls through to the loop. The frames therefore run 1, 2, 3, 2, 3 and then start
    // again at 1.
    const std::string back = "Push \"back\"\nPush \"back\"\nGetVariable\nNot\nSetVariable\n"
                             "Push \"back\"\nGetVariable\nNot\nBranchIfTrue done\n"
                             "Push \"back to frame 2\"\nTrace\nPush 2\nGotoFrame2 1\ndone:\n";
    // Frame 2 has to hold up when entered from frame 1 and from frame 3: it sets the block's
    // position outright and places the dot that frame 3 removed. The block stands at x 120, 320
    // and 520 in turn.
    m.characters[0].frames = {
        {Put(1, 1, 0, 0), Put(2, 2, 120, 360, 0, 1, "block"), Put(3, 5, 320, 200, 0, 1, "cross"),
         Control::DoAction("Push \"frame 1\"\nTrace\n" + turn + "End\n")},
        {MoveTo(2, 320, 360), Put(4, 4, 520, 100, 0, 1, "dot"), Say("frame 2")},
        {MoveTo(2, 520, 360), Control::Remove(4),
         Control::DoAction("Push \"frame 3\"\nTrace\n" + back + "End\n")},
    };
    d.movie = m;
    return d;
}

// A text character of the movie's font: its box, text, colour and height.
void Field(KyvAsm::Movie& m, u32 id, float left, float top, float right, float bottom, const char* text,
           u32 colour, float height, bool wrap = false, const char* variable = "")
{
    KyvAsm::Character& c = m.characters[id];
    c.kind = KyvLayout::kText;
    // The font is fixed as character 2, so a movie that uses this must define its font there. The
    // text colours passed in have their 0xFF in the top byte, while the fills have theirs in the
    // lowest.
    c.fontId = 2;
    c.text = text;
    c.variable = variable;
    c.textColour = colour;
    c.fontHeight = height;
    c.multiline = c.wordWrap = wrap;
    c.bounds[0] = left;
    c.bounds[1] = top;
    c.bounds[2] = right;
    c.bounds[3] = bottom;
}

// Sets a member of a root child from a pushed value (assembler items).
std::string SetOn(const char* clip, const char* member, const std::string& value)
{
    // The value is pasted as it stands, so a string must bring its own quotes: "\"center\"" pushes
    // a text and "1" a number.
    return std::string("Push \"") + clip + "\"\nGetVariable\nPush \"" + member + "\" " + value +
           "\nSetMember\n";
}

std::string TraceOf(const char* clip, const char* member)
{
    return std::string("Push \"") + clip + "\"\nGetVariable\nPush \"" + member + "\"\nGetMember\nTrace\n";
}

Demo Fields()
{
    Demo d{"fields",
           "text fields in the built-in font: a counter bound to its variable, a centred auto-sized field, "
           "a scrolled field of wrapped lines, text under a round mask, a clip whose Color tint changes, "
           "a field turned and scaled and a line cut at its box's edge",
           {},
           {},
           {},
           {},
           {}};
    KyvAsm::Movie m = Stage(16);
    Shape(m, d.units, 1, {Background()});
    // Only a name and no glyph ids, unlike the font in Text; the fields are drawn with the
    // built-in font.
    m.characters[2].kind = KyvLayout::kFont;
    m.characters[2].name = "Arial";
    // Bound to the variable label, which the counter script sets on the clip around it; that is
    // why sprite 9 wraps this field and bears the name "counter".
    Field(m, 3, 0, 0, 360, 30, "", 0xFFFFFFFFu, 20, false, "label");
    Field(m, 4, -100, 0, 100, 30, "", 0xFFFFE060u, 20);
    // High enough for four lines of 14.4 (1.2 times the font height of 12) and 4 units more; the
    // notes text is longer, so there is something to scroll.
    Field(m, 5, 0, 0, 280, 4 * 14.4f + 4, "", 0xFFC0FFC0u, 12, true);
    Field(m, 6, -150, -60, 150, 60,
          "masked text: only the part inside the circle shows, over the stripes behind it, line after line",
          0xFF102040u, 24, true);
    Fill stripes(0xE0E0E0FF), others(0x5060A0FF);
    for (int i = 0; i < 8; ++i)
        (i % 2 == 0 ? stripes : others).Rect(-160 + 40.0f * i, -80, -120 + 40.0f * i, 80);
    Shape(m, d.units, 7, {stripes, others});
    Shape(m, d.units, 8, {Fill(0xFFFFFFFF).Polygon(KyvUnits::RegularPolygon(0, 0, 90, 40))});
    Sprite(m, 9, {Put(1, 3, 0, 0)});
    Sprite(m, 10, {Put(1, 7, 0, 0), Put(2, 6, 0, 0)});
    Sprite(m, 11, {Put(1, 8, 0, 0)});
    Field(m, 12, 0, 0, 300, 40, "tinted by Color", 0xFFFFFFFFu, 28);
    Sprite(m, 13, {Put(1, 12, 0, 0)});
    Field(m, 14, 0, 0, 200, 24, "turned and scaled", 0xFFFF9090u, 12);
    Field(m, 15, 0, 0, 200, 24, "a line that does not wrap ends at the edge of its box", 0xFFFFFFFFu, 12);
    // The counter's clip counts its frames into the field's variable.
    const std::string counter =
        SetOn("counter", "k", "0") +
        "Push \"counter\"\nGetVariable\nPush \"onEnterFrame\"\nDefineFunction \"\" {\n"
        " Push \"this\"\n GetVariable\n Push \"k\"\n Push \"this\"\n GetVariable\n Push \"k\"\n GetMember\n"
        " Push 1\n Add2\n SetMember\n"
        " Push \"this\"\n GetVariable\n Push \"label\"\n Push \"dynamic text, frame \"\n Push \"this\"\n"
        " GetVariable\n Push \"k\"\n GetMember\n Add2\n SetMember\n"
        // The tint gains red each frame (so a field's glyphs are built again).
        " Push 4259839\n Push \"this\"\n GetVariable\n Push \"k\"\n GetMember\n Push 3145728\n Multiply\n"
        " Add2\n Push 1 \"_root\"\n GetVariable\n Push \"c\"\n GetMember\n Push \"setRGB\"\n CallMethod\n "
        "Pop\n"
        "}\nSetMember\n";
    // Script colours are decimal RGB: 3166320 is 0x305070 and 16769120 is 0xFFE060. Position and
    // width are traced after the text is set, so they show what the auto-sizing made of it.
    const std::string centred =
        SetOn("centred", "autoSize", "\"center\"") + SetOn("centred", "background", "1") +
        SetOn("centred", "backgroundColor", "3166320") + SetOn("centred", "border", "1") +
        SetOn("centred", "borderColor", "16769120") + SetOn("centred", "text", "\"centred, auto-sized\"") +
        TraceOf("centred", "_x") + TraceOf("centred", "_width");
    // The text goes in before scroll is set, because the lines to scroll through come from it.
    const std::string notes =
        SetOn("notes", "background", "1") + SetOn("notes", "backgroundColor", "1056816") +
        SetOn("notes", "text",
              "\"Line one of the notes. Line two follows it, and the words wrap at the box. "
              "Line three is shown first, as the field is scrolled. The rest of the notes come after it, "
              "wrapped to the same width, until the text runs out.\"") +
        TraceOf("notes", "maxscroll") + SetOn("notes", "scroll", "3") + TraceOf("notes", "scroll");
    const std::string cut = SetOn("cut", "background", "1") + SetOn("cut", "backgroundColor", "6299664");
    // Makes the Color object c that the counter's handler reaches as _root.c. The start value
    // 4259839 is 0x40FFFF, the same base to which the handler adds 0x300000 for each frame
    // counted, so a change here belongs there too.
    const std::string tint = "Push \"c\" \"tinted\"\nGetVariable\nPush 1 \"Color\"\nNewObject\nSetVariable\n"
                             "Push 4259839 1 \"c\"\nGetVariable\nPush \"setRGB\"\nCallMethod\nPop\n";
    // The masked clip and its window share the position (470, 260), which centres the circle on
    // the text. The turned field has no name, as no script touches it.
    m.characters[0].frames = {{Put(1, 1, 0, 0), Put(2, 9, 30, 24, 0, 1, "counter"),
                               Put(3, 4, 320, 80, 0, 1, "centred"), Put(4, 5, 30, 150, 0, 1, "notes"),
                               Put(5, 10, 470, 260, 0, 1, "masked"), Put(6, 11, 470, 260, 0, 1, "window"),
                               Put(7, 13, 30, 400, 0, 1, "tinted"), Put(8, 14, 620, 60, 90, 1.5f),
                               Put(9, 15, 360, 410, 0, 1, "cut"),
                               Control::DoAction(counter + centred + notes + tint + cut + "End\n")}};
    d.movie = m;
    d.masks = {{"masked", "window"}};
    return d;
}

} // namespace

const std::vector<Demo>& Demos()
{
    // Built once, on the first call, and not changed afterwards, so references and pointers into
    // the list stay valid for the rest of the run.
    static const std::vector<Demo> s_Demos = {Shapes(), Sprites(), ClipLayer(), Mask(),     Morph(),
                                              Text(),   Menu(),    Loader(),    Timeline(), Fields()};
    return s_Demos;
}

// Compares names exactly, case included, and returns null for an unknown one. The result points
// into the shared list, so the caller must not free it.
const Demo* Find(const std::string& name)
{
    for (const Demo& d : Demos())
        if (d.name == name)
            return &d;
    return nullptr;
}

} // namespace KyvDemo

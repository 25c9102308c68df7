#include "text/fonts/ConsoleFont.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "shadercore/TexelTiling.h"

using Bytes::StoreBE16;
using Bytes::StoreBE32;

namespace
{

constexpr u32 kCellWidth = 8;
constexpr u32 kCellHeight = 12;
constexpr u32 kSheet = 128;
constexpr u32 kGutter = 1; // clear texels between packed glyphs
constexpr u32 kCharTable = 128;
constexpr u32 kRecordSize = 12;
constexpr u32 kKernTable = kCharTable + kConsoleFontCharacters * kRecordSize; // 2,420
constexpr u32 kTexelsAt = kConsoleFontImageAt + 16;
constexpr u32 kTexelBytes = kSheet * kSheet / 2;
// The graphics processor reads texels and palettes from 32-byte boundaries
// (a palette load takes its address in 32-byte units), and both are used in
// place: each block's 16-byte descriptor ends on a boundary. The palette
// block follows the sheet; the file ends on a 128-byte boundary.
constexpr u32 kPaletteAt = ((kTexelsAt + kTexelBytes + 16 + 31) & ~31u) - 16; // 10,704
static_assert(kKernTable + 4 <= kConsoleFontImageAt);
static_assert(kTexelsAt % 32 == 0 && (kPaletteAt + 16) % 32 == 0);
static_assert(kPaletteAt + 16 + 32 <= kConsoleFontSize && kConsoleFontSize % 128 == 0);

// A glyph in its 8 x 12 cell, one bit a texel, the leftmost in bit 7.
struct Cell
{
    u8 rows[kCellHeight] = {};
};

// The printable ASCII designs, 5 x 7 (the leftmost texel in bit 4), drawn one
// texel in and three rows down in the cell.
constexpr u8 kAscii[95][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // space
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}, // !
    {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00}, // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}, // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}, // $
    {0x19, 0x19, 0x02, 0x04, 0x08, 0x13, 0x13}, // %
    {0x08, 0x14, 0x14, 0x08, 0x15, 0x12, 0x0D}, // &
    {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}, // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}, // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}, // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}, // +
    {0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08}, // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}, // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}, // .
    {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}, // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x00}, // :
    {0x00, 0x00, 0x04, 0x00, 0x04, 0x04, 0x08}, // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}, // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}, // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}, // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}, // ?
    {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E}, // @
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}, // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}, // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}, // [
    {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01}, // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}, // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}, // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}, // _
    {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}, // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}, // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}, // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}, // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}, // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}, // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}, // f
    {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}, // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}, // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}, // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}, // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}, // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}, // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}, // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}, // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}, // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01}, // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}, // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}, // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}, // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}, // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}, // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}, // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}, // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}, // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}, // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02}, // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08}, // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00}, // ~
};

void Put(Cell* cell, const u8* rows, u32 count, u32 top)
{
    for (u32 r = 0; r < count && top + r < kCellHeight; ++r)
    {
        cell->rows[top + r] |= static_cast<u8>(rows[r] << 2);
    }
}

Cell Ascii(u32 code)
{
    Cell cell;
    Put(&cell, kAscii[code - 0x20], 7, 3);
    return cell;
}

// Designs of their own, as rows of '#' and '.' from cell column 0, starting
// at a cell row.
struct Drawn
{
    u32 code;
    u32 top;
    const char* rows; // separated by '/'
};

constexpr Drawn kDrawn[] = {
    {0xA1, 3, ".#/./.#/.#/.#/.#/.#"},
    {0xA2, 3, "...#/..###/.#.#.#/.#.#/.#.#.#/..###/...#"},
    {0xA3, 3, "...##/..#..#/..#/.####/..#/..#..#/.##.##"},
    {0xA4, 4, ".#...#/..###/..#.#/..###/.#...#"},
    {0xA5, 3, ".#...#/..#.#/...#/.#####/...#/.#####/...#"},
    {0xA6, 3, "...#/...#/...#/./...#/...#/...#"},
    {0xA7, 2, "..###/.#/..###/.#...#/..###/.....#/..###"},
    {0xA8, 3, "..#.#"},
    {0xA9, 2, "..####/.#....#/.#.##.#/.#.#..#/.#.##.#/.#....#/..####"},
    {0xAA, 2, "..###/....#/..###/.#..#/..###/./.####"},
    {0xAB, 5, "...#..#/..#..#/.#..#/..#..#/...#..#"},
    {0xAC, 6, ".#####/.....#/.....#"},
    {0xAD, 6, ".#####"},
    {0xAE, 2, "..####/.#....#/.#.##.#/.#.#.##/.#.##.#/.#.#.##/..####"},
    {0xAF, 2, ".#####"},
    {0xB0, 2, "..##/.#..#/.#..#/..##"},
    {0xB1, 3, "...#/...#/.#####/...#/...#/./.#####"},
    {0xB2, 2, "..##/....#/...#/..###"},
    {0xB3, 2, "..###/...#/....#/..##"},
    {0xB4, 2, "...#/..#"},
    {0xB5, 5, ".#...#/.#...#/.#...#/.#..##/.##.#/.#/.#"},
    {0xB6, 3, "..####/.###.#/.###.#/..##.#/....#.#/....#.#/....#.#"},
    {0xB7, 6, "...#"},
    {0xB8, 10, "...#/..#"},
    {0xB9, 2, "...#/..##/...#/..###"},
    {0xBA, 2, "..##/.#..#/.#..#/..##/./.####"},
    {0xBB, 5, ".#..#/..#..#/...#..#/..#..#/.#..#"},
    {0xBC, 2, "#/#/#..#/..#/.#..#/#..##/..#.#/..###/....#"},
    {0xBD, 2, "#/#/#..#/..#/.#.##/#...#/...#/..#/..###"},
    {0xBE, 2, "##/.#/#...#/..#/.#..#/#..##/..#.#/..###/....#"},
    {0xBF, 3, "...#/./...#/..#/.#/.#...#/..###"},
    {0xC6, 3, "..####/.#.#/.#.#/.####/.###/.#.#/.#.###"},
    {0xD0, 3, ".###/.#..#/.#...#/###..#/.#...#/.#..#/.###"},
    {0xD7, 4, ".#...#/..#.#/...#/..#.#/.#...#"},
    {0xD8, 3, "..####/.#..##/.#.#.#/.#.#.#/.#.#.#/.##..#/.####"},
    {0xDE, 3, ".#/.####/.#...#/.#...#/.####/.#/.#"},
    {0xDF, 3, "..##/.#..#/.#..#/.###/.#..#/.#..#/.#.##"},
    {0xE6, 5, ".##.#/...#.#/.#####/.#.#/.##.##"},
    {0xF0, 2, "..#.#/...#/..#.#/....#/..####/.#...#/.#...#/..###"},
    {0xF7, 4, "...#/./.#####/./...#"},
    {0xF8, 5, "..####/.#..##/.#.#.#/.##..#/.####"},
    {0xFE, 3, ".#/.#/.####/.#...#/.####/.#/.#"},
};

Cell FromDrawn(const Drawn& d)
{
    Cell cell;
    u32 row = d.top;
    u32 col = 0;
    for (const char* p = d.rows; *p != 0; ++p)
    {
        if (*p == '/')
        {
            ++row;
            col = 0;
            continue;
        }
        if (*p == '#' && row < kCellHeight && col < kCellWidth)
        {
            cell.rows[row] |= static_cast<u8>(0x80u >> col);
        }
        ++col;
    }
    return cell;
}

// Accents, 5 texels wide like the letters they go on.
enum Accent
{
    kGrave,
    kAcute,
    kCircumflex,
    kTilde,
    kDiaeresis,
    kRing,
    kCedilla,
};
constexpr u8 kAccentRows[][3] = {
    {0x08, 0x04, 0}, {0x02, 0x04, 0},    {0x04, 0x0A, 0}, {0x0D, 0x16, 0},
    {0x0A, 0, 0},    {0x04, 0x0A, 0x04}, {0x04, 0x08, 0},
};
constexpr u32 kAccentHeight[] = {2, 2, 2, 2, 1, 3, 2};

// A letter and an accent: above a capital the accent ends on row 1, above a
// small letter on row 3, a clear row between them (a ring over a capital takes
// rows 0 to 2); a cedilla hangs below the letter.
struct Composed
{
    u32 code;
    u8 base;
    Accent accent;
};

constexpr u8 kDotlessI[7] = {0x00, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E};

constexpr Composed kComposed[] = {
    {0xC0, 'A', kGrave},      {0xC1, 'A', kAcute},      {0xC2, 'A', kCircumflex}, {0xC3, 'A', kTilde},
    {0xC4, 'A', kDiaeresis},  {0xC5, 'A', kRing},       {0xC7, 'C', kCedilla},    {0xC8, 'E', kGrave},
    {0xC9, 'E', kAcute},      {0xCA, 'E', kCircumflex}, {0xCB, 'E', kDiaeresis},  {0xCC, 'I', kGrave},
    {0xCD, 'I', kAcute},      {0xCE, 'I', kCircumflex}, {0xCF, 'I', kDiaeresis},  {0xD1, 'N', kTilde},
    {0xD2, 'O', kGrave},      {0xD3, 'O', kAcute},      {0xD4, 'O', kCircumflex}, {0xD5, 'O', kTilde},
    {0xD6, 'O', kDiaeresis},  {0xD9, 'U', kGrave},      {0xDA, 'U', kAcute},      {0xDB, 'U', kCircumflex},
    {0xDC, 'U', kDiaeresis},  {0xDD, 'Y', kAcute},      {0xE0, 'a', kGrave},      {0xE1, 'a', kAcute},
    {0xE2, 'a', kCircumflex}, {0xE3, 'a', kTilde},      {0xE4, 'a', kDiaeresis},  {0xE5, 'a', kRing},
    {0xE7, 'c', kCedilla},    {0xE8, 'e', kGrave},      {0xE9, 'e', kAcute},      {0xEA, 'e', kCircumflex},
    {0xEB, 'e', kDiaeresis},  {0xEC, 'i', kGrave},      {0xED, 'i', kAcute},      {0xEE, 'i', kCircumflex},
    {0xEF, 'i', kDiaeresis},  {0xF1, 'n', kTilde},      {0xF2, 'o', kGrave},      {0xF3, 'o', kAcute},
    {0xF4, 'o', kCircumflex}, {0xF5, 'o', kTilde},      {0xF6, 'o', kDiaeresis},  {0xF9, 'u', kGrave},
    {0xFA, 'u', kAcute},      {0xFB, 'u', kCircumflex}, {0xFC, 'u', kDiaeresis},  {0xFD, 'y', kAcute},
    {0xFF, 'y', kDiaeresis},
};

Cell FromComposed(const Composed& c)
{
    Cell cell;
    const bool small = c.base >= 'a';
    Put(&cell, c.base == 'i' ? kDotlessI : kAscii[c.base - 0x20], 7, 3);
    const u32 height = kAccentHeight[c.accent];
    const u32 above = small ? 4u : 2u;
    const u32 top = c.accent == kCedilla ? 10 : (height < above ? above - height : 0);
    Put(&cell, kAccentRows[c.accent], height, top);
    return cell;
}

Cell GlyphOf(u32 code)
{
    if (code >= 0x20 && code <= 0x7E)
    {
        return Ascii(code);
    }
    for (const Drawn& d : kDrawn)
    {
        if (d.code == code)
        {
            return FromDrawn(d);
        }
    }
    for (const Composed& c : kComposed)
    {
        if (c.code == code)
        {
            return FromComposed(c);
        }
    }
    return Cell{}; // the no-break space
}

struct Box
{
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
};

Box InkBox(const Cell& cell)
{
    u32 top = kCellHeight;
    u32 bottom = 0;
    u32 columns = 0;
    for (u32 r = 0; r < kCellHeight; ++r)
    {
        if (cell.rows[r] != 0)
        {
            top = r < top ? r : top;
            bottom = r;
            columns |= cell.rows[r];
        }
    }
    if (columns == 0)
    {
        return Box{};
    }
    const u32 left = static_cast<u32>(__builtin_clz(columns << 24));
    const u32 right = 7 - static_cast<u32>(__builtin_ctz(columns));
    return Box{left, top, right - left + 1, bottom - top + 1};
}

void Build(u8* file)
{
    std::memset(file, 0, kConsoleFontSize);
    std::memcpy(file, "FntG", 4);
    StoreBE32(file + 4, kConsoleFontSize);
    StoreBE16(file + 8, 1);
    StoreBE16(file + 10, kConsoleFontCharacters);
    StoreBE32(file + 12, 0x00080008);
    file[18] = 12; // ascent
    file[19] = 4;  // descent
    StoreBE32(file + 20, kCharTable);
    StoreBE32(file + 24, kKernTable); // a count of 0 pairs
    StoreBE32(file + 28, kConsoleFontImageAt);
    StoreBE32(file + 36, 16); // line height

    // The ink boxes packed on shelves of the sheet in code order, a clear
    // texel between boxes and along the sheet's top and left edges (a filtered
    // sample half a texel outside a box reads clear, never a neighbour's ink);
    // the sheet in rows of 4-bit indices (15 ink, 0 clear) until it is tiled.
    std::vector<u8> sheet(kSheet * kSheet / 2, 0);
    u32 penX = kGutter;
    u32 shelfY = kGutter;
    u32 shelfHeight = 0;
    u32 record = 0;
    for (u32 code = 0x20; code <= 0xFF; ++code)
    {
        if (code > 0x7E && code < 0xA0)
        {
            continue;
        }
        const Cell cell = GlyphOf(code);
        const Box box = InkBox(cell);
        if (penX + box.width > kSheet)
        {
            penX = kGutter;
            shelfY += shelfHeight + kGutter;
            shelfHeight = 0;
        }
        if (shelfY + box.height > kSheet)
        {
            break; // the designs fit: the sheet test holds every glyph to it
        }
        u8* r = file + kCharTable + record * kRecordSize;
        StoreBE16(r, static_cast<u16>(code));
        r[2] = static_cast<u8>(box.width);
        r[3] = static_cast<u8>(box.height);
        StoreBE16(r + 4, static_cast<u16>(penX));
        StoreBE16(r + 6, static_cast<u16>(shelfY));
        r[8] = kCellWidth; // advance
        r[9] = static_cast<u8>(box.x);
        r[10] = static_cast<u8>(box.y);
        for (u32 y = 0; y < box.height; ++y)
        {
            for (u32 x = 0; x < box.width; ++x)
            {
                if ((cell.rows[box.y + y] & (0x80u >> (box.x + x))) != 0)
                {
                    const u32 sx = penX + x;
                    u8& pair = sheet[(shelfY + y) * (kSheet / 2) + sx / 2];
                    pair = static_cast<u8>(pair | ((sx % 2) == 0 ? 0xF0 : 0x0F));
                }
            }
        }
        penX += box.width == 0 ? 0 : box.width + kGutter;
        shelfHeight = box.height > shelfHeight ? box.height : shelfHeight;
        ++record;
    }

    // The sheet: a 4-bit block (type 0x18) marked tiled, linked to its palette.
    u8* image = file + kConsoleFontImageAt;
    StoreBE32(image, 0x18u << 24 | (kPaletteAt - kConsoleFontImageAt));
    StoreBE16(image + 4, kSheet);
    StoreBE16(image + 6, kSheet);
    StoreBE32(image + 12, 1u << 29);
    GC_swizzle4(sheet.data(), kSheet, kSheet, kSheet / 2, file + kTexelsAt);
    // The palette: 16 intensity-alpha entries, alpha then intensity.
    u8* palette = file + kPaletteAt;
    StoreBE32(palette, 0x30u << 24);
    StoreBE16(palette + 4, 16);
    StoreBE16(palette + 6, 1);
    for (u32 i = 0; i < 16; ++i)
    {
        StoreBE16(palette + 16 + i * 2, i < 8 ? 0x00FF : 0xFFFF);
    }
}

} // namespace

u8* ConsoleFontFile()
{
    // In the program's static data in console memory, where the graphics
    // processor reads the sheet and its palette in place.
    static u8* s_File = nullptr;
    static std::once_flag s_Made;
    std::call_once(s_Made,
                   []
                   {
                       s_File = static_cast<u8*>(OSAllocStaticData(kConsoleFontSize, 32));
                       Build(s_File);
                   });
    return s_File;
}

// The movie assembler: writes a UI movie (the movie image and its constant
// file) from a description of its characters, frames and controls, with the
// action streams in a readable text. For tests, the fuzz corpus and the
// runtime's built-in movie.
//
// Records are big-endian and 4-byte aligned, strings zero-padded to 4 bytes;
// the blocks follow the header in the order the fix-up reaches them, so the
// constant items (typed literals in the stream text) are numbered in stream
// order and an unresolved image returns byte for byte.
//
// Stream text: one instruction a line by its opcode name; '#' starts a comment;
// "name:" defines a label. Operands:
//   Push "text" 12 -3 1.5 true false undefined reg:3 lookup:4   typed items
//     (kind:K:W writes a raw constant entry, index:N a raw item index)
//   DefineDictionary "a" "b"           items as for Push
//   PushString "text" (and the other string-record opcodes)  a string
//   GetUrl "url" "window"
//   GotoFrame 3, StoreRegister 1, GotoFrame2 1   the record's word
//   BranchAlways label, BranchIfTrue label, BranchIfFalse label
//   With label                         the label ends the with-body
//     (a branch or with given "+n" or "-n" takes that distance as it is)
//   PushByte -1, PushWord 300, PushDWord 7, PushFloat 1.5, PushRegister 3,
//   PushStringDictByte 2, PushStringDictWord 258, TraceStart 8 (and the
//   other inline forms): the number
//   DefineFunction "name" "a" "b" {    body lines, then "}"
//   DefineFunction2 "name" regs flags 1:"a" 0:"b" {
//     (a last argument "size:N" states the body size instead of measuring)
//   Try flags register "name" {  try  } {  catch  } {  finally  }
//     ("} {" closes one body and opens the next)
//   Raw 01 02 ff                       bytes as they are
//   Op 0x01                            any opcode byte, no operand
// A stream ends where its text does: write End yourself.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/os/OSTypes.h"

namespace KyvAsm
{

struct Filter
{
    u32 kind = 0;
    std::vector<u32> words;   // the fields after the kind (gradient kinds: after the ratios offset)
    std::vector<u32> colours; // gradient kinds
    std::vector<u8> ratios;   // gradient kinds (as many as colours)
};

struct Event
{
    u32 triggers = 0;
    u32 keyCode = 0;
    std::string stream;
};

struct Control
{
    u32 kind = 0;
    std::string stream; // DoAction, DoInitAction
    std::string text;   // FrameLabel; place name ("" = none)
    u32 word = 0;       // depth, colour, sound id, init-action sprite id
    // Place controls. The matrix, colour transform and ratio set their flags;
    // a clip depth of 0 or more makes the placed clip a clip layer.
    u32 flags = 0;
    s32 character = -1;
    bool hasMatrix = false;
    float matrix[6] = {1, 0, 0, 1, 0, 0}; // a, b, c, d, tx, ty
    bool hasCXForm = false;
    u32 cxScale = 0xFFFFFFFFu, cxBias = 0; // packed channels alpha, red, green, blue
    bool hasRatio = false;
    float ratio = 0.0f;
    s32 clipDepth = -1;
    std::vector<Event> events; // none: no event set
    bool hasEvents = false;
    u32 blendMode = 0;
    std::vector<Filter> filters;

    static Control DoAction(std::string s);
    static Control Label(std::string t);
    static Control Place(u32 depth, s32 character, bool three = false);
    static Control Remove(u32 depth);
    static Control Background(u32 colour);
    static Control Sound(u32 id);
    static Control InitAction(u32 sprite, std::string s);
};

using Frame = std::vector<Control>;

// One record of a static text: a font, a colour transform, an origin, a scale
// and its glyphs (an index into the font, an advance in twentieths).
struct TextRecord
{
    s32 fontId = 0;
    float cxform[8] = {1, 1, 1, 1, 0, 0, 0, 0}; // multipliers, then addends, alpha first
    float x = 0.0f, y = 0.0f, scale = 1.0f;
    std::vector<std::pair<s16, s16>> glyphs;
};

// One record of a button: the states it shows in (Up 1, Over 2, Down 4,
// HitTest 8), its character, layer, matrix and colour transform.
struct ButtonRecord
{
    u32 states = 1;
    u32 character = 0;
    u32 layer = 1;
    float matrix[6] = {1, 0, 0, 1, 0, 0};
    float cxform[8] = {1, 1, 1, 1, 0, 0, 0, 0}; // multipliers, then addends, alpha first
};

struct Character
{
    u32 kind = 0;                             // 0: an empty slot (an import)
    u16 textureId = 0;                        // shapes
    s32 fontId = 0;                           // text
    std::string text, variable;               // text
    u32 textColour = 0xFF000000u;             // text: 0xAARRGGBB
    u32 alignment = 0;                        // text: left 0, right 1, centre 2
    float fontHeight = 12.0f;                 // text
    bool multiline = false, wordWrap = false; // text
    std::string name;                         // font
    std::vector<u32> ids;                     // font glyphs; button records' characters
    std::vector<float> vertices;              // button hit test: x, y pairs
    std::vector<u16> indices;                 // button hit test: 3 per triangle
    std::vector<std::string> conditions;      // button condition streams
    std::vector<u32> conditionWords;          // their condition words (0x8 when not given)
    std::vector<ButtonRecord> buttonRecords;  // used when given, else one Up record per id
    float hitRect[4] = {};                    // button hit-test rectangle: left, top, right, bottom
    bool hasSound = false;
    u32 sounds[4] = {};                      // button sound ids
    std::vector<Frame> frames;               // sprite and main character
    u32 start = 0, end = 0;                  // morph
    std::vector<std::vector<u16>> glyphRuns; // static text records of index-only glyphs
    std::vector<TextRecord> records;         // static text records (used when given)
    float bounds[4] = {};                    // shape, text and static text: left, top, right, bottom
    float matrix[6] = {1, 0, 0, 1, 0, 0};    // static text
};

struct Import
{
    std::string file, name;
    u32 id = 0;
};

struct Export
{
    std::string name;
    u32 id = 0;
};

struct Movie
{
    std::vector<Character> characters; // id order; characters[0] is the main
    std::vector<Import> imports;
    std::vector<Export> exports;
    u32 width = 550, height = 400, frameTime = 83;
    char version = '7';
};

// The main character and an empty table of n characters (ids 1..n-1 empty).
Movie NewMovie(u32 nCharacters = 1);

// Writes the two files; false with a message when a stream's text is wrong.
[[nodiscard]] bool WriteMovie(const Movie& movie, std::vector<u8>& image, std::vector<u8>& constFile,
                              std::string* error = nullptr);

} // namespace KyvAsm

namespace KyvAsm
{

// The stream at image offset stream of a stored (or unresolved) pair, in the
// assembler's text: branches and with-ends as "+n"/"-n", Push items typed from
// the constant file. Assembling the text at the same alignment gives the
// stream's bytes back. Empty when the stream cannot be read.
std::string DumpStream(const std::vector<u8>& image, const std::vector<u8>& constFile, u32 stream);

// A readable listing of a stored pair: the main character's fields, each
// character by id, each frame's controls and every stream (DumpStream).
std::string DumpMovie(const std::vector<u8>& image, const std::vector<u8>& constFile);

} // namespace KyvAsm

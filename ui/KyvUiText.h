// The UI host's text fields: the runtime's layout requests laid out with the
// game's layout fonts, and the fields drawn through the render service.
//
// A request's typeface name goes through the font table (six typefaces the
// movies use, each with the font resource that draws it; any other name takes
// the first row's resource) to the font registry's slot of that resource and
// the slot's layout font. With no such font loaded, the built-in
// "ConsoleFont" draws, loaded once into a font this module owns.
//
// The text: a text id the locale handler knows becomes its text; any other
// text is widened from UTF-8 as it stands (an invalid byte or a character
// beyond 16 bits becomes U+FFFD, a zero byte too), bounded by the request's
// byte length; CR, LF and CR LF become the layout's line break. Backslash
// markup is the layout font's.
//
// Layout, in the field's own (stage) units: glyphs scaled by 1.2 x the font
// height over the font's line height, inside a gutter of 2 units; lines wrap
// at the box's width with word wrap, otherwise only at breaks. The request
// gets the text's width, height and length, the scroll limit (lines past
// those that fit, plus 1) and, for an auto-sized field, the box of the text
// and its gutter (the width only without word wrap). The handle keeps the
// request, the wide text and the first character of every line, so a draw
// lays out only the lines shown, from the field's first line on; it keeps the
// glyphs it last built too, and a draw in the same colour and font copies
// them into the frame instead of building them again (not for a field with
// custom glyphs, whose room follows the glyph set: it is built every draw).
// A freed field's slot keeps its buffers (up to 4096 elements each) for the
// slot's next field.
//
// Drawing: outside a mask each field takes the next render layer, inside one
// it draws at the masked layer; background and border are opaque untextured
// rectangles (their colours are RGB), the glyphs are built with the layout
// font (cut at the box's left and right edges, so a line that does not wrap
// ends at the box) and drawn under the render service's vertex matrix at the
// layer's depth, with the font's
// material, and each custom glyph's, made to test depth by the render service
// (so masks clip text and its glyphs). A field whose colour
// comes out transparent, or whose box lies wholly off the screen, draws
// nothing and leaves the layer. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvUserFunctions.h"

namespace KESTRA::RFW
{
class cVrelFont;
}

namespace Mirel::Kyv
{

class ILocaleHandler;

class KyvUiText
{
public:
    static constexpr s32 kFontRows = 6;
    static constexpr u32 kMaxFields = 0xFFFF;
    static constexpr float kGutter = 2.0f;

    // The font table: the row of a typeface (case matters), -1 for none.
    static s32 GetIndexIntoFontTable(const char* typeface);
    // The row's font resource name, the first row's for any other name.
    static const char* GetAssociatedFontName(const char* typeface);
    // The case-blind name hash of the row's resource, of "din_small" for any
    // other name.
    static u32 GetFontID(const char* typeface);
    // The layout font that draws the typeface: the registry's, else the
    // built-in one (null only when even that cannot load).
    static KESTRA::RFW::cVrelFont* FontFor(const char* typeface);
    // The same for a font resource name.
    static KESTRA::RFW::cVrelFont* FontOfResource(const char* resource);

    // Puts the three text callbacks into the runtime's table.
    static void FillCallbacks(KyvUserFunctions& funcs);
    // The locale handler asked for text ids; without one, the handler the
    // source answers at each request (the host installs the UI movie
    // manager's), if any.
    static void SetLocaleHandler(ILocaleHandler* handler);
    static void SetLocaleSource(ILocaleHandler* (*source)());
    // Frees every field and the built-in font (the render service keeps the
    // depth-tested materials).
    static void Reset();

    // Handles alive, and layout requests answered with a handle, since start.
    static u32 LiveHandles();
    static u32 Allocations();

    // The callbacks.
    static KyvHandle Allocate(KyvAllocateStringParameters& params);
    static void Deallocate(KyvHandle handle);
    static void Draw(KyvHandle handle);
    // The wide text a handle draws, from its first line shown (null for no
    // such handle).
    static const u16* TextOf(KyvHandle handle);
};

} // namespace Mirel::Kyv

/*
 * Lays out and draws the movies' text fields. Allocate picks a font, turns the request's text into
 * 16-bit characters, measures it, writes the measures back into the request and returns a handle.
 * Draw finds the field by that handle, works out its colour and clip box, and either copies the
 * glyphs it built last time or builds them anew. Fields live in reusable slots whose generation
 * number makes old handles fail. All the state is static and shared, so Reset drops every field at
 * once.
 */
#include "ui/KyvUiText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "foundation/memory/SdbmHash.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"
#include "text/FontDataManager.h"
#include "text/fonts/ConsoleFont.h"
#include "text/fonts/FontGraphicsAdapter.h"
#include "text/fonts/VrelFont.h"
#include "ui/KyvAuxRender.h"
#include "ui/KyvManager.h" // ILocaleHandler
#include "uiruntime/KyvObject/KyvTextFormat.h"

namespace Mirel::Kyv
{
namespace
{
using KESTRA::RFW::cVrelFont;
using KESTRA::RFW::RenderInfo;
using KESTRA::RFW::SLineBreakInfo;

struct FontRow
{
    // The hash is worked out once here, so fields can keep a number and find their font again
    // without comparing names.
    constexpr FontRow(const char* t, const char* r) : typeface(t), resource(r), hash(ELFHASH::BuildHash(r)) {}
    const char* typeface;
    const char* resource;
    u32 hash; // the registry's name hash of the resource
};

// The order matters: RowOf gives row 0 to a typeface the table lacks.
constexpr FontRow kFontTable[KyvUiText::kFontRows] = {
    {"ITC Kabel Std Ultra", "ITCKabelStd-Medium_Tenz"},
    {"Eurostile LT Std Ext Two", "EurostileExtended-Roman-DTC"},
    {"House Holiday TTF Sans", "House Holiday TTF Sans"},
    {"Clearface Gothic LT Std", "Clearface Gothic LT Std"},
    {"Clearface Gothic LT Std Black", "Clearface Gothic LT Std Black"},
    {"Arial", "Arial"},
};
// Used by GetFontID alone; the font actually drawn for an unknown typeface comes from row 0 of the
// table.
const char* const kDefaultFontName = "din_small";

constexpr u16 kReplacement = 0xFFFD;
constexpr u16 kBackslash = '\\';
// Longest text taken from a locale handler (characters).
constexpr u32 kMaxLocalised = 1u << 20;
// Box edges and sizes beyond this read as 0 (scripts may set anything).
constexpr float kMaxCoordinate = 1.0e7f;
constexpr float kMaxFontHeight = 1024.0f;
// Room below the last line.
constexpr float kNoStop = 1.0e9f;
// A field whose final alpha is at or below this is skipped altogether.
constexpr float kAlphaCut = 0.001f;
// Fields with up to this many lines are laid out without a heap allocation.
constexpr u32 kStackBreaks = 64;

// What a field keeps between Allocate and Draw. The text and its layout do not change after
// Allocate, so only the colour, font and texture have to be compared to know whether the built
// glyphs still fit.
struct Field
{
    KyvAllocateStringParameters params{};
    u32 resourceHash = 0;        // the font table row's
    std::vector<u16> wide;       // terminated
    std::vector<u32> lineStarts; // the first character of each line
    float glyphScale = 1.0f;
    float lineHeight = 0.0f;
    float widest = 0.0f;
    u32 firstLine = 0;
    bool customGlyphs = false; // "\\[" markup: the glyph pass draws them
    // The glyphs last built (header and display list), for the colour and
    // font they were built with: a frame with both the same copies them.
    std::vector<u8> built;
    u32 builtColour = 0;
    const cVrelFont* builtFont = nullptr;
    long builtTexture = -1;
};

struct Slot
{
    // A freed field stays for the slot's next one, which takes its buffers.
    std::unique_ptr<Field> field;
    bool live = false;
    // Starts at 1 and skips 0 when it wraps; it forms the upper half of the handle and tells a
    // slot's present field from its earlier ones.
    u16 generation = 1;
};

// Buffers kept for a slot's next field: up to this many elements.
constexpr size_t kKeptElements = 4096;

// Empties a buffer but keeps its storage, unless it has grown past the limit; then the returned
// vector is empty and the large block goes with the field's old one.
template <typename T> std::vector<T> Kept(std::vector<T>& v)
{
    std::vector<T> out;
    if (v.capacity() <= kKeptElements)
    {
        out = std::move(v);
        out.clear();
    }
    return out;
}

// The field a slot's next request fills: as new, with the buffers its freed
// field kept.
Field& Renew(std::unique_ptr<Field>& field)
{
    if (!field)
    {
        field = std::make_unique<Field>();
        return *field;
    }
    // The buffers are moved out before the reset and back after it, so every other member returns
    // to its default and no glyphs count as built for the new text, as builtFont is null again.
    Field& f = *field;
    std::vector<u16> wide = std::move(f.wide);
    std::vector<u32> starts = std::move(f.lineStarts);
    std::vector<u8> built = std::move(f.built);
    f = Field{};
    f.wide = std::move(wide);
    f.lineStarts = std::move(starts);
    f.built = std::move(built);
    return f;
}

std::vector<Slot> s_Slots;
std::vector<u32> s_Free;
u32 s_Live = 0;
u32 s_Allocations = 0;
ILocaleHandler* s_pLocale = nullptr;
ILocaleHandler* (*s_pLocaleSource)() = nullptr;
std::unique_ptr<cVrelFont> s_pBuiltIn;
bool s_bBuiltInFailed = false;

// The low 16 bits hold the slot index plus one and the high 16 its generation. Handle 0 gives
// index 0xFFFFFFFF and fails the range check. The pointer may go stale when the slot is freed or
// reused, so it is looked up anew for each call.
Field* Find(KyvHandle handle)
{
    const u32 index = (handle & 0xFFFFu) - 1;
    if (index >= s_Slots.size())
        return nullptr;
    Slot& s = s_Slots[index];
    return s.live && s.generation == (handle >> 16) ? s.field.get() : nullptr;
}

// Also turns infinities and NaN into 0, which would otherwise spread through the layout sums.
float Sane(float f)
{
    return std::isfinite(f) && std::fabs(f) <= kMaxCoordinate ? f : 0.0f;
}

// A handler set directly wins over the source, and the source is asked anew each time, so its
// handler may change or be absent.
ILocaleHandler* Locale()
{
    if (s_pLocale != nullptr)
        return s_pLocale;
    return s_pLocaleSource != nullptr ? s_pLocaleSource() : nullptr;
}

// Zero would end the text early, surrogates are no characters by themselves, and codes above
// 0xFFFF do not fit in one unit; each becomes a single replacement character.
void Put(std::vector<u16>& out, u32 code)
{
    out.push_back(code == 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF) ? kReplacement
                                                                                   : static_cast<u16>(code));
}

// A break is stored as two characters, a backslash and an n, so it also counts as two in fStrLen.
void PutBreak(std::vector<u16>& out)
{
    out.push_back(kBackslash);
    out.push_back('n');
}

// UTF-8 to 16-bit text, bytes[0, n) only.
void Widen(const u8* bytes, u32 n, std::vector<u16>& out)
{
    out.reserve(n + 1);
    for (u32 i = 0; i < n;)
    {
        const u8 b = bytes[i];
        if (b == '\r' || b == '\n')
        {
            PutBreak(out);
            // A carriage return followed by a line feed is one break, not two.
            i += b == '\r' && i + 1 < n && bytes[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (b < 0x80)
        {
            Put(out, b);
            ++i;
            continue;
        }
        // Here need is the number of bytes that must follow, and least the smallest code this
        // length may carry. The bytes E2 82 AC give 2, then 0x82, then 0x20AC, which is above
        // 0x800 and kept. C0 80 gives 0, below 0x80, and becomes a replacement.
        u32 need = 0, code = 0, least = 0;
        if ((b & 0xE0) == 0xC0)
            need = 1, code = b & 0x1Fu, least = 0x80;
        else if ((b & 0xF0) == 0xE0)
            need = 2, code = b & 0x0Fu, least = 0x800;
        else if ((b & 0xF8) == 0xF0)
            need = 3, code = b & 0x07u, least = 0x10000;
        else
        {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        u32 got = 0;
        while (got < need && i + 1 + got < n && (bytes[i + 1 + got] & 0xC0) == 0x80)
        {
            code = (code << 6) | (bytes[i + 1 + got] & 0x3Fu);
            ++got;
        }
        if (got < need)
        {
            // A sequence cut short: one replacement for what was read.
            out.push_back(kReplacement);
            // Skips only the bytes that belonged to the broken sequence; the byte that ended it is
            // decoded afresh.
            i += 1 + got;
            continue;
        }
        Put(out, code < least || code > 0x10FFFF ? kReplacement : code);
        i += 1 + need;
    }
    out.push_back(0);
}

// Treats the request's string first as a locale id and takes the translation when there is one,
// even an empty one; otherwise the bytes themselves are the text. A string with a zero inside is
// never looked up, since the lookup would see only the part before it. Either way the result ends
// in a zero, so its size is at least 1.
void MakeText(const KyvAllocateStringParameters& p, std::vector<u16>& out)
{
    out.clear();
    const u8* bytes = reinterpret_cast<const u8*>(p.szString);
    const u32 n = bytes != nullptr ? p.nStringLength : 0;
    ILocaleHandler* locale = Locale();
    // The id is the request's bytes only: they need not end in a zero.
    if (locale != nullptr && n > 0 && std::memchr(bytes, 0, n) == nullptr)
        if (const char16_t* text = locale->GetLocalisedText(std::string(p.szString, n).c_str()))
        {
            u32 length = 0;
            while (length < kMaxLocalised && text[length] != 0)
                ++length;
            out.assign(text, text + length);
            out.push_back(0);
            return;
        }
    Widen(bytes, n, out);
}

// Lays the field's text out and fills the request's measures.
void LayOut(Field& f, KyvAllocateStringParameters& p, const cVrelFont& font)
{
    float height = p.fFontHeight;
    // Written as a negated test so that NaN also ends up as 1.
    if (!(height >= 1.0f))
        height = 1.0f;
    height = std::min(height, kMaxFontHeight);
    const float fontLine = font.m_Height > 0 ? static_cast<float>(font.m_Height) : 1.0f;
    // A line is 1.2 times the requested height. With a height of 20 and a font height of 30 the
    // scale is 0.8 and the line height 24.
    f.glyphScale = 1.2f * height / fontLine;
    f.lineHeight = f.glyphScale * fontLine;
    const float x0 = Sane(p.x0), y0 = Sane(p.y0);
    // A box given the wrong way round becomes one of zero size at x0, y0.
    float x1 = std::max(x0, Sane(p.x1)), y1 = std::max(y0, Sane(p.y1));
    const float g = KyvUiText::kGutter;
    const bool wrap = p.bWordWrap;
    RenderInfo info;
    info.str = f.wide.data();
    info.xScale = info.yScale = f.glyphScale;
    // The bottom is left open so that every line is counted, even those the box cannot show. The
    // right edge stays at least one unit past the left, so the width is never zero or negative.
    info.cliprect = {x0 + g, y0 + g, std::max(x0 + g + 1.0f, x1 - g), kNoStop};
    info.bNoWrap = !p.bWordWrap;
    SLineBreakInfo stack[kStackBreaks];
    std::vector<SLineBreakInfo> heap;
    SLineBreakInfo* breaks = stack;
    font.GetFormatInfo(info, breaks, kStackBreaks);
    // The text holds its terminator, so a size of 1 means an empty field, which has no lines.
    const u32 lines = f.wide.size() > 1 ? info.LineCount + 1 : 0;
    if (lines > kStackBreaks)
    {
        // The first call had room for only kStackBreaks entries but still gave the line count, so
        // the layout is run again with room for all of them.
        heap.resize(lines);
        breaks = heap.data();
        font.GetFormatInfo(info, breaks, lines);
    }
    f.lineStarts.assign(1, 0);
    f.widest = lines > 0 ? std::max(0.0f, info.stringLength) : 0.0f;
    for (u32 k = 0; k < lines; ++k)
    {
        f.widest = std::max(f.widest, breaks[k].LineLength);
        if (k + 1 < lines)
        {
            // The line's first character after the spaces the walk skips.
            u32 at = breaks[k].LineBreakStringIndex > 0 ? breaks[k].LineBreakStringIndex - 1 : 0;
            // Stops at the terminator at the latest, so a text ending in spaces still gives a
            // valid start.
            while (at + 1 < f.wide.size() && (f.wide[at] == u' ' || f.wide[at] == 0xA0))
                ++at;
            f.lineStarts.push_back(std::min<u32>(at, static_cast<u32>(f.wide.size() - 1)));
        }
    }
    const float textHeight = f.lineHeight * static_cast<float>(lines);
    // With these three alignments the box is fitted to the text: its height always, its width only
    // when the text does not wrap. All lines then fit, so maxScroll comes out as 1.
    const s32 box = p.eBoxAlignment;
    if (box == KyvStringAlignment_Left || box == KyvStringAlignment_Right || box == KyvStringAlignment_Center)
    {
        if (!wrap)
            x1 = x0 + f.widest + 2.0f * g;
        y1 = y0 + textHeight + 2.0f * g;
    }
    // The small addition keeps a box that fits its lines exactly from losing one to rounding. With
    // 50 units inside the gutters and lines of 20, room is 2.501 and two lines show. Five lines
    // then give a maxScroll of 4, and an asked offset of 9 is held to 4, so firstLine is 3. A box
    // too low for one line still counts as showing one.
    const float room = (y1 - y0 - 2.0f * g) / f.lineHeight + 0.001f;
    const s32 visible = room >= 1.0f ? static_cast<s32>(std::min(room, 1.0e6f)) : 1;
    const s32 maxScroll = std::max<s32>(1, static_cast<s32>(lines) - visible + 1);
    const s32 first = std::clamp<s32>(p.nLineOffset, 1, maxScroll);
    f.firstLine = std::min<u32>(static_cast<u32>(first - 1), lines > 0 ? lines - 1 : 0);
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    p.nMaxScroll = maxScroll;
    p.fTextWidth = f.widest;
    p.fTextHeight = textHeight;
    p.fStrLen = static_cast<float>(f.wide.size() - 1);
}

// A custom glyph's material made to test depth, like the font's.
short DepthTestedGlyph(short material, long texture)
{
    // Without a render service the glyph keeps its own material.
    KyvAuxRender* r = KyvAuxRender::Get();
    return r != nullptr ? r->DepthTestedClone(material, texture) : material;
}

// Where drawing starts in the text: the first character of the scrolled-to line, held within the
// lines that exist.
u32 FirstShown(const Field& f)
{
    return f.lineStarts.empty() ? 0 : f.lineStarts[std::min<size_t>(f.firstLine, f.lineStarts.size() - 1)];
}

s32 Justification(s32 alignment)
{
    return alignment == KyvStringAlignment_Center ? 2 : (alignment == KyvStringAlignment_Right ? 1 : 0);
}

KyvHandle CallAllocate(const void* params)
{
    if (params == nullptr)
        return 0;
    // The const is cast away because Allocate writes the fitted box, the scroll range and the text
    // size back into the caller's request.
    return KyvUiText::Allocate(*static_cast<KyvAllocateStringParameters*>(const_cast<void*>(params)));
}

void CallDeallocate(KyvHandle handle, u32)
{
    KyvUiText::Deallocate(handle);
}

void CallDraw(KyvHandle handle, const KyvRenderInfo&)
{
    KyvUiText::Draw(handle);
}

// The registry's slot's layout font when it is loaded, else the built-in one
// (loaded at the first need).
cVrelFont* LoadedOrBuiltIn(const KESTRA::FontDataManager* registry, const KESTRA::SFontResource* r)
{
    if (r != nullptr)
    {
        // The slot number is the entry's position in the registry's resource array, so r must
        // point into that array; both callers get it from the same registry.
        const s32 slot = static_cast<s32>(r - registry->m_FontInfo.m_Resource);
        cVrelFont* font = KESTRA::RFW::FontGraphicsAdapter().GetVrelFont(slot);
        if (font != nullptr && font->IsLoaded())
            return font;
    }
    // A failed load is remembered, so it is not tried again for each field and frame until Reset.
    // Null is returned only in that case.
    if (!s_pBuiltIn && !s_bBuiltInFailed)
    {
        s_pBuiltIn = std::make_unique<cVrelFont>();
        if (!s_pBuiltIn->Load("ConsoleFont", ConsoleFontFile(), kConsoleFontSize, "FE"))
        {
            s_pBuiltIn.reset();
            s_bBuiltInFailed = true;
        }
    }
    return s_pBuiltIn.get();
}

// A typeface's row of the font table; the first row for a typeface it lacks.
const FontRow& RowOf(const char* typeface)
{
    const s32 row = KyvUiText::GetIndexIntoFontTable(typeface);
    return kFontTable[row >= 0 ? row : 0];
}

// The same for a font table row's resource, by the name hash the row keeps.
cVrelFont* FontOfRow(u32 resourceHash)
{
    const KESTRA::FontDataManager* registry = KESTRA::FontDataManager::GetSingleton();
    return LoadedOrBuiltIn(registry,
                           registry != nullptr ? registry->GetResourceFromFontHash(resourceHash) : nullptr);
}
} // namespace

// Names must match exactly, case included; -1 stands for a null or unknown typeface.
s32 KyvUiText::GetIndexIntoFontTable(const char* typeface)
{
    if (typeface == nullptr)
        return -1;
    for (s32 i = 0; i < kFontRows; ++i)
        if (std::strcmp(kFontTable[i].typeface, typeface) == 0)
            return i;
    return -1;
}

const char* KyvUiText::GetAssociatedFontName(const char* typeface)
{
    return RowOf(typeface).resource;
}

// An unknown typeface gets the hash of kDefaultFontName here, not of row 0's resource as FontFor
// would use. This is also a different hash from the one the table keeps, so the two must not be
// compared.
u32 KyvUiText::GetFontID(const char* typeface)
{
    const s32 row = GetIndexIntoFontTable(typeface);
    return PELK::Common::HashString_SDBM(row >= 0 ? kFontTable[row].resource : kDefaultFontName);
}

cVrelFont* KyvUiText::FontFor(const char* typeface)
{
    return FontOfRow(RowOf(typeface).hash);
}

cVrelFont* KyvUiText::FontOfResource(const char* resource)
{
    const KESTRA::FontDataManager* registry = KESTRA::FontDataManager::GetSingleton();
    return LoadedOrBuiltIn(registry,
                           registry != nullptr ? registry->GetResourceFromFontName(resource) : nullptr);
}

void KyvUiText::FillCallbacks(KyvUserFunctions& f)
{
    f.pfnAllocateString = &CallAllocate;
    f.pfnDeallocateString = &CallDeallocate;
    f.pfnDrawString = &CallDraw;
}

void KyvUiText::SetLocaleHandler(ILocaleHandler* handler)
{
    s_pLocale = handler;
}

void KyvUiText::SetLocaleSource(ILocaleHandler* (*source)())
{
    s_pLocaleSource = source;
}

// Slots and their generations start over, so no handle from before may be used afterwards. The
// locale handler and its source stay set.
void KyvUiText::Reset()
{
    s_Slots.clear();
    s_Free.clear();
    s_Live = 0;
    s_Allocations = 0;
    s_pBuiltIn.reset();
    s_bBuiltInFailed = false;
}

u32 KyvUiText::LiveHandles()
{
    return s_Live;
}

u32 KyvUiText::Allocations()
{
    return s_Allocations;
}

KyvHandle KyvUiText::Allocate(KyvAllocateStringParameters& p)
{
    // The font is settled before a slot is taken, so a failure here leaves nothing to undo.
    const u32 resourceHash = RowOf(p.szFontName).hash;
    const cVrelFont* font = FontOfRow(resourceHash);
    if (font == nullptr)
        return 0;
    u32 index = 0;
    if (!s_Free.empty())
    {
        // Takes the slot freed last, along with the buffers its old field kept.
        index = s_Free.back();
        s_Free.pop_back();
    }
    else if (s_Slots.size() < kMaxFields)
    {
        index = static_cast<u32>(s_Slots.size());
        s_Slots.emplace_back();
    }
    else
        return 0;
    Slot& slot = s_Slots[index];
    Field& f = Renew(slot.field);
    slot.live = true;
    f.resourceHash = resourceHash;
    MakeText(p, f.wide);
    // Looks for a backslash followed by an opening bracket and stops at the first one.
    for (size_t i = 0; i + 1 < f.wide.size() && !f.customGlyphs; ++i)
        f.customGlyphs = f.wide[i] == kBackslash && f.wide[i + 1] == u'[';
    LayOut(f, p, *font);
    f.params = p;
    // Both pointers belong to the caller and may not outlive the call; the text is already in
    // f.wide and the font is found again by its hash.
    f.params.szFontName = nullptr;
    f.params.szString = nullptr;
    ++s_Live;
    ++s_Allocations;
    // Slot index 4 at generation 2 gives 0x00020005. The plus one and the nonzero generation keep
    // a valid handle from being 0, which means failure.
    return (static_cast<u32>(slot.generation) << 16) | (index + 1);
}

void KyvUiText::Deallocate(KyvHandle handle)
{
    // A stale or repeated free ends here, so a slot cannot enter the free list twice.
    if (Find(handle) == nullptr)
        return;
    const u32 index = (handle & 0xFFFFu) - 1;
    Slot& s = s_Slots[index];
    Field& f = *s.field;
    f.wide = Kept(f.wide);
    f.lineStarts = Kept(f.lineStarts);
    f.built = Kept(f.built);
    s.live = false;
    // Makes every copy of the old handle fail in Find before the slot is used again.
    s.generation = static_cast<u16>(s.generation == 0xFFFF ? 1 : s.generation + 1);
    s_Free.push_back(index);
    --s_Live;
}

// The text from the first line shown, not from its beginning. The pointer leads into the field's
// own buffer and holds until the handle is freed or the slots are reset.
const u16* KyvUiText::TextOf(KyvHandle handle)
{
    const Field* f = Find(handle);
    return f != nullptr ? f->wide.data() + FirstShown(*f) : nullptr;
}

void KyvUiText::Draw(KyvHandle handle)
{
    Field* f = Find(handle);
    KyvAuxRender* r = KyvAuxRender::Get();
    if (f == nullptr || r == nullptr || f->wide.size() <= 1)
        return;
    // Looked up at every draw, since the field's font may have been loaded or dropped since the
    // last one; a different font then causes a rebuild below.
    cVrelFont* font = FontOfRow(f->resourceHash);
    if (font == nullptr)
        return;
    const KyvAllocateStringParameters& p = f->params;
    // The colour rule; a transparent field draws nothing.
    const float alpha = r->ChannelValue(0, static_cast<u8>(p.nColour >> 24));
    if (alpha <= kAlphaCut)
        return;
    // The request's colour has red above blue, while the glyphs take blue above red and an alpha
    // where 128 is full. Channel values of 1 for alpha and red, 0.5 for green and 0 for blue give
    // 0x80007FFF.
    const u32 red = static_cast<u32>(255.0f * r->ChannelValue(1, static_cast<u8>(p.nColour >> 16)));
    const u32 green = static_cast<u32>(255.0f * r->ChannelValue(2, static_cast<u8>(p.nColour >> 8)));
    const u32 blue = static_cast<u32>(255.0f * r->ChannelValue(3, static_cast<u8>(p.nColour)));
    const u32 colour = (static_cast<u32>(128.0f * alpha) << 24) | (blue << 16) | (green << 8) | red;
    // A box wholly off the screen draws nothing.
    const float cx[4] = {p.x0, p.x1, p.x0, p.x1}, cy[4] = {p.y0, p.y0, p.y1, p.y1};
    // All four corners are transformed, since the matrix may turn or mirror the box and two
    // corners would not give its true extent.
    float left = kNoStop, top = kNoStop, right = -kNoStop, bottom = -kNoStop;
    for (u32 i = 0; i < 4; ++i)
    {
        float x = 0.0f, y = 0.0f;
        r->ToScreen(cx[i], cy[i], x, y);
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    // While the screen size is not known, the test is left out and the field is drawn.
    if (r->GetScreenWidth() > 0 && r->GetScreenHeight() > 0 &&
        (left > static_cast<float>(r->GetScreenWidth()) || top > static_cast<float>(r->GetScreenHeight()) ||
         right < 0.0f || bottom < 0.0f))
        return;
    // Comes after the early returns above, so a transparent or off-screen field does not touch the
    // layer, and before the layer's depth is read for the glyphs.
    if (r->GetActiveMaskCount() == 0)
        r->UpdateRenderLayer(1);
    // Scripts give background and border colours as RGB: both are opaque.
    if (p.bBackground)
        r->DrawRect(p.x0, p.y0, p.x1, p.y1, p.nBackColor | 0xFF000000u);
    if (p.bBorder)
    {
        const u32 border = p.nBorderColor | 0xFF000000u;
        // Four strips one unit thick, all inside the box, so the border does not make the field
        // larger.
        r->DrawRect(p.x0, p.y0, p.x1, p.y0 + 1.0f, border);
        r->DrawRect(p.x0, p.y1 - 1.0f, p.x1, p.y1, border);
        r->DrawRect(p.x0, p.y0, p.x0 + 1.0f, p.y1, border);
        r->DrawRect(p.x1 - 1.0f, p.y0, p.x1, p.y1, border);
    }
    // The glyphs, in the field's units, under the vertex matrix at the layer.
    const float z = r->GetRenderLayerZ();
    const float* m = r->VertexMatrix();
    // Widens the two-dimensional matrix to 4 by 4: two axis rows, then a row that carries the
    // offset and puts every glyph at the layer's depth.
    const f32 rows[4][4] = {{m[0], m[1], 0, 0}, {m[2], m[3], 0, 0}, {0, 0, 0, 0}, {m[4], m[5], -z, 1}};
    const u8* matrix = Scene::Add_Matrix(rows);
    if (matrix == nullptr)
        return;
    const float g = kGutter;
    RenderInfo info;
    info.colour = colour;
    info.str = f->wide.data() + FirstShown(*f);
    info.pMat = reinterpret_cast<const u64*>(matrix);
    info.xScale = info.yScale = f->glyphScale;
    info.justification = Justification(p.eAlignment);
    // The sides match those LayOut used, so lines break in the same places. The bottom is now the
    // real one, with a little slack so that rounding does not drop a last line that just fits.
    info.cliprect = {p.x0 + g, p.y0 + g, std::max(p.x0 + g + 1.0f, p.x1 - g), p.y1 - g + 0.01f};
    // A line wider than the box (one that does not wrap) is cut at its edges.
    info.bNoWrap = !p.bWordWrap;
    info.bCutX = true;
    info.cutLeft = p.x0;
    info.cutRight = p.x1;
    const short material = r->DepthTestedClone(font->fontmaterial_id, font->fonttexture_id);
    // The same glyphs as last time: a copy into this frame. Custom glyphs move
    // the glyphs after them as the glyph set changes: such a field is built
    // every time.
    if (f->builtFont == font && f->builtTexture == font->fonttexture_id && f->builtColour == colour &&
        !f->customGlyphs)
    {
        // An empty buffer here means the last build gave no glyphs, so there is nothing to draw.
        if (!f->built.empty())
            if (u8* copy = Scene::StreamCopy(f->built.data(), static_cast<u32>(f->built.size()), 32))
            {
                cVrelFont::RenderPrim(reinterpret_cast<const unsigned long*>(static_cast<const void*>(copy)),
                                      material, info.pMat);
            }
    }
    else
    {
        PRIMITIVE_BUILDER builder;
        builder.Begin(cVrelFont::kFormatText, 0, PBT_DYNAMIC);
        const u32 quads = font->ConstructPrimitives(builder, info, false);
        const unsigned long* prim = builder.End();
        f->built.clear();
        if (quads > 0 && prim != nullptr)
        {
            const auto* header = reinterpret_cast<const PRIMITIVE_HEADER*>(static_cast<const void*>(prim));
            const u8* bytes = header->mBytes;
            // The builder's memory serves this frame only, so the header and the data behind it
            // are copied for later frames.
            f->built.assign(bytes, bytes + PRIMITIVE_HEADER::kBytes + header->DataSize());
            cVrelFont::RenderPrim(prim, material, info.pMat);
        }
        // No glyphs at all is a valid result and is remembered. Glyphs without a primitive mean
        // the build failed, so the font is left null and the next draw tries again.
        f->builtFont = prim != nullptr || quads == 0 ? font : nullptr;
        f->builtTexture = font->fonttexture_id;
        f->builtColour = colour;
    }
    // A second pass over the same text draws just the custom glyphs, each with its own material
    // passed through DepthTestedGlyph.
    if (f->customGlyphs)
    {
        PRIMITIVE_BUILDER glyphs;
        (void)font->ConstructPrimitives(glyphs, info, true, &DepthTestedGlyph);
    }
}

} // namespace Mirel::Kyv

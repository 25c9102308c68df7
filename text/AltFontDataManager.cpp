/*
 * Turns loaded font assets into Font objects that read their character records straight from the
 * asset's memory. Loading allocates a Font, checks the offsets in the file against its size, and
 * only then writes the palette ramp and registers the texture and materials. Lookups go through a
 * binary search of the record table and decode a record on each hit. Since nothing is copied out
 * of the table, the asset must stay in memory until AssetUnLoad, which finds the font by its data
 * pointer. The graphics back end may be absent: fonts still load, but have no texture or
 * materials.
 */
#include "text/AltFontDataManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/core/ByteReader.h"
#include "streaming/PloskAssetManager.h"
#include "text/FontAssetHandlers.h"
#include "text/FontGraphics.h"

namespace KESTRA::alt
{
namespace
{

// The one registry object. Nothing here uses it by name: its constructor hands it to Singleton,
// through which other code reaches it.
FontDataManager s_AltFontDataManager;

constexpr u32 kImageDescriptorSize = 16;
constexpr u32 kPaletteBlockHeader = 16;
// Both the number of entries Init writes and the least that Check demands of a palette. The two
// must stay equal or the ramp could run past the asset.
constexpr u32 kRampEntries = 16;

// Reads the flag word at +12, so the caller must know that the header is complete.
u32 RecordSize(const u8* data)
{
    return (Bytes::LoadBE32(data + 12) & Font::kRecordFlag) != 0 ? 16 : 12;
}

// Bytes 8 to 10 are signed: 0xFD gives -3. For a 12-byte record the last two fields keep their
// zero defaults, because those bytes already belong to the next record.
CHARACTER DecodeCharacter(const u8* record, u32 recordSize)
{
    CHARACTER c;
    c.code = Bytes::LoadBE16(record);
    c.width = record[2];
    c.height = record[3];
    c.u = Bytes::LoadBE16(record + 4);
    c.v = Bytes::LoadBE16(record + 6);
    c.advancey = static_cast<s8>(record[8]);
    c.xoffset = static_cast<s8>(record[9]);
    c.yoffset = static_cast<s8>(record[10]);
    c.numkern = record[11];
    if (recordSize >= 16)
    {
        c.kernindex = Bytes::LoadBE16(record + 12);
        c.advancex = static_cast<s16>(Bytes::LoadBE16(record + 14));
    }
    return c;
}

// Two null names are equal; a null name differs from any text, the empty one included.
bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
    {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}

} // namespace

// Searches the half-open range from low to high. With the codes 32, 65, 79, 90, code 79 is met at
// once at index 2. Code 66 goes to index 2 (79, too high), then index 1 (65, too low), which
// leaves low = high = 2 and gives -1. An empty table gives -1 without a read.
s32 textbsearch(u32 code, const u8* table, u32 count, u32 recordSize)
{
    u32 low = 0;
    u32 high = count;
    while (low < high)
    {
        const u32 mid = low + (high - low) / 2;
        const u32 midCode = Bytes::LoadBE16(table + u64{mid} * recordSize);
        if (midCode == code)
        {
            return static_cast<s32>(mid);
        }
        if (midCode < code)
        {
            low = mid + 1;
        }
        else
        {
            high = mid;
        }
    }
    return -1;
}

bool FEMaterialInfo::operator==(const FEMaterialInfo& other) const
{
    return SameText(group, other.group) && layer == other.layer && ztestmode == other.ztestmode;
}

// The id array has no initialiser in the class, so it is filled here. The other members have
// defaults.
Font::Font()
{
    for (s16& id : m_FontMaterialIds)
    {
        id = kInvalidMaterialHandle;
    }
}

// AssetUnLoad has already called DeInit by then. The second call finds no materials and no
// texture, so nothing is unregistered twice.
Font::~Font()
{
    DeInit();
}

u32 Font::TextureFlags(const u8* image)
{
    return (Bytes::LoadBE32(image + 12) & kImageSeenFlag) != 0 ? kTextureFlagsSeen : kTextureFlagsFirst;
}

// The order of the tests matters: each makes the next read possible. The 32 header bytes cover the
// word at +28, and the descriptor must fit before its type, size and flags are read. Nothing is
// written here, so a refused asset stays as it came.
eFontStatus Font::Check(const u8* data, u32 size) const
{
    if (size < kHeaderSize)
    {
        return kFontBadHeader;
    }
    const u32 count = Bytes::LoadBE16(data + 10);
    if (!Bytes::InRange(size, Bytes::LoadBE32(data + 20), u64{count} * RecordSize(data)))
    {
        return kFontBadCharacters;
    }
    const u32 shape = Bytes::LoadBE32(data + 28);
    if (!Bytes::InRange(size, shape, kImageDescriptorSize))
    {
        return kFontBadImage;
    }
    const u32 tag = Bytes::LoadBE32(data + shape);
    // Starts at the ramp's length because Init writes the ramp even without a back end. Pixel
    // sizes can be judged only by the back end, and without one no texture is registered.
    u64 paletteEntries = kRampEntries;
    if (iFontGraphics* graphics = GetFontGraphics())
    {
        const u16 width = Bytes::LoadBE16(data + shape + 4);
        const u16 height = Bytes::LoadBE16(data + shape + 6);
        // Kept in 64 bits, since the product with the bits per texel can pass 32. The division
        // below rounds up: 5 by 5 texels at 4 bits are 100 bits, so 13 bytes.
        const u64 texels = u64{width} * height;
        // As the file's bits give them and as the texture Init registers
        // reads (and, tiling in place, writes) them.
        const u64 bits = (texels * graphics->GetBitsPerTexel(tag) + 7) / 8;
        // The remaining size passed here cannot wrap below zero, because the descriptor was found
        // to fit above.
        const u64 read = graphics->GetTextureBytes(tag, width, height, TextureFlags(data + shape),
                                                   data + shape + kImageDescriptorSize,
                                                   size - (u64{shape} + kImageDescriptorSize));
        if (!Bytes::InRange(size, u64{shape} + kImageDescriptorSize, std::max(bits, read)))
        {
            return kFontBadImage;
        }
        paletteEntries = std::max<u64>(paletteEntries, graphics->GetPaletteEntries(tag));
    }
    const u32 palette = tag & 0xFFFFFFu;
    // Entries take two bytes, so the minimum of 16 needs 32 bytes after the block's header.
    if (palette != 0 && !Bytes::InRange(size, u64{shape} + palette + kPaletteBlockHeader, paletteEntries * 2))
    {
        return kFontBadPalette;
    }
    return kFontOk;
}

int Font::Init(const char* name, void* data, u32 size)
{
    m_Status = kFontOk;
    if (data == nullptr)
    {
        m_Status = kFontNoData;
        return 0;
    }
    const char* base = name != nullptr ? name : "";
    // The directory goes first, so a dot in a folder name cannot end the font's name. A name
    // without a dot is taken whole, while ".ttf" leaves nothing and is refused.
    if (const char* slash = std::strrchr(base, '\\'))
    {
        base = slash + 1;
    }
    const char* dot = std::strrchr(base, '.');
    const u32 nameLength = static_cast<u32>(dot != nullptr ? dot - base : std::strlen(base));
    if (nameLength == 0)
    {
        m_Status = kFontNoName;
        return 0;
    }
    u8* bytes = static_cast<u8*>(data);
    // Everything below reads and writes through offsets from the file without further tests, so
    // this must come before all of it.
    m_Status = Check(bytes, size);
    if (m_Status != kFontOk)
    {
        return 0;
    }
    m_Name.Construct(base, nameLength);
    m_pData = data;
    m_nDataSize = size;
    mFontCharStructSize = RecordSize(bytes);
    m_CharacterCount = Bytes::LoadBE16(bytes + 10);
    m_CharacterTable = Bytes::LoadBE32(bytes + 20);

    const u32 shape = Bytes::LoadBE32(bytes + 28);
    const u32 tag = Bytes::LoadBE32(bytes + shape);
    u8* palette = nullptr;
    if ((tag & 0xFFFFFFu) != 0)
    {
        palette = bytes + shape + (tag & 0xFFFFFFu) + kPaletteBlockHeader;
        // The high byte climbs in steps of 17 and the low byte stays 255: entry 0 is 0x00FF, entry
        // 1 is 0x11FF and entry 15 is 0xFFFF.
        for (u32 i = 0; i < kRampEntries; ++i)
        {
            Bytes::StoreBE16(palette + 2 * i, static_cast<u16>((i * 255 / 15) * 256 + 255));
        }
    }
    twidth = Bytes::LoadBE16(bytes + shape + 4);
    theight = Bytes::LoadBE16(bytes + shape + 6);
    const u32 imageFlags = Bytes::LoadBE32(bytes + shape + 12);
    // Taken before the mark is set below. Read afterwards, the image would pass for seen on its
    // very first load.
    const u32 textureFlags = TextureFlags(bytes + shape);
    if ((imageFlags & kImageSeenFlag) == 0)
    {
        Bytes::StoreBE32(bytes + shape + 12, imageFlags | kImageSeenFlag);
    }
    fonttexture_id = kInvalidTextureHandle;
    if (iFontGraphics* graphics = GetFontGraphics())
    {
        fonttexture_id = graphics->RegisterTexture(
            m_Name.c_str(), twidth, theight, bytes + shape + kImageDescriptorSize, palette,
            graphics->GetPSM(tag), palette != nullptr ? kPaletteFormatRamp : 0, textureFlags, 1);
    }
    m_numFontMaterials = 0;

    MaxCharacter = CHARACTER{};
    // FindCharacter is used for 'O' because GetUniCharacter would settle for the space before 'M'
    // was tried. If all three are missing, the record stays zero and only the padding below
    // remains.
    if (!FindCharacter('O', MaxCharacter))
    {
        (void)GetUniCharacter('M', MaxCharacter);
    }
    // Width is derived from the height, so it has to be set before the height changes: a height of
    // 20 gives 27 by 27, while the other order would give a width of 34.
    MaxCharacter.width = static_cast<u8>(MaxCharacter.height + 7);
    MaxCharacter.height = static_cast<u8>(MaxCharacter.height + 7);
    MaxCharacter.xoffset = static_cast<s8>(MaxCharacter.xoffset - 3);
    MaxCharacter.advancex = static_cast<s16>(MaxCharacter.advancex + 10);

    m_Enabled = true;
    return 1;
}

// Materials go before the texture they were made with. The ids are forgotten even when there is no
// back end left to tell, and the null data pointer makes later lookups fail.
void Font::DeInit()
{
    iFontGraphics* graphics = GetFontGraphics();
    for (u32 i = 0; i < m_numFontMaterials; ++i)
    {
        if (m_FontMaterialIds[i] != kInvalidMaterialHandle && graphics != nullptr)
        {
            graphics->UnRegisterMaterial(m_FontMaterialIds[i]);
        }
        m_FontMaterialIds[i] = kInvalidMaterialHandle;
    }
    m_numFontMaterials = 0;
    if (fonttexture_id != kInvalidTextureHandle && graphics != nullptr)
    {
        graphics->UnRegisterTexture(fonttexture_id);
    }
    fonttexture_id = kInvalidTextureHandle;
    m_pData = nullptr;
    m_nDataSize = 0;
    m_CharacterCount = 0;
    m_Enabled = false;
}

bool Font::FindCharacter(u32 code, CHARACTER& out) const
{
    if (m_pData == nullptr)
    {
        return false;
    }
    const u8* table = static_cast<const u8*>(m_pData) + m_CharacterTable;
    const s32 index = textbsearch(code, table, m_CharacterCount, mFontCharStructSize);
    if (index < 0)
    {
        return false;
    }
    out = DecodeCharacter(table + u64{static_cast<u32>(index)} * mFontCharStructSize, mFontCharStructSize);
    return true;
}

// out is written only on a hit, so it keeps its old contents when this returns false.
bool Font::GetUniCharacter(u32 code, CHARACTER& out) const
{
    return FindCharacter(code, out) || FindCharacter(' ', out);
}

s16 Font::GetMaterialHandle(const FEMaterialInfo& info) const
{
    for (u32 i = 0; i < m_numFontMaterials; ++i)
    {
        if (m_FontMaterialInfos[i] == info)
        {
            return m_FontMaterialIds[i];
        }
    }
    return kInvalidMaterialHandle;
}

// A slot is used up only once the back end has given a handle, so a failed attempt leaves the font
// unchanged and can be repeated.
s16 Font::AddMaterialHandle(const FEMaterialInfo& info)
{
    const s16 existing = GetMaterialHandle(info);
    if (existing != kInvalidMaterialHandle)
    {
        return existing;
    }
    iFontGraphics* graphics = GetFontGraphics();
    if (m_numFontMaterials >= kMaxMaterials || graphics == nullptr)
    {
        return kInvalidMaterialHandle;
    }
    const s16 handle = graphics->RegisterMaterial(fonttexture_id, info.group, info.layer);
    if (handle == kInvalidMaterialHandle)
    {
        return kInvalidMaterialHandle;
    }
    graphics->SetAlphaMode(handle, kFontBlendModeSrcAlpha);
    graphics->SetZCompareEnable(handle, true);
    graphics->SetZWriteEnable(handle, false);
    graphics->SetZTestMode(handle, info.ztestmode);
    graphics->SetIsWrapping(handle, 3, 0);
    // Copies the pointer to the group name, not its text. That text must outlive the font, as
    // later lookups compare against it.
    m_FontMaterialInfos[m_numFontMaterials] = info;
    m_FontMaterialIds[m_numFontMaterials] = handle;
    ++m_numFontMaterials;
    return handle;
}

void FontDataManager::Init(Jx::Allocator::ITaggedAllocator* allocator)
{
    // Set before the handlers are registered, because AssetLoad refuses every font while it is
    // null.
    m_pAllocator = allocator;
    gPloskAssetManager.AssetHandlerAdd(&gFontAssetHandler, "TTF");
    gPloskAssetManager.AssetHandlerAdd(&gGlyphAssetHandler, "GLY");
}

bool FontDataManager::AssetLoad(void* data, u32 size, const char* name)
{
    if (m_pAllocator == nullptr)
    {
        return false;
    }
    void* block = m_pAllocator->Alloc(sizeof(Font), "KESTRA::alt::Font", 0, alignof(Font), 0);
    if (block == nullptr)
    {
        return false;
    }
    // Built by placement in the allocator's block, so every way out has to run the destructor and
    // then Free with the same size; delete would not match.
    Font* font = new (block) Font();
    if (font->Init(name, data, size) == 0)
    {
        font->~Font();
        m_pAllocator->Free(block, sizeof(Font));
        return false;
    }
    m_Fonts.push_back(font);
    // The second condition keeps the loop inside the array whatever the count says. A material
    // that cannot be made does not undo the load.
    for (u32 i = 0; i < m_numMaterialInfos && i < kMaxMaterialInfos; ++i)
    {
        font->AddMaterialHandle(m_MaterialInfos[i]);
    }
    return true;
}

// Data that belongs to no font is ignored. The loop must end after the erase, which invalidates
// its iterator, so one call removes one font.
void FontDataManager::AssetUnLoad(void* data)
{
    for (auto it = m_Fonts.begin(); it != m_Fonts.end(); ++it)
    {
        Font* font = *it;
        if (font->m_pData != data)
        {
            continue;
        }
        font->DeInit();
        m_Fonts.erase(it);
        font->~Font();
        m_pAllocator->Free(font, sizeof(Font));
        return;
    }
}

Font* FontDataManager::FindFont(const void* data) const
{
    for (Font* font : m_Fonts)
    {
        if (font->m_pData == data)
        {
            return font;
        }
    }
    return nullptr;
}

} // namespace KESTRA::alt

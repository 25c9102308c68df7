// The alternative font registry: a self-contained font object for every loaded
// font asset, with the font's image registered as a texture and, on request,
// materials to draw it with.
//
// A font file is big-endian: header +10 u16 number of character records, +12
// flags (0x40000: 16-byte records, else 12-byte ones), +20 offset of the
// character table (records sorted by ascending code), +28 offset of the
// embedded image: a 16-byte descriptor (first word: type in the top byte, the
// offset of a palette block from the descriptor in the low 24 bits, 0 = none;
// u16 width at +4, u16 height at +6, a flag word at +12) and the pixels. A
// palette's entries start 16 bytes into its block. Font.Init checks every one
// of these against the asset size and refuses the font otherwise.
//
// quirk: loading a font writes into its asset: the palette's first 16 entries
// become a grey ramp and the image is marked (flag bit 0x20000000) so that a
// second load of the same image registers its texture as seen before.
//
// A font's name is the asset name after its last '\\' up to its last '.'.
// Fonts are allocated from the registry's allocator (Init); without one no font
// is made. One object, built before the program starts. Main thread only.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"
#include "foundation/memory/String.h"
#include "platform/os/OSTypes.h"

namespace KESTRA::alt
{

// One character record, decoded from the font file. Fields past numkern exist
// only in 16-byte records and are 0 for 12-byte ones.
struct CHARACTER
{
    u16 code = 0;
    u8 width = 0;
    u8 height = 0;
    u16 u = 0;
    u16 v = 0;
    s8 advancey = 0;
    s8 xoffset = 0;
    s8 yoffset = 0;
    u8 numkern = 0;
    u16 kernindex = 0;
    s16 advancex = 0;
};

// Index of the record whose leading u16 equals code in a table of count records
// of recordSize bytes sorted by that code, or -1.
[[nodiscard]] s32 textbsearch(u32 code, const u8* table, u32 count, u32 recordSize);

struct FEMaterialInfo
{
    const char* group = nullptr; // layer group name
    s16 layer = 0;
    s32 ztestmode = 0; // the back end's depth-test method

    // Group names compared as text, layer and depth test as values.
    bool operator==(const FEMaterialInfo& other) const;
};

enum eFontStatus : s32
{
    kFontOk = 0,
    kFontNoData,        // no data
    kFontNoName,        // empty name
    kFontBadHeader,     // shorter than the header
    kFontBadCharacters, // the character table passes the end
    kFontBadImage,      // the image descriptor or its pixels pass the end
    kFontBadPalette,    // the palette passes the end
};

class Font
{
public:
    static constexpr u32 kMaxMaterials = 9;
    static constexpr u32 kHeaderSize = 32;
    static constexpr u32 kRecordFlag = 0x40000;       // header flag: 16-byte records
    static constexpr u32 kImageSeenFlag = 0x20000000; // image flag: registered before
    static constexpr u32 kTextureFlagsFirst = 0xC0000;
    static constexpr u32 kTextureFlagsSeen = 0x2040000;
    static constexpr u32 kPaletteFormatRamp = 3;

    bool m_Enabled = false;
    PELK::Common::String m_Name;
    void* m_pData = nullptr;
    u32 m_nDataSize = 0;
    s32 fonttexture_id = -1;
    u16 twidth = 0;
    u16 theight = 0;
    bool m_Kern = false;
    u32 mFontCharStructSize = 12;
    CHARACTER MaxCharacter;
    FEMaterialInfo m_FontMaterialInfos[kMaxMaterials];
    s16 m_FontMaterialIds[kMaxMaterials];
    u32 m_numFontMaterials = 0;
    eFontStatus m_Status = kFontNoData; // of the last Init

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // 1 when the font was taken; 0 (m_Status says why, nothing registered or
    // written) without data, with an empty name or when the file does not fit
    // its size.
    int Init(const char* name, void* data, u32 size);
    // Unregisters materials and texture, forgets the data, disables the font.
    void DeInit();

    // The record of code, else the record of the space (32); false when the
    // font has neither.
    [[nodiscard]] bool GetUniCharacter(u32 code, CHARACTER& out) const;

    // The material registered for an equal info, or the invalid handle.
    [[nodiscard]] s16 GetMaterialHandle(const FEMaterialInfo& info) const;
    // The existing handle for info, the invalid handle when nine are
    // registered, or a new material.
    s16 AddMaterialHandle(const FEMaterialInfo& info);

    [[nodiscard]] u32 GetCharacterCount() const { return m_CharacterCount; }

private:
    [[nodiscard]] eFontStatus Check(const u8* data, u32 size) const;
    // The texture flags of the image block at image: tiled in place at its
    // first registration, used as it is after.
    [[nodiscard]] static u32 TextureFlags(const u8* image);
    [[nodiscard]] bool FindCharacter(u32 code, CHARACTER& out) const;

    u32 m_CharacterCount = 0;
    u32 m_CharacterTable = 0; // offset in the data
};

class FontDataManager final : public Singleton<FontDataManager>
{
public:
    static constexpr u32 kMaxMaterialInfos = 9;

    std::vector<Font*> m_Fonts;
    Jx::Allocator::ITaggedAllocator* m_pAllocator = nullptr;
    FEMaterialInfo m_MaterialInfos[kMaxMaterialInfos];
    u32 m_numMaterialInfos = 0; // none in this program

    FontDataManager() : Singleton(this) {}

    // Keeps the allocator and registers the font ("TTF") and glyph-list ("GLY")
    // handlers with the asset manager. The font-map handler ("FMP") is the
    // movie side's; start-up registers it just before.
    void Init(Jx::Allocator::ITaggedAllocator* allocator);

    // Makes a font of the asset; false (no font kept) when it is refused.
    bool AssetLoad(void* data, u32 size, const char* name);
    // De-initialises and frees the font of data.
    void AssetUnLoad(void* data);

    [[nodiscard]] Font* FindFont(const void* data) const;
};

} // namespace KESTRA::alt

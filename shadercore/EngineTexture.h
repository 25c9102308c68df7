// The texture records: one image as the graphics processor sees it
// (EngineTextureMipMap; palettes are records of the same type) and the texture
// manager's table entry built on it (EngineTexture), which is also the client
// of the streamed asset that fills it.
//
// The records live in console memory and refer to texels, palettes and each
// other by 32-bit console addresses and ids, never host pointers; a texture's
// handle is its record's console address. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "shadercore/Rect.h"
#include "streaming/PloskAssetClient.h"
#include "streaming/PloskFileIdentifier.h"

enum eTextureFileType : u32
{
    SHAPEFILETYPE = 0,
    TARGAFILETYPE = 1,
};

// Load flags (Register_Texture's aFlags, Set's pFlags).
enum eTextureLoadFlags : u32
{
    TEXFLAG_PALETTE_COUNT_MASK = 0x000000FF,
    TEXFLAG_ALPHA_PALETTE = 0x00010000,
    TEXFLAG_PALETTE_COUNT = 0x00020000,
    TEXFLAG_IN_PLACE = 0x00040000,
    TEXFLAG_TILE = 0x00080000,
    TEXFLAG_CLUT32 = 0x00200000,
    TEXFLAG_NEVER_UNREGISTER = 0x00800000,
    TEXFLAG_TILED = 0x02000000,
    TEXFLAG_REGISTER_ONLY = 0x04000000,
    TEXFLAG_MATCH_CONTEXT = 0x08000000,
};

// Whether the graphics processor reads the bytes at p where they are: in
// console memory and from a 32-byte boundary (texture and palette loads take
// their addresses in 32-byte units, so data elsewhere is read from the
// boundary below it). Texels and palettes that fail this are copied by the
// texture that takes them.
[[nodiscard]] bool GraphicsReadsInPlace(const void* p, u64 bytes);

class EngineTextureMipMap
{
public:
    static constexpr u32 kSentinel = 0x45544558; // "ETEX"

    u32 EngineTextureSentinel = 0;
    u32 PalTexture = 0; // console address of max_palettes palette records, 0 none
    u8 uploadPSM = 0;
    u8 PSM = 0;
    u8 p2w = 0;
    u8 p2h = 0;
    u8 MipMapLevel = 0;
    u8 NoMipMapLevels = 0;
    u8 permanently_locked_invram = 0;
    u8 is_palettized = 0;
    u8 is_compressed = 0;
    u8 nonpwr2texture = 0;
    u8 has_alpha = 0;
    u8 generated_from_region = 0;
    u8 dwidth = 0;
    u8 copy_texture_flag = 0;
    u16 bind_flags = 0; // 11 bits; bit 0: the depth buffer
    u8 mem_alloced = 0;
    u16 flags = 0; // bits 16-27 of the load flags
    u8 no_palettes = 0;
    u8 max_palettes = 0;
    u16 vram_address = 0;
    u8 bind_state = 0; // 0 unbound, 1 bound and not filled, 3 filled / after Init
    u8 pre_alloc_page_align = 0;
    u8 pst_alloc_page_align = 0;
    u16 texvram_units = 0;
    u16 pitch = 0;
    u16 width = 0;
    u16 height = 0;
    u16 uploadwidth = 0;
    u16 uploadheight = 0;
    u16 uploadpitch = 0;
    f32 u_scale = 1.0f;
    f32 v_scale = 1.0f;
    S_RECT region_rect;
    u32 memory_address = 0; // console address of the tiled texels, 0 none
    u32 mem_size = 0;       // bytes allocated at memory_address when mem_alloced
    u32 upload_gifdata = 0;
    s32 region_togeneratefrom = -1; // render region handle, -1 none

    void Init(u32 level);
    // Describes and converts an image (see the texture manager). dataBytes is
    // what may be read (and, in place, written) at texture_data; false when the
    // image needs more, or memory for it cannot be had. levelBytes follow the
    // base's dataBytes and hold its further levels as stored: a base copied to
    // memory of its own takes them along, where the processor reads them.
    [[nodiscard]] bool Set(u32 nPSM, u32 width, u32 height, u32 dataBytes, void* texture_data, u32 clut_psm,
                           u32 cw, u32 ch, void* clut_data, u32 pFlags, u32 mipmaplevels,
                           u32 clutBytes = 0xFFFFFFFFu, u32 levelBytes = 0);
    [[nodiscard]] bool SetClut(EngineTextureMipMap& owner, void* clut_data, u32 w, u32 h, u32 psm, u32 pFlags,
                               u32 clutBytes = 0xFFFFFFFFu);
    static u32 CalculatePitch(u32 psm, u32 width);
    // The bytes at texture_data that Set with these arguments reads and, in
    // place, writes or leaves for the graphics processor to read: the room a
    // caller that cannot pass dataBytes must make sure of. 0 for a format Set
    // keeps as it is without converting it.
    [[nodiscard]] static u64 TexelBytes(u32 nPSM, u32 width, u32 height, u32 pFlags);
    // The bytes Set takes at texels given as data (available bytes there):
    // CompressedBytes for a compressed block, else TexelBytes; never fewer
    // than the kCompressedMarkBytes Set reads to tell a compressed block.
    [[nodiscard]] static u64 TexelBytes(u32 nPSM, u32 width, u32 height, u32 pFlags, const u8* data,
                                        u64 available);
    // Texels beginning "MG" are a compressed block, whatever the format, kept
    // as they are: its size, bits 12 to 31 of its second word rounded up to
    // 64 (more than available when that word is cut off); 0 for other texels.
    [[nodiscard]] static u64 CompressedBytes(const u8* data, u64 available);
    static constexpr u64 kCompressedMarkBytes = 2;
    void ReleaseTextureData();
    void Release();

    [[nodiscard]] u8* Texels() const;
    // The palette record i (0 .. max_palettes - 1); null when none.
    [[nodiscard]] EngineTextureMipMap* GetPalette(u32 i) const;
    [[nodiscard]] bool HasFlag(u32 loadFlag) const { return ((u32{flags} << 16) & loadFlag) != 0; }

private:
    [[nodiscard]] bool ConvertTexels(u32 format, u32 dataBytes, u8* data, u32 pFlags, u32 levelBytes);
};

class EngineTexture : public EngineTextureMipMap, public cPloskAssetClient
{
public:
    static constexpr u32 kNameSize = 58; // 57 characters and the terminator
    static constexpr u16 kNoLink = 0xFFFF;

    u16 refcount = 0;
    u16 texture_id = 0;
    u16 HashPrev = kNoLink;
    u16 HashNext = kNoLink;
    u32 importedFrom = 0;
    u32 mUserData = 0;
    s16 FirstMatUsesTexture = -1;
    eTextureFileType mTextureFileType = SHAPEFILETYPE;
    s32 mContext = -1;
    char name[kNameSize] = {};
    u16 loadWidth = 0;
    u16 loadHeight = 0;
    cPloskFileIdentifier mFileId;

    EngineTexture() = default;
    EngineTexture(u32 id, const char* newname, bool use_context);
    void SetName(const char* newname);
    void Release();
    // The record's console address.
    [[nodiscard]] u32 Handle() const;

    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnUnLoad(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool OnRelocate(void* data, u32 size, const cPloskFileIdentifier* file) override;
    bool IsLoaded() const override { return true; }
};

// The texture manager: one fixed table of 1,088 texture records in console
// memory, textures registered by name and reference counted.
//
// A texture registered by asset name shows a 32 × 32 placeholder until the
// streamed asset of that name (type "TGA": a shape or a targa file) arrives;
// the manager then converts its texels into the processor's tiled layout and
// patches the materials that use it. A damaged or unsuitable file shows the bad
// placeholder and costs only itself. Textures are also made from texels in
// memory (fonts, movie frames) or bound to a render region, whose picture is
// copied into them when a material draws with them.
//
// A handle is the console address of the texture's record (long, -1 none);
// 1,086 textures can exist at once, and asking for one more stops the program,
// as does running out of memory for a texture made from memory. Releases are
// deferred to GarbageCollect and wait until no frame in flight samples the
// texture. The material manager reads the texture records through the
// manager's view (GetMaterialView), which Init puts back in place. Main thread
// only.
#pragma once

#include "platform/os/OSTypes.h"
#include "shadercore/EngineTexture.h"

namespace Jx::Allocator
{
class ITaggedAllocator;
}
class IEngineMaterialTextureSource;

class EngineTextureManager
{
public:
    static constexpr long INVALID_TEXTURE_HANDLE = -1;
    static constexpr u32 kMaxTextures = 1088;
    static constexpr u32 kUsableTextures = 1086; // ids 1,086 and 1,087 are reserved
    static constexpr u32 kMaskWords = 34;
    static constexpr u32 kHashBuckets = 256;
    static constexpr u16 kNoLink = 0xFFFF;

    // Life of the manager.
    [[nodiscard]] static bool Init(Jx::Allocator::ITaggedAllocator* _mem,
                                   Jx::Allocator::ITaggedAllocator* _tmem);
    static void Reset();
    static void Clean();
    static void Close();
    [[nodiscard]] static bool IsInitialised() { return init; }

    // Registration; each answers the texture's handle.
    static long Register_Texture(const char* pName, unsigned long aFlags);
    static long Register_Texture(const char* name, unsigned long width, unsigned long height, void* tex_data,
                                 void* clut, unsigned long PSM, unsigned long clut_PSM, unsigned long flags,
                                 unsigned long miplevels);
    static long _Register_Texture_Direct(const char* name, unsigned long width, unsigned long height,
                                         void* tex_data, void* clut, unsigned long PSM,
                                         unsigned long clut_PSM, unsigned long flags,
                                         unsigned long miplevels);
    // The palette entries a texture registered from memory reads at its clut:
    // 16 x 16 for an 8-bit indexed image (format 9), 8 x 2 for any other.
    [[nodiscard]] static constexpr u32 DirectPaletteWidth(u32 psm) { return psm == 9 ? 16 : 8; }
    [[nodiscard]] static constexpr u32 DirectPaletteHeight(u32 psm) { return psm == 9 ? 16 : 2; }
    [[nodiscard]] static constexpr u32 DirectPaletteEntries(u32 psm)
    {
        return DirectPaletteWidth(psm) * DirectPaletteHeight(psm);
    }
    static long Register_TextureUnBound(const char* name, unsigned long levels);
    // Drops one reference; true (and th = -1) when the texture was queued for
    // release.
    static bool UnRegister_Texture(long& th);
    [[nodiscard]] static EngineTexture* TextureGetFromName(const char* name, bool match_context);

    // Render-region binding.
    static bool Bind_Texture(long tex, long handle, unsigned long bind_flags);
    static bool Bind_Texture(long tex, long handle, u32 width, u32 height, u32 fmt, const S_RECT* src_rect,
                             unsigned long bind_flags);
    static bool UnBind_Texture(long tex);

    static void GarbageCollect();
    [[nodiscard]] static bool IsBusy(long tex);
    static bool PatchMaterials(EngineTexture* tex);
    static void Reset_Cluts(long tex, u32 value);
    static void Release(EngineTexture* tex);
    static void GenerateMipMapChain(long) {}
    static void ReleaseMipMapChain(long) {}

    // The asset callbacks of a texture record. A file that cannot be used is
    // said in one line when it came from the disc (file given).
    static bool On_Register_Texture_Load(EngineTexture* hTex, void* data, u32 size,
                                         const cPloskFileIdentifier* file = nullptr);
    // data: the file being unloaded (null for none, as when it moves).
    static bool On_Register_Texture_UnLoad(EngineTexture* hTex, const void* data = nullptr);

    // The record of a handle; null for -1 or anything that is not a record of
    // the table in use.
    [[nodiscard]] static EngineTexture* FromHandle(long handle);
    [[nodiscard]] static EngineTexture* GetTextureByID(u32 id);
    [[nodiscard]] static u32 GetHighWaterMark() { return s_HighWaterMark; }
    [[nodiscard]] static u32 HashValue(const char* name);
    // The material manager's view of the records (also before Init: every
    // handle then names no record).
    [[nodiscard]] static IEngineMaterialTextureSource* GetMaterialView();

    static EngineTexture* TextureList;
    static u32 TextureID_UsedMask[kMaskWords];
    static u16 HashTable[kHashBuckets];
    static u16 TextureGarbageCollectNext[kMaxTextures];
    static u16 TextureGarbageCollectHead;
    static u32 NumTexturesRegistered;
    static u32 NumInvalidTexturesRegistered;
    static Jx::Allocator::ITaggedAllocator* Mem;
    static Jx::Allocator::ITaggedAllocator* TexMem;
    static bool init;
    static eTextureFileType mTextureFileType;
    static bool mTextureMustBePower2Resolution;
    static u8* mNoTexture;
    static u8* mNullTexture;
    static u8* mInvalidTexture;
    static u8* mBadTexture;
    static u8* mNoneTexture;
    static u8* mEnvmapTexture;
    static u8* mNrmmapTexture;

    // Built-in textures made by Reset.
    static long NOTEXTURE_HANDLE;
    static long NULLTEXTURE_HANDLE;
    static long INVALIDTEXTURE_HANDLE;
    static long BADTEXTURE_HANDLE;
    static long NONETEXTURE_HANDLE;
    static long PSMCHANGE_TEXTURE_HANDLE;
    static long ENVMAP_TEXTURE_HANDLE;
    static long NRMMAP_TEXTURE_HANDLE;

    // Shows the 32 × 32 placeholder over the null or the bad image.
    static void SetNullPlaceholder(EngineTextureMipMap& tex);
    static void SetBadPlaceholder(EngineTextureMipMap& tex);

private:
    static u32 AllocateTextureID();
    static void FreeTextureID(u32 id);
    static EngineTexture* AddTexture(const char* name, bool use_context);
    static void Hash_AddEntry(EngineTexture* tex);
    static void Hash_RemoveEntry(EngineTexture* tex);
    static EngineTexture* Hash_FindEntry(const char* str, bool match_context);
    static void EnsureTable();

    static u32 s_HighWaterMark;
};

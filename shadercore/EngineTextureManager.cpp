/*
 * Keeps a fixed table of texture records, finds them by name through hash chains, and gives out a
 * record's console address as its handle. A registration by name shows a placeholder until the
 * streamed file arrives and the load callback converts it into the record; a direct registration
 * converts the caller's texels at once. Unregistering counts down, then unhashes and queues the
 * record; GarbageCollect frees its id and texels once the scene has stopped using it. Init must
 * come before registrations, and the material manager must be closed before Close, because
 * materials are chained through the records.
 */
#include "shadercore/EngineTextureManager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/memory/Allocator.h"
#include "foundation/memory/String.h"
#include "platform/os/OS.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/ShapeFile.h"
#include "shadercore/TargaFile.h"
#include "streaming/PlatformResource.h"
#include "streaming/PloskAssetManager.h"

// Indexed by texture id. EnsureTable allocates it once and nothing here frees it, so record
// addresses, and with them handles, stay the same across Close and a new Init.
EngineTexture* EngineTextureManager::TextureList = nullptr;
// One bit an id: id 70 is bit 6 of word 2.
u32 EngineTextureManager::TextureID_UsedMask[EngineTextureManager::kMaskWords] = {};
// Each bucket holds the id of its first record. Zero would mean id 0, so Init writes kNoLink to
// every head before any lookup.
u16 EngineTextureManager::HashTable[EngineTextureManager::kHashBuckets] = {};
u16 EngineTextureManager::TextureGarbageCollectNext[EngineTextureManager::kMaxTextures] = {};
// Head of the release queue, linked by id through TextureGarbageCollectNext. The hash links are
// separate, since a queued record has already left its chain.
u16 EngineTextureManager::TextureGarbageCollectHead = EngineTextureManager::kNoLink;
u32 EngineTextureManager::NumTexturesRegistered = 0;
u32 EngineTextureManager::NumInvalidTexturesRegistered = 0;
Jx::Allocator::ITaggedAllocator* EngineTextureManager::Mem = nullptr;
Jx::Allocator::ITaggedAllocator* EngineTextureManager::TexMem = nullptr;
bool EngineTextureManager::init = false;
// Copied into a record when it is registered by name, so a change affects only names registered
// later.
eTextureFileType EngineTextureManager::mTextureFileType = TARGAFILETYPE;
// Applies to loaded files only; direct registrations and region bindings are not tested against
// it.
bool EngineTextureManager::mTextureMustBePower2Resolution = true;
u8* EngineTextureManager::mNoTexture = nullptr;
u8* EngineTextureManager::mNullTexture = nullptr;
u8* EngineTextureManager::mInvalidTexture = nullptr;
u8* EngineTextureManager::mBadTexture = nullptr;
u8* EngineTextureManager::mNoneTexture = nullptr;
u8* EngineTextureManager::mEnvmapTexture = nullptr;
u8* EngineTextureManager::mNrmmapTexture = nullptr;
long EngineTextureManager::NOTEXTURE_HANDLE = INVALID_TEXTURE_HANDLE;
long EngineTextureManager::NULLTEXTURE_HANDLE = INVALID_TEXTURE_HANDLE;
long EngineTextureManager::INVALIDTEXTURE_HANDLE = INVALID_TEXTURE_HANDLE;
long EngineTextureManager::BADTEXTURE_HANDLE = INVALID_TEXTURE_HANDLE;
long EngineTextureManager::NONETEXTURE_HANDLE = INVALID_TEXTURE_HANDLE;
long EngineTextureManager::PSMCHANGE_TEXTURE_HANDLE = INVALID_TEXTURE_HANDLE;
long EngineTextureManager::ENVMAP_TEXTURE_HANDLE = INVALID_TEXTURE_HANDLE;
long EngineTextureManager::NRMMAP_TEXTURE_HANDLE = INVALID_TEXTURE_HANDLE;
// One above the highest id given out.
u32 EngineTextureManager::s_HighWaterMark = 1;

namespace
{

// Also passed to Set as the readable size of the null and bad placeholders, so it must not exceed
// what Reset allocates for them.
constexpr u32 kPlaceholderBytes = 2176;
constexpr u32 kNoTextureBytes = 640;
constexpr u32 kSmallBytes = 256;

// The built-in texel blocks: where each was allocated and its size.
struct BuiltInBlock
{
    // Points at the manager's static pointer, so one loop can allocate, clear, free and null every
    // block.
    u8** texels;
    u32 bytes;
};

// Reset allocates and Clean frees by this table, with the same size both times. A new built-in
// block belongs here, or it gets no memory.
const BuiltInBlock kBuiltInBlocks[] = {
    {&EngineTextureManager::mNoTexture, kNoTextureBytes},
    {&EngineTextureManager::mNullTexture, kPlaceholderBytes},
    {&EngineTextureManager::mInvalidTexture, kPlaceholderBytes},
    {&EngineTextureManager::mBadTexture, kPlaceholderBytes},
    {&EngineTextureManager::mNoneTexture, kPlaceholderBytes},
    {&EngineTextureManager::mEnvmapTexture, kSmallBytes},
    {&EngineTextureManager::mNrmmapTexture, kSmallBytes},
};

bool IsPowerOfTwo(u32 v)
{
    // v & (v - 1) drops the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass
    // that test, so it is excluded first.
    return v != 0 && (v & (v - 1)) == 0;
}

// Folds ASCII letters only. HashValue and SameName must both use it: if just one did, names that
// differ in case would compare equal yet sit in different buckets.
char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const char* a, const char* b)
{
    // A shorter name differs at its terminator, so neither string is read past its end.
    for (;; ++a, ++b)
    {
        if (Fold(*a) != Fold(*b))
        {
            return false;
        }
        if (*a == 0)
        {
            return true;
        }
    }
}

[[noreturn]] void OutOfMemory()
{
    PlatformTrace("EngineTextureMem(): out of memory!\n");
    OSPanic("EngineTextureManager", __LINE__, "EngineTextureMem(): out of memory!\n");
}

long HandleOf(const EngineTexture* tex)
{
    // The u32 address widens without a sign, which matters because FromHandle refuses negative
    // values.
    return tex != nullptr ? static_cast<long>(tex->Handle()) : EngineTextureManager::INVALID_TEXTURE_HANDLE;
}

// What the material manager reads of the texture records (its view unless a
// test installs another). A handle that names no record has id 0, no mip
// levels, a power-of-two size and no use chain: its materials are drawn alone.
class TextureRecords final : public IEngineMaterialTextureSource
{
public:
    u32 GetBuiltInHandle(BuiltIn which) override { return BuiltInTextureHandle(which); }
    u16 GetTextureId(u32 tex) override
    {
        const EngineTexture* t = EngineTextureManager::FromHandle(tex);
        return t != nullptr ? t->texture_id : 0;
    }
    u32 GetNoMipMapLevels(u32 tex) override
    {
        const EngineTexture* t = EngineTextureManager::FromHandle(tex);
        return t != nullptr ? t->NoMipMapLevels : 0;
    }
    // Gives a pointer into the record itself, so the caller can change the head of the use chain
    // that PatchMaterials walks.
    s16* FirstMatUsesTexture(u32 tex) override
    {
        EngineTexture* t = EngineTextureManager::FromHandle(tex);
        return t != nullptr ? &t->FirstMatUsesTexture : nullptr;
    }
    bool GetNonPowerOfTwoScale(u32 tex, f32& u_scale, f32& v_scale) override
    {
        const EngineTexture* t = EngineTextureManager::FromHandle(tex);
        if (t == nullptr || !t->nonpwr2texture)
        {
            // The scales are written even when the result is false, so a caller can multiply by
            // them without a test.
            u_scale = v_scale = 1.0f;
            return false;
        }
        u_scale = t->u_scale;
        v_scale = t->v_scale;
        return true;
    }
    // Makes a texture whose texels lie in the scene's copy area instead of memory of its own, then
    // binds the region to it. Every refusal happens before the record is touched, so on false from
    // these tests the texture keeps what it had.
    bool BindRegionCopy(u32 tex, long region, void* memory) override
    {
        EngineTexture* t = EngineTextureManager::FromHandle(tex);
        const RenderRegionManager::Region* r = RenderRegionManager::GetRegion(region);
        if (t == nullptr || r == nullptr || r->Width <= 0 || r->Height <= 0 || memory == nullptr ||
            !OSIsHostInConsoleMemory(memory, Scene::kTextureCopyBufferSize))
        {
            return false;
        }
        // The copy area takes the region in its own format. A region too large
        // for it in that format is copied in RGB565 (the change draws the copy
        // back without alpha), one too large even so not at all: the copy would
        // run past the area.
        const u32 w = static_cast<u32>(r->Width);
        const u32 h = static_cast<u32>(r->Height);
        u32 format = r->PSM;
        // CopyBytes is asked again after the change of format, so the second test sees the size in
        // RGB565.
        if (CopyBytes(format, w, h) > Scene::kTextureCopyBufferSize)
        {
            format = 4;
        }
        if (CopyBytes(format, w, h) > Scene::kTextureCopyBufferSize)
        {
            return false;
        }
        // Released first, because overwriting memory_address would lose the record's only
        // reference to its old texels.
        t->ReleaseTextureData();
        // Must precede the bind, which takes its destination from Texels().
        t->memory_address = OSHostToConsole(memory);
        return EngineTextureManager::Bind_Texture(tex, region, w, h, format, nullptr, 0);
    }

private:
    // The bytes a copy of w × h texels in a format takes; four a texel for a
    // format the records keep as it is.
    static u64 CopyBytes(u32 format, u32 w, u32 h)
    {
        // TexelBytes gives 0 for a format it does not convert; a 640 × 448 region then counts as
        // 1,146,880 bytes. The product is formed in 64 bits, so large sizes cannot wrap below the
        // limit.
        const u64 bytes = EngineTextureMipMap::TexelBytes(format, w, h, 0);
        return bytes != 0 ? bytes : u64{w} * h * 4;
    }
};

// Holds no state, so the one instance serves both Init and GetMaterialView.
TextureRecords s_Records;

// A texture-binding reset: a bound texture is copied again at its next use.
void ResetBinding(u32 texture)
{
    EngineTexture* t = EngineTextureManager::FromHandle(static_cast<long>(texture));
    // Records that are unbound or have no region are left alone: state 1 on them would announce a
    // copy with nothing to copy from.
    if (t != nullptr && t->region_togeneratefrom >= 0 && t->bind_state != 0)
    {
        t->bind_state = 1;
    }
}

// Shape files are indexed into one record set (main thread only).
cSHAPE_FILE& ShapeIndex()
{
    // Built at first use and reused by later loads. On_Register_Texture_Load keeps no reference
    // into it after returning.
    static cSHAPE_FILE s_Shape;
    return s_Shape;
}

} // namespace

u32 BuiltInTextureHandle(IEngineMaterialTextureSource::BuiltIn which)
{
    // Stays invalid for a value the switch does not know.
    long h = EngineTextureManager::INVALID_TEXTURE_HANDLE;
    switch (which)
    {
    case IEngineMaterialTextureSource::kNoTexture:
        h = EngineTextureManager::NOTEXTURE_HANDLE;
        break;
    case IEngineMaterialTextureSource::kInvalidTexture:
        h = EngineTextureManager::INVALIDTEXTURE_HANDLE;
        break;
    case IEngineMaterialTextureSource::kNoneTexture:
        h = EngineTextureManager::NONETEXTURE_HANDLE;
        break;
    case IEngineMaterialTextureSource::kPsmChangeTexture:
        h = EngineTextureManager::PSMCHANGE_TEXTURE_HANDLE;
        break;
    }
    return static_cast<u32>(h);
}

// Allocates the table on the first call and does nothing afterwards. The records are built blank,
// with a zero sentinel, so FromHandle and GetTextureByID refuse them until AddTexture builds a
// real one.
void EngineTextureManager::EnsureTable()
{
    if (TextureList != nullptr)
    {
        return;
    }
    void* block = OSAllocStaticData(kMaxTextures * static_cast<u32>(sizeof(EngineTexture)), 32);
    TextureList = static_cast<EngineTexture*>(block);
    for (u32 i = 0; i < kMaxTextures; ++i)
    {
        new (&TextureList[i]) EngineTexture();
    }
}

// Fails without changing anything when already initialised or when a heap is null. Otherwise it
// blanks the table, installs the hooks, and has Reset register the built-in textures.
bool EngineTextureManager::Init(Jx::Allocator::ITaggedAllocator* _mem, Jx::Allocator::ITaggedAllocator* _tmem)
{
    if (init)
    {
        PlatformTrace("EngineTextureManager::Init() called when already initialised!\n");
        return false;
    }
    if (_mem == nullptr)
    {
        PlatformTrace("EngineTextureManager::Init() management heap passed was NULL...\n");
        return false;
    }
    if (_tmem == nullptr)
    {
        PlatformTrace("EngineTextureManager::Init() texture heap passed was NULL...\n");
        return false;
    }
    EnsureTable();
    // Emptied before Clean runs below; its walk over the chains would otherwise follow links into
    // records that were just rebuilt.
    for (u16& head : HashTable)
    {
        head = kNoLink;
    }
    for (u32 i = 0; i < kMaxTextures; ++i)
    {
        // Rebuilding clears the sentinel, so a handle kept from an earlier session names nothing
        // until its slot is used again.
        TextureList[i].~EngineTexture();
        new (&TextureList[i]) EngineTexture();
        TextureGarbageCollectNext[i] = kNoLink;
    }
    TextureGarbageCollectHead = kNoLink;
    for (const BuiltInBlock& b : kBuiltInBlocks)
    {
        *b.texels = nullptr;
    }
    Mem = _mem;
    TexMem = _tmem;
    // Set before Reset, whose registrations return the invalid handle while this is false.
    init = true;
    // From here the material manager and the scene reach the textures through these pointers.
    // Close takes back the same five, so a hook added here needs its counterpart there.
    EngineMaterialManager::SetTextureSource(&s_Records);
    Scene::msProcessTextureBindingsState = &Scene::ProcessTextureBindingsState;
    Scene::msProcessTextureState = &Scene::ProcessTextureState;
    Scene::msTextureBindingReset = &ResetBinding;
    Scene::msResolveTextures = &Scene::ResolveTextures;
    Clean();
    Reset();
    return true;
}

// Starts the ids and counters over, then allocates and registers the built-in textures. Clean must
// run first: clearing the mask hands out ids again, and a record still hashed under one would be
// rebuilt in the middle of its chain.
void EngineTextureManager::Reset()
{
    s_HighWaterMark = 1;
    NumTexturesRegistered = 0;
    NumInvalidTexturesRegistered = 0;
    std::memset(TextureID_UsedMask, 0, sizeof TextureID_UsedMask);
    // Marks ids 1086 and 1087 (bits 30 and 31 of word 33) as used, so AllocateTextureID never
    // returns them.
    TextureID_UsedMask[1086 / 32] |= 1u << (1086 % 32);
    TextureID_UsedMask[1087 / 32] |= 1u << (1087 % 32);
    for (const BuiltInBlock& b : kBuiltInBlocks)
    {
        *b.texels = static_cast<u8*>(Mem->Alloc(b.bytes, "EngineTextureManager::Reset", 0, 128, 0));
        if (*b.texels == nullptr)
        {
            OutOfMemory();
        }
        // The null, invalid, bad and none blocks are given no pattern below; their texels are
        // these zeros.
        std::memset(*b.texels, 0, b.bytes);
    }
    // Opaque mid grey, the same in any layout.
    for (u32 i = 0; i < 512; i += 2)
    {
        // Taken high byte first, the pair is 0xC210: the top bit set, then three five-bit fields
        // of 16 out of 31. Only the first 512 bytes are filled; the rest of the block stays zero.
        mNoTexture[i] = 0xC2;
        mNoTexture[i + 1] = 0x10;
    }
    // 2 × 2 intensity and alpha, rows in order: transparent black, opaque white.
    const u8 envmap[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(mEnvmapTexture, envmap, sizeof envmap);
    // 2 × 2, bytes (alpha, red, green, blue), rows in order.
    const u8 nrmmap[16] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 0};
    std::memcpy(mNrmmapTexture, nrmmap, sizeof nrmmap);

    // These images are given as rows in order and are tiled where they lie. The grey block above
    // is uniform, so its registration leaves the tiling out.
    const u32 tileInPlace = TEXFLAG_IN_PLACE | TEXFLAG_TILE;
    NOTEXTURE_HANDLE =
        _Register_Texture_Direct("InternalNoTexture", 8, 8, mNoTexture, nullptr, 5, 0, TEXFLAG_IN_PLACE, 1);
    NULLTEXTURE_HANDLE =
        _Register_Texture_Direct("InternalNullTexture", 32, 32, mNullTexture, nullptr, 5, 0, tileInPlace, 1);
    INVALIDTEXTURE_HANDLE = _Register_Texture_Direct("InternalInvalidTexture", 32, 32, mInvalidTexture,
                                                     nullptr, 5, 0, tileInPlace, 1);
    BADTEXTURE_HANDLE =
        _Register_Texture_Direct("InternalBadTexture", 32, 32, mBadTexture, nullptr, 5, 0, tileInPlace, 1);
    NONETEXTURE_HANDLE =
        _Register_Texture_Direct("InternalNoneTexture", 32, 32, mNoneTexture, nullptr, 5, 0, tileInPlace, 1);
    // Registered without an image: the record has no texels until a region is bound to it.
    PSMCHANGE_TEXTURE_HANDLE = Register_TextureUnBound("ChangePSMTexture", 1);
    ENVMAP_TEXTURE_HANDLE =
        _Register_Texture_Direct("EnvmapTexture", 2, 2, mEnvmapTexture, nullptr, 3, 0, tileInPlace, 1);
    NRMMAP_TEXTURE_HANDLE =
        _Register_Texture_Direct("NrmmapTexture", 2, 2, mNrmmapTexture, nullptr, 6, 0, tileInPlace, 1);
    Scene::SetEnvmapTexture(static_cast<s32>(ENVMAP_TEXTURE_HANDLE));
    Scene::SetNrmmapTexture(static_cast<s32>(NRMMAP_TEXTURE_HANDLE));
}

// Frees the built-in blocks and releases every record found in the hash chains, leaving the
// buckets empty. Ids and counters are not touched; Reset clears those.
void EngineTextureManager::Clean()
{
    for (const BuiltInBlock& b : kBuiltInBlocks)
    {
        // Mem is null before the first Init, when there is nothing to give back.
        if (*b.texels != nullptr && Mem != nullptr)
        {
            Mem->Free(*b.texels, b.bytes);
        }
        *b.texels = nullptr;
    }
    if (TextureList == nullptr)
    {
        return;
    }
    for (u16& head : HashTable)
    {
        for (u16 id = head; id != kNoLink;)
        {
            EngineTexture& tex = TextureList[id];
            // Read now, because the links are cleared before the loop moves on.
            const u16 next = tex.HashNext;
            // A chain that is not empty means materials still refer to this record, and they would
            // go on using its handle after the release.
            if (tex.FirstMatUsesTexture != -1)
            {
                PlatformTrace("EngineTextureManager::Clean() - FATAL materials still exist! (call "
                              "MaterialManager::Clean() First!)\n");
                OSPanic("EngineTextureManager", __LINE__,
                        "EngineTextureManager::Clean() - FATAL materials still exist! (call "
                        "MaterialManager::Clean() First!)\n");
            }
            // Detached from the asset manager before its texels go, so a load callback has no
            // released record to reach.
            gPloskAssetManager.AssetClientRemove(&tex);
            Release(&tex);
            tex.HashPrev = tex.HashNext = kNoLink;
            id = next;
        }
        head = kNoLink;
    }
}

// Needs the material manager closed already, as its materials hold texture handles. The table's
// memory is kept for the next Init.
void EngineTextureManager::Close()
{
    if (!init)
    {
        PlatformTrace("EngineTextureManager::Close() called before Init() !\n");
        return;
    }
    if (EngineMaterialManager::IsInitialised())
    {
        OSPanic(
            "EngineTextureManager", __LINE__,
            "EngineTextureManager::Close() - FATAL you must call EngineMaterialManager::Close() first! \n");
    }
    Clean();
    // Queued releases are done by Clean.
    for (u32 i = 0; i < kMaxTextures; ++i)
    {
        TextureGarbageCollectNext[i] = kNoLink;
    }
    TextureGarbageCollectHead = kNoLink;
    // Withdrawn so that neither the material manager nor the scene calls into a closed texture
    // manager.
    EngineMaterialManager::SetTextureSource(nullptr);
    Scene::msProcessTextureBindingsState = nullptr;
    Scene::msProcessTextureState = nullptr;
    Scene::msTextureBindingReset = nullptr;
    Scene::msResolveTextures = nullptr;
    init = false;
}

// Returns the lowest free id and marks it used. Example: a first word of 0x0000000B has bits 0, 1
// and 3 taken; the lowest set bit of its complement is 2, so the id is 2. The same pattern in the
// second word, after a full first one, gives 34.
u32 EngineTextureManager::AllocateTextureID()
{
    for (u32 w = 0; w < kMaskWords; ++w)
    {
        const u32 word = TextureID_UsedMask[w];
        // A full word must be skipped: its complement is 0, for which __builtin_ctz has no defined
        // result.
        if (word == 0xFFFFFFFFu)
        {
            continue;
        }
        const u32 bit = static_cast<u32>(__builtin_ctz(~word));
        TextureID_UsedMask[w] |= 1u << bit;
        const u32 id = w * 32 + bit;
        if (id + 1 > s_HighWaterMark)
        {
            s_HighWaterMark = id + 1;
        }
        return id;
    }
    PlatformTrace("EngineTextureManager::AllocateTextureID - MAXIMUM number of textures exceeded!\n");
    ++NumInvalidTexturesRegistered;
    // quirk: the table is fixed; one texture too many is a programming error
    // of the game and stops it.
    OSPanic("EngineTextureManager", __LINE__,
            "EngineTextureManager::AllocateTextureID - MAXIMUM number of textures exceeded!\n");
}

void EngineTextureManager::FreeTextureID(u32 id)
{
    // The range is tested first, since it guards the index into the mask. The second test catches
    // an id freed twice.
    if (id >= kMaxTextures || (TextureID_UsedMask[id / 32] & (1u << (id % 32))) == 0)
    {
        PlatformTrace("EngineTextureManager::FreeTextureID - WARNING - ID wasn't allocated - %d?!\n",
                      static_cast<int>(id));
        return;
    }
    TextureID_UsedMask[id / 32] &= ~(1u << (id % 32));
    // quirk: the mark drops by one only, even when lower ids are free as well;
    // it only bounds the scene's per-frame use table.
    if (id + 1 == s_HighWaterMark)
    {
        // With ids 0, 1 and 5 in use, freeing 5 takes the mark from 6 to 5.
        --s_HighWaterMark;
    }
}

// Sums the folded bytes, so case and letter order do not matter: "ab" and "BA" both add up to 195
// and share a bucket. Lookups must therefore still compare whole names.
u32 EngineTextureManager::HashValue(const char* name)
{
    u32 sum = 0;
    for (const char* p = name; *p != 0; ++p)
    {
        // Through u8, so characters above 127 add a positive amount even where char is signed.
        sum += static_cast<u8>(Fold(*p));
    }
    return sum % kHashBuckets;
}

// Puts the record at the front of its bucket, so among equal names from different contexts the
// newest is found first. The name and texture_id must already be set.
void EngineTextureManager::Hash_AddEntry(EngineTexture* tex)
{
    const u32 bucket = HashValue(tex->name);
    tex->HashPrev = kNoLink;
    tex->HashNext = HashTable[bucket];
    if (HashTable[bucket] != kNoLink)
    {
        TextureList[HashTable[bucket]].HashPrev = tex->texture_id;
    }
    HashTable[bucket] = tex->texture_id;
}

// Finds the bucket from the name again, so a name must not change while its record is hashed.
void EngineTextureManager::Hash_RemoveEntry(EngineTexture* tex)
{
    const u32 bucket = HashValue(tex->name);
    if (tex->HashPrev != kNoLink)
    {
        TextureList[tex->HashPrev].HashNext = tex->HashNext;
    }
    else if (HashTable[bucket] == tex->texture_id)
    {
        // A record with no predecessor that is not the head either is not in the chain. Removing
        // it a second time thus changes nothing, as its own links are already kNoLink.
        HashTable[bucket] = tex->HashNext;
    }
    if (tex->HashNext != kNoLink)
    {
        TextureList[tex->HashNext].HashPrev = tex->HashPrev;
    }
    tex->HashPrev = tex->HashNext = kNoLink;
}

// Finds a record by the name trimmed from str, ignoring case. With match_context, records of other
// contexts are passed over, so one name can exist once for each context; without it, the first
// match of any context is taken. A null name finds nothing.
EngineTexture* EngineTextureManager::Hash_FindEntry(const char* str, bool match_context)
{
    if (str == nullptr || TextureList == nullptr)
    {
        return nullptr;
    }
    char base[PELK::Common::kTrimmedNameSize];
    PELK::Common::TrimNameFromPath(str, base);
    const s32 context = static_cast<s32>(PlatformResource::GetCurrentContext());
    for (u16 id = HashTable[HashValue(base)]; id != kNoLink; id = TextureList[id].HashNext)
    {
        EngineTexture& tex = TextureList[id];
        if (match_context && tex.mContext != context)
        {
            continue;
        }
        if (SameName(tex.name, base))
        {
            return &tex;
        }
    }
    return nullptr;
}

EngineTexture* EngineTextureManager::TextureGetFromName(const char* name, bool match_context)
{
    return Hash_FindEntry(name, match_context);
}

// Builds a fresh record in the lowest free slot and hashes it. The count is left for the caller to
// raise. A handle depends only on the slot, so a reused id gives the same handle value as the
// texture that had it before.
EngineTexture* EngineTextureManager::AddTexture(const char* name, bool use_context)
{
    const u32 id = AllocateTextureID();
    EngineTexture* tex = &TextureList[id];
    tex->~EngineTexture();
    new (tex) EngineTexture(id, name, use_context);
    // Only after construction, since hashing reads the new name and id.
    Hash_AddEntry(tex);
    ++NumTexturesRegistered;
    return tex;
}

// Turns a handle back into its record, or null when it does not name a live one. The address must
// lie in the table, exactly on a record's start, and the record must carry the sentinel. If
// records were 200 bytes, offset 400 would be record 2 and offset 410 would be refused.
EngineTexture* EngineTextureManager::FromHandle(long handle)
{
    if (TextureList == nullptr || handle == INVALID_TEXTURE_HANDLE || handle < 0 || handle > 0xFFFFFFFFL)
    {
        return nullptr;
    }
    const u32 base = OSHostToConsole(TextureList);
    const u32 address = static_cast<u32>(handle);
    // Wraps when the address is below the table, which the next test rules out before the offset
    // is trusted.
    const u32 offset = address - base;
    if (address < base || offset >= kMaxTextures * sizeof(EngineTexture) ||
        offset % sizeof(EngineTexture) != 0)
    {
        return nullptr;
    }
    EngineTexture* tex = &TextureList[offset / sizeof(EngineTexture)];
    return tex->EngineTextureSentinel == EngineTextureMipMap::kSentinel ? tex : nullptr;
}

IEngineMaterialTextureSource* EngineTextureManager::GetMaterialView()
{
    return &s_Records;
}

EngineTexture* EngineTextureManager::GetTextureByID(u32 id)
{
    if (TextureList == nullptr || id >= kMaxTextures ||
        TextureList[id].EngineTextureSentinel != EngineTextureMipMap::kSentinel)
    {
        return nullptr;
    }
    return &TextureList[id];
}

// Asks for the shared block in place, so waiting textures need no texels of their own. The block
// is all zeros and reads the same in any layout, so no tiling is requested.
void EngineTextureManager::SetNullPlaceholder(EngineTextureMipMap& tex)
{
    (void)tex.Set(5, 32, 32, kPlaceholderBytes, mNullTexture, 0, 0, 0, nullptr, TEXFLAG_IN_PLACE, 1);
}

void EngineTextureManager::SetBadPlaceholder(EngineTextureMipMap& tex)
{
    (void)tex.Set(5, 32, 32, kPlaceholderBytes, mBadTexture, 0, 0, 0, nullptr, TEXFLAG_IN_PLACE, 1);
}

// Finds or creates the texture and counts one more use. A new one gets the null placeholder and is
// added as a client of its file; the texels come later through On_Register_Texture_Load. Each
// successful call without TEXFLAG_REGISTER_ONLY needs its own UnRegister_Texture.
long EngineTextureManager::Register_Texture(const char* pName, unsigned long aFlags)
{
    if (!init || pName == nullptr)
    {
        return INVALID_TEXTURE_HANDLE;
    }
    const bool matchContext = (aFlags & TEXFLAG_MATCH_CONTEXT) != 0;
    if (EngineTexture* found = Hash_FindEntry(pName, matchContext))
    {
        ++found->refcount;
        return HandleOf(found);
    }
    EngineTexture* tex = AddTexture(pName, matchContext);
    tex->mTextureFileType = mTextureFileType;
    // Kept because the load happens later: the load callback builds its Set flags from these, and
    // UnRegister_Texture looks here for TEXFLAG_NEVER_UNREGISTER.
    tex->mUserData = static_cast<u32>(aFlags);
    // Leaves an empty record with a count of zero. _Register_Texture_Direct fills such a record
    // when it finds it by name.
    if (aFlags & TEXFLAG_REGISTER_ONLY)
    {
        return HandleOf(tex);
    }
    if (tex->refcount == 0)
    {
        // Put in before AssetClientAdd, so that a file delivered during that call would not be
        // overwritten by the placeholder.
        SetNullPlaceholder(*tex);
        PatchMaterials(tex);
    }
    tex->mFileId.Clear();
    // The extension only names the file; mTextureFileType decides which reader takes its data.
    tex->mFileId.SetFileName(tex->name, "TGA");
    (void)gPloskAssetManager.AssetClientAdd(tex, &tex->mFileId);
    ++tex->refcount;
    return HandleOf(tex);
}

long EngineTextureManager::Register_Texture(const char* name, unsigned long width, unsigned long height,
                                            void* tex_data, void* clut, unsigned long PSM,
                                            unsigned long clut_PSM, unsigned long flags,
                                            unsigned long miplevels)
{
    return _Register_Texture_Direct(name, width, height, tex_data, clut, PSM, clut_PSM, flags, miplevels);
}

// Registers texels the caller already has. If the name is in use with a count above zero, the
// image passed here is ignored and only the count rises.
long EngineTextureManager::_Register_Texture_Direct(const char* name, unsigned long width,
                                                    unsigned long height, void* tex_data, void* clut,
                                                    unsigned long PSM, unsigned long clut_PSM,
                                                    unsigned long flags, unsigned long miplevels)
{
    if (!init)
    {
        return INVALID_TEXTURE_HANDLE;
    }
    EngineTexture* tex = Hash_FindEntry(name, false);
    if (tex == nullptr)
    {
        tex = AddTexture(name, false);
        if (flags & TEXFLAG_REGISTER_ONLY)
        {
            return HandleOf(tex);
        }
    }
    // Zero covers a new record, one made with TEXFLAG_REGISTER_ONLY, and one that
    // TEXFLAG_NEVER_UNREGISTER kept hashed after its last use ended.
    if (tex->refcount == 0)
    {
        // The caller passes no palette size, so it is taken from the texel format.
        const u32 cw = DirectPaletteWidth(static_cast<u32>(PSM));
        const u32 ch = DirectPaletteHeight(static_cast<u32>(PSM));
        // The size of tex_data is not known here, so no limit is given: the caller must provide at
        // least what TexelBytes says for these arguments. With no limit to exceed, a failure is
        // treated as lack of memory.
        if (!tex->Set(static_cast<u32>(PSM), static_cast<u32>(width), static_cast<u32>(height), 0xFFFFFFFFu,
                      tex_data, static_cast<u32>(clut_PSM), cw, ch, clut, static_cast<u32>(flags),
                      static_cast<u32>(miplevels)))
        {
            OutOfMemory();
        }
        PatchMaterials(tex);
    }
    ++tex->refcount;
    return HandleOf(tex);
}

// Registers a name whose texels will come from a render region. A level count of zero is refused
// only for a new name; an existing record is counted regardless.
long EngineTextureManager::Register_TextureUnBound(const char* name, unsigned long levels)
{
    if (!init)
    {
        return INVALID_TEXTURE_HANDLE;
    }
    EngineTexture* tex = Hash_FindEntry(name, false);
    if (tex == nullptr)
    {
        if (levels == 0)
        {
            return INVALID_TEXTURE_HANDLE;
        }
        tex = AddTexture(name, false);
        tex->MipMapLevel = 0;
        // Marks it unbound, so the first Bind_Texture takes size and format from its region.
        tex->bind_state = 0;
    }
    ++tex->refcount;
    return HandleOf(tex);
}

// Gives up one use, and returns true only when this call queued the texture for release. With a
// count of 2, the first call leaves 1 and returns false; the second reaches 0, queues it and
// invalidates th. Other copies of the handle are not changed.
bool EngineTextureManager::UnRegister_Texture(long& th)
{
    EngineTexture* tex = FromHandle(th);
    if (tex == nullptr)
    {
        return false;
    }
    if (tex->refcount > 0)
    {
        --tex->refcount;
        if (tex->refcount > 0)
        {
            return false;
        }
    }
    if (tex->mUserData & TEXFLAG_NEVER_UNREGISTER)
    {
        return false;
    }
    // A texture is queued once: a stale second handle finds it unhashed.
    for (u16 id = TextureGarbageCollectHead; id != kNoLink; id = TextureGarbageCollectNext[id])
    {
        if (id == tex->texture_id)
        {
            return false;
        }
    }
    // Unhashed at once, though the texels live until GarbageCollect: registering the same name in
    // between makes a new record instead of reviving this one.
    Hash_RemoveEntry(tex);
    TextureGarbageCollectNext[tex->texture_id] = TextureGarbageCollectHead;
    TextureGarbageCollectHead = tex->texture_id;
    th = INVALID_TEXTURE_HANDLE;
    return true;
}

void EngineTextureManager::GarbageCollect()
{
    u32 released = 0;
    // Points at the link that leads to the current entry, either the head or a predecessor's next.
    // Taking an entry out is then a single store, with no special case for the first.
    u16* link = &TextureGarbageCollectHead;
    while (*link != kNoLink)
    {
        const u16 id = *link;
        if (Scene::IsTextureInUse(id))
        {
            // A frame in flight still samples it: released at a later collection.
            PlatformTrace("\n");
            link = &TextureGarbageCollectNext[id];
            continue;
        }
        *link = TextureGarbageCollectNext[id];
        TextureGarbageCollectNext[id] = kNoLink;
        EngineTexture& tex = TextureList[id];
        // Detached before the id and texels are given up, as in Clean.
        gPloskAssetManager.AssetClientRemove(&tex);
        FreeTextureID(id);
        Release(&tex);
        ++released;
    }
    // Queued textures count as registered until this point.
    NumTexturesRegistered -= released;
}

bool EngineTextureManager::IsBusy(long tex)
{
    const EngineTexture* t = FromHandle(tex);
    // Once rendering is done no frame can still be sampling the texture, so the scene's use table
    // is not consulted.
    if (t == nullptr || Scene::IsRenderDone())
    {
        return false;
    }
    return Scene::IsTextureInUse(t->texture_id);
}

// Copies the record's mip level count into the materials that use it. They keep their own copy, so
// this must follow a change of the record's image, such as a placeholder giving way to a file with
// four levels.
bool EngineTextureManager::PatchMaterials(EngineTexture* tex)
{
    if (tex == nullptr || EngineMaterialManager::MaterialList_NextUseOfTex == nullptr)
    {
        return true;
    }
    const u32 handle = tex->Handle();
    u32 guard = 0;
    // The range tests end the walk at -1 or at a bad link, and the guard stops a chain that loops
    // after 65,536 steps.
    for (s16 m = tex->FirstMatUsesTexture; m >= 0 && m < EngineMaterialManager::kTableSize && guard < 0x10000;
         m = EngineMaterialManager::MaterialList_NextUseOfTex[m], ++guard)
    {
        EngineMaterial* material = EngineMaterialManager::GetMaterial(m);
        // A missing material does not end the walk: continue still follows its next link.
        if (material == nullptr)
        {
            continue;
        }
        for (EngineMaterialTextureDescriptor& d : material->texture_list)
        {
            // A material can hold several textures; only descriptors with this handle are changed.
            if (d.tex_handle == handle)
            {
                d.SetNoMipMapLevels(tex->NoMipMapLevels);
            }
        }
    }
    return true;
}

void EngineTextureManager::Reset_Cluts(long tex, u32 value)
{
    if (EngineTexture* t = FromHandle(tex))
    {
        t->no_palettes = static_cast<u8>(value);
    }
}

void EngineTextureManager::Release(EngineTexture* tex)
{
    if (tex != nullptr)
    {
        tex->Release();
    }
}

namespace
{
// The damaged file said last (its data and the texture's name), until that
// data is unloaded: a file loaded again is said again.
const void* s_ToldData = nullptr;
// Room for a full record name of 57 characters.
char s_ToldName[64] = {};

// Damaged disc data says so outside any trace, once for the file however many
// textures of its name take it.
void SayUnusable(const EngineTexture& texture, const void* data, const cPloskFileIdentifier* file,
                 const char* why)
{
    // Data that came without a file identifier is not reported.
    if (file == nullptr ||
        (data == s_ToldData && std::strncmp(texture.name, s_ToldName, sizeof(s_ToldName) - 1) == 0))
        return;
    s_ToldData = data;
    std::snprintf(s_ToldName, sizeof(s_ToldName), "%s", texture.name);
    OSReport("textures: \"%s\" %s\n", texture.name, why);
}
} // namespace

// Converts a file's data into the record, by the file type noted at registration. True means the
// record shows the file's image. Empty or null data returns early and leaves the record as it was;
// a damaged file or one of refused size ends on the bad placeholder.
bool EngineTextureManager::On_Register_Texture_Load(EngineTexture* hTex, void* data, u32 size,
                                                    const cPloskFileIdentifier* file)
{
    if (hTex == nullptr || hTex->EngineTextureSentinel != EngineTextureMipMap::kSentinel)
    {
        return false;
    }
    if (size == 0)
    {
        PlatformTrace("EngineTextureManager::On_Register_Texture_Load : Texture Was Not Found? %s\n",
                      hTex->name);
        SayUnusable(*hTex, data, file, "is empty; it is not loaded");
        return false;
    }
    if (data == nullptr)
    {
        PlatformTrace(
            "EngineTextureManager::On_Register_Texture_Load : %s Resource.GetpBuffer returned NULL\n",
            hTex->name);
        return false;
    }
    // Only a successful Set makes this true, so each failure below needs no handling of its own
    // and falls through to the bad placeholder.
    bool ok = false;
    const auto badSize = [hTex](u32 w, u32 h)
    {
        PlatformTrace("EngineTextureManager:: On_Register_Texture_Load WARNING - %s has bad size(%d x %d) - "
                      "replaced with NULL\n",
                      hTex->name, static_cast<int>(w), static_cast<int>(h));
    };
    if (hTex->mTextureFileType == TARGAFILETYPE)
    {
        // A Targa header alone is 18 bytes, so such a file has no pixels.
        if (size <= 18)
        {
            PlatformTrace(
                "EngineTextureManager::On_Register_Texture_Load : Texture Seems to be Corrupt (filesize "
                "too small!) %s\n",
                hTex->name);
        }
        else
        {
            cTARGA_FILE targa;
            if (targa.Load(data, size, Mem))
            {
                const u32 w = targa.pImage.TargaInfo.Width;
                const u32 h = targa.pImage.TargaInfo.Height;
                if (mTextureMustBePower2Resolution && (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)))
                {
                    badSize(w, h);
                }
                else
                {
                    hTex->ReleaseTextureData();
                    // The decoded pixels are freed right after this, so the in-place flag must be
                    // cleared or the record would refer to freed memory. They are plain rows of
                    // four bytes a texel (64 × 64 gives 16,384 bytes), hence tiling is requested.
                    ok = hTex->Set(targa.pImage.TargaInfo.PSM, w, h, w * h * 4, targa.pImage.pTexture, 0, 0,
                                   0, nullptr,
                                   (hTex->mUserData & ~(TEXFLAG_TILED | TEXFLAG_IN_PLACE)) | TEXFLAG_TILE, 1);
                }
                // Reached on both outcomes, so a refused size does not leak the pixels.
                targa.FreePixels();
            }
        }
    }
    else
    {
        cSHAPE_FILE& shape = ShapeIndex();
        if (size <= 16)
        {
            PlatformTrace(
                "EngineTextureManager::On_Register_Texture_Load : Texture Seems to be Corrupt (filesize "
                "too small!) %s\n",
                hTex->name);
        }
        else if (shape.Load(data, size))
        {
            cSHAPE_IMAGE& image = shape.pImages[0];
            const u32 w = image.Info.Width;
            const u32 h = image.Info.Height;
            // Stored before the size test, so a refused file still leaves its dimensions here.
            hTex->loadWidth = static_cast<u16>(w);
            hTex->loadHeight = static_cast<u16>(h);
            if (mTextureMustBePower2Resolution && (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)))
            {
                badSize(w, h);
            }
            else
            {
                // A lone image carries its levels itself: 3 further mipmaps make 4 levels. In a
                // file of several images each one counts as a level, so 5 images make 5.
                const u32 levels = shape.ImageCount == 1 ? image.Info.MipMaps() + 1 : shape.ImageCount;
                const bool twiddled = image.Info.Twiddled();
                // Both cases use the file's memory in place. Texels already in tiled order are
                // only marked as such, while the others are to be tiled. The stored flags lose
                // these bits first, so a registration cannot contradict the file.
                const u32 flags = twiddled ? (hTex->mUserData & ~(TEXFLAG_IN_PLACE | TEXFLAG_TILE)) |
                                                 TEXFLAG_IN_PLACE | TEXFLAG_TILED
                                           : (hTex->mUserData & ~(TEXFLAG_TILED | TEXFLAG_IN_PLACE)) |
                                                 TEXFLAG_IN_PLACE | TEXFLAG_TILE;
                const u32 clutBytes =
                    image.pClut != nullptr ? static_cast<u32>(image.ClutInfo.GetEntryBytes()) : 0;
                // The levels of a lone image follow its base in the file.
                u32 levelBytes = 0;
                // Adds the room of the levels after the base, which is passed separately: with
                // rooms of 4096, 1024 and 256 this gives 1280. For several images the loop does
                // not run and the sum stays 0.
                for (u32 level = 1; shape.ImageCount == 1 && level < levels; ++level)
                {
                    levelBytes += image.LevelRoom[level];
                }
                hTex->ReleaseTextureData();
                ok = hTex->Set(image.Info.Tag.GetPSM(), w, h, image.LevelRoom[0], image.pTexture[0],
                               image.ClutInfo.Tag.GetPSM(), image.ClutInfo.Width, image.ClutInfo.Height,
                               image.pClut, flags, levels, clutBytes, levelBytes);
                // Only texels still lying in the file may mark it. Had Set moved them to memory of
                // their own, the file would hold its old order and the mark would be false.
                if (ok && hTex->HasFlag(TEXFLAG_TILED) && hTex->memory_address != 0 &&
                    hTex->Texels() == image.pTexture[0])
                {
                    // quirk: the mark goes into the loaded file itself, so that
                    // a reload of the same memory uses the texels as they are.
                    image.SetTwiddled();
                    hTex->mUserData &= ~TEXFLAG_TILE;
                }
            }
        }
    }
    if (ok)
    {
        PatchMaterials(hTex);
        return true;
    }
    SayUnusable(*hTex, data, file,
                "is damaged or of a size that cannot be used; it shows the bad placeholder");
    // The record must not be left half described, as materials may already be drawing with it.
    SetBadPlaceholder(*hTex);
    PatchMaterials(hTex);
    return false;
}

// Takes a record off file data that is about to go. Its texels may lie in that data, so it returns
// to the null placeholder and stays usable until a new load.
bool EngineTextureManager::On_Register_Texture_UnLoad(EngineTexture* hTex, const void* data)
{
    // The same address may later hold another load, which should be reported afresh.
    if (data != nullptr && data == s_ToldData)
        s_ToldData = nullptr;
    if (hTex == nullptr || hTex->refcount == 0)
    {
        return true;
    }
    if (hTex->EngineTextureSentinel != EngineTextureMipMap::kSentinel)
    {
        PlatformTrace("EngineTextureManager::On_Register_Texture_UnLoad - texture is corrupt!\n");
        return true;
    }
    hTex->ReleaseTextureData();
    SetNullPlaceholder(*hTex);
    PatchMaterials(hTex);
    return true;
}

// Makes a texture that is filled from a render region. Size and format are set at the first
// binding; binding again while bound changes only the region, its rectangle and the flags.
bool EngineTextureManager::Bind_Texture(long tex, long handle, unsigned long bind_flags)
{
    EngineTexture* t = FromHandle(tex);
    if (t == nullptr)
    {
        return false;
    }
    const RenderRegionManager::Region* region = RenderRegionManager::GetRegion(handle);
    if (region == nullptr)
    {
        return false;
    }
    t->permanently_locked_invram = 1;
    t->bind_flags = static_cast<u16>(bind_flags & 0x7FF);
    if (t->bind_state == 0 || t->region_togeneratefrom < 0)
    {
        u32 w = static_cast<u32>(region->Width);
        u32 h = static_cast<u32>(region->Height);
        // Unless one of these two flags is set, both sides are halved when either exceeds 512: a
        // 640 × 448 region gives a 320 × 224 texture.
        if ((region->m_dFlags & (0x400 | 0x800)) == 0 && (w > 512 || h > 512))
        {
            w /= 2;
            h /= 2;
        }
        // Bit 0 of the bind flags selects the depth buffer, which has its own format in place of
        // the region's.
        const u32 format = (bind_flags & 1) ? 22 : region->PSM;
        (void)t->Set(format, w, h, 0, nullptr, 0, 0, 0, nullptr, 0, 1);
        const RenderRegionManager::Region* parent = (region->m_dFlags & 1) ? region->parent_region : nullptr;
        // Written after Set so that this value stands. A region inside a parent takes the parent's
        // full width, since its rows are that far apart.
        t->pitch = static_cast<u16>(parent != nullptr ? parent->Width : static_cast<s32>(w));
    }
    // Bound but not filled, also when binding again, so the region is copied at the next use.
    t->bind_state = 1;
    t->region_rect = S_RECT{static_cast<s16>(region->x), static_cast<s16>(region->y),
                            static_cast<s16>(region->Width), static_cast<s16>(region->Height)};
    t->region_togeneratefrom = static_cast<s32>(handle);
    return true;
}

// Binds a region with a size and format chosen by the caller, into the memory the record already
// refers to. Unlike the other overload it describes the record anew on every call.
bool EngineTextureManager::Bind_Texture(long tex, long handle, u32 width, u32 height, u32 fmt,
                                        const S_RECT* src_rect, unsigned long bind_flags)
{
    EngineTexture* t = FromHandle(tex);
    const RenderRegionManager::Region* region = RenderRegionManager::GetRegion(handle);
    if (t == nullptr || region == nullptr)
    {
        return false;
    }
    t->generated_from_region = 1;
    t->pre_alloc_page_align = 1;
    t->bind_flags = static_cast<u16>(bind_flags & 0x7FF);
    // Memory the record allocated limits the image to its size. Other memory has no size recorded
    // here, so the caller must have checked it, as BindRegionCopy does.
    const u32 room = t->mem_alloced ? t->mem_size : 0xFFFFFFFFu;
    (void)t->Set(fmt, width, height, room, t->Texels(), 0, 0, 0, nullptr, TEXFLAG_IN_PLACE, 1);
    // Set once more so that it holds whatever Set did to the record.
    t->generated_from_region = 1;
    t->bind_state = 1;
    const RenderRegionManager::Region* parent = (region->m_dFlags & 1) ? region->parent_region : nullptr;
    t->pitch =
        static_cast<u16>((bind_flags & 1) || parent == nullptr ? width : static_cast<u32>(parent->Width));
    // Without a source rectangle the whole region is used.
    t->region_rect = src_rect != nullptr
                         ? *src_rect
                         : S_RECT{static_cast<s16>(region->x), static_cast<s16>(region->y),
                                  static_cast<s16>(region->Width), static_cast<s16>(region->Height)};
    t->region_togeneratefrom = static_cast<s32>(handle);
    t->is_palettized = 0;
    return true;
}

bool EngineTextureManager::UnBind_Texture(long tex)
{
    EngineTexture* t = FromHandle(tex);
    if (t == nullptr)
    {
        return false;
    }
    if (IsBusy(tex))
    {
        PlatformTrace(
            "EngineTextureManager::WARNING UnBind_Texture() called on releasing a texture that is in use!\n");
    }
    t->ReleaseTextureData();
    PatchMaterials(t);
    // Together with the cleared region this makes the next Bind_Texture take size and format from
    // its region again.
    t->bind_state = 0;
    t->region_togeneratefrom = -1;
    t->permanently_locked_invram = 0;
    return true;
}

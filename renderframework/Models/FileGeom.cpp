#include "renderframework/Models/FileGeom.h"

#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSMemory.h"
#include "renderframework/RelocationCheck.h"
#include "shadercore/PrimitiveModifier.h"
#include "shadercore/SceneReflection.h"

namespace ModelFile
{
namespace
{
constexpr const char* kCheckTexts[] = {
    "no check failed",
    "the delivered size is not the block's size",
    "the block is not a model block",
    "the block is smaller than its header",
    "the model group is missing or outside the block",
    "the primitive base is missing or outside the block",
    "the sub-models are missing or outside the block",
    "the materials are missing or outside the block",
    "the textures are missing or outside the block",
    "the shader parameters lie outside the block",
    "a sub-model's levels are missing or outside the block",
    "a level's primitives are missing or outside the block",
    "a level has more than 256 copies",
    "a level's copy bounds are missing or outside the block",
    "a level's copy matrices are missing or outside the block",
    "a level's instance primitives are missing or outside the block",
    "an instance primitive's table is missing or outside the block",
    "a primitive header is missing or outside the block",
    "a primitive header is not 16-byte aligned",
    "a primitive header does not start with PH",
    "a primitive's command data passes the block's end or is not padded to 32 bytes",
    "a vertex array lies outside the block",
    "a vertex's indexed attribute lies outside the block",
    "a vertex format indexes a texture-coordinate set the scene gives no array",
    "a primitive's command data holds more than no-ops and whole draws of the first vertex format",
    "a primitive names a material that does not exist",
    "a blend-shape list is missing or outside the block",
    "a blend shape's deltas pass the block's end",
    "a blend shape's delta falls elsewhere than on a position its primitive holds",
    "a morph-target index is outside the block or 128 or more",
    "a bone list lies outside the block",
    "a material's texture entries are missing, none or outside the block",
    "a material names a texture that does not exist",
    "a texture name is missing or not terminated inside the block",
    "a shader parameter block lies outside the block",
    "more than 128 morph targets",
    "a morph-target name is missing or not terminated inside the block",
    "the clip or light node name is not terminated inside the block",
    "the bone map lies outside the block",
    "more than 150 bones",
    "a bone-mapped model has more than 256 sub-models",
    "a bone name is missing or not terminated inside the block",
    "a bone map's parent, multi-bone or palette table lies outside the block",
    "a multi-bone entry names a bone that does not exist",
    "a palette entry names a bone that does not exist",
    "the model-to-bone matrices pass the block's end",
    "a record lies across a field the relocation rewrites",
    "there is no memory to check the block",
};
static_assert(sizeof(kCheckTexts) / sizeof(kCheckTexts[0]) == static_cast<u32>(eCheck::kCount));

using RelocationCheck::cBits;

// A vertex as the scene describes it to the graphics processor for a
// primitive's format word: its size, where its position lies, and each index
// it holds with the array the scene gives that index (the header word naming
// the array, its stride and the bytes a fetch reads). mOk is false for a
// format with an index into an array the scene does not set (a second,
// third or fourth texture-coordinate set of its own index).
struct VertexLayout
{
    static constexpr u32 kMaxFetches = 8;
    struct Fetch
    {
        u32 mAt;         // in the vertex
        u32 mIndexBytes; // 1 or 2
        u32 mArrayWord;  // header offset of the array's word
        u32 mStride;
        u32 mBytes;
        s64 mReach; // the bytes past its array's first element the largest index reaches
        u64 mNeed;  // the bytes from its array's start that any index of its width fits in
    };

    explicit VertexLayout(u32 f)
    {
        auto indexBytes = [f](u32 bit8, u32 bit16)
        { return (f & bit16) != 0 ? 2u : ((f & bit8) != 0 ? 1u : 0u); };
        // An attribute of `bytes`, direct or through an index into the array
        // of the header word `word` with `stride`.
        auto attribute = [this](u32 index, u32 word, u32 stride, u32 bytes)
        {
            if (index != 0)
            {
                const s64 reach = ((s64{1} << (8 * index)) - 1) * stride;
                mFetch[mFetches++] = {
                    mStep, index, word, stride, bytes, reach, static_cast<u64>(reach) + bytes};
            }
            mStep += index != 0 ? index : bytes;
        };
        mStep += (f & 0x20000u) != 0 ? 1u : 0u;    // position-normal matrix index
        mStep += (f & 0x10000000u) != 0 ? 1u : 0u; // second texture matrix index
        mPosition = mStep;
        const u32 pos = (f & 0x2u) != 0 ? 12u : 6u;
        mPositionIndexed = indexBytes(0x40000u, 0x80000u) != 0;
        attribute(indexBytes(0x40000u, 0x80000u), 16, pos, pos);
        if ((f & 0x18000u) != 0)
        {
            attribute(indexBytes(0x1000000u, 0x2000000u), 24, 3, 9);
        }
        else if ((f & 0x6000u) != 0)
        {
            attribute(indexBytes(0x1000000u, 0x2000000u), 24, 3, 3);
        }
        if ((f & 0xCu) != 0)
        {
            const u32 colour = (f & 0x8u) != 0 ? 4u : 2u;
            attribute(indexBytes(0x100000u, 0x200000u), 28, colour, colour);
        }
        for (u32 n = 0; n < 4; ++n)
        {
            if (n == 1 && (f & 0x8000000u) != 0)
            {
                attribute(2, 20, 4, 4);
                continue;
            }
            if ((f & (0x110u << n)) == 0)
            {
                continue;
            }
            const u32 index = indexBytes(0x400000u, 0x800000u);
            const u32 bytes = (f & (0x100u << n)) != 0 ? 8u : 4u;
            if (index != 0 && n != 0)
            {
                mOk = false;
            }
            attribute(index, 20, (f & 0x100u) != 0 ? 8u : 4u, bytes);
        }
    }

    u32 mStep = 0;
    u32 mPosition = 0;
    bool mPositionIndexed = false;
    bool mOk = true;
    Fetch mFetch[kMaxFetches] = {};
    u32 mFetches = 0;
};

using RelocationCheck::cTouches;
using RelocationCheck::cWordTouches;

// The relocation of the block at console address `address`, one piece at a
// time, beside the inverses that put a refused block back: an offset field at
// `at` becomes its target's console address, and the four array words of the
// primitive header at h the graphics processor's addresses of its arrays
// (`primitives` is the primitive base's console address). The quick walk
// relocates each group the moment it notes it, so its relocation is inlined
// whole there.
void RelocateField(u8* block, u32 at, u32 address)
{
    Bytes::StoreBE32(block + at, address + Bytes::LoadBE32(block + at));
}
void UnrelocateField(u8* block, u32 at, u32 address)
{
    Bytes::StoreBE32(block + at, Bytes::LoadBE32(block + at) - address);
}
[[gnu::always_inline]] inline void RelocateGroup(u8* block, u32 h, u32 primitives)
{
    Primitive_Relocate(reinterpret_cast<PRIMITIVE_HEADER*>(block + h), primitives);
}
void UnrelocateGroup(u8* block, u32 h, u32 primitives)
{
    Primitive_Unrelocate(reinterpret_cast<PRIMITIVE_HEADER*>(block + h), primitives);
}
// Every field and group `touches` lists, relocated (or, with `back`, put back).
template <class Touches>
void RelocateListed(u8* block, const Touches& touches, u32 address, u32 primitives, bool back)
{
    const u32* fields = touches.Fields();
    for (u32 i = 0; i < touches.FieldCount(); ++i)
    {
        back ? UnrelocateField(block, fields[i], address) : RelocateField(block, fields[i], address);
    }
    const u32* groups = touches.Groups();
    for (u32 i = 0; i < touches.GroupCount(); ++i)
    {
        back ? UnrelocateGroup(block, groups[i] - 16, primitives)
             : RelocateGroup(block, groups[i] - 16, primitives);
    }
}

// One walk over every record of the block, reading it (and leaving it as it
// was, unless it is given the block to relocate as it goes): it checks every
// record, notes (in `touches`) the fields the relocation will rewrite and the
// bytes it read as values, and refuses a block where a value it read, a
// primitive's header or command data, or blend-shape deltas lie in such a
// field, since the relocation would change what was checked.
// A record reached again (shared by two parents) has its fields noted once.
// `Touches` keeps the notes: cTouches, or cWordTouches for a quick first walk.
template <class Touches> class cBlockWalk
{
public:
    // With `write` (the block, writable), each offset field and each
    // primitive header's group is relocated as soon as it is noted new, and
    // PutBack undoes that after a refusal.
    cBlockWalk(const u8* data, u32 size, u32 address, Touches& touches, u8* write = nullptr)
        : d(data), sz(size), base(address), mTouches(touches), mWrite(write)
    {
    }

    bool Run()
    {
        if (sz < FileGeomModelHeader::kSize)
        {
            return Fail(eCheck::kHeader, 0);
        }
        u32 group = 0;
        u32 prims = 0;
        bool ok = Ref(8, FileGeomModelGroup::kSize, true, eCheck::kModelGroup, group) &&
                  Ref(12, 1, true, eCheck::kPrimitiveBase, prims);
        if (ok)
        {
            mPrimitives = base + prims;
            ok = Group(group, prims);
        }
        if (ok && mOverlapAt != kNoOverlap)
        {
            return Fail(eCheck::kOverlap, mOverlapAt);
        }
        return ok;
    }

    // Puts back what was relocated while the block was walked.
    void PutBack() const { RelocateListed(mWrite, mTouches, base, mPrimitives, true); }

    sRefusal mRefusal;

private:
    bool Fail(eCheck check, u32 at)
    {
        mRefusal.mCheck = check;
        mRefusal.mAt = at;
        return false;
    }
    // Value reads: the first one from a rewritten field is noted, and the
    // block is refused for it unless another refusal comes first. The walk
    // goes on meanwhile, in the quick walk over a block it is relocating: a
    // value read may then already be an address, but every value is still
    // checked before use, and a word noted read is never rewritten after.
    u32 W(u32 at)
    {
        Value(at, 4);
        return Bytes::LoadBE32(d + at);
    }
    u16 H(u32 at)
    {
        Value(at, 2);
        return Bytes::LoadBE16(d + at);
    }
    u8 B(u32 at)
    {
        Value(at, 1);
        return d[at];
    }
    // Kept out of line: inlined, its copies crowd the header's walk (a load
    // took about 2 % more instructions).
    [[gnu::noinline]] void Value(u32 at, u64 bytes)
    {
        if (!mTouches.Read(at, bytes))
        {
            Overlap(at);
        }
    }
    void Overlap(u32 at) { mOverlapAt = mOverlapAt == kNoOverlap ? at : mOverlapAt; }
    // Notes what the relocation rewrites (a field, or a header's group of
    // words): false when it lies across another such field.
    bool Rewritten(cTouches::eField seen, u32 at)
    {
        if (seen == cTouches::eField::kWritten)
        {
            return Fail(eCheck::kOverlap, at);
        }
        if (seen == cTouches::eField::kRead)
        {
            Overlap(at);
        }
        return true;
    }
    // A field the relocation rewrites when it holds an offset.
    bool Rewritten(u32 at)
    {
        const cTouches::eField seen = mTouches.Field(at);
        if (mWrite != nullptr && seen == cTouches::eField::kNew)
        {
            RelocateField(mWrite, at, base);
        }
        return Rewritten(seen, at);
    }
    // The header at h's group, noted new.
    void Relocated(u32 h)
    {
        if (mWrite != nullptr)
        {
            RelocateGroup(mWrite, h, mPrimitives);
        }
    }

    // The offset field at `at`: its target's block offset in t (0 when an
    // optional field is absent). The target and `bytes` after it must lie
    // inside the block, strictly after its first byte; with an alignment, the
    // target's console address must be aligned.
    bool Ref(u32 at, u64 bytes, bool required, eCheck check, u32& t, u32 align = 1,
             eCheck alignCheck = eCheck::kNone)
    {
        const u32 v = Bytes::LoadBE32(d + at);
        if (v == 0)
        {
            // A null field stays as it is, so it must not lie in a field the
            // relocation rewrites either.
            Value(at, 4);
            t = 0;
            return !required || Fail(check, at);
        }
        if (v >= sz || bytes > sz - v)
        {
            return Fail(check, at);
        }
        if (align > 1 && ((base + v) & (align - 1)) != 0)
        {
            return Fail(alignCheck, at);
        }
        t = v;
        return Rewritten(at);
    }

    // A text field: the text must end inside the block.
    bool Text(u32 at, bool required, eCheck check)
    {
        u32 t = 0;
        if (!Ref(at, 1, required, check, t))
        {
            return false;
        }
        if (t == 0)
        {
            return true;
        }
        const void* end = std::memchr(d + t, 0, sz - t);
        if (end == nullptr)
        {
            return Fail(check, at);
        }
        // The text up to its end stays as it is only outside the rewritten fields.
        Value(t, static_cast<const u8*>(end) - (d + t) + 1);
        return true;
    }

    bool Group(u32 g, u32 primitiveBase)
    {
        const u32 submodels = W(g + 96);
        const u32 materials = W(g + 104);
        const u32 textures = W(g + 112);
        u32 sub = 0;
        u32 mat = 0;
        u32 tex = 0;
        if (!Ref(g + 100, u64{submodels} * FileGeomLODGroup::kSize, true, eCheck::kSubModels, sub) ||
            !Ref(g + 108, u64{materials} * FileMaterial::kSize, true, eCheck::kMaterials, mat) ||
            !Ref(g + 116, u64{textures} * FileTexture::kSize, true, eCheck::kTextures, tex))
        {
            return false;
        }
        mMaterials = materials;
        mMorphTargetIndex = Bytes::LoadBE32(d + g + 144);
        mArraysRoom = sz - primitiveBase;
        for (u32 i = 0; i < submodels; ++i)
        {
            if (!LodGroup(sub + i * FileGeomLODGroup::kSize))
            {
                return false;
            }
        }
        for (u32 i = 0; i < materials; ++i)
        {
            if (!Material(mat + i * FileMaterial::kSize, textures))
            {
                return false;
            }
        }
        for (u32 i = 0; i < textures; ++i)
        {
            if (!Text(tex + i * FileTexture::kSize, true, eCheck::kTextureName))
            {
                return false;
            }
        }
        const u32 params = W(g + 120);
        u32 sp = 0;
        if (!Ref(g + 124, u64{params} * FileShaderParam::kSize, false, eCheck::kShaderParams, sp))
        {
            return false;
        }
        for (u32 i = 0; sp != 0 && i < params; ++i)
        {
            u32 block = 0;
            if (!Ref(sp + i * FileShaderParam::kSize, 4, false, eCheck::kShaderParamData, block))
            {
                return false;
            }
        }
        const u32 morphTargets = W(g + 132);
        if (morphTargets > kMaxMorphTargets)
        {
            return Fail(eCheck::kMorphTargets, g + 132);
        }
        u32 index = 0;
        u32 names = 0;
        if (!Ref(g + 144, 1, false, eCheck::kMorphTargetIndex, index) ||
            !Ref(g + 148, u64{morphTargets} * 4, false, eCheck::kMorphTargetNames, names))
        {
            return false;
        }
        for (u32 i = 0; names != 0 && i < morphTargets; ++i)
        {
            if (!Text(names + 4 * i, true, eCheck::kMorphTargetNames))
            {
                return false;
            }
        }
        if (!Text(g + 152, false, eCheck::kNodeName) || !Text(g + 156, false, eCheck::kNodeName))
        {
            return false;
        }
        u32 bones = 0;
        if (!Ref(g + 128, SBoneMapping::kSize, false, eCheck::kBoneMap, bones))
        {
            return false;
        }
        return bones == 0 || BoneMap(bones, submodels);
    }

    bool LodGroup(u32 at)
    {
        const u32 lods = W(at + 32);
        u32 levels = 0;
        if (!Ref(at + 36, u64{lods} * FileGeom::kSize, true, eCheck::kLevels, levels))
        {
            return false;
        }
        for (u32 k = 0; k < lods; ++k)
        {
            if (!Level(levels + k * FileGeom::kSize))
            {
                return false;
            }
        }
        return true;
    }

    bool Level(u32 at)
    {
        const u32 prims = W(at + 32);
        const u32 instances = H(at + 48);
        const u32 instPrims = H(at + 50);
        if (instances > kMaxInstances)
        {
            return Fail(eCheck::kInstanceCount, at + 48);
        }
        u32 p = 0;
        u32 bounds = 0;
        u32 matrices = 0;
        u32 ip = 0;
        if (!Ref(at + 40, u64{prims} * FilePrim::kSize, prims != 0, eCheck::kPrims, p) ||
            !Ref(at + 52, u64{instances} * 32, instances != 0, eCheck::kInstanceBounds, bounds) ||
            !Ref(at + 56, u64{instances} * 64, instances != 0, eCheck::kInstanceMatrices, matrices) ||
            !Ref(at + 60, u64{instPrims} * FilePrimInstance::kSize, instPrims != 0, eCheck::kInstancePrims,
                 ip))
        {
            return false;
        }
        for (u32 i = 0; p != 0 && i < prims; ++i)
        {
            if (i + 2 < prims)
            {
                Ahead(p + (i + 2) * FilePrim::kSize);
            }
            if (!Prim(p + i * FilePrim::kSize))
            {
                return false;
            }
        }
        for (u32 i = 0; ip != 0 && i < instPrims; ++i)
        {
            if (!PrimInstance(ip + i * FilePrimInstance::kSize, instances))
            {
                return false;
            }
        }
        return true;
    }

    // Asks for the header and command data of the primitive two records on
    // to be in the cache by the time the walk reaches it: they lie apart from
    // the records, so nothing else brings them in early.
    void Ahead(u32 record) const
    {
        const u32 h = Bytes::LoadBE32(d + record + 32);
        if (h < sz && sz - h >= 256)
        {
            // Five lines when the header does not start one.
            for (u32 at = 0; at < 256; at += 64)
            {
                __builtin_prefetch(d + h + at);
            }
            __builtin_prefetch(d + h + 255);
        }
    }

    bool MaterialIndex(u32 at) { return MaterialOk(H(at), at); }
    // A material index read at `at` names one of the block's materials.
    bool MaterialOk(u32 value, u32 at)
    {
        return (value & 0x7FFFu) < mMaterials || Fail(eCheck::kMaterialIndex, at);
    }

    // A primitive header: 16-byte aligned, "PH", its padded command data and
    // the vertex arrays its format names inside the block. Its four array
    // words are relocated together, once.
    bool Header(u32 at, u32* header = nullptr)
    {
        u32 h = 0;
        if (!Ref(at, PRIMITIVE_HEADER::kBytes, true, eCheck::kPrimitive, h, 16, eCheck::kPrimitiveAlignment))
        {
            return false;
        }
        if (header != nullptr)
        {
            *header = h;
        }
        // Its first 16 bytes are read as values, the next 16 rewritten as a
        // group and the command data read: noted once the header passes (a
        // refusal before then ends the walk, and what it noted goes unused).
        if (d[h] != 'P' || d[h + 1] != 'H')
        {
            return Fail(eCheck::kPrimitiveHeader, h);
        }
        const u32 size = Bytes::LoadBE32(d + h + 12);
        if ((size & 31u) != 0 || size > sz - h - PRIMITIVE_HEADER::kBytes)
        {
            return Fail(eCheck::kPrimitiveData, h + 12);
        }
        // The header's words read once, for these checks and the command
        // walk. The draws' walk reads the size again and finds it the same:
        // the header's first 16 bytes are noted read before the block is
        // written again, a word noted read is never rewritten after (a
        // field's note over it refuses it and writes nothing), and the only
        // write in between is this header's group, h + 16 to h + 31.
        sHeaderWords words;
        words.mWord[2] = Bytes::LoadBE32(d + h + 8);
        words.mWord[3] = size;
        // Only the arrays the format word names are ever read; a zero offset
        // of another array is kept as it is.
        const u32 format = words.mWord[2];
        const bool named[4] = {(format & 0xC0000u) != 0, (format & 0x8C00000u) != 0,
                               (format & 0x3000000u) != 0, (format & 0x300000u) != 0};
        for (u32 k = 0; k < 4; ++k)
        {
            words.mWord[4 + k] = Bytes::LoadBE32(d + h + 16 + 4 * k);
            // The primitive base plus the word inside the block.
            if (named[k] && words.mWord[4 + k] >= mArraysRoom)
            {
                return Fail(eCheck::kPrimitiveStream, h + 16 + 4 * k);
            }
        }
        if (mTouches.ReadAroundNewGroup(h, h + PRIMITIVE_HEADER::kBytes + size))
        {
            Relocated(h);
            return Commands(h, words);
        }
        Value(h, 16);
        Value(h + PRIMITIVE_HEADER::kBytes, size);
        // The command data of a header reached again was checked the first time.
        const cTouches::eField group = mTouches.Group(h + 16);
        if (group == cTouches::eField::kNew)
        {
            Relocated(h);
        }
        return group == cTouches::eField::kAgain || (Rewritten(group, h + 16) && Commands(h, words));
    }

    // A checked header's words as read, each at its offset / 4: the format,
    // the command data's size and the four array words (the first two words,
    // "PH" and the counts, are not kept).
    struct sHeaderWords
    {
        u32 mWord[8];
    };

    // The layout of a format word: the last one worked out is kept, since a
    // block's primitives mostly share one.
    const VertexLayout& Layout(u32 format)
    {
        if (format != mLayoutFormat)
        {
            mLayout = VertexLayout(format);
            mLayoutFormat = format;
        }
        return mLayout;
    }

    // The command data of the primitive at h (its header read): only no-ops
    // and whole draws in the first vertex format (the one the scene sets),
    // and every index a vertex holds within its array inside the block.
    bool Commands(u32 h, const sHeaderWords& words)
    {
        const VertexLayout& layout = Layout(words.mWord[2]);
        if (!layout.mOk)
        {
            return Fail(eCheck::kVertexFormat, h + 8);
        }
        // Where the arrays have room up to the block's end for any index
        // their vertices can hold, no index is read.
        bool roomy = true;
        for (u32 k = 0; k < layout.mFetches; ++k)
        {
            const VertexLayout::Fetch& f = layout.mFetch[k];
            roomy &= words.mWord[f.mArrayWord / 4] + f.mNeed <= mArraysRoom;
        }
        if (roomy)
        {
            return EachDraw(h, layout.mStep, [](const u8*, u32, u32) {});
        }
        const u32 end = h + PRIMITIVE_HEADER::kBytes + words.mWord[3];
        // The bytes each attribute's array has after its first element up to
        // the block's end (negative: not even that element fits: the first
        // such attribute is refused once the commands pass). Only an
        // attribute whose indices can reach past that needs them read.
        s64 room[VertexLayout::kMaxFetches];
        u32 scanned[VertexLayout::kMaxFetches];
        u32 scans = 0;
        u32 outside = VertexLayout::kMaxFetches; // the first attribute without room
        u32 window = ~0u;                        // the first byte of a vertex holding a scanned index
        for (u32 k = 0; k < layout.mFetches; ++k)
        {
            const VertexLayout::Fetch& f = layout.mFetch[k];
            room[k] = s64{mArraysRoom} - words.mWord[f.mArrayWord / 4] - f.mBytes;
            if (room[k] < 0)
            {
                outside = outside < k ? outside : k;
            }
            else if (room[k] < f.mReach)
            {
                scanned[scans++] = k;
                window = f.mAt < window ? f.mAt : window;
            }
        }
        // The OR of a vertex's eight bytes from `window` over every vertex is
        // at least each index among them: where that bound fits every array,
        // no index needs reading by itself. The loads stay inside the block.
        bool bound = u64{end} + 8 <= sz;
        for (u32 j = 0; bound && j < scans; ++j)
        {
            const VertexLayout::Fetch& f = layout.mFetch[scanned[j]];
            bound = f.mAt + f.mIndexBytes - window <= 8;
        }
        // Each index is read where the bound cannot be taken or does not fit.
        bool exact = scans != 0 && !bound;
        const u32 step = layout.mStep;
        if (scans == 0)
        {
            if (!EachDraw(h, step, [](const u8*, u32, u32) {}))
            {
                return false;
            }
        }
        else if (bound)
        {
            u64 ored = 0;
            const bool drawn = EachDraw(h, step,
                                        [&](const u8* v, u32, u32 span)
                                        {
                                            const u8* const last = v + span + window;
                                            for (const u8* at = v + window; at != last; at += step)
                                            {
                                                u64 eight = 0;
                                                std::memcpy(&eight, at, 8);
                                                ored |= eight;
                                            }
                                        });
            if (!drawn)
            {
                return false;
            }
            u8 bytes[8];
            std::memcpy(bytes, &ored, 8);
            for (u32 j = 0; j < scans; ++j)
            {
                const VertexLayout::Fetch& f = layout.mFetch[scanned[j]];
                const u8* at = bytes + (f.mAt - window);
                const u32 largest = f.mIndexBytes == 2 ? Bytes::LoadBE16(at) : *at;
                if (s64{largest} * f.mStride > room[scanned[j]])
                {
                    exact = true;
                    break;
                }
            }
        }
        if (exact)
        {
            // Each index of a batch, one attribute at a time.
            u32 most[VertexLayout::kMaxFetches] = {};
            const bool drawn = EachDraw(h, step,
                                        [&](const u8* v, u32 n, u32)
                                        {
                                            for (u32 j = 0; j < scans; ++j)
                                            {
                                                const VertexLayout::Fetch& f = layout.mFetch[scanned[j]];
                                                most[j] =
                                                    MostIndex(v + f.mAt, n, step, f.mIndexBytes, most[j]);
                                            }
                                        });
            if (!drawn)
            {
                return false;
            }
            // The first attribute, in order, without room or an index past it.
            for (u32 j = 0; j < scans && scanned[j] < outside; ++j)
            {
                if (s64{most[j]} * layout.mFetch[scanned[j]].mStride > room[scanned[j]])
                {
                    outside = scanned[j];
                }
            }
        }
        if (outside < layout.mFetches)
        {
            return Fail(eCheck::kVertexFetch, h + layout.mFetch[outside].mArrayWord);
        }
        return true;
    }

    // Marks, for the primitive at h (its header read, `layout` its vertex
    // format's), the byte (from the header) where each vertex's position
    // starts, checking its commands as `Commands` does.
    bool Positions(const VertexLayout& layout, u32 h, cBits& positions)
    {
        return EachDraw(h, layout.mStep,
                        [&](const u8* v, u32, u32 span)
                        {
                            const u32 first = static_cast<u32>(v - d) + layout.mPosition - h;
                            for (u32 at = 0; at < span; at += layout.mStep)
                            {
                                positions.Set(first + at);
                            }
                        });
    }

    // Walks the command data of the primitive at h: only no-ops and whole
    // draws of `step`-byte vertices pass; `draw(v, n, span)` sees each draw's
    // n vertices, span bytes from v. False (refused) at the first other
    // command.
    template <class Draw> [[gnu::always_inline]] bool EachDraw(u32 h, u32 step, Draw&& draw)
    {
        const u8* const block = d;
        const u32 start = h + PRIMITIVE_HEADER::kBytes;
        const u32 end = start + Bytes::LoadBE32(block + h + 12);
        const u32 lastWord = sz - 4;
        u32 p = start;
        while (p < end)
        {
            const u32 command = block[p];
            if (command == 0)
            {
                p = SkipNoOps(start, p, end);
                continue;
            }
            if (!IsDraw(command) || end - p < 3)
            {
                return Fail(eCheck::kPrimitiveCommand, p);
            }
            const u32 n = Bytes::LoadBE16(block + p + 1);
            if (u64{n} * step > end - p - 3)
            {
                return Fail(eCheck::kPrimitiveCommand, p);
            }
            const u32 span = n * step;
            draw(block + p + 3, n, span);
            // The draws that follow with the same three bytes (command and
            // count), each whole inside the data, pass as this one did: one
            // word read and compared a draw, and where the next one starts
            // does not wait on it. The last draws, where that word would pass
            // the block, go the long way above.
            const u32 head = command | (u32{block[p + 1]} << 8) | (u32{block[p + 2]} << 16);
            const u32 bytes = 3 + span;
            const u32 lastFull = end - bytes; // the first draw fits: no wrap
            const u32 last = lastFull < lastWord ? lastFull : lastWord;
            const u8* const lastDraw = block + last;
            const u8* q = block + p + bytes;
            for (; q <= lastDraw && (Bytes::LoadLE32(q) & 0xFFFFFFu) == head; q += bytes)
            {
                draw(q + 3, n, span);
            }
            p = static_cast<u32>(q - block);
        }
        return true;
    }

    // A draw: 0x80 to 0xB8 in steps of 8, but for 0x88.
    static bool IsDraw(u32 command) { return (command & 0xC7u) == 0x80u && command != 0x88u; }

    // The first byte from p (a no-op) on that is not a no-op, or `end`. The
    // command data from `start` is whole 8-byte words (its size is a multiple
    // of 32), looked at a word at a time.
    u32 SkipNoOps(u32 start, u32 p, u32 end) const
    {
        if (end - p <= 16)
        {
            // The padding after the last draw (most often): the last 16
            // bytes, read as two words, with those before p shifted out.
            const u32 k = end - p;
            const u64 last = Word64(end - 8);
            if ((k <= 8 ? last >> (8u * (8u - k)) : last | (Word64(end - 16) >> (8u * (16u - k)))) == 0)
            {
                return end;
            }
        }
        // The word's bytes from `at` on, the first of them lowest.
        u32 word = p - (p - start) % 8u;
        u32 at = p;
        u64 rest = Word64(word) >> (8u * (p - word));
        while (rest == 0)
        {
            word += 8;
            if (word >= end)
            {
                return end;
            }
            at = word;
            rest = Word64(word);
        }
        return at + static_cast<u32>(std::countr_zero(rest)) / 8u;
    }
    // The eight bytes at `at`, the first of them lowest.
    u64 Word64(u32 at) const
    {
        return u64{Bytes::LoadLE32(d + at)} | (u64{Bytes::LoadLE32(d + at + 4)} << 32);
    }

    // The largest of `most` and the n big-endian indices of `bytes` each (1
    // or 2) from `at`, `step` apart.
    static u32 MostIndex(const u8* at, u32 n, u32 step, u32 bytes, u32 most)
    {
        // Two running maxima, so that neither waits on the other.
        u32 a = most;
        u32 b = most;
        u32 v = 0;
        if (bytes == 1)
        {
            for (; v + 2 <= n; v += 2, at += 2 * step)
            {
                a = at[0] > a ? at[0] : a;
                b = at[step] > b ? at[step] : b;
            }
            a = v < n && at[0] > a ? at[0] : a;
        }
        else
        {
            for (; v + 2 <= n; v += 2, at += 2 * step)
            {
                const u32 i = Bytes::LoadBE16(at);
                const u32 j = Bytes::LoadBE16(at + step);
                a = i > a ? i : a;
                b = j > b ? j : b;
            }
            a = v < n && Bytes::LoadBE16(at) > a ? Bytes::LoadBE16(at) : a;
        }
        return a > b ? a : b;
    }

    bool Prim(u32 at)
    {
        u32 h = 0;
        if (!Header(at + 32, &h))
        {
            return false;
        }
        if (Bytes::LoadBE32(d + at + 36) == 0 && Bytes::LoadBE32(d + at + 40) == 0)
        {
            // No blend shapes and no bone list (the common record): the two
            // null fields and the material are read as one run, and only a
            // run over a rewritten field is looked at field by field, so
            // that the overlap named is the same.
            if (!mTouches.Read(at + 36, 10))
            {
                Value(at + 36, 4);
                Value(at + 40, 4);
                Value(at + 44, 2);
            }
            return MaterialOk(Bytes::LoadBE16(d + at + 44), at + 44);
        }
        u32 shapes = 0;
        u32 boneRef = 0;
        if (!Ref(at + 36, FilePrimBlendshape::kSize, false, eCheck::kBlendShapes, shapes) ||
            (shapes != 0 && !BlendShapes(shapes, h)) || !Ref(at + 40, 1, false, eCheck::kBoneRef, boneRef))
        {
            return false;
        }
        return MaterialIndex(at + 44);
    }

    bool BlendShapes(u32 at, u32 h)
    {
        const u32 first = H(at);
        const u32 count = H(at + 2);
        u32 entries = 0;
        if (!Ref(at + 4, u64{count} * FileBlendshapeEntry::kSize, true, eCheck::kBlendShapes, entries))
        {
            return false;
        }
        for (u32 j = 0; j < count; ++j)
        {
            const u32 e = entries + j * FileBlendshapeEntry::kSize;
            u32 data = 0;
            const u32 bytes = W(e + 4);
            if (!Ref(e, bytes, false, eCheck::kBlendShapeData, data))
            {
                return false;
            }
            if (data != 0)
            {
                Value(data, bytes);
                if (!Deltas(h, data, bytes))
                {
                    return false;
                }
            }
            if (mMorphTargetIndex != 0)
            {
                const u64 entry = u64{mMorphTargetIndex} + first + j;
                if (entry >= sz || B(static_cast<u32>(entry)) >= kMaxMorphTargets)
                {
                    return Fail(eCheck::kMorphTargetIndex, at);
                }
            }
        }
        return true;
    }

    // A blend shape's runs, as the scene applies them: each delta must fall on
    // a position the primitive holds itself (the scene adds the deltas to its
    // command data; an indexed position would be an index).
    bool Deltas(u32 h, u32 data, u32 bytes)
    {
        const u32 format = W(h + 8);
        const VertexLayout layout(format);
        const u32 element = (format & 0x2u) != 0 ? 12u : 6u;
        const u32 primBytes = PRIMITIVE_HEADER::kBytes + W(h + 12);
        // An indexed position marks nothing: no delta may fall anywhere. One
        // set of marks, as large as the block, serves every blend shape.
        if (!mPositions.has_value())
        {
            mPositions.emplace(sz);
        }
        cBits& positions = *mPositions;
        if (!positions.Ready())
        {
            return Fail(eCheck::kCheckRoom, h);
        }
        positions.Clear(primBytes);
        if (!layout.mPositionIndexed && !Positions(layout, h, positions))
        {
            return false;
        }
        for (u32 at = 0; at < bytes;)
        {
            if (bytes - at < 4)
            {
                return Fail(eCheck::kBlendShapeTarget, data + at);
            }
            u32 count = 0;
            u32 stride = 0;
            u32 offset = 0;
            PRIMITIVE_BLENDSHAPE::DecodeRunLength(W(data + at), count, stride, offset);
            at += 4;
            if ((bytes - at) / element < count)
            {
                return Fail(eCheck::kBlendShapeTarget, data + at - 4);
            }
            for (u32 i = 0; i < count; ++i)
            {
                const u64 target = u64{offset} + u64{stride} * i;
                if (target + element > primBytes || !positions.Get(static_cast<u32>(target)))
                {
                    return Fail(eCheck::kBlendShapeTarget, data + at - 4);
                }
            }
            at += count * element;
        }
        return true;
    }

    bool PrimInstance(u32 at, u32 instances)
    {
        u32 table = 0;
        if (!Ref(at, u64{instances} * 4, true, eCheck::kInstanceTable, table))
        {
            return false;
        }
        for (u32 c = 0; c < instances; ++c)
        {
            if (!Header(table + 4 * c))
            {
                return false;
            }
        }
        return MaterialIndex(at + 4);
    }

    bool Material(u32 at, u32 textures)
    {
        const u32 count = B(at + 4);
        u32 entries = 0;
        if (count == 0)
        {
            return Fail(eCheck::kMaterialTextures, at + 4);
        }
        if (!Ref(at, u64{count} * FileMaterialTexture::kSize, true, eCheck::kMaterialTextures, entries))
        {
            return false;
        }
        for (u32 k = 0; k < count; ++k)
        {
            if (H(entries + k * FileMaterialTexture::kSize) >= textures)
            {
                return Fail(eCheck::kTextureIndex, entries + k * FileMaterialTexture::kSize);
            }
        }
        return true;
    }

    bool BoneMap(u32 at, u32 submodels)
    {
        const u32 real = H(at);
        const u32 multi = H(at + 2);
        if (real > kMaxBones)
        {
            return Fail(eCheck::kBoneCount, at);
        }
        if (submodels > kMaxRigidSubModels)
        {
            return Fail(eCheck::kRigidSubModels, at);
        }
        if (u64{at} + SBoneMapping::kSize + u64{real} * 64 > sz)
        {
            return Fail(eCheck::kModelToBone, at);
        }
        u32 names = 0;
        if (!Ref(at + 4, u64{real} * 4, true, eCheck::kBoneNames, names))
        {
            return false;
        }
        for (u32 i = 0; i < real; ++i)
        {
            if (!Text(names + 4 * i, true, eCheck::kBoneNames))
            {
                return false;
            }
        }
        u16 paletteSize = 0;
        for (u32 l = 0; l < 4; ++l)
        {
            const u16 s = H(at + 24 + 2 * l);
            paletteSize = s > paletteSize ? s : paletteSize;
        }
        u32 parents = 0;
        u32 index = 0;
        u32 weights = 0;
        u32 palette = 0;
        if (!Ref(at + 8, real, false, eCheck::kBoneTables, parents) ||
            !Ref(at + 12, u64{multi} * 4, false, eCheck::kBoneTables, index) ||
            !Ref(at + 16, u64{multi} * 16, false, eCheck::kBoneTables, weights) ||
            !Ref(at + 20, u64{paletteSize} * 2, false, eCheck::kBoneTables, palette))
        {
            return false;
        }
        for (u32 i = 0; index != 0 && i < multi * 4; ++i)
        {
            if (B(index + i) >= real)
            {
                return Fail(eCheck::kMultiBoneIndex, index + i);
            }
        }
        for (u32 i = 0; palette != 0 && i < paletteSize; ++i)
        {
            if (H(palette + 2 * i) >= real + multi)
            {
                return Fail(eCheck::kPaletteIndex, palette + 2 * i);
            }
        }
        return true;
    }

    static constexpr u32 kNoOverlap = ~0u;

    const u8* d;
    u32 sz;
    u32 base;
    Touches& mTouches;
    u8* mWrite;
    u32 mPrimitives = 0; // the console address of the primitive base
    u32 mOverlapAt = kNoOverlap;
    u32 mLayoutFormat = 0;
    VertexLayout mLayout{0};
    std::optional<cBits> mPositions;
    u32 mMaterials = 0;
    u32 mMorphTargetIndex = 0;
    u32 mArraysRoom = 0; // the bytes from the primitive base to the block's end
};

// Walks the block with `touches` and, when it passes and `relocate` is set,
// relocates it; the refusal filled, and the block as it was, otherwise. The
// quick walk relocates each field as it notes it (the lines are then in the
// cache), and puts the block back when it refuses it; the exact walk
// relocates once the block has passed.
template <class Touches>
bool Checked(u8* block, u32 size, u32 address, bool relocate, Touches& touches, sRefusal& r)
{
    if (!touches.Ready())
    {
        r.mCheck = eCheck::kCheckRoom;
        return false;
    }
    constexpr bool kAsItNotes = std::is_same_v<Touches, cWordTouches>;
    cBlockWalk<Touches> check(block, size, address, touches, kAsItNotes && relocate ? block : nullptr);
    if (!check.Run() || !touches.Listed())
    {
        if (kAsItNotes && relocate)
        {
            check.PutBack();
        }
        r = check.mRefusal.mCheck != eCheck::kNone ? check.mRefusal : sRefusal{eCheck::kCheckRoom, 0};
        return false;
    }
    if (relocate && !kAsItNotes)
    {
        // Relocated once the block has passed; the primitive base is read
        // before its own field changes.
        RelocateListed(block, touches, address, address + Bytes::LoadBE32(block + 12), false);
    }
    return true;
}

bool Walk(void* data, u32 size, bool relocate, sRefusal* refusal)
{
    sRefusal local;
    sRefusal& r = refusal != nullptr ? *refusal : local;
    r = sRefusal{};
    if (data == nullptr || !OSIsHostInConsoleMemory(data, size))
    {
        r.mCheck = eCheck::kNotModel;
        return false;
    }
    const u8* bytes = static_cast<const u8*>(data);
    if (size < FileGeomModelHeader::kSize)
    {
        r.mCheck = eCheck::kHeader;
        return false;
    }
    if (Bytes::LoadBE32(bytes) != kId)
    {
        r.mCheck = eCheck::kNotModel;
        return false;
    }
    if (Bytes::LoadBE32(bytes + 4) != size)
    {
        r = {eCheck::kSizeMismatch, 4};
        return false;
    }
    u8* const block = static_cast<u8*>(data);
    const u32 address = OSHostToConsole(data);
    {
        // The quick walk takes almost every block that passes; the exact
        // one gives the answer for every other.
        cWordTouches quick(size);
        if (quick.Ready() && Checked(block, size, address, relocate, quick, r))
        {
            return true;
        }
    }
    r = sRefusal{};
    cTouches touches(size);
    return Checked(block, size, address, relocate, touches, r);
}
} // namespace

const char* CheckText(eCheck check)
{
    const u32 i = static_cast<u32>(check);
    return i < static_cast<u32>(eCheck::kCount) ? kCheckTexts[i] : "an unknown check failed";
}

bool Load(void* data, u32 size, sRefusal* refusal)
{
    return Walk(data, size, true, refusal);
}

bool Check(const void* data, u32 size, sRefusal* refusal)
{
    return Walk(const_cast<void*>(data), size, false, refusal);
}

const char* ResolveText(const Bytes::ConsoleImage& image, u32 address)
{
    if (!image.Contains(address, 1))
    {
        return nullptr;
    }
    const u8* text = image.bytes().data() + (address - image.base());
    const u32 left = image.size() - (address - image.base());
    return std::memchr(text, 0, left) != nullptr ? reinterpret_cast<const char*>(text) : nullptr;
}
} // namespace ModelFile

bool FileGeomModelHeader::Load(void* block, u32 size, ModelFile::sRefusal* refusal)
{
    return ModelFile::Load(block, size, refusal);
}

cFileGeomRelocator cFileGeomRelocator::Singleton(".RPM", "RPM8", 32);

cFileGeomRelocator::cFileGeomRelocator(const char* ext, const char* id, unsigned long alignment)
    : mpExtension(ext), mAlignment(alignment)
{
    for (u32 i = 0; i < 4 && id != nullptr && id[i] != 0; ++i)
    {
        mId |= u32{static_cast<u8>(id[i])} << (24 - 8 * i);
    }
}

bool cFileGeomRelocator::IsType(const void* block, long size) const
{
    return block != nullptr && size >= 4 && Bytes::LoadBE32(static_cast<const u8*>(block)) == mId;
}

bool cFileGeomRelocator::DoRelocate(void* apData, long aSize, long, bool)
{
    if (apData == nullptr || aSize < 0 || aSize > 0x7FFFFFFF)
    {
        mLastRefusal = {ModelFile::eCheck::kHeader, 0};
        return false;
    }
    DCFlushRange(apData, static_cast<u32>(aSize));
    if (!IsType(apData, aSize))
    {
        mLastRefusal = {ModelFile::eCheck::kNotModel, 0};
        return false;
    }
    return FileGeomModelHeader::Load(apData, static_cast<u32>(aSize), &mLastRefusal);
}

#include "renderframework/Models/FileGeom.h"

#include <cstring>

#include "platform/os/OSCache.h"
#include "platform/os/OSMemory.h"
#include "shadercore/PrimitiveModifier.h"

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
    "a primitive names a material that does not exist",
    "a blend-shape list is missing or outside the block",
    "a blend shape's deltas pass the block's end",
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
};
static_assert(sizeof(kCheckTexts) / sizeof(kCheckTexts[0]) == static_cast<u32>(eCheck::kCount));

// One walk over every record of the block, in the relocation's order. The
// check walk reads offsets and writes nothing; the relocation walk (run only
// on a block that passed) writes each offset field's console address and
// relocates each primitive header. A field that already holds an address (its
// record is shared, and was reached before) is left as it is.
class cBlockWalk
{
public:
    cBlockWalk(u8* data, u32 size, u32 address, bool relocate)
        : d(data), sz(size), base(address), reloc(relocate)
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
        return Ref(8, FileGeomModelGroup::kSize, true, eCheck::kModelGroup, group) &&
               Ref(12, 1, true, eCheck::kPrimitiveBase, prims) && Group(group, prims);
    }

    sRefusal mRefusal;

private:
    bool Fail(eCheck check, u32 at)
    {
        mRefusal.mCheck = check;
        mRefusal.mAt = at;
        return false;
    }
    u32 W(u32 at) const { return Bytes::LoadBE32(d + at); }
    u16 H(u32 at) const { return Bytes::LoadBE16(d + at); }

    // The offset field at `at`: its target's block offset in t (0 when an
    // optional field is absent). The target and `bytes` after it must lie
    // inside the block, strictly after its first byte; with an alignment, the
    // target's console address must be aligned. `fresh` tells whether the
    // field held an offset (false: it was relocated before).
    bool Ref(u32 at, u64 bytes, bool required, eCheck check, u32& t, u32 align = 1, bool* fresh = nullptr,
             eCheck alignCheck = eCheck::kNone)
    {
        const u32 v = W(at);
        if (fresh != nullptr)
        {
            *fresh = true;
        }
        if (reloc && v >= base)
        {
            t = v - base;
            if (fresh != nullptr)
            {
                *fresh = false;
            }
            return true;
        }
        if (v == 0)
        {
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
        if (reloc)
        {
            Bytes::StoreBE32(d + at, base + v);
        }
        return true;
    }

    // A text field: the text must end inside the block.
    bool Text(u32 at, bool required, eCheck check)
    {
        u32 t = 0;
        if (!Ref(at, 1, required, check, t))
        {
            return false;
        }
        return t == 0 || std::memchr(d + t, 0, sz - t) != nullptr || Fail(check, at);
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
        mMorphTargetIndex = reloc ? 0 : W(g + 144);
        mPrimitiveBase = primitiveBase;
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

    bool MaterialIndex(u32 at)
    {
        return reloc || (H(at) & 0x7FFFu) < mMaterials || Fail(eCheck::kMaterialIndex, at);
    }

    // A primitive header: 16-byte aligned, "PH", its padded command data and
    // the vertex arrays its format names inside the block. Relocated once.
    bool Header(u32 at)
    {
        u32 h = 0;
        bool fresh = true;
        if (!Ref(at, PRIMITIVE_HEADER::kBytes, true, eCheck::kPrimitive, h, 16, &fresh,
                 eCheck::kPrimitiveAlignment))
        {
            return false;
        }
        if (reloc)
        {
            if (fresh)
            {
                Primitive_Relocate(reinterpret_cast<PRIMITIVE_HEADER*>(d + h), base + mPrimitiveBase);
            }
            return true;
        }
        if (d[h] != 'P' || d[h + 1] != 'H')
        {
            return Fail(eCheck::kPrimitiveHeader, h);
        }
        const u32 size = W(h + 12);
        if ((size & 31u) != 0 || size > sz - h - PRIMITIVE_HEADER::kBytes)
        {
            return Fail(eCheck::kPrimitiveData, h + 12);
        }
        // Only the arrays the format word names are ever read; a zero offset
        // of another array is kept as it is.
        const u32 format = W(h + 8);
        const bool named[4] = {(format & 0xC0000u) != 0, (format & 0x8C00000u) != 0,
                               (format & 0x3000000u) != 0, (format & 0x300000u) != 0};
        for (u32 k = 0; k < 4; ++k)
        {
            const u64 array = u64{mPrimitiveBase} + W(h + 16 + 4 * k);
            if (named[k] && array >= sz)
            {
                return Fail(eCheck::kPrimitiveStream, h + 16 + 4 * k);
            }
        }
        return true;
    }

    bool Prim(u32 at)
    {
        if (!Header(at + 32))
        {
            return false;
        }
        u32 shapes = 0;
        u32 boneRef = 0;
        if (!Ref(at + 36, FilePrimBlendshape::kSize, false, eCheck::kBlendShapes, shapes) ||
            (shapes != 0 && !BlendShapes(shapes)) || !Ref(at + 40, 1, false, eCheck::kBoneRef, boneRef))
        {
            return false;
        }
        return MaterialIndex(at + 44);
    }

    bool BlendShapes(u32 at)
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
            if (!Ref(e, W(e + 4), false, eCheck::kBlendShapeData, data))
            {
                return false;
            }
            if (!reloc && mMorphTargetIndex != 0)
            {
                const u64 entry = u64{mMorphTargetIndex} + first + j;
                if (entry >= sz || d[entry] >= kMaxMorphTargets)
                {
                    return Fail(eCheck::kMorphTargetIndex, at);
                }
            }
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
        const u32 count = d[at + 4];
        u32 entries = 0;
        if (!reloc && count == 0)
        {
            return Fail(eCheck::kMaterialTextures, at + 4);
        }
        if (!Ref(at, u64{count} * FileMaterialTexture::kSize, true, eCheck::kMaterialTextures, entries))
        {
            return false;
        }
        for (u32 k = 0; !reloc && k < count; ++k)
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
        if (reloc)
        {
            return true;
        }
        for (u32 i = 0; index != 0 && i < multi * 4; ++i)
        {
            if (d[index + i] >= real)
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

    u8* d;
    u32 sz;
    u32 base;
    bool reloc;
    u32 mMaterials = 0;
    u32 mMorphTargetIndex = 0;
    u32 mPrimitiveBase = 0;
};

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
    cBlockWalk check(static_cast<u8*>(data), size, OSHostToConsole(data), false);
    if (!check.Run())
    {
        r = check.mRefusal;
        return false;
    }
    if (relocate)
    {
        cBlockWalk fix(static_cast<u8*>(data), size, OSHostToConsole(data), true);
        (void)fix.Run();
    }
    return true;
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

/*
 * Checks a model block's skinning data against the bone lists that index it, then builds single
 * palette entries from the checked data. Inspect fills an sLayout with counts, palette sizes, a
 * pass bit for each level and the first fault met. PaletteEntry relies on that record, so Inspect
 * must have run on the same image and bone map beforehand. StoreEntry then writes the resulting
 * matrix out in row form. There is no shared mutable state: results go to the caller's out
 * parameters.
 */
#include "renderframework/Models/ModelSkinData.h"

#include "foundation/core/ByteReader.h"
#include "renderframework/RenderHelpers.h"
#include "shadercore/Scene.h"

namespace ModelSkin
{
namespace
{
// Indexed by the value of eFault, so the order must match the enum.
const char* const kFaultText[] = {
    "no fault",
    "the model has no bone map",
    "a level's palette table is missing",
    "a multi-bone entry's tables are missing",
    "a primitive's bone list lies outside the block",
    "a primitive's bone list names an entry past its level's palette",
    "a rigid skin has more sub-models than bones",
};
// Catches a fault added without a text, but not two texts in the wrong order.
static_assert(sizeof(kFaultText) / sizeof(kFaultText[0]) == static_cast<u32>(eFault::kCount));

const u8* At(const Bytes::ConsoleImage& image, u32 address, u32 bytes)
{
    // The subtraction is done only after Contains has accepted the range, so an address below the
    // base never wraps into an offset.
    return image.Contains(address, bytes) ? image.bytes().data() + (address - image.base()) : nullptr;
}

// The palette table and the multi-bone tables a level needs. The model
// block check has already held each table inside the block and each palette
// and multi-bone entry to the bones the map has; a table may still be
// missing.
eFault CheckPalette(const Bytes::ConsoleImage& image, const SBoneMapping& map, const sLayout& l, u32 size)
{
    const u8* palette = At(image, map.pBonePaletteIndex(), 2 * size);
    if (palette == nullptr)
    {
        return eFault::kPaletteTable;
    }
    // With both tables present any entry can be resolved, so the scan below is needed only when
    // one is absent.
    if (map.pMultiBoneIndex() != 0 && map.pMultiBoneWeight() != 0)
    {
        return eFault::kNone;
    }
    for (u32 j = 0; j < size; ++j)
    {
        // Values below realBones name a bone directly; the rest name multi-bone entries. With 40
        // real bones, 39 is a bone and 40 is the first multi-bone entry.
        if (Bytes::LoadBE16(palette + 2 * j) >= l.realBones)
        {
            return eFault::kMultiBoneTables;
        }
    }
    return eFault::kNone;
}

// The palette entries a primitive's bone list names (its largest entry and
// one), 0 without a list; kNoSpan when the list lies outside the block.
constexpr u32 kNoSpan = 0x10000;

u32 ListSpan(const Bytes::ConsoleImage& image, const FilePrim& prim)
{
    if (!prim || prim.bone_ref() == 0)
    {
        return 0;
    }
    // The first byte is the list's count, so it must be proved readable before it can size the
    // check of the whole list.
    const u8* head = At(image, prim.bone_ref(), 1);
    const u8* list = head != nullptr ? At(image, prim.bone_ref(), 1u + head[0]) : nullptr;
    if (list == nullptr)
    {
        return kNoSpan;
    }
    u32 span = 0;
    for (u32 k = 0; k < list[0]; ++k)
    {
        // Widened to u32 before adding one, so index 255 gives 256. A real span therefore never
        // reaches kNoSpan, and an empty list gives 0.
        span = list[1 + k] + 1u > span ? list[1 + k] + 1u : span;
    }
    return span;
}

// The span of every primitive of each sub-model's level: `level`, or each
// sub-model's least detailed one (kLeastDetailed), as the silhouettes draw.
constexpr u32 kLeastDetailed = ~0u;

u32 LevelSpan(const Bytes::ConsoleImage& image, const FileGeomModelGroup& group, u32 level)
{
    u32 span = 0;
    for (u32 g = 0; g < group.submodels(); ++g)
    {
        const FileGeomLODGroup lodGroup = ModelFile::Resolve(image, group.submodel(), g);
        // A sub-model without the requested level adds nothing to the span. The lods() == 0 test
        // also keeps lods() - 1 from wrapping.
        if (!lodGroup || lodGroup.lods() == 0 || (level != kLeastDetailed && lodGroup.lods() <= level))
        {
            continue;
        }
        const FileGeom geom =
            ModelFile::Resolve(image, lodGroup.lod(), level == kLeastDetailed ? lodGroup.lods() - 1 : level);
        for (u32 p = 0; geom && p < geom.prims(); ++p)
        {
            const u32 s = ListSpan(image, ModelFile::Resolve(image, geom.prim(), p));
            // Taking the maximum lets a single kNoSpan survive to the caller, since it exceeds
            // every real span.
            span = s > span ? s : span;
        }
    }
    return span;
}
} // namespace

const char* FaultText(eFault fault)
{
    const u32 i = static_cast<u32>(fault);
    return i < static_cast<u32>(eFault::kCount) ? kFaultText[i] : "unknown fault";
}

void Inspect(const Bytes::ConsoleImage& image, const FileGeomModelGroup& group, u32 levels, sLayout& out)
{
    out = sLayout{};
    const SBoneMapping map = group ? ModelFile::Resolve(image, group.pBoneMap()) : SBoneMapping();
    if (!map)
    {
        out.firstFault = eFault::kNoBoneMap;
        return;
    }
    out.realBones = map.realBones();
    out.multiBones = map.multiBones();
    out.subModels = group.submodels();
    out.rigidOk = out.subModels <= out.realBones && out.realBones <= ModelFile::kMaxBones;
    auto fail = [&](eFault fault, u32 level)
    {
        // Later faults still clear their level's bit, but only the first is kept for reporting.
        if (out.firstFault == eFault::kNone)
        {
            out.firstFault = fault;
            out.faultLevel = level;
        }
    };
    if (!out.rigidOk)
    {
        fail(eFault::kRigidBones, 0);
    }
    out.silhouetteSpan = LevelSpan(image, group, kLeastDetailed);
    for (u32 l = 0; l < kLevels; ++l)
    {
        const u32 size = map.BonePaletteSizeForLOD(l);
        out.paletteSize[l] = static_cast<u16>(size);
        // An empty palette leaves the level's bit clear without recording a fault.
        if (size == 0 || out.realBones > ModelFile::kMaxBones)
        {
            continue;
        }
        eFault fault = CheckPalette(image, map, out, size);
        if (fault == eFault::kNone)
        {
            // With fewer than two levels to pick from, every palette is checked against the level
            // 0 geometry.
            const u32 span = LevelSpan(image, group, levels < 2 ? 0u : l);
            // kNoSpan is tested first because it would also compare greater than size. For a
            // palette of 20, a largest index of 19 gives span 20 and passes; 20 gives 21 and
            // fails.
            fault = span == kNoSpan ? eFault::kBoneList
                    : span > size   ? eFault::kBoneListIndex
                                    : eFault::kNone;
        }
        if (fault != eFault::kNone)
        {
            fail(fault, l);
            continue;
        }
        out.levelOk = static_cast<u8>(out.levelOk | (1u << l));
    }
}

void BoneKey(const char* name, char out[kNameLength + 1])
{
    u32 n = 0;
    // The limit counts characters kept, not read, so "Arm-L 2" becomes "ARML2". A null name gives
    // an empty key.
    for (const char* c = name; c != nullptr && *c != '\0' && n < kNameLength; ++c)
    {
        char k = *c;
        if (k >= 'a' && k <= 'z')
        {
            k = static_cast<char>(k - 'a' + 'A');
        }
        if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == '_')
        {
            out[n++] = k;
        }
    }
    out[n] = '\0';
}

bool PaletteEntry(const Bytes::ConsoleImage& image, const SBoneMapping& map, const sLayout& layout, u32 lod,
                  u32 j, const cMatrix* boneMatrices, cMatrix& out)
{
    // On failure out is left untouched.
    if (!layout.LevelOk(lod) || j >= layout.paletteSize[lod])
    {
        return false;
    }
    const u8* palette = At(image, map.pBonePaletteIndex(), 2 * layout.paletteSize[lod]);
    const u32 k = Bytes::LoadBE16(palette + 2 * j);
    if (k < layout.realBones)
    {
        out = boneMatrices[k];
        return true;
    }
    // With 40 real bones, k = 43 gives m = 3: four index bytes at offset 12 and four big-endian
    // floats at offset 48.
    const u32 m = k - layout.realBones;
    const u8* index = At(image, map.pMultiBoneIndex(), 4 * layout.multiBones) + 4 * m;
    const u8* weight = At(image, map.pMultiBoneWeight(), 16 * layout.multiBones) + 16 * m;
    cMatrix sum;
    for (cVector* axis : {&sum.xa, &sum.ya, &sum.za, &sum.wa})
    {
        axis->Set(0.0f, 0.0f, 0.0f, 0.0f);
    }
    for (u32 b = 0; b < 4; ++b)
    {
        const f32 w = Bytes::BitsToFloat(Bytes::LoadBE32(weight + 4 * b));
        // The weights are used as stored, without normalising. A slot of zero weight still reads
        // its matrix, so its index must be valid too.
        const cMatrix& bone = boneMatrices[index[b]];
        sum.xa = sum.xa + bone.xa * w;
        sum.ya = sum.ya + bone.ya * w;
        sum.za = sum.za + bone.za * w;
        sum.wa = sum.wa + bone.wa * w;
    }
    out = sum;
    return true;
}

void StoreEntry(u8* at, const cMatrix& m)
{
    f32 rows[4][4];
    MatrixRows(m, rows);
    Scene::StoreMatrix(at, rows);
}
} // namespace ModelSkin

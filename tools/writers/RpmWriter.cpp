/*
 * Builds models in memory and lays them out as one big-endian block whose records refer to each
 * other by offset. Demo picks a builder that fills a Model from box and quad primitives. Write
 * walks the model, allocates records from a growing zero-filled buffer and stores their offsets as
 * it goes. Primitives are only queued during that walk and written behind the other records, when
 * the fields waiting for them are filled in. The Put and Get functions work on a finished block,
 * and the Targa functions make pictures for a model's texture names.
 */
#include "tools/writers/RpmWriter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "foundation/core/ByteReader.h"
#include "shadercore/PrimitiveModifier.h"

namespace RpmWriter
{
namespace
{
constexpr u32 kId = 0x52504D38u;

// A zero-filled byte buffer addressed by offset. Allocation may move the storage, so positions are
// kept as offsets and pointers are taken afresh for each write. A field that is not written reads
// as 0, which the code below uses for absent tables.
class Out
{
public:
    // Rounds the current end up to align, which must be a power of two, and grows the buffer by
    // size from there: with 28 bytes used, Alloc(8, 16) answers 32 and leaves 40. The W functions
    // do not grow the buffer, so room has to be allocated before it is written.
    u32 Alloc(u64 size, u32 align)
    {
        const u32 at = static_cast<u32>((mBytes.size() + align - 1) & ~static_cast<size_t>(align - 1));
        mBytes.resize(at + size, 0);
        return at;
    }
    void W8(u32 at, u8 v) { mBytes[at] = v; }
    void W16(u32 at, u16 v) { Bytes::StoreBE16(mBytes.data() + at, v); }
    void W32(u32 at, u32 v) { Bytes::StoreBE32(mBytes.data() + at, v); }
    void WF(u32 at, f32 v) { W32(at, Bytes::FloatToBits(v)); }
    void WVec(u32 at, const cVector& v)
    {
        WF(at, v.x);
        WF(at + 4, v.y);
        WF(at + 8, v.z);
        WF(at + 12, v.w);
    }
    void WBound(u32 at, const cBound& b)
    {
        WVec(at, b.min);
        WVec(at + 16, b.max);
    }
    void WMat(u32 at, const cMatrix& m)
    {
        for (int r = 0; r < 4; ++r)
        {
            WVec(at + 16 * r, m[r]);
        }
    }
    // The extra byte is the terminator, already 0 from the allocation. Alignment 1 packs names
    // tightly; the next Alloc sees to its own alignment.
    u32 Text(const std::string& s)
    {
        const u32 at = Alloc(s.size() + 1, 1);
        std::memcpy(mBytes.data() + at, s.data(), s.size());
        return at;
    }
    // Shares its name with the Bytes namespace. That works because functions are ignored when a
    // name in front of :: is looked up, so Bytes::StoreBE32 in this class still finds the
    // namespace.
    std::vector<u8>& Bytes() { return mBytes; }

private:
    std::vector<u8> mBytes;
};

// A primitive waiting for the primitive area: the field that names it.
struct PendingPrimitive
{
    // Points into the model given to Write, which must not change until the queue has been worked
    // off.
    const Primitive* primitive;
    u32 field;
};

// One of the two lowest bits tells quantised from float positions, 0x80000 is set for indexed
// ones, and each further attribute adds a pair of bits. Float and indexed with normals, colours
// and uvs comes to 0x2A8201A.
u32 FormatOf(const Primitive& p)
{
    u32 f = (p.quantised ? 0x1u : 0x2u) | (p.direct ? 0u : 0x80000u);
    if (p.normals)
    {
        f |= 0x2000u | 0x2000000u;
    }
    if (p.colours)
    {
        f |= 0x8u | 0x200000u;
    }
    if (p.uvs)
    {
        f |= 0x10u | 0x800000u;
    }
    return f;
}

// The header and display list of a primitive, then its arrays, in the
// primitive area; answers the header's offset.
u32 WritePrimitive(Out& out, const Primitive& p, u32 primitiveBase)
{
    u32 indices = 0;
    for (const Primitive::Command& c : p.commands)
    {
        indices += static_cast<u32>(c.indices.size());
    }
    const u32 position = p.direct ? (p.quantised ? 6u : 12u) : 2u;
    // A direct position lies in the list itself, as three 16-bit or three float coordinates;
    // otherwise it takes a 2-byte index like the other attributes. Six indexed strips of four with
    // all attributes need 6 * 3 + 24 * 8 = 210 bytes, 224 after rounding.
    const u32 perIndex = position + 2u * ((p.normals ? 1u : 0u) + (p.colours ? 1u : 0u) + (p.uvs ? 1u : 0u));
    const u32 commandBytes = static_cast<u32>(p.commands.size()) * 3u + indices * perIndex;
    const u32 padded = (commandBytes + 31u) & ~31u;
    // The display list through the shader core's writers, in a 32-aligned
    // scratch block so that their padding matches the block's.
    std::vector<u8> scratch(32 + padded + 64, 0);
    u8* aligned =
        reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(scratch.data()) + 31u) & ~std::uintptr_t{31});
    u8* cur = aligned;
    for (const Primitive::Command& c : p.commands)
    {
        *cur++ = c.op;
        FGDWrite_u16(cur, static_cast<u16>(c.indices.size()));
        for (u16 i : c.indices)
        {
            // The attributes of a vertex follow in a fixed order: position, normal, colour, uv.
            // They share the index i, as the arrays written further down hold one entry per
            // vertex.
            if (!p.direct)
            {
                FGDWrite_u16(cur, i);
            }
            else if (p.quantised)
            {
                for (f32 coord : p.vertices[i].pos)
                {
                    FGDWrite_u16(cur, static_cast<u16>(std::clamp(coord, 0.0f, 65535.0f)));
                }
            }
            else
            {
                FGDPosition3f32(cur, p.vertices[i].pos[0], p.vertices[i].pos[1], p.vertices[i].pos[2]);
            }
            if (p.normals)
            {
                FGDWrite_u16(cur, i);
            }
            if (p.colours)
            {
                FGDWrite_u16(cur, i);
            }
            if (p.uvs)
            {
                FGDWrite_u16(cur, i);
            }
        }
    }
    FGDPadCurr32(cur);
    // Taken from the cursor after padding, so the padding counts as part of the list.
    const u32 dataSize = static_cast<u32>(cur - aligned);
    // Header and list are allocated as one piece, so the list begins at header + 32 and needs no
    // offset field of its own.
    const u32 header = out.Alloc(32 + dataSize, 32);
    std::memcpy(out.Bytes().data() + header + 32, aligned, dataSize);
    const u32 n = static_cast<u32>(p.vertices.size());
    // 0 marks an absent array. No real one can have that offset, because the file header occupies
    // the start of the block.
    u32 arrays[4] = {};
    arrays[0] = p.direct ? 0u : out.Alloc(u64{n} * (p.quantised ? 6u : 12u), 32);
    for (u32 v = 0; !p.direct && v < n; ++v)
    {
        for (u32 k = 0; k < 3; ++k)
        {
            if (p.quantised)
            {
                // Limits before the cast, which then drops the fraction: -3 becomes 0, 12.7
                // becomes 12 and 70000 becomes 65535. Quantised direct positions above go through
                // the same steps.
                const f32 c = std::clamp(p.vertices[v].pos[k], 0.0f, 65535.0f);
                out.W16(arrays[0] + 6 * v + 2 * k, static_cast<u16>(c));
            }
            else
            {
                out.WF(arrays[0] + 12 * v + 4 * k, p.vertices[v].pos[k]);
            }
        }
    }
    if (p.uvs)
    {
        arrays[1] = out.Alloc(u64{n} * 4, 32);
        for (u32 v = 0; v < n; ++v)
        {
            out.W16(arrays[1] + 4 * v, static_cast<u16>(p.vertices[v].uv[0]));
            out.W16(arrays[1] + 4 * v + 2, static_cast<u16>(p.vertices[v].uv[1]));
        }
    }
    if (p.normals)
    {
        arrays[2] = out.Alloc(u64{n} * 3, 32);
        for (u32 v = 0; v < n; ++v)
        {
            for (u32 k = 0; k < 3; ++k)
            {
                out.W8(arrays[2] + 3 * v + k, static_cast<u8>(p.vertices[v].nrm[k]));
            }
        }
    }
    if (p.colours)
    {
        arrays[3] = out.Alloc(u64{n} * 4, 32);
        for (u32 v = 0; v < n; ++v)
        {
            out.W32(arrays[3] + 4 * v, p.vertices[v].rgba);
        }
    }
    out.W8(header, 'P');
    out.W8(header + 1, 'H');
    out.W16(header + 2, static_cast<u16>(indices));
    // The test keeps the unsigned subtraction from wrapping for a primitive with fewer than two
    // indices.
    out.W16(header + 4, static_cast<u16>(indices >= 2 ? indices - 2 : 0));
    out.W16(header + 6, static_cast<u16>(p.commands.size()));
    out.W32(header + 8, FormatOf(p));
    // An override changes the recorded size alone; the list keeps its real length.
    out.W32(header + 12, p.dataSizeOverride != 0 ? p.dataSizeOverride : dataSize);
    for (u32 k = 0; k < 4; ++k)
    {
        // Arrays are stored relative to the primitive area, unlike the header's own offset, which
        // Write stores from the start of the block. An absent array has to stay 0 and not become 0
        // minus the base.
        out.W32(header + 16 + 4 * k, arrays[k] != 0 ? arrays[k] - primitiveBase : 0u);
    }
    return header;
}
} // namespace

Model::Model()
{
    model_xform.BuildIdentity();
    bounds = Box(-1, -1, -1, 1, 1, 1);
}

// Works front to back and fills in the file header and the primitive fields once their targets
// exist. Most counts come from the model's lists, but base_prims and inst_base_prims are copied as
// given, so whoever builds the model has to keep them in step with its lists. layoutOut may be
// null.
std::vector<u8> Write(const Model& m, Layout* layoutOut)
{
    Layout layout;
    Out out;
    std::vector<PendingPrimitive> pending;
    out.Alloc(32, 32); // the header, 28 bytes
    const u32 g = out.Alloc(160, 16);
    layout.group = g;
    out.WMat(g, m.model_xform);
    out.WBound(g + 64, m.bounds);
    out.W32(g + 96, static_cast<u32>(m.groups.size()));
    out.W32(g + 104, static_cast<u32>(m.materials.size()));
    out.W32(g + 112, static_cast<u32>(m.textures.size()));
    out.W32(g + 120, static_cast<u32>(m.shaderParams.size()));
    out.W32(g + 132, m.morphTargets);
    out.W32(g + 136, m.type);
    out.W32(g + 140, m.flags);
    out.W32(8, g);

    // An empty list still gets 16 bytes. Without them Alloc would hand out the bare end of the
    // buffer, and the offset could be that of the next record allocated.
    const u32 lodArray = out.Alloc(48 * u64{m.groups.size()} + (m.groups.empty() ? 16 : 0), 16);
    out.W32(g + 100, lodArray);
    // Sized up front because the loop pushes into layout.levels[i]; the other layout lists are
    // flat and grow by themselves.
    layout.levels.resize(m.groups.size());
    for (u32 i = 0; i < m.groups.size(); ++i)
    {
        const LodGroup& lg = m.groups[i];
        const u32 at = lodArray + 48 * i;
        layout.lodGroups.push_back(at);
        out.WBound(at, lg.bounds);
        out.W32(at + 32, static_cast<u32>(lg.levels.size()));
        out.W32(at + 40, lg.type_flags);
        const u32 levels = out.Alloc(64 * u64{lg.levels.size()} + (lg.levels.empty() ? 16 : 0), 16);
        out.W32(at + 36, levels);
        for (u32 l = 0; l < lg.levels.size(); ++l)
        {
            const Level& level = lg.levels[l];
            const u32 la = levels + 64 * l;
            layout.levels[i].push_back(la);
            out.WBound(la, level.bounds);
            out.W32(la + 32, static_cast<u32>(level.prims.size()));
            out.W16(la + 36, level.base_prims);
            out.W16(la + 38, level.inst_base_prims);
            out.W32(la + 44, level.type_flags);
            const u32 copies = static_cast<u32>(level.copyMatrices.size());
            out.W16(la + 48, static_cast<u16>(copies));
            out.W16(la + 50, static_cast<u16>(level.instancePrims.size()));
            if (!level.prims.empty())
            {
                const u32 prims = out.Alloc(48 * u64{level.prims.size()}, 16);
                out.W32(la + 40, prims);
                for (u32 p = 0; p < level.prims.size(); ++p)
                {
                    const Prim& prim = level.prims[p];
                    const u32 pa = prims + 48 * p;
                    layout.prims.push_back(pa);
                    out.WBound(pa, prim.bounds);
                    // The primitive goes to the area behind the records, so only the offset of the
                    // field that names it is noted here. The order of this queue, prims before
                    // instance copies within a level, becomes the order of layout.headers.
                    pending.push_back({&prim.primitive, pa + 32});
                    out.W16(pa + 44, prim.material);
                    out.W16(pa + 46, prim.engine_flags);
                    if (!prim.blendshapes.empty())
                    {
                        // Blend shapes hang off the prim in two steps: an 8-byte list with base,
                        // count and offset, then 8 bytes per shape with data offset and size. A
                        // shape without deltas keeps the data offset 0.
                        const u32 list = out.Alloc(8, 4);
                        layout.blendshapeLists.push_back(list);
                        out.W32(pa + 36, list);
                        out.W16(list, prim.blendshape_base);
                        out.W16(list + 2, static_cast<u16>(prim.blendshapes.size()));
                        const u32 entries = out.Alloc(8 * u64{prim.blendshapes.size()}, 4);
                        out.W32(list + 4, entries);
                        for (u32 j = 0; j < prim.blendshapes.size(); ++j)
                        {
                            const BlendShape& shape = prim.blendshapes[j];
                            u32 data = 0;
                            if (!shape.deltas.empty())
                            {
                                data = out.Alloc(shape.deltas.size(), 4);
                                std::memcpy(out.Bytes().data() + data, shape.deltas.data(),
                                            shape.deltas.size());
                            }
                            out.W32(entries + 8 * j, data);
                            out.W32(entries + 8 * j + 4, shape.sizeOverride != 0
                                                             ? shape.sizeOverride
                                                             : static_cast<u32>(shape.deltas.size()));
                        }
                    }
                    if (!prim.bone_ref.empty())
                    {
                        const u32 table = out.Alloc(prim.bone_ref.size(), 4);
                        std::memcpy(out.Bytes().data() + table, prim.bone_ref.data(), prim.bone_ref.size());
                        out.W32(pa + 40, table);
                    }
                }
            }
            if (copies != 0)
            {
                const u32 bounds = out.Alloc(32 * u64{copies}, 16);
                const u32 matrices = out.Alloc(64 * u64{copies}, 16);
                out.W32(la + 52, bounds);
                out.W32(la + 56, matrices);
                for (u32 c = 0; c < copies; ++c)
                {
                    // The number of matrices sets the number of copies. Bounds may be given for
                    // fewer of them; the rest get a default cBound.
                    out.WBound(bounds + 32 * c, c < level.copyBounds.size() ? level.copyBounds[c] : cBound());
                    out.WMat(matrices + 64 * c, level.copyMatrices[c]);
                }
            }
            if (!level.instancePrims.empty())
            {
                const u32 ips = out.Alloc(8 * u64{level.instancePrims.size()}, 4);
                out.W32(la + 60, ips);
                for (u32 k = 0; k < level.instancePrims.size(); ++k)
                {
                    const InstancePrim& ip = level.instancePrims[k];
                    const u32 ipa = ips + 8 * k;
                    layout.instancePrims.push_back(ipa);
                    const u32 table = out.Alloc(4 * u64{copies} + (copies == 0 ? 4 : 0), 4);
                    layout.instanceTables.push_back(table);
                    out.W32(ipa, table);
                    out.W16(ipa + 4, ip.material);
                    out.W16(ipa + 6, ip.engine_flags);
                    // Each instance primitive has one slot per copy. With 8 copies and 5
                    // primitives three slots stay 0; primitives beyond the number of copies are
                    // not written.
                    for (u32 c = 0; c < copies && c < ip.perCopy.size(); ++c)
                    {
                        pending.push_back({&ip.perCopy[c], table + 4 * c});
                    }
                }
            }
        }
    }

    const u32 materials = out.Alloc(16 * u64{m.materials.size()} + (m.materials.empty() ? 16 : 0), 16);
    out.W32(g + 108, materials);
    for (u32 i = 0; i < m.materials.size(); ++i)
    {
        const Material& mat = m.materials[i];
        const u32 at = materials + 16 * i;
        layout.materials.push_back(at);
        const u32 entries = out.Alloc(8 * u64{mat.textures.size()} + (mat.textures.empty() ? 8 : 0), 4);
        layout.materialTextures.push_back(entries);
        out.W32(at, entries);
        out.W8(at + 4, static_cast<u8>(mat.textures.size()));
        out.W8(at + 5, mat.priority);
        out.W8(at + 6, mat.blend_mode);
        out.W8(at + 7, mat.shader);
        out.W16(at + 8, mat.shader_variant);
        out.W16(at + 10, mat.shader_param);
        out.W32(at + 12, mat.flags);
        for (u32 k = 0; k < mat.textures.size(); ++k)
        {
            out.W16(entries + 8 * k, mat.textures[k].texture);
            out.W16(entries + 8 * k + 2, mat.textures[k].flags);
            out.W32(entries + 8 * k + 4, mat.textures[k].platform_specific);
        }
    }
    const u32 textures = out.Alloc(4 * u64{m.textures.size()} + (m.textures.empty() ? 4 : 0), 4);
    out.W32(g + 116, textures);
    for (u32 i = 0; i < m.textures.size(); ++i)
    {
        layout.textures.push_back(textures + 4 * i);
        // Names are allocated behind the whole table, so the table stays in one piece while texts
        // of any length follow it.
        const u32 name = out.Text(m.textures[i]);
        layout.textureNames.push_back(name);
        out.W32(textures + 4 * i, name);
    }
    if (!m.shaderParams.empty())
    {
        const u32 params = out.Alloc(4 * u64{m.shaderParams.size()}, 4);
        layout.shaderParams = params;
        out.W32(g + 124, params);
        for (u32 i = 0; i < m.shaderParams.size(); ++i)
        {
            // An empty set keeps its slot at 0, so the sets after it keep their index.
            if (m.shaderParams[i].empty())
            {
                continue;
            }
            const u32 data = out.Alloc(4 * u64{m.shaderParams[i].size()}, 4);
            for (u32 w = 0; w < m.shaderParams[i].size(); ++w)
            {
                out.W32(data + 4 * w, m.shaderParams[i][w]);
            }
            out.W32(params + 4 * i, data);
        }
    }
    if (!m.morphTargetIndex.empty())
    {
        const u32 index = out.Alloc(m.morphTargetIndex.size(), 4);
        std::memcpy(out.Bytes().data() + index, m.morphTargetIndex.data(), m.morphTargetIndex.size());
        layout.morphTargetIndex = index;
        out.W32(g + 144, index);
    }
    if (!m.morphTargetNames.empty())
    {
        const u32 names = out.Alloc(4 * u64{m.morphTargetNames.size()}, 4);
        layout.morphTargetNames = names;
        out.W32(g + 148, names);
        for (u32 i = 0; i < m.morphTargetNames.size(); ++i)
        {
            out.W32(names + 4 * i, out.Text(m.morphTargetNames[i]));
        }
    }
    if (!m.clipnode.empty())
    {
        out.W32(g + 152, out.Text(m.clipnode));
    }
    if (!m.litnode.empty())
    {
        out.W32(g + 156, out.Text(m.litnode));
    }
    if (m.hasBoneMap)
    {
        const BoneMap& b = m.boneMap;
        const u32 bones = static_cast<u32>(b.names.size());
        // Makes room for a matrix per bone even when fewer are given: three bones without matrices
        // still take 32 + 192 bytes, the matrices all zero. Matrices beyond the number of bones
        // are kept too.
        const u32 matrices = std::max<u32>(bones, static_cast<u32>(b.model2bone.size()));
        const u32 at = out.Alloc(32 + 64 * u64{matrices}, 16);
        layout.boneMap = at;
        out.W32(g + 128, at);
        out.W16(at, static_cast<u16>(bones));
        out.W16(at + 2, b.multiBones);
        for (u32 l = 0; l < 4; ++l)
        {
            // Four 16-bit sizes fill bytes 24 to 31, right up to the first matrix at 32.
            out.W16(at + 24 + 2 * l, b.paletteSizeForLOD[l]);
        }
        for (u32 i = 0; i < b.model2bone.size(); ++i)
        {
            out.WMat(at + 32 + 64 * i, b.model2bone[i]);
        }
        const u32 names = out.Alloc(4 * u64{bones} + (bones == 0 ? 4 : 0), 4);
        out.W32(at + 4, names);
        for (u32 i = 0; i < bones; ++i)
        {
            out.W32(names + 4 * i, out.Text(b.names[i]));
        }
        // Copies bytes as they are, with no swap to big-endian, so it suits byte-sized elements
        // only; weights and palette entries are written one by one below. An empty table leaves
        // its field at 0.
        auto table = [&](u32 field, const void* data, size_t bytes)
        {
            if (bytes == 0)
            {
                return;
            }
            const u32 t = out.Alloc(bytes, 4);
            std::memcpy(out.Bytes().data() + t, data, bytes);
            out.W32(field, t);
        };
        table(at + 8, b.parents.data(), b.parents.size());
        table(at + 12, b.multiIndex.data(), b.multiIndex.size());
        if (!b.multiWeight.empty())
        {
            const u32 t = out.Alloc(4 * u64{b.multiWeight.size()}, 4);
            for (u32 i = 0; i < b.multiWeight.size(); ++i)
            {
                out.WF(t + 4 * i, b.multiWeight[i]);
            }
            out.W32(at + 16, t);
        }
        if (!b.palette.empty())
        {
            const u32 t = out.Alloc(2 * u64{b.palette.size()}, 4);
            for (u32 i = 0; i < b.palette.size(); ++i)
            {
                out.W16(t + 2 * i, b.palette[i]);
            }
            out.W32(at + 20, t);
        }
    }

    // The primitive area: every header with its display list and arrays.
    const u32 primitiveBase = out.Alloc(32, 32);
    // The 32 bytes just reserved stay zero. The first header starts behind them, so no array ends
    // up with the relative offset 0 that means absent.
    layout.primitiveBase = primitiveBase;
    out.W32(12, primitiveBase);
    for (const PendingPrimitive& p : pending)
    {
        const u32 header = WritePrimitive(out, *p.primitive, primitiveBase);
        layout.headers.push_back(header);
        out.W32(p.field, header);
    }
    // Adds no record but rounds the end up, so the block's size is a multiple of 32. It has to run
    // before the size is read.
    out.Alloc(0, 32);
    const u32 size = static_cast<u32>(out.Bytes().size());
    out.W32(0, kId);
    out.W32(4, size);
    layout.size = size;
    if (layoutOut != nullptr)
    {
        *layoutOut = layout;
    }
    // Bytes() returns a reference, so without the move the whole block would be copied; out is not
    // used again.
    return std::move(out.Bytes());
}

// Overwrites a word of a finished block in the block's own byte order, for instance at an offset
// from Layout. at must leave four bytes before the end, as the block does not grow.
void Put32(std::vector<u8>& block, u32 at, u32 value)
{
    Bytes::StoreBE32(block.data() + at, value);
}

void Put16(std::vector<u8>& block, u32 at, u16 value)
{
    Bytes::StoreBE16(block.data() + at, value);
}

void Put8(std::vector<u8>& block, u32 at, u8 value)
{
    block[at] = value;
}

u32 Get32(const std::vector<u8>& block, u32 at)
{
    return Bytes::LoadBE32(block.data() + at);
}

// Takes the corners as given, without sorting them, so the first three values must be the smaller
// ones. w is 0 in both.
cBound Box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1)
{
    cBound b;
    b.min.Set(x0, y0, z0, 0.0f);
    b.max.Set(x1, y1, z1, 0.0f);
    return b;
}

// Makes 24 vertices rather than 8, since a corner needs the normal and colour of each of its three
// faces. faceColours is read in the order +x, -x, +y, -y, +z, -z.
Primitive BoxPrimitive(const cBound& box, const u32 faceColours[6])
{
    Primitive p;
    const f32 x[2] = {box.min.x, box.max.x};
    const f32 y[2] = {box.min.y, box.max.y};
    const f32 z[2] = {box.min.z, box.max.z};
    // Each face: its four corners as a strip whose front faces outward, with
    // the face's normal and colour.
    struct Face
    {
        int axis;
        int side;
    };
    const Face faces[6] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}};
    for (u32 f = 0; f < 6; ++f)
    {
        const int a = faces[f].axis;
        const int s = faces[f].side;
        const int u = (a + 1) % 3;
        const int v = (a + 2) % 3;
        Primitive::Command strip;
        const int corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int k = 0; k < 4; ++k)
        {
            Vertex vert;
            int pick[3];
            pick[a] = s;
            // Swapping the two in-plane axes on the positive side turns the strip round, so both
            // faces of an axis are wound the same way seen from outside. On +x the first corners
            // are (max, min, min), (max, min, max), (max, max, min); on -x the second and third
            // trade places.
            pick[u] = s != 0 ? corners[k][1] : corners[k][0];
            pick[v] = s != 0 ? corners[k][0] : corners[k][1];
            vert.pos[0] = x[pick[0]];
            vert.pos[1] = y[pick[1]];
            vert.pos[2] = z[pick[2]];
            vert.nrm[0] = vert.nrm[1] = vert.nrm[2] = 0;
            vert.nrm[a] = static_cast<s8>(s != 0 ? 127 : -127);
            vert.rgba = faceColours[f];
            vert.uv[0] = static_cast<s16>(corners[k][0] * 4096);
            vert.uv[1] = static_cast<s16>(corners[k][1] * 4096);
            // Read before the push, so it is the index of the vertex about to be added.
            strip.indices.push_back(static_cast<u16>(p.vertices.size()));
            p.vertices.push_back(vert);
        }
        p.commands.push_back(strip);
    }
    return p;
}

// Corner order and uvs match the +y face of BoxPrimitive, so with x0 < x1 and z0 < z1 the front
// faces up: (x0, z0), (x1, z0), (x0, z1), (x1, z1). Normals are not set and keep the default of
// Vertex.
Primitive QuadPrimitive(f32 x0, f32 z0, f32 x1, f32 z1, f32 y, u32 rgba)
{
    Primitive p;
    Primitive::Command strip;
    const f32 xs[4] = {x0, x1, x0, x1};
    const f32 zs[4] = {z0, z0, z1, z1};
    for (int k = 0; k < 4; ++k)
    {
        Vertex v;
        v.pos[0] = xs[k];
        v.pos[1] = y;
        v.pos[2] = zs[k];
        v.rgba = rgba;
        v.uv[0] = static_cast<s16>((k % 2) * 4096);
        v.uv[1] = static_cast<s16>((k / 2) * 4096);
        strip.indices.push_back(static_cast<u16>(k));
        p.vertices.push_back(v);
    }
    p.commands.push_back(strip);
    return p;
}

namespace
{
const u32 kFaces[6] = {0xE04040FFu, 0x40E040FFu, 0x4040E0FFu, 0xE0E040FFu, 0x40E0E0FFu, 0xE040E0FFu};

// The primitive comes by value and is moved into place, which spares a copy of its lists there.
// base_prims is set to match the single prim, because Write does not derive it.
Level OneLevel(const cBound& bounds, Primitive primitive, u16 material = 0)
{
    Level level;
    level.bounds = bounds;
    Prim prim;
    prim.bounds = bounds;
    prim.primitive = std::move(primitive);
    prim.material = material;
    level.prims.push_back(prim);
    level.base_prims = 1;
    return level;
}

void Cube(Model& m)
{
    const cBound box = Box(-1, -1, -1, 1, 1, 1);
    m.bounds = box;
    m.textures = {"demo_cube"};
    m.materials = {Material{}};
    LodGroup g;
    g.bounds = box;
    g.levels.push_back(OneLevel(box, BoxPrimitive(box, kFaces)));
    m.groups = {g};
}

void Tile(Model& m)
{
    // 16-bit positions over 0-65535, carried to -2..2 in x and z by the
    // de-quantisation matrix.
    cMatrix s;
    // The scale acts first: a stored 65535 becomes 4 and then 2 after the shift, and a stored 0
    // becomes -2.
    s.BuildScale(cVector(4.0f / 65535.0f, 1.0f, 4.0f / 65535.0f, 1.0f));
    cMatrix t;
    t.BuildTranslation(cVector(-2.0f, 0.0f, -2.0f, 1.0f));
    m.model_xform = s * t;
    Primitive quad = QuadPrimitive(0.0f, 0.0f, 65535.0f, 65535.0f, 0.0f, 0x808080FFu);
    // Coordinates are now written as unsigned 16-bit numbers, which cuts negative ones to 0. The
    // quad therefore starts at 0 and leaves the shift to the matrix.
    quad.quantised = true;
    // These bounds are in stored units like the vertices, not in the -2..2 range that model_xform
    // leads to.
    const cBound stored = Box(0, 0, 0, 65535, 1, 65535);
    m.bounds = stored;
    m.type = 1;
    m.textures = {"demo_tile"};
    m.materials = {Material{}};
    LodGroup g;
    g.bounds = stored;
    g.levels.push_back(OneLevel(stored, quad));
    m.groups = {g};
}

void Field(Model& m)
{
    // A ground square and 64 small boxes placed on an 8 x 8 grid as copies
    // of one instance primitive.
    const cBound ground = Box(-4, -0.1f, -4, 4, 0, 4);
    const cBound small = Box(-0.2f, 0, -0.2f, 0.2f, 0.4f, 0.2f);
    m.bounds = Box(-4, -0.1f, -4, 4, 0.4f, 4);
    m.type = 1;
    m.textures = {"demo_field"};
    m.materials = {Material{}};
    Level level = OneLevel(ground, QuadPrimitive(-4, -4, 4, 4, 0, 0x60A060FFu));
    // OneLevel gave both prim and level the ground's box. The level needs the taller one that
    // takes in the small boxes, while the prim keeps its own.
    level.bounds = m.bounds;
    InstancePrim ip;
    for (int i = 0; i < 64; ++i)
    {
        // The remainder gives the column and the quotient the row: i = 10 stands at x = -1.5, z =
        // -2.5.
        const f32 x = -3.5f + static_cast<f32>(i % 8);
        const f32 z = -3.5f + static_cast<f32>(i / 8);
        cMatrix place;
        place.BuildTranslation(cVector(x, 0.0f, z, 1.0f));
        level.copyMatrices.push_back(place);
        // Bounds are given where the copy ends up, whereas its primitive stays centred on the
        // origin in x and z and gets there through the matrix.
        level.copyBounds.push_back(Box(x - 0.2f, 0, z - 0.2f, x + 0.2f, 0.4f, z + 0.2f));
        // Write emits each entry as a primitive of its own, so the block holds 64 equal boxes.
        ip.perCopy.push_back(BoxPrimitive(small, kFaces));
    }
    level.instancePrims.push_back(ip);
    level.inst_base_prims = 1;
    LodGroup g;
    g.bounds = m.bounds;
    g.levels.push_back(level);
    m.groups = {g};
}

void Tower(Model& m)
{
    // Near: a shaft and a roof; far: one box.
    const cBound shaft = Box(-0.5f, 0, -0.5f, 0.5f, 3, 0.5f);
    const cBound roof = Box(-0.8f, 3, -0.8f, 0.8f, 3.6f, 0.8f);
    const cBound whole = Box(-0.8f, 0, -0.8f, 0.8f, 3.6f, 0.8f);
    m.bounds = whole;
    m.textures = {"demo_tower"};
    m.materials = {Material{}};
    Level near;
    near.bounds = whole;
    for (const cBound& b : {shaft, roof})
    {
        Prim p;
        p.bounds = b;
        p.primitive = BoxPrimitive(b, kFaces);
        near.prims.push_back(p);
    }
    near.base_prims = 2;
    const u32 grey[6] = {0x808080FFu, 0x808080FFu, 0xA0A0A0FFu, 0x606060FFu, 0x909090FFu, 0x707070FFu};
    LodGroup g;
    g.bounds = whole;
    // The push order is the level order: the detailed pair becomes level 0 and the single box
    // level 1.
    g.levels.push_back(near);
    g.levels.push_back(OneLevel(whole, BoxPrimitive(whole, grey)));
    m.groups = {g};
}

void Sign(Model& m)
{
    // A post, a board and a panel, each with its own material.
    const cBound post = Box(-0.1f, 0, -0.1f, 0.1f, 2, 0.1f);
    const cBound board = Box(-1, 2, -0.05f, 1, 3, 0.05f);
    // The panel ends at z = -0.05, where the board begins, so the two boxes touch without
    // overlapping.
    const cBound panel = Box(-0.8f, 2.2f, -0.1f, 0.8f, 2.8f, -0.05f);
    m.bounds = Box(-1, 0, -0.1f, 1, 3, 0.1f);
    m.textures = {"demo_post", "demo_board", "demo_panel"};
    m.materials.resize(3);
    for (u16 i = 0; i < 3; ++i)
    {
        // Relies on a default Material already holding a texture entry, which is changed in place
        // here.
        m.materials[i].textures[0].texture = i;
        m.materials[i].priority = static_cast<u8>(i);
    }
    Level level;
    level.bounds = m.bounds;
    const cBound parts[3] = {post, board, panel};
    const u32 colours[3] = {0x806040FFu, 0xE0E0E0FFu, 0xE02020FFu};
    for (u16 i = 0; i < 3; ++i)
    {
        u32 faces[6];
        std::fill(std::begin(faces), std::end(faces), colours[i]);
        Prim p;
        p.bounds = parts[i];
        p.primitive = BoxPrimitive(parts[i], faces);
        p.material = i;
        level.prims.push_back(p);
    }
    level.base_prims = 3;
    LodGroup g;
    g.bounds = m.bounds;
    g.levels.push_back(level);
    m.groups = {g};
}

void Rigid(Model& m)
{
    // Two sub-models, each moved by its own bone.
    const cBound base = Box(-0.5f, 0, -0.5f, 0.5f, 0.5f, 0.5f);
    const cBound arm = Box(-0.1f, 0.5f, -0.1f, 0.1f, 1.5f, 0.1f);
    m.bounds = Box(-0.5f, 0, -0.5f, 0.5f, 1.5f, 0.5f);
    m.textures = {"demo_rigid"};
    m.materials = {Material{}};
    // One group per part, in the same order as the bone names below.
    for (const cBound& b : {base, arm})
    {
        LodGroup g;
        g.bounds = b;
        g.levels.push_back(OneLevel(b, BoxPrimitive(b, kFaces)));
        m.groups.push_back(g);
    }
    m.hasBoneMap = true;
    m.boneMap.names = {"BASE", "ARM"};
    cMatrix identity;
    identity.BuildIdentity();
    m.boneMap.model2bone = {identity, identity};
    // Two entries, matching the palette size given for index 0 below. parents stays empty, so
    // Write leaves that field at 0.
    m.boneMap.palette = {0, 1};
    m.boneMap.paletteSizeForLOD[0] = 2;
}

// Every record of the layout: two sub-models (the first with
// two levels, the second with eight placed copies), two materials of two
// textures each, blend shapes with data, bone lists, shader parameters,
// morph targets with names, clip and light nodes and a bone map with its
// multi-bone and palette tables.
void Rich(Model& m)
{
    // Supplies group 0 with one level and one prim. Both are copied further down before the
    // group's levels are replaced, so this call has to come first.
    Cube(m);
    m.textures = {"rich_a", "rich_b"};
    m.materials.resize(2);
    for (u16 i = 0; i < 2; ++i)
    {
        // Material 0 uses textures 0 and 1, material 1 uses 1 and 0.
        m.materials[i].textures = {{i, 0, 0}, {static_cast<u16>(1 - i), 0, 1}};
        m.materials[i].priority = static_cast<u8>(i);
    }
    const cBound box = Box(-1, -1, -1, 1, 1, 1);
    const u32 faces[6] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu, 0x00FFFFFFu, 0xFF00FFFFu};
    Prim shaped;
    shaped.bounds = box;
    shaped.primitive = BoxPrimitive(box, faces);
    shaped.material = 0x8001; // soft diffuse, material 1
    shaped.engine_flags = 0x2000;
    shaped.blendshape_base = 1;
    // The second shape has no deltas, so its entry is written with a data offset of 0.
    shaped.blendshapes = {BlendShape{{0, 0, 0, 0, 0, 0, 0, 0}}, BlendShape{}};
    shaped.bone_ref = {0, 1, 2};
    Level near;
    near.bounds = box;
    near.prims = {m.groups[0].levels[0].prims[0], shaped};
    near.base_prims = 2;
    Level far = m.groups[0].levels[0];
    m.groups[0].levels = {near, far};
    LodGroup copies;
    copies.bounds = box;
    Level placed;
    placed.bounds = box;
    InstancePrim ip;
    ip.material = 1;
    for (int c = 0; c < 8; ++c)
    {
        cMatrix at;
        at.BuildTranslation(cVector(static_cast<f32>(c), 0, 0, 1));
        placed.copyMatrices.push_back(at);
        placed.copyBounds.push_back(Box(c - 0.5f, -0.5f, -0.5f, c + 0.5f, 0.5f, 0.5f));
        ip.perCopy.push_back(QuadPrimitive(-0.5f, -0.5f, 0.5f, 0.5f, 0, 0xFFFFFFFFu));
    }
    placed.instancePrims = {ip};
    placed.inst_base_prims = 1;
    copies.levels = {placed};
    m.groups.push_back(copies);
    // The empty second set makes Write leave a 0 in the parameter table.
    m.shaderParams = {{1, 2, 3}, {}};
    m.morphTargets = 3;
    m.morphTargetIndex = {0, 1, 2, 0};
    m.morphTargetNames = {"smile", "blink", "frown"};
    m.clipnode = "Head";
    m.litnode = "Spine";
    m.hasBoneMap = true;
    BoneMap& b = m.boneMap;
    b.names = {"ROOT", "SPINE", "HEAD"};
    b.parents = {0, 0, 1};
    b.multiBones = 1;
    b.multiIndex = {0, 1, 2, 0};
    b.multiWeight = {0.5f, 0.25f, 0.25f, 0.0f};
    b.palette = {0, 1, 2, 3};
    b.paletteSizeForLOD[0] = 4;
    b.paletteSizeForLOD[1] = 2;
    cMatrix identity;
    identity.BuildIdentity();
    b.model2bone = {identity, identity, identity};
}

struct DemoEntry
{
    const char* name;
    void (*build)(Model&);
};
// The single list behind DemoNames and Demo: a builder can be reached by name only through an
// entry here, and names are listed in this order.
const DemoEntry kDemos[] = {{"cube", &Cube}, {"tile", &Tile},   {"field", &Field}, {"tower", &Tower},
                            {"sign", &Sign}, {"rigid", &Rigid}, {"rich", &Rich}};
} // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::vector<std::string>& DemoNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> n;
        for (const DemoEntry& d : kDemos)
        {
            n.emplace_back(d.name);
        }
        return n;
    }();
    return names;
}

bool Demo(const std::string& name, Model& out)
{
    for (const DemoEntry& d : kDemos)
    {
        if (name == d.name)
        {
            // Starts from a fresh model because the builders set only some of the fields and Rigid
            // appends to groups, so old contents would mix in. With an unknown name out is left
            // untouched.
            out = Model();
            d.build(out);
            return true;
        }
    }
    return false;
}

std::vector<u8> Targa(u32 width, u32 height, const std::vector<u32>& rgba)
{
    // 18-byte little-endian header, 32-bit pixels (blue, green, red, alpha),
    // top to bottom.
    std::vector<u8> t(18, 0);
    t[2] = 2;
    // Width and height are 16-bit with the low byte first: 300 is stored as 2C 01.
    t[12] = static_cast<u8>(width);
    t[13] = static_cast<u8>(width >> 8);
    t[14] = static_cast<u8>(height);
    t[15] = static_cast<u8>(height >> 8);
    t[16] = 32;
    // In the Targa format this means 8 alpha bits (0x08) and a top-left origin (0x20), which has
    // to agree with pixels given from the top row down.
    t[17] = 0x28;
    t.reserve(t.size() + 4 * rgba.size());
    for (const u32 c : rgba)
    {
        // A colour of 0x11223344 is written as 33 22 11 44.
        t.push_back(static_cast<u8>(c >> 8));
        t.push_back(static_cast<u8>(c >> 16));
        t.push_back(static_cast<u8>(c >> 24));
        t.push_back(static_cast<u8>(c));
    }
    return t;
}

std::vector<u8> CheckerTarga(u32 size, u32 colourA, u32 colourB)
{
    std::vector<u32> texels;
    for (u32 y = 0; y < size; ++y)
    {
        for (u32 x = 0; x < size; ++x)
        {
            // Squares are 4 texels wide: (5, 0) gives 1 + 0 and takes colourB, (5, 4) gives 1 + 1
            // and takes colourA.
            texels.push_back(((x / 4 + y / 4) & 1) != 0 ? colourB : colourA); // 0xRRGGBBAA
        }
    }
    return Targa(size, size, texels);
}

// Makes one picture per texture name, in the model's order and all alike. Each is 16 x 16 texels,
// so 18 + 1024 = 1042 bytes; a model without textures gives an empty list.
std::vector<std::pair<std::string, std::vector<u8>>> DemoTextures(const Model& model)
{
    std::vector<std::pair<std::string, std::vector<u8>>> out;
    for (const std::string& name : model.textures)
    {
        out.emplace_back(name, CheckerTarga(16, 0xFFFFFFFFu, 0xC0C0C0FFu));
    }
    return out;
}

} // namespace RpmWriter

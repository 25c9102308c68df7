// Model blocks for the render framework's tests: written by the model writer,
// copied into console memory (32-byte aligned, as a stream buffer holds them)
// and handed to the asset manager or the relocator.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GXCommands.h"
#include "platform/os/OSMemory.h"
#include "shadercore/Scene.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tools/writers/RpmWriter.h"

namespace ModelTest
{

// A block of console memory holding bytes; freed with the object.
class ConsoleBlock
{
public:
    ConsoleBlock() = default;
    explicit ConsoleBlock(const std::vector<u8>& bytes) { Assign(bytes); }
    ConsoleBlock(const ConsoleBlock&) = delete;
    ConsoleBlock& operator=(const ConsoleBlock&) = delete;
    ~ConsoleBlock() { Release(); }

    void Assign(const std::vector<u8>& bytes)
    {
        Release();
        mSize = static_cast<u32>(bytes.size());
        mData = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(mSize == 0 ? 32 : mSize,
                                                                               "model test block", 0, 32, 0));
        if (mData != nullptr && mSize != 0)
        {
            std::memcpy(mData, bytes.data(), mSize);
        }
    }
    void Release()
    {
        if (mData != nullptr)
        {
            KESTRA::GlobalAllocator::GetSingleton().Free(mData, mSize);
            mData = nullptr;
        }
    }
    u8* data() const { return mData; }
    u32 size() const { return mSize; }

private:
    u8* mData = nullptr;
    u32 mSize = 0;
};

// A model file in the asset manager: its bytes, its identifier.
struct LoadedAsset
{
    ConsoleBlock block;
    cPloskFileIdentifier id;
    bool loaded = false;

    void Load(const std::string& name, const char* ext, const std::vector<u8>& bytes)
    {
        block.Assign(bytes);
        mName = name;
        id.SetFileName(mName.c_str(), cPloskFileIdentifier::HashBaseName(mName.c_str()),
                       cPloskFileIdentifier::HashExtension(ext));
        loaded = gPloskAssetManager.AssetLoad(block.data(), block.size(), &id);
    }
    void Unload()
    {
        if (block.data() != nullptr)
        {
            gPloskAssetManager.AssetUnLoad(block.data(), 0, &id);
        }
    }

private:
    std::string mName;
};

inline std::vector<u8> DemoBlock(const std::string& name, RpmWriter::Layout* layout = nullptr)
{
    RpmWriter::Model m;
    EXPECT_TRUE(RpmWriter::Demo(name, m)) << name;
    return RpmWriter::Write(m, layout);
}

// The writer's demo with every record of the layout.
inline RpmWriter::Model RichModel()
{
    RpmWriter::Model m;
    EXPECT_TRUE(RpmWriter::Demo("rich", m));
    return m;
}

// The six face normals of a cube, +x, -x, +y, -y, +z, -z.
inline const cVector kCubeFaces[6] = {cVector(1, 0, 0, 0),  cVector(-1, 0, 0, 0), cVector(0, 1, 0, 0),
                                      cVector(0, -1, 0, 0), cVector(0, 0, 1, 0),  cVector(0, 0, -1, 0)};

// The diffuse light a lit record's first light gives a face of the given
// object-space normal, as the draw works it out: the normal is taken as it
// is, or under specular light turned by the inverse transpose of the record's
// position matrix; the light sits far along its direction.
inline f32 DiffuseOfFace(const Scene::PrimitiveParameters& rec, const cVector& normal)
{
    const u8* head = static_cast<const u8*>(OSConsoleToHost(rec.litref1));
    const bool specular = (Bytes::LoadBE32(head + 4) >> 16) != 0;
    auto f = [](const u8* p, u32 word) { return std::bit_cast<f32>(Bytes::LoadBE32(p + 4 * word)); };
    const u8* light = head + 64;
    cVector l(f(light, GXXF::kLightPos), f(light, GXXF::kLightPos + 1), f(light, GXXF::kLightPos + 2), 0.0f);
    l = l.NormalisedOrZero();
    cVector n = normal;
    if (specular)
    {
        // Rows of the 3 x 4 position matrix: view = M p; normals go by the
        // cofactors of M (its inverse transpose up to the determinant's
        // scale, which the normalising takes out).
        const u8* m = static_cast<const u8*>(OSConsoleToHost(rec.matref1));
        f32 a[3][3];
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 3; ++c)
                a[r][c] = f(m, r * 4 + c);
        auto cof = [&](u32 r, u32 c)
        {
            const u32 r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
            return a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
        };
        n = cVector(cof(0, 0) * normal.x + cof(0, 1) * normal.y + cof(0, 2) * normal.z,
                    cof(1, 0) * normal.x + cof(1, 1) * normal.y + cof(1, 2) * normal.z,
                    cof(2, 0) * normal.x + cof(2, 1) * normal.y + cof(2, 2) * normal.z, 0.0f);
        n = n.NormalisedOrZero();
    }
    return std::max(0.0f, n.x * l.x + n.y * l.y + n.z * l.z);
}

} // namespace ModelTest

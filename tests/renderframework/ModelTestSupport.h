// Model blocks for the render framework's tests: written by the model writer,
// copied into console memory (32-byte aligned, as a stream buffer holds them)
// and handed to the asset manager or the relocator.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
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

// A model with every record of the layout: two sub-models (the first with
// two levels, the second with eight placed copies), two materials of two
// textures each, blend shapes with data, bone lists, shader parameters,
// morph targets with names, clip and light nodes and a bone map with its
// multi-bone and palette tables.
inline RpmWriter::Model RichModel()
{
    using namespace RpmWriter;
    Model m = Model();
    (void)Demo("cube", m);
    m.textures = {"rich_a", "rich_b"};
    m.materials.resize(2);
    for (u16 i = 0; i < 2; ++i)
    {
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
    return m;
}

} // namespace ModelTest

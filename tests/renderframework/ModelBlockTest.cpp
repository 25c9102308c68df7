// Model blocks through the model handler: the check of every record before a
// byte changes, the relocation, and what the asset manager and its clients see.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "platform/os/OSMemory.h"
#include "renderframework/Models/FileGeom.h"
#include "renderframework/Models/ModelAssetManager.h"
#include "renderframework/PassThroughHandlers.h"
#include "streaming/PloskAssetManager.h"
#include "tests/renderframework/ModelTestSupport.h"

namespace
{
using ModelFile::eCheck;
using ModelTest::ConsoleBlock;
using RpmWriter::Get32;
using RpmWriter::Layout;
using RpmWriter::Put16;
using RpmWriter::Put32;
using RpmWriter::Put8;

// A client that records what it is told.
class RecordingClient final : public cPloskAssetClient
{
public:
    bool OnLoad(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        mLog += "load ";
        mData = data;
        mSize = size;
        return true;
    }
    bool OnUnLoad(void*, u32, const cPloskFileIdentifier*) override
    {
        // The handler's de-initialisation comes after every client heard.
        mLog += "unload ";
        return true;
    }
    std::string mLog;
    void* mData = nullptr;
    u32 mSize = 0;
};

class ModelBlocks : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(cModelAssetManager::GetSingleton()->Init(), eCALL_SUCCESS); }
    void TearDown() override { ASSERT_EQ(cModelAssetManager::GetSingleton()->DeInit(), eCALL_SUCCESS); }

    // Loads the bytes as "NAME.Jx3" with a client attached before; answers
    // whether the manager counted it loaded.
    bool Load(const std::vector<u8>& bytes, RecordingClient& client, ConsoleBlock& block, const char* name)
    {
        block.Assign(bytes);
        id.SetFileName(name, cPloskFileIdentifier::HashBaseName(name),
                       cPloskFileIdentifier::HashExtension("Jx3"));
        EXPECT_TRUE(gPloskAssetManager.AssetClientAdd(&client, &id));
        return gPloskAssetManager.AssetLoad(block.data(), block.size(), &id);
    }
    void Unload(RecordingClient& client, ConsoleBlock& block)
    {
        gPloskAssetManager.AssetUnLoad(block.data(), 0, &id);
        gPloskAssetManager.AssetClientRemove(&client);
    }

    cPloskFileIdentifier id;
};

TEST_F(ModelBlocks, TheManagerRegistersItsFourTypesAndTheModelHandlerIsRemovedLast)
{
    struct Row
    {
        const char* type;
        u32 hash;
        cPloskAssetHandler* handler;
    };
    for (const Row& r :
         {Row{"Jx3", 0x000071B3u, &gModelAssetHandler}, Row{"TGA", 0x00007AD1u, &VOQ::gTextureHandler},
          Row{"PSH", 0x00007798u, &VOQ::gPixelShaderHandler},
          Row{"VSH", 0x00007D98u, &VOQ::gVertexShaderHandler}})
    {
        EXPECT_EQ(ELFHASH::BuildHash(r.type), r.hash) << r.type;
        EXPECT_EQ(r.handler->mExtHash, r.hash) << r.type;
        cPloskAsset asset;
        asset.mFileID.SetFileName(1u, r.type);
        EXPECT_EQ(gPloskAssetManager.AssetHandlerFind(&asset), r.handler) << r.type;
    }
    EXPECT_EQ(ModelFile::kId, 0x52504D38u);
    EXPECT_EQ(cFileGeomRelocator::Singleton.GetId(), 0x52504D38u);
    EXPECT_STREQ(cFileGeomRelocator::Singleton.GetExtension(), ".RPM");
    EXPECT_EQ(cFileGeomRelocator::Singleton.GetAlignment(), 32u);
}

TEST_F(ModelBlocks, AGoodBlockIsRelocatedAndItsClientToldThenUnloadTellsTheClientFirst)
{
    Layout layout;
    const std::vector<u8> bytes = RpmWriter::Write(ModelTest::RichModel(), &layout);
    RecordingClient client;
    ConsoleBlock block;
    ASSERT_TRUE(Load(bytes, client, block, "rich.rpm"));
    EXPECT_EQ(client.mLog, "load ");
    EXPECT_EQ(client.mData, block.data());
    EXPECT_EQ(client.mSize, bytes.size());
    // Every offset is now its target's console address; a primitive's arrays
    // are the graphics processor's addresses (base - 0x80000000 added).
    const u32 base = OSHostToConsole(block.data());
    const std::vector<u8> now(block.data(), block.data() + block.size());
    EXPECT_EQ(Get32(now, 8), base + layout.group);
    EXPECT_EQ(Get32(now, 12), base + layout.primitiveBase);
    EXPECT_EQ(Get32(now, layout.group + 100), base + layout.lodGroups[0]);
    EXPECT_EQ(Get32(now, layout.prims[0] + 32), base + layout.headers[0]);
    EXPECT_EQ(Get32(now, layout.headers[0] + 16),
              Get32(bytes, layout.headers[0] + 16) + base + layout.primitiveBase - 0x80000000u);
    EXPECT_EQ(Get32(now, layout.group + 128), base + layout.boneMap);
    Unload(client, block);
    EXPECT_EQ(client.mLog, "load unload ");
}

TEST_F(ModelBlocks, WhatAModelMayLackStaysNull)
{
    // No bone map, morph targets, clip or light node, and a level without
    // primitives: relocated, the absent fields stay 0.
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("cube", m));
    m.groups[0].levels.push_back(RpmWriter::Level{});
    Layout layout;
    const std::vector<u8> bytes = RpmWriter::Write(m, &layout);
    ConsoleBlock block(bytes);
    ModelFile::sRefusal why;
    ASSERT_TRUE(ModelFile::Load(block.data(), block.size(), &why)) << ModelFile::CheckText(why.mCheck);
    const std::vector<u8> now(block.data(), block.data() + block.size());
    for (u32 field : {124u, 128u, 144u, 148u, 152u, 156u})
    {
        EXPECT_EQ(Get32(now, layout.group + field), 0u) << field;
    }
    EXPECT_EQ(Get32(now, layout.levels[0][1] + 40), 0u);
}

// One edit of a valid block and the check that refuses it.
struct Edit
{
    const char* what;
    eCheck check;
    std::function<void(std::vector<u8>&, const Layout&)> apply;
};

u32 Sz(const std::vector<u8>& b)
{
    return static_cast<u32>(b.size());
}

// The first primitive's strips moved on 8 bytes (leaving 14 bytes of padding
// after them), a register load at byte `at` of its command data.
void StripsMovedOnEightWithALoadAt(std::vector<u8>& b, const Layout& l, u32 at)
{
    u8* data = b.data() + l.headers[0] + 32;
    std::memmove(data + 8, data, 210);
    std::memset(data, 0, 8);
    data[at] = 0x08;
}

const Edit kEdits[] = {
    {"identifier", eCheck::kNotModel, [](auto& b, auto&) { Put32(b, 0, 0x52504D39u); }},
    {"model group at 0", eCheck::kModelGroup, [](auto& b, auto&) { Put32(b, 8, 0); }},
    {"model group at sz", eCheck::kModelGroup, [](auto& b, auto&) { Put32(b, 8, Sz(b)); }},
    {"model group at sz - 1", eCheck::kModelGroup, [](auto& b, auto&) { Put32(b, 8, Sz(b) - 1); }},
    {"primitive base at 0", eCheck::kPrimitiveBase, [](auto& b, auto&) { Put32(b, 12, 0); }},
    {"primitive base at sz", eCheck::kPrimitiveBase, [](auto& b, auto&) { Put32(b, 12, Sz(b)); }},
    {"sub-models past the end", eCheck::kSubModels,
     [](auto& b, auto& l) { Put32(b, l.group + 96, 0x01000000u); }},
    {"materials past the end", eCheck::kMaterials,
     [](auto& b, auto& l) { Put32(b, l.group + 104, 0xFFFFFFFFu); }},
    {"textures past the end", eCheck::kTextures,
     [](auto& b, auto& l) { Put32(b, l.group + 112, 0x40000000u); }},
    {"shader parameters past the end", eCheck::kShaderParams,
     [](auto& b, auto& l) { Put32(b, l.group + 120, 0x10000000u); }},
    {"levels past the end", eCheck::kLevels,
     [](auto& b, auto& l) { Put32(b, l.lodGroups[0] + 32, 0x00100000u); }},
    {"levels at 0", eCheck::kLevels, [](auto& b, auto& l) { Put32(b, l.lodGroups[0] + 36, 0); }},
    {"primitives past the end", eCheck::kPrims,
     [](auto& b, auto& l) { Put32(b, l.levels[0][0] + 32, 0x00100000u); }},
    {"primitives missing", eCheck::kPrims, [](auto& b, auto& l) { Put32(b, l.levels[0][0] + 40, 0); }},
    {"257 copies", eCheck::kInstanceCount, [](auto& b, auto& l) { Put16(b, l.levels[1][0] + 48, 257); }},
    {"copy bounds missing", eCheck::kInstanceBounds,
     [](auto& b, auto& l) { Put32(b, l.levels[1][0] + 52, 0); }},
    {"copy matrices past the end", eCheck::kInstanceMatrices,
     [](auto& b, auto& l) { Put32(b, l.levels[1][0] + 56, Sz(b) - 64); }},
    {"instance primitives past the end", eCheck::kInstancePrims,
     [](auto& b, auto& l) { Put16(b, l.levels[1][0] + 50, 0xFFFF); }},
    {"instance table at sz", eCheck::kInstanceTable,
     [](auto& b, auto& l) { Put32(b, l.instancePrims[0], Sz(b)); }},
    {"primitive at 0", eCheck::kPrimitive, [](auto& b, auto& l) { Put32(b, l.prims[0] + 32, 0); }},
    {"primitive 8 bytes off 16", eCheck::kPrimitiveAlignment,
     [](auto& b, auto& l) { Put32(b, l.prims[0] + 32, l.headers[0] + 8); }},
    {"copy primitive off 16", eCheck::kPrimitiveAlignment,
     [](auto& b, auto& l) { Put32(b, l.instanceTables[0] + 4, l.headers.back() + 4); }},
    {"primitive without PH", eCheck::kPrimitiveHeader, [](auto& b, auto& l) { Put8(b, l.headers[0], 'X'); }},
    {"command data past the end", eCheck::kPrimitiveData,
     [](auto& b, auto& l) { Put32(b, l.headers[0] + 12, 0x00100000u); }},
    {"command data not padded", eCheck::kPrimitiveData,
     [](auto& b, auto& l) { Put32(b, l.headers[0] + 12, 40); }},
    {"position array past the end", eCheck::kPrimitiveStream,
     [](auto& b, auto& l) { Put32(b, l.headers[0] + 16, Sz(b)); }},
    {"colour array past the end", eCheck::kPrimitiveStream,
     [](auto& b, auto& l) { Put32(b, l.headers[0] + 28, 0x7FFFFFFFu); }},
    {"first vertex's position index 0xFFFF", eCheck::kVertexFetch,
     [](auto& b, auto& l) { Put16(b, l.headers[0] + 32 + 3, 0xFFFF); }},
    {"position array starting 12 bytes before the end", eCheck::kVertexFetch,
     [](auto& b, auto& l) { Put32(b, l.headers[0] + 16, Sz(b) - l.primitiveBase - 12); }},
    {"a load of a command-processor register", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put8(b, l.headers[0] + 32, 0x08); }},
    {"a strip in the second vertex format", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put8(b, l.headers[0] + 32, 0x99); }},
    {"a strip of more vertices than the data holds", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put16(b, l.headers[0] + 33, 0x4000); }},
    // The cube's six strips of four 8-byte vertices: 35 bytes each, 224 with
    // the padding. Later strips of the same count as the first are refused
    // the same way.
    {"a register load in place of the third strip", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put8(b, l.headers[0] + 32 + 2 * 35, 0x08); }},
    {"a command looking like a strip in place of the third", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put8(b, l.headers[0] + 32 + 2 * 35, 0x88); }},
    {"a strip of the second vertex format in place of the third", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put8(b, l.headers[0] + 32 + 2 * 35, 0x99); }},
    {"a third strip of another count", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put16(b, l.headers[0] + 32 + 2 * 35 + 1, 5); }},
    {"strips whose last ends a byte past the command data", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l)
     {
         u8* data = b.data() + l.headers[0] + 32;
         std::memmove(data + 15, data, 210);
         std::memset(data, 0, 15);
     }},
    // The padding after the last strip is no-ops only, wherever another
    // command lies in it (the strips moved on leave 6 bytes of padding).
    {"a register load after the padding's first byte", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put8(b, l.headers[0] + 32 + 211, 0x08); }},
    {"a register load in the padding's last byte", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put8(b, l.headers[0] + 32 + 223, 0x08); }},
    {"strips moved on 8 bytes, a register load after the padding's first byte", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { StripsMovedOnEightWithALoadAt(b, l, 219); }},
    {"strips moved on 8 bytes, a register load in the padding's last byte", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { StripsMovedOnEightWithALoadAt(b, l, 223); }},
    {"a named array starting at the block's end", eCheck::kPrimitiveStream,
     [](auto& b, auto& l) { Put32(b, l.headers[0] + 16, Sz(b) - l.primitiveBase); }},
    {"command data ending inside the last strip", eCheck::kPrimitiveCommand,
     [](auto& b, auto& l) { Put32(b, l.headers[0] + 12, 192); }},
    {"a second texture set with an index of its own", eCheck::kVertexFormat,
     [](auto& b, auto& l) { Put32(b, l.headers[0] + 8, Get32(b, l.headers[0] + 8) | 0x20u); }},
    {"material 2 of 2", eCheck::kMaterialIndex, [](auto& b, auto& l) { Put16(b, l.prims[0] + 44, 0x8002); }},
    {"copy material 9", eCheck::kMaterialIndex,
     [](auto& b, auto& l) { Put16(b, l.instancePrims[0] + 4, 9); }},
    {"blend shapes past the end", eCheck::kBlendShapes,
     [](auto& b, auto& l) { Put16(b, l.blendshapeLists[0] + 2, 0xFFFF); }},
    {"blend-shape deltas past the end", eCheck::kBlendShapeData,
     [](auto& b, auto& l)
     {
         const u32 entries = Get32(b, l.blendshapeLists[0] + 4);
         Put32(b, entries + 4, Sz(b) - Get32(b, entries) + 1);
     }},
    {"morph-target index 128", eCheck::kMorphTargetIndex,
     [](auto& b, auto& l) { Put8(b, l.morphTargetIndex + 2, 128); }},
    {"bone list at sz", eCheck::kBoneRef, [](auto& b, auto& l) { Put32(b, l.prims[1] + 40, Sz(b)); }},
    {"material without textures", eCheck::kMaterialTextures,
     [](auto& b, auto& l) { Put8(b, l.materials[0] + 4, 0); }},
    // The relocation would turn the checked texture index into an address.
    {"material's texture entries over the sub-model offset", eCheck::kOverlap,
     [](auto& b, auto& l) { Put32(b, l.materials[0], l.group + 100); }},
    // A header reached with its group of words untouched but its command data
    // over a field relocated before it (the prim's own header field): the
    // group relocated meanwhile is put back with the rest.
    {"a copy of the header 16 bytes before its prim, its command data over the prim's header field",
     eCheck::kPrimitiveCommand,
     [](auto& b, auto& l)
     {
         const u32 at = l.prims[0] - 16;
         std::memcpy(b.data() + at, b.data() + l.headers[0], 32);
         Put32(b, at + 12, 32);
         Put32(b, l.prims[0] + 32, at);
     }},
    {"material texture 2 of 2", eCheck::kTextureIndex,
     [](auto& b, auto& l) { Put16(b, l.materialTextures[1] + 8, 2); }},
    {"texture name unterminated", eCheck::kTextureName,
     [](auto& b, auto& l)
     {
         Put8(b, Sz(b) - 1, 'x');
         Put32(b, l.textures[0], Sz(b) - 1);
     }},
    {"texture name at 0", eCheck::kTextureName, [](auto& b, auto& l) { Put32(b, l.textures[1], 0); }},
    // The name would be read again after its bytes became an address.
    {"texture name in the sub-model offset", eCheck::kOverlap,
     [](auto& b, auto& l) { Put32(b, l.textures[1], l.group + 100); }},
    {"shader parameter data at sz", eCheck::kShaderParamData,
     [](auto& b, auto& l) { Put32(b, l.shaderParams, Sz(b)); }},
    {"129 morph targets", eCheck::kMorphTargets, [](auto& b, auto& l) { Put32(b, l.group + 132, 129); }},
    {"morph-target name missing", eCheck::kMorphTargetNames,
     [](auto& b, auto& l) { Put32(b, l.morphTargetNames + 4, 0); }},
    {"clip node unterminated", eCheck::kNodeName,
     [](auto& b, auto& l)
     {
         Put8(b, Sz(b) - 1, 'x');
         Put32(b, l.group + 152, Sz(b) - 1);
     }},
    {"bone map at sz - 1", eCheck::kBoneMap, [](auto& b, auto& l) { Put32(b, l.group + 128, Sz(b) - 1); }},
    {"151 bones", eCheck::kBoneCount, [](auto& b, auto& l) { Put16(b, l.boneMap, 151); }},
    {"model-to-bone matrices past the end", eCheck::kModelToBone,
     [](auto& b, auto& l) { Put16(b, l.boneMap, 150); }},
    {"bone name missing", eCheck::kBoneNames,
     [](auto& b, auto& l) { Put32(b, Get32(b, l.boneMap + 4) + 8, 0); }},
    {"parent table at sz", eCheck::kBoneTables, [](auto& b, auto& l) { Put32(b, l.boneMap + 8, Sz(b)); }},
    {"palette table past the end", eCheck::kBoneTables,
     [](auto& b, auto& l) { Put16(b, l.boneMap + 24, 0xFFFF); }},
    {"multi-bone bone 3 of 3", eCheck::kMultiBoneIndex,
     [](auto& b, auto& l) { Put8(b, Get32(b, l.boneMap + 12) + 1, 3); }},
    {"palette entry 4 of 3 + 1", eCheck::kPaletteIndex,
     [](auto& b, auto& l) { Put16(b, Get32(b, l.boneMap + 20) + 2, 4); }},
};

class ModelBlockEdits : public ModelBlocks, public ::testing::WithParamInterface<Edit>
{
};

TEST_P(ModelBlockEdits, AreRefusedBeforeAByteChangesAndNoClientHears)
{
    const Edit& e = GetParam();
    Layout layout;
    std::vector<u8> bytes = RpmWriter::Write(ModelTest::RichModel(), &layout);
    e.apply(bytes, layout);
    ModelFile::sRefusal why;
    ConsoleBlock check(bytes);
    EXPECT_FALSE(ModelFile::Check(check.data(), check.size(), &why));
    EXPECT_EQ(why.mCheck, e.check) << e.what << ": " << ModelFile::CheckText(why.mCheck);

    RecordingClient client;
    ConsoleBlock block;
    const u32 refused = cModelAssetHandler::GetRefusedCount();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(bytes, client, block, "edited.rpm")) << e.what;
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report, std::string("world: \"edited.rpm\" refused: ") + ModelFile::CheckText(e.check) + "\n");
    EXPECT_EQ(cModelAssetHandler::GetRefusedCount(), refused + 1);
    EXPECT_EQ(client.mLog, "");
    EXPECT_EQ(std::memcmp(block.data(), bytes.data(), bytes.size()), 0) << e.what;
    Unload(client, block);
    EXPECT_EQ(client.mLog, "");
}

INSTANTIATE_TEST_SUITE_P(Table, ModelBlockEdits, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& p)
                         {
                             std::string n;
                             for (const char* c = p.param.what; *c != 0; ++c)
                             {
                                 n += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
                             }
                             return n;
                         });

// The cube's position indices run 0 to 23. With its positions moved to the
// block's end, room for 24 is taken and room for 23 refused: a bound on the
// indices above the largest (their OR is 31) decides nothing by itself. In a
// block grown past 768 KiB, room for 65,536 positions holds any index, the
// widest too; a byte less is too little for index 0xFFFF alone.
TEST_F(ModelBlocks, AVertexIndexMayNameTheLastElementBeforeTheBlocksEnd)
{
    struct Row
    {
        u32 room;  // the bytes from the position array to the block's end
        u16 index; // the first vertex's position index (0: as written)
        bool taken;
    };
    const Row rows[] = {{12 * 24, 0, true},
                        {12 * 23, 0, false},
                        {12 * 65536, 0xFFFF, true},
                        {12 * 65536 - 1, 0xFFFF, false},
                        {12 * 65536 - 1, 0, true}};
    for (const Row& row : rows)
    {
        RpmWriter::Model m;
        ASSERT_TRUE(RpmWriter::Demo("cube", m));
        Layout layout;
        std::vector<u8> bytes = RpmWriter::Write(m, &layout);
        bytes.resize(bytes.size() + 12 * 65536);
        Put32(bytes, 4, Sz(bytes));
        Put32(bytes, layout.headers[0] + 16, Sz(bytes) - layout.primitiveBase - row.room);
        if (row.index != 0)
        {
            Put16(bytes, layout.headers[0] + 32 + 3, row.index);
        }
        ConsoleBlock block(bytes);
        ModelFile::sRefusal why;
        EXPECT_EQ(ModelFile::Check(block.data(), block.size(), &why), row.taken) << row.room;
        EXPECT_EQ(why.mCheck, row.taken ? eCheck::kNone : eCheck::kVertexFetch) << row.room;
    }
}

// A quad whose positions lie in its command data, with one blend shape of
// one run over two vertices: on the positions it is taken, anywhere else
// (also on a primitive whose positions are indices) it is refused.
TEST_F(ModelBlocks, ABlendShapeMayMoveOnlyPositionsItsPrimitiveHolds)
{
    struct Row
    {
        const char* name;
        bool direct;
        u32 firstOffset; // of the run, from the primitive header
        u32 stride;
        bool taken;
    };
    // Vertex layout: a 12-byte position, then the normal, colour and
    // texture indices (2 bytes each): 18 bytes from the first at 35.
    const Row rows[] = {
        {"the first two positions", true, 35, 18, true},
        {"the second and fourth positions", true, 53, 36, true},
        {"one byte into the first position", true, 36, 18, false},
        {"the draw command's count", true, 33, 18, false},
        {"past the last vertex", true, 35 + 3 * 18, 18, false},
        {"positions that are indices", false, 35, 8, false},
    };
    for (const Row& r : rows)
    {
        RpmWriter::Model m;
        ASSERT_TRUE(RpmWriter::Demo("tile", m));
        RpmWriter::Prim& prim = m.groups[0].levels[0].prims[0];
        prim.primitive.direct = r.direct;
        prim.primitive.quantised = false;
        std::vector<u8> deltas(4 + 2 * 12, 0);
        const u32 run = (2u << 26) | (r.stride << 20) | r.firstOffset;
        deltas[0] = static_cast<u8>(run >> 24);
        deltas[1] = static_cast<u8>(run >> 16);
        deltas[2] = static_cast<u8>(run >> 8);
        deltas[3] = static_cast<u8>(run);
        prim.blendshape_base = 0;
        prim.blendshapes = {RpmWriter::BlendShape{deltas}};
        m.morphTargets = 1;
        m.morphTargetIndex = {0};
        ConsoleBlock block(RpmWriter::Write(m));
        ModelFile::sRefusal why;
        EXPECT_EQ(ModelFile::Check(block.data(), block.size(), &why), r.taken) << r.name;
        if (!r.taken)
        {
            EXPECT_EQ(why.mCheck, eCheck::kBlendShapeTarget)
                << r.name << ": " << ModelFile::CheckText(why.mCheck);
        }
    }
}

TEST_F(ModelBlocks, TheDeliveredSizeMustBeTheBlocksAndTruncationsAtRecordsAreRefused)
{
    Layout layout;
    const std::vector<u8> bytes = RpmWriter::Write(ModelTest::RichModel(), &layout);
    {
        // One byte more delivered than the block says.
        std::vector<u8> longer = bytes;
        longer.push_back(0);
        ConsoleBlock block(longer);
        EXPECT_FALSE(cFileGeomRelocator::Singleton.DoRelocate(block.data(), block.size(), 0, false));
        EXPECT_EQ(cFileGeomRelocator::Singleton.GetLastRefusal().mCheck, eCheck::kSizeMismatch);
    }
    // Cut at the start of records (the size field following the cut).
    for (u32 cut :
         {layout.group, layout.lodGroups[0], layout.levels[0][0], layout.prims[0], layout.materials[0],
          layout.textures[0], layout.boneMap, layout.primitiveBase, layout.headers.back()})
    {
        std::vector<u8> part(bytes.begin(), bytes.begin() + cut);
        Put32(part, 4, cut);
        ConsoleBlock block(part);
        EXPECT_FALSE(cFileGeomRelocator::Singleton.DoRelocate(block.data(), block.size(), 0, false)) << cut;
        EXPECT_EQ(std::memcmp(block.data(), part.data(), part.size()), 0) << cut;
    }
}

TEST_F(ModelBlocks, ABoneMappedModelOfMoreThan256SubModelsIsRefused)
{
    RpmWriter::Model m;
    ASSERT_TRUE(RpmWriter::Demo("rigid", m));
    for (const u32 count : {256u, 257u})
    {
        m.groups.resize(count, m.groups[0]);
        const std::vector<u8> bytes = RpmWriter::Write(m);
        ConsoleBlock block(bytes);
        ModelFile::sRefusal why;
        EXPECT_EQ(ModelFile::Check(block.data(), block.size(), &why), count == 256) << count;
        EXPECT_EQ(why.mCheck, count == 256 ? eCheck::kNone : eCheck::kRigidSubModels);
    }
}

TEST_F(ModelBlocks, ARelocatedBlockIsNotRelocatedAgainAndASharedRecordOnlyOnce)
{
    // Two levels naming the same primitive records: the records' fields and
    // the header they name are moved once.
    Layout layout;
    std::vector<u8> bytes = RpmWriter::Write(ModelTest::RichModel(), &layout);
    Put32(bytes, layout.levels[0][1] + 40, Get32(bytes, layout.levels[0][0] + 40));
    Put32(bytes, layout.levels[0][1] + 32, 1);
    ConsoleBlock block(bytes);
    ASSERT_TRUE(ModelFile::Load(block.data(), block.size(), nullptr));
    const u32 base = OSHostToConsole(block.data());
    const std::vector<u8> now(block.data(), block.data() + block.size());
    EXPECT_EQ(Get32(now, layout.prims[0] + 32), base + layout.headers[0]);
    EXPECT_EQ(Get32(now, layout.headers[0] + 16),
              Get32(bytes, layout.headers[0] + 16) + base + layout.primitiveBase - 0x80000000u);
    // Its offsets are addresses now, past its size: a second pass refuses it.
    ModelFile::sRefusal why;
    EXPECT_FALSE(ModelFile::Load(block.data(), block.size(), &why));
    EXPECT_EQ(std::memcmp(block.data(), now.data(), now.size()), 0);
}

} // namespace

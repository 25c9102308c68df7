/*
 * Checks what pre-initialisation makes of the type records: ids, counts, plugin lookup tables,
 * seed chains and attribute tables. The HybridTypes tests read the registered types through a
 * manager that the fixture has already started. The OwnTypes tests put records of their own at the
 * front of the lists and run PreInit again, since ids and tables are worked out there; the fixture
 * puts the old list heads back afterwards. Those records are locals of the test body, so objects
 * made from them have to be gone before it returns.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "HybridTestSupport.h"
#include "foundation/memory/GeneralAllocator.h"
#include "hybrids/HybridWorld.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/PluginRender.h"
#include "hybrids/PluginTarsk.h"
#include "streaming/PloskAssetManager.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

using namespace HybridTest;

// ---- the registered types ------------------------------------------------------------

struct TypeId
{
    const char* mName;
    u32 mId;
};

// Expected ids, in list order. Register puts a record at the front, so the type registered last
// has id 0, and one more type registered after these would move all of these ids up by one.
const TypeId kHybridIds[] = {
    {"HybridTQToken", 0},
    {"HybridTarskEffectTrigger", 1},
    {"HybridScriptGlobal", 2},
    {"HybridTQGeneral", 3},
    {"HybridTarskEffectTimerTrigger", 4},
    {"HybridTQFlyByCam", 5},
    {"HybridTarskEffectBlender", 6},
    {"HybridWorld", 7},
    {"HybridTQAnimatedEntity", 8},
    {"HybridTarskEffect", 9},
    {"HybridRender", 10},
    {"HybridSoundFXPlayer", 11},
    {"HybridLightModulator", 12},
    {"TQCameraHybrid", 13},
    {"HybridReverbPlayer", 14},
    {"HybridLight", 15},
    {"TQCameraHotSpotHybrid", 16},
    {"HybridMusicPlayer", 17},
    {"HybridFogMap", 18},
    {"HybridTQWWBoardCentre", 19},
    {"HybridMixerPlayer", 20},
    {"HybridBloomRay", 21},
    {"HybridAudioTrigger", 22},
    {"HybridBloom", 23},
};

struct PluginId
{
    const char* mName;
    u32 mId;
    // The enum is independent of the id: PluginRender has id 5 but enum 3. Seed records and the
    // per-type lookup table go by the enum.
    u32 mEnum;
};

const PluginId kPluginIds[] = {
    {"PluginMixer", 0, 24},
    {"PluginCollisionMesh", 1, 12},
    {"PluginRenderSkinned", 2, 4},
    {"PluginCollisionAudio", 3, 26},
    {"cPluginModel", 4, 45},
    {"PluginRender", 5, 3},
    {"PluginAudio", 6, 21},
    {"cPluginLightModulator", 7, 44},
    {"PluginMultiRender", 8, 70},
    {"cTQCameraPlugin", 9, 17},
    {"cPluginLight", 10, 43},
    {"PluginVraner", 11, 1},
    {"cTQCameraHotSpotPlugin", 12, 18},
    {"PluginNavLock", 13, 63},
    {"PluginNavigationMesh", 14, 14},
    {"cPluginFogMap", 15, 67},
    {"PluginFade", 16, 100},
    {"PluginInformation", 17, 13},
    {"PluginBaseCamera", 18, 15},
    {"cPluginBloomRay", 19, 56},
    {"PluginAnimate", 20, 0},
    {"PluginSfx", 21, 41},
    {"PluginTrigger", 22, 32},
    {"cPluginBloom", 23, 54},
    {"PluginPhysics", 24, 8},
    {"PluginReverb", 25, 25},
    {"PluginRegion", 26, 31},
    {"cPluginAnimModel", 27, 42},
    {"PluginNonCombat", 28, 30},
    {"PluginMusic", 29, 22},
    {"PluginTarsk", 30, 2},
    {"PluginRenderSkinnedSubordinateSimple", 31, 6},
    {"PluginRenderSkinnedSubordinate", 32, 5},
    {"PluginInteractable", 33, 34},
};

using HybridTypes = Hybrids;

// The counts equal the number of rows in the two tables, so the loops reach every registered type,
// and adding a type means adding its row.
TEST_F(HybridTypes, IdsAreTheReverseOfTheUnitsRegistrationOrder)
{
    EXPECT_EQ(gHybridManager.mHybridCount, 24u);
    EXPECT_EQ(gHybridManager.mPluginCount, 34u);
    std::set<u32> hashes;
    for (const TypeId& type : kHybridIds)
    {
        const HybridInfo* info = gHybridManager.GetpHybridInfoByNameHash(ELFHASH::BuildHash(type.mName));
        ASSERT_NE(info, nullptr) << type.mName;
        EXPECT_EQ(*info->mpBaseID, type.mId) << type.mName;
        EXPECT_STREQ(gHybridManager.GetpHybridName(type.mId), type.mName);
        hashes.insert(info->mNameHash);
    }
    for (const PluginId& type : kPluginIds)
    {
        const HybridPluginInfo* info =
            gHybridManager.GetpPluginInfoByNameHash(ELFHASH::BuildHash(type.mName));
        ASSERT_NE(info, nullptr) << type.mName;
        EXPECT_EQ(*info->mpBaseID, type.mId) << type.mName;
        EXPECT_EQ(info->mEnum, type.mEnum) << type.mName;
        hashes.insert(info->mNameHash);
    }
    EXPECT_EQ(hashes.size(), 58u) << "no two of the 58 names share a hash";
    EXPECT_EQ(gHybridManager.GetpPluginInfoByNameHash(ELFHASH::BuildHash("PluginNothing")), nullptr);
    EXPECT_EQ(gHybridManager.GetpHybridName(24), nullptr);
}

TEST_F(HybridTypes, EveryTypeSavesEightyBytesAndNothingInLessRoom)
{
    for (const TypeId& type : kHybridIds)
    {
        Hybrid* object = CreateDefault(type.mName, type.mName);
        ASSERT_NE(object, nullptr) << type.mName;
        u8 buffer[HybridSaveData::kSize] = {};
        // A buffer one byte short is refused as a whole, with 0 returned; at exactly 80 bytes Save
        // and Load both report the full size.
        EXPECT_EQ(object->Save(buffer, 79), 0u) << type.mName;
        EXPECT_EQ(object->Save(buffer, 80), 80u) << type.mName;
        EXPECT_EQ(object->Load(buffer), 80u) << type.mName;
    }
}

TEST_F(HybridTypes, TheWorldsPluginsAndThePluginlessChains)
{
    const HybridInfo* world = gHybridManager.GetpHybridInfoByNameHash(ELFHASH::BuildHash("HybridWorld"));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->mPlugInCount, 3u);
    // mpFirstPluginOffset turns a plugin enum into a position in mpOffsets. For the world, enum 12
    // gives entry 0, 45 gives entry 1 and 14 gives entry 2; the other 99 enums must hold
    // kNoPlugin, so that an absent plugin is not mistaken for entry 0.
    for (u32 e = 0; e < kHybridPluginEnumCount; ++e)
    {
        const u8 expected = e == 12 ? 0 : e == 45 ? 1 : e == 14 ? 2 : HybridInfo::kNoPlugin;
        EXPECT_EQ(world->mpFirstPluginOffset[e], expected) << e;
    }
    EXPECT_EQ(world->mpOffsets[0].PluginTypeID(), PluginCollisionMesh::mBaseID);
    EXPECT_FALSE(world->mpOffsets[0].HasSimUpdate());
    EXPECT_EQ(world->mpOffsets[1].PluginTypeID(), cPluginModel::mBaseID);
    EXPECT_TRUE(world->mpOffsets[1].HasSimUpdate());

    // A type without plugins: the hybrid seed and the end record.
    for (const char* name : {"HybridTQFlyByCam", "HybridTarskEffectTimerTrigger", "HybridTQGeneral",
                             "HybridScriptGlobal", "HybridTQToken"})
    {
        alignas(16) static u8 chain[kHybridSeedChainSize];
        auto* seed = reinterpret_cast<HybridSeed*>(chain);
        const HybridInfo* info = CreateHybridSeed(ELFHASH::BuildHash(name), seed);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->mPlugInCount, 0u) << name;
        HybridSeedIterator it(&seed->mHeader);
        // Next returns false at once, as there are no plugin records, and leaves mpCurrent on the
        // end record, which lies directly behind the hybrid seed.
        EXPECT_FALSE(it.Next()) << name;
        EXPECT_EQ(it.mpCurrent->mType, HYBRIDSEED_END);
        EXPECT_EQ(reinterpret_cast<u8*>(it.mpCurrent) - chain, HybridSeedRecordSize(info->mSeedSize));
        Hybrid* object = CreateDefault(name);
        object->TurnedOff();
        object->TurnedOn();
        object->PluginsUpdate(cTime(1));
    }
    // The buffer has no room for a chain, so the unknown hash must be turned down before anything
    // is written.
    alignas(16) static u8 unknown[16] = {0xAB};
    EXPECT_EQ(CreateHybridSeed(0x12345678u, reinterpret_cast<HybridSeed*>(unknown)), nullptr);
    EXPECT_EQ(unknown[0], 0xAB) << "the buffer is left alone";
}

TEST_F(HybridTypes, AttributesMatchTheirKeyInAnyCaseOnly)
{
    const HybridInfo* flyBy = gHybridManager.GetpHybridInfoByNameHash(ELFHASH::BuildHash("HybridTQFlyByCam"));
    ASSERT_NE(flyBy, nullptr);
    // The table holds this key spelled Taregt. The name hash ignores case, so all three forms find
    // it, while Target hashes differently and misses; entity data has to use the table's spelling.
    for (const char* key : {"Taregt", "taregt", "TAREGT"})
        EXPECT_NE(flyBy->mpAttributeTable->Find(ELFHASH::BuildHash(key)), nullptr) << key;
    EXPECT_EQ(flyBy->mpAttributeTable->Find(ELFHASH::BuildHash("Target")), nullptr);

    // An empty table copies nothing.
    const HybridInfo* render = gHybridManager.GetpHybridInfoByNameHash(ELFHASH::BuildHash("HybridRender"));
    // The end entry is not counted. MeshName is an attribute of the render plugin, not of the
    // hybrid, so the hybrid's table must answer ATTRIBUTE_UNKNOWN and leave the zeroed seed as it
    // was.
    EXPECT_EQ(render->mpAttributeTable->mEntryCount, 0u);
    alignas(16) u8 seed[sizeof(HybridSeed)] = {};
    const u8 value[4] = {1, 2, 3, 4};
    EXPECT_EQ(render->mpAttributeTable->BuildAttribute(ELFHASH::BuildHash("MeshName"), value,
                                                       Bytes::ConsoleImage(), seed),
              HybridAttributeTable::ATTRIBUTE_UNKNOWN);
    EXPECT_EQ(std::vector<u8>(seed, seed + sizeof(seed)), std::vector<u8>(sizeof(seed), 0));

    // The animated entity's filter flags fill the hybrid seed's own flags.
    const HybridInfo* animated =
        gHybridManager.GetpHybridInfoByNameHash(ELFHASH::BuildHash("HybridTQAnimatedEntity"));
    EXPECT_EQ(animated->mpAttributeTable->Find(ELFHASH::BuildHash("FilterFlags"))->mOffset,
              offsetof(HybridSeed, mFlags));
}

TEST_F(HybridTypes, AnObjectWithoutANameCannotBeFound)
{
    Hybrid* nameless = CreateDefault("HybridLight");
    ASSERT_NE(nameless, nullptr);
    EXPECT_EQ(nameless->mEntityNameHash, 0u);
    EXPECT_EQ(nameless->mpEntityName, nullptr);
    // The nameless object has hash 0, the same value passed here, and still an empty or null name
    // must not find it.
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("", 0), nullptr);
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName(nullptr, 0), nullptr);
}

TEST(HybridColour, BytesFromTheMostSignificantAreRedGreenBlueAlpha)
{
    // 0xFF800000 splits into FF, 80, 00 and 00. Scaled by 1/255, red is 255/255 = 1, green is
    // 128/255 = 0.50196, and blue and alpha are 0; alpha ends up in w.
    const cVector colour = HybridColour_To_cVector(0xFF800000u, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.x, 1.0f);
    EXPECT_NEAR(colour.y, 0.501961f, 1e-6f);
    EXPECT_EQ(colour.z, 0.0f);
    EXPECT_EQ(colour.w, 0.0f);
}

// ---- types of the tests' own ---------------------------------------------------------

u32 s_Constructed = 0;
// The counters are shared by the tests, so a test sets those it reads to zero just before the step
// it measures.
u32 s_Destroyed = 0;
u32 s_TurnedOff = 0;

class CountingRender final : public HybridPlugin
{
public:
    static u32 mBaseID;
    [[nodiscard]] bool HasSimUpdate() const override { return true; }
    [[nodiscard]] u32 GetTypeID() const override { return mBaseID; }
    void HybridTurnedOff() override { ++s_TurnedOff; }
    void Init(HybridPluginSeed* seed) override { mpSeed = seed; }
    HybridPluginSeed* mpSeed = nullptr;
};

// Two render plugins and an audio plugin, the second render plugin last.
class cTwinRender final : public Hybrid
{
public:
    static u32 mBaseID;
    cTwinRender() { ++s_Constructed; }
    ~cTwinRender() override { ++s_Destroyed; }
    PluginRender mFirst;
    PluginAudio mAudio;
    PluginRender mSecond;
    // Left out of gTwinOffsets, so a type described by that table does not know of it. Two tests
    // reach this member through offset tables of their own.
    CountingRender mCounting;
};
u32 cTwinRender::mBaseID = 0;
u32 CountingRender::mBaseID = 0;

// The order of the entries sets the index among plugins of one enum: mFirst becomes render plugin
// 0 and mSecond render plugin 1, although the audio plugin lies between them.
HybridPluginOffset gTwinOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cTwinRender, mFirst), PluginRender::kEnum),
    HybridPluginOffset::Entry(offsetof(cTwinRender, mAudio), PluginAudio::kEnum),
    HybridPluginOffset::Entry(offsetof(cTwinRender, mSecond), PluginRender::kEnum),
    HybridPluginOffset::End(),
};
HybridAttributeEntry gNoAttributes[] = {kHybridAttributeEnd};
HybridAttributeTable gNoAttributeTable(gNoAttributes);

TEST_F(OwnTypes, TwoPluginsOfOneEnumGetIndicesZeroAndOneAndAssetRecordsReachEach)
{
    HybridInfo twin("TwinRender", &ConstructHybrid<cTwinRender>, gTwinOffsets, &cTwinRender::mBaseID,
                    sizeof(cTwinRender), sizeof(HybridSeed), &gNoAttributeTable, nullptr);
    // Registering must come before PreInit, which works from the linked records. Being at the
    // front of the list, this type gets id 0.
    twin.Register();
    PreInit();
    EXPECT_EQ(cTwinRender::mBaseID, 0u);
    EXPECT_EQ(twin.mpFirstPluginOffset[PluginRender::kEnum], 0u);

    alignas(16) static u8 chain[kHybridSeedChainSize];
    auto* seed = reinterpret_cast<HybridSeed*>(chain);
    ASSERT_EQ(CreateHybridSeed(twin.mNameHash, seed), &twin);
    std::vector<std::pair<u32, u32>> records;
    for (HybridSeedIterator it(&seed->mHeader); it.Next();)
        records.emplace_back(it.mpCurrent->mID, it.mpCurrent->mIndex);
    // The first number is the enum, not the type id: 3 for PluginRender, 21 for PluginAudio. The
    // second counts within one enum, so audio starts again at 0 and the last render record gets 1.
    EXPECT_EQ(records, (std::vector<std::pair<u32, u32>>{{3, 0}, {21, 0}, {3, 1}}));
    const u32 renderHash = ELFHASH::BuildHash("PluginRender");
    EXPECT_EQ(FindSeed(seed, renderHash, 1)->mHeader.mIndex, 1u);
    EXPECT_EQ(FindSeed(seed, renderHash, 2), nullptr);

    // The text names plugin 1 before plugin 0, so the values land correctly only if the stated
    // index picks the seed and not the order of the lines. The word 7 has to read as true. The
    // image is declared after the type record and so is destroyed, unloading itself, while the
    // record still exists.
    Image image(std::string(R"(type TwinRender
name Twins
plugin PluginRender 1
attribute Hidden word 7
plugin PluginRender 0
attribute Hidden word 0
)"));
    ASSERT_EQ(image.Create(), 1u);
    auto* twins = static_cast<cTwinRender*>(gHybridManager.GetpHybridFromEntityName("Twins", 0));
    ASSERT_NE(twins, nullptr);
    EXPECT_FALSE(twins->mFirst.mHidden);
    EXPECT_TRUE(twins->mSecond.mHidden);
    EXPECT_EQ(gHybridManager.GetpPluginIndexed(twins, PluginRender::kEnum, 0), &twins->mFirst);
    EXPECT_EQ(gHybridManager.GetpPluginIndexed(twins, PluginRender::kEnum, 1), &twins->mSecond);
    // Asking past the last plugin of an enum gives null, and so does an enum the type lacks or one
    // equal to the enum count, which is the first value out of range.
    EXPECT_EQ(gHybridManager.GetpPluginIndexed(twins, PluginAudio::kEnum, 1), nullptr);
    EXPECT_EQ(gHybridManager.GetpPlugin(twins, PluginRender::kEnum), &twins->mFirst);
    EXPECT_EQ(gHybridManager.GetpPlugin(twins, PluginFade::kEnum), nullptr);
    EXPECT_EQ(gHybridManager.GetpPluginIndexed(twins, kHybridPluginEnumCount, 0), nullptr);
}

TEST_F(OwnTypes, SwitchingOffTwiceTellsThePluginsOnce)
{
    // 99 is below the limit of 102 and not taken by a registered plugin. The plugin record is
    // registered along with the hybrid, because PreInit checks the enum in the offset entry
    // against the type that the member itself reports.
    constexpr u32 kCountingEnum = 99;
    HybridPluginInfo plugin("CountingRender", &CountingRender::mBaseID, kCountingEnum, sizeof(CountingRender),
                            sizeof(HybridPluginSeed), &gNoAttributeTable, nullptr);
    plugin.Register();
    HybridPluginOffset offsets[] = {
        HybridPluginOffset::Entry(offsetof(cTwinRender, mCounting), kCountingEnum),
        HybridPluginOffset::End()};
    HybridInfo counting("Counting", &ConstructHybrid<cTwinRender>, offsets, &cTwinRender::mBaseID,
                        sizeof(cTwinRender), sizeof(HybridSeed), &gNoAttributeTable, nullptr);
    counting.Register();
    PreInit();
    Hybrid* object = CreateDefault("Counting", "Counting");
    ASSERT_NE(object, nullptr);
    gHybridManager.LinkDeferredHybrids();
    s_TurnedOff = 0;
    // Only the change from on to off reaches the plugins: the second call finds the object off
    // already and must not count again. Switching back on leaves the count at 1.
    object->SetOff(1);
    object->SetOff(1);
    EXPECT_EQ(s_TurnedOff, 1u);
    EXPECT_EQ(gHybridManager.mpInactiveHybrids, object);
    EXPECT_EQ(gHybridManager.mpActiveHybrids, nullptr);
    object->SetOff(0);
    object->SetOff(0);
    EXPECT_EQ(gHybridManager.mpActiveHybrids, object);
    EXPECT_FALSE(object->IsOff());
    EXPECT_EQ(s_TurnedOff, 1u);
    // The fixture's own DestroyAll runs after the test body, when the records and offsets above
    // are gone.
    DestroyAll(); // while its type records live
}

TEST_F(OwnTypes, PreInitializationConstructsEachTypeOnceInScratchAndAsksForNothingElse)
{
    // Counts each request and passes it on to the global allocator, whichever overload is used.
    // The reference count is fixed at 1 because the object lives on the stack.
    class CountingHeap final : public Jx::Allocator::ITaggedAllocator
    {
    public:
        void* Alloc(u32 size, const char* name, u32 flags) override
        {
            ++m_Allocs;
            return Heap().Alloc(size, name, flags);
        }
        void* Alloc(u32 size, const char* name, u32 flags, u32 align, u32 offset) override
        {
            ++m_Allocs;
            return Heap().Alloc(size, name, flags, align, offset);
        }
        void* Alloc(u32 size, const Jx::TagValuePair& options) override
        {
            ++m_Allocs;
            return Heap().Alloc(size, options);
        }
        void Free(void* block, u32 size) override
        {
            ++m_Frees;
            Heap().Free(block, size);
        }
        int AddRef() override { return 1; }
        int Release() override { return 1; }
        static KESTRA::GlobalAllocator& Heap() { return KESTRA::GlobalAllocator::GetSingleton(); }
        u32 m_Allocs = 0;
        u32 m_Frees = 0;
    };

    HybridInfo twin("TwinRender", &ConstructHybrid<cTwinRender>, gTwinOffsets, &cTwinRender::mBaseID,
                    sizeof(cTwinRender), sizeof(HybridSeed), &gNoAttributeTable, nullptr);
    twin.Register();
    CountingHeap heap;
    // The heap passed in counts what PreInit asks of it; the global heap's request count would
    // also show an allocation that bypassed it. Forwarding the one scratch block raises the latter
    // by exactly 1.
    const u32 requests = KESTRA::GlobalAllocator::GetSingleton().GetHeap()->GetRequestCount();
    const u32 assets = gPloskAssetList.mCount;
    s_Constructed = s_Destroyed = 0;
    ASSERT_EQ(gHybridManager.PreInit(&heap), eCALL_SUCCESS);
    EXPECT_EQ(heap.m_Allocs, 1u) << "the scratch block";
    EXPECT_EQ(heap.m_Frees, 1u);
    EXPECT_EQ(KESTRA::GlobalAllocator::GetSingleton().GetHeap()->GetRequestCount(), requests + 1)
        << "no allocation but the scratch block";
    EXPECT_EQ(gPloskAssetList.mCount, assets) << "no asset requested";
    EXPECT_EQ(s_Constructed, 1u);
    // quirk: the scratch object is never destroyed.
    EXPECT_EQ(s_Destroyed, 0u);
    EXPECT_EQ(gHybridManager.mHybridSizeMax >= sizeof(cTwinRender), true);
}

TEST_F(OwnTypes, TypesThatCannotBeDescribedAreRefusedWithALine)
{
    u32 id = 0;
    HybridPluginInfo farEnum("FarPlugin", &id, kHybridPluginEnumCount, 16, sizeof(HybridPluginSeed),
                             &gNoAttributeTable, nullptr);
    farEnum.Register();
    // The enum in the offset entry is out of range here, so it is the hybrid type that gets
    // refused, not a plugin type.
    HybridPluginOffset farOffsets[] = {HybridPluginOffset::Entry(offsetof(cTwinRender, mFirst), 150),
                                       HybridPluginOffset::End()};
    u32 farId = 0;
    HybridInfo farType("FarType", &ConstructHybrid<cTwinRender>, farOffsets, &farId, sizeof(cTwinRender),
                       sizeof(HybridSeed), &gNoAttributeTable, nullptr);
    farType.Register();
    u32 bigId = 0;
    // The hybrid seed alone is as large as the whole chain buffer, which leaves nothing for the
    // plugin seeds and the end record.
    HybridInfo bigSeed("BigSeed", &ConstructHybrid<cTwinRender>, gTwinOffsets, &bigId, sizeof(cTwinRender),
                       kHybridSeedChainSize, &gNoAttributeTable, nullptr);
    bigSeed.Register();
    // A plugin member whose type answers an id of another enum.
    HybridPluginOffset wrongOffsets[] = {HybridPluginOffset::Entry(offsetof(cTwinRender, mCounting), 21),
                                         HybridPluginOffset::End()};
    u32 wrongId = 0;
    HybridInfo wrongType("WrongType", &ConstructHybrid<cTwinRender>, wrongOffsets, &wrongId,
                         sizeof(cTwinRender), sizeof(HybridSeed), &gNoAttributeTable, nullptr);
    // mCounting answers id 0, which is PluginMixer with enum 24, while the entry claims 21.
    wrongType.Register();

    TraceLines trace;
    PreInit();
    EXPECT_EQ(trace.Count("plugin type \"FarPlugin\" refused: its enum 102 is not below 102"), 1);
    EXPECT_EQ(trace.Count("hybrid type \"FarType\" refused: a plugin enum is not below 102"), 1);
    EXPECT_EQ(trace.Count("hybrid type \"BigSeed\" refused: its seed chain does not fit"), 1);
    EXPECT_EQ(trace.Count("hybrid type \"WrongType\" refused: a plugin member"), 1);
    // A refused record takes no id and no place in the tables. Its id variable is set to
    // kNoTypeId, so a leftover 0 cannot pass for a real type.
    EXPECT_EQ(gHybridManager.mPluginCount, 34u);
    EXPECT_EQ(gHybridManager.mHybridCount, 24u);
    EXPECT_EQ(gHybridManager.GetpHybridInfoByNameHash(bigSeed.mNameHash), nullptr);
    EXPECT_EQ(farId, HybridManager::kNoTypeId);
    EXPECT_EQ(*gHybridManager.GetpHybridInfoByNameHash(ELFHASH::BuildHash("HybridBloom"))->mpBaseID, 23u)
        << "the others keep their ids";
}

TEST_F(OwnTypes, RecordsPastTheTablesAreRefusedWithALine)
{
    std::vector<HybridInfo> hybrids;
    std::vector<HybridPluginInfo> plugins;
    u32 id = 0;
    // The lists point at the records themselves, so elements must stay where they are once
    // registered: nothing is added to the vectors after the first Register call.
    hybrids.reserve(HybridManager::kMaxHybridTypes);
    plugins.reserve(HybridManager::kMaxPluginTypes);
    // 512 + 1 - 24 = 489 extra types make 513 with the registered ones, one more than the table
    // holds; for plugins 256 + 1 - 34 = 223 make 257. The extras share a name and an id variable,
    // and each still takes a place of its own.
    for (u32 i = 0; i < HybridManager::kMaxHybridTypes + 1 - 24; ++i)
        hybrids.emplace_back("Extra", &ConstructHybrid<cTwinRender>, gTwinOffsets, &id, sizeof(cTwinRender),
                             sizeof(HybridSeed), &gNoAttributeTable, nullptr);
    for (u32 i = 0; i < HybridManager::kMaxPluginTypes + 1 - 34; ++i)
        plugins.emplace_back("ExtraPlugin", &id, 99, 16, sizeof(HybridPluginSeed), &gNoAttributeTable,
                             nullptr);
    // The first registered lands last in the lists: the one past the tables.
    for (HybridInfo& info : hybrids)
        info.Register();
    for (HybridPluginInfo& info : plugins)
        info.Register();
    TraceLines trace;
    PreInit();
    EXPECT_EQ(gHybridManager.mHybridCount, HybridManager::kMaxHybridTypes);
    EXPECT_EQ(gHybridManager.mPluginCount, HybridManager::kMaxPluginTypes);
    // HybridBloom and PluginInteractable had the highest ids, 23 and 33, so with the extras in
    // front they come last, at places 513 and 257.
    EXPECT_EQ(trace.Count("hybrid type \"HybridBloom\" refused: more than 512 hybrid types"), 1);
    EXPECT_EQ(trace.Count("plugin type \"PluginInteractable\" refused: more than 256 plugin types"), 1);
}

} // namespace

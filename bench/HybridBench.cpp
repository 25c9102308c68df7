// The placed objects' per-step walk, their name look-up and the "Entity" load,
// each against its floor in the same run:
//   hybrid-step: SimUpdate over 2,000 objects of two plugins each, one of which
//     updates, against the same virtual plugin calls over a std::vector;
//   hybrid-name: GetpHybridFromEntityName over the 2,000 names against a
//     std::unordered_map<std::string, Hybrid*>;
//   entity-load: creating and destroying 2,000 fixture images against applying
//     their fix-ups and reading their attributes into a plain struct with the
//     big-endian reader (EntityLoad/no-model, the same images without their
//     model, is printed beside it: what the loader and the objects cost alone);
//   pose-fill: the 150-bone pose written through the bridge's bone writer
//     against the same products with Eigen's Matrix4f into a plain array;
//   render-plugin-step: 500 placed render objects stepped (each writes its
//     world matrix to the bridge) against 500 direct bridge writes of the same
//     matrices.
#include <benchmark/benchmark.h>

#include <Eigen/Core>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchReporters.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "foundation/memory/TarskSmallAlloc.h"
#include "game/BoardHybrids.h"
#include "hybrids/HybridAssetHandler.h"
#include "hybrids/HybridManager.h"
#include "hybrids/HybridTypeRecords.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/PluginRender.h"
#include "hybrids/PruvoWriters.h"
#include "registration/Registration.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoModule.h"
#include "streaming/PloskFileIdentifier.h"
#include "streaming/Stream.h"
#include "tools/writers/EntityAssetWriter.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

// Passed with kRepetitions to each BenchCase in main, so that a case and its floor are timed under
// the same settings.
constexpr double kMinTime = 0.1;
constexpr int kRepetitions = 5; // medians: the machine is shared
// Counts both the placed pairs and the fixture images. The loops index g_Names, g_Objects and the
// images up to this number without checking sizes.
constexpr u32 kObjects = 2000;

// Two plugins: the render plugin updates, the music plugin does not.
class cBenchPair final : public HybridStandIn<HybridSeed>
{
public:
    // gPairInfo is given the address of this member, so it needs the separate definition below the
    // class.
    static u32 mBaseID;
    // Both plugins are plain members that the type record finds by their offset in the object. A
    // plugin added here also needs an entry in gPairOffsets.
    PluginRender mRender;
    PluginMusic mMusic;
};
u32 cBenchPair::mBaseID = 0;
// The list carries no count, so the End() entry has to stay last. The class is not
// standard-layout, which is why the offsetof warning is switched off above.
HybridPluginOffset gPairOffsets[] = {
    HybridPluginOffset::Entry(offsetof(cBenchPair, mRender), PluginRender::kEnum),
    HybridPluginOffset::Entry(offsetof(cBenchPair, mMusic), PluginMusic::kEnum),
    HybridPluginOffset::End(),
};
// The pair has no attributes of its own, so its table holds just the end mark.
HybridAttributeEntry gPairAttributes[] = {kHybridAttributeEnd};
HybridAttributeTable gPairTable(gPairAttributes);
// Ties the type's name to its constructor function, plugin offsets, sizes and attribute table.
// BuildObjects registers it and then makes seeds by its mNameHash.
HybridInfo gPairInfo("BenchPair", &ConstructHybrid<cBenchPair>, gPairOffsets, &cBenchPair::mBaseID,
                     sizeof(cBenchPair), sizeof(HybridSeed), &gPairTable, nullptr);

// The seeds point straight at the characters of these strings. Names as short as "Object1999"
// usually sit inside the std::string itself, so the vector must not grow or move once a seed has
// been given a pointer.
std::vector<std::string> g_Names;
// Entry i was created with the name g_Names[i]. All entries are cBenchPair objects, which the cast
// in BM_VirtualLoop depends on.
std::vector<Hybrid*> g_Objects;

// Runs once before the cases. Types and tables are registered first, then the manager is
// initialised, then the objects are created from seeds and linked.
void BuildObjects()
{
    InstallHybridTypes();
    InstallBoardHybridTypes();
    Registration::RegisterAll();
    gPairTable.Register();
    gPairInfo.Register();
    (void)gHybridManager.PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    (void)gHybridManager.Init();
    // There is no game flow in this program, so the manager gets a query that answers "running"
    // each time it asks.
    HybridManager::SetGameFlowStateQuery([] { return HybridManager::kGameFlowRunning; });
    // One aligned buffer serves for all seeds. CreateHybridSeed fills it again for each object, so
    // a seed's contents last only until the next round of the loop.
    alignas(16) static u8 chain[kHybridSeedChainSize];
    auto* seed = reinterpret_cast<HybridSeed*>(chain);
    g_Names.reserve(kObjects);
    for (u32 i = 0; i < kObjects; ++i)
        g_Names.push_back("Object" + std::to_string(i));
    // A second loop, so that the list of names is complete before the first c_str() is taken from
    // it.
    for (u32 i = 0; i < kObjects; ++i)
    {
        (void)CreateHybridSeed(gPairInfo.mNameHash, seed);
        seed->mpEntityName = g_Names[i].c_str();
        g_Objects.push_back(gHybridManager.HybridCreate(seed));
    }
    // Called once after the last object exists, not once per object.
    gHybridManager.LinkDeferredHybrids();
}

// One iteration is one manager step over all the placed objects. The tick lives outside the loop,
// so the time rises by one with each step; it starts again at 1 when the library calls the
// function for another run.
void BM_SimUpdate(benchmark::State& state)
{
    u32 tick = 0;
    for (auto _ : state)
        (void)gHybridManager.SimUpdate(cTime(++tick));
}

void BM_VirtualLoop(benchmark::State& state)
{
    // Only mRender is collected, since the music plugin does not update. The list is built before
    // timing starts, so the loop pays for the walk and the virtual calls alone.
    std::vector<HybridPlugin*> plugins;
    for (Hybrid* object : g_Objects)
        plugins.push_back(&static_cast<cBenchPair*>(object)->mRender);
    u32 tick = 0;
    for (auto _ : state)
    {
        const cTime time(++tick);
        for (HybridPlugin* plugin : plugins)
            plugin->SimUpdate(time);
        // Makes the compiler treat memory as read here, so the plugins' writes cannot be dropped
        // or moved out of the iteration.
        benchmark::ClobberMemory();
    }
}

// One iteration looks up all 2,000 names, as in BM_FindInMap, so the two times compare sweep with
// sweep and not call with call.
void BM_FindByName(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const std::string& name : g_Names)
            benchmark::DoNotOptimize(gHybridManager.GetpHybridFromEntityName(name.c_str(), 0));
    }
}

void BM_FindInMap(benchmark::State& state)
{
    // Filled before the timed loop, so building the map does not count. Since every name is
    // inserted, the unchecked find()->second below has an entry to read.
    std::unordered_map<std::string, Hybrid*> map;
    for (u32 i = 0; i < kObjects; ++i)
        map[g_Names[i]] = g_Objects[i];
    for (auto _ : state)
    {
        // Passing name.c_str() makes find build a temporary std::string on each call. The floor
        // thus starts from a C string, as the manager's look-up does.
        for (const std::string& name : g_Names)
            benchmark::DoNotOptimize(map.find(name.c_str())->second);
    }
}

// The fixture images (the board under 2,000 names), each in console memory
// with a pristine copy to restore.
struct Images
{
    // The images as written. Applying fix-ups changes the working copy in place, so each round has
    // to begin again from these bytes.
    std::vector<std::vector<u8>> pristine;
    // One block holding kObjects slots of stride bytes. Its contents are undefined until the first
    // Restore.
    u8* memory = nullptr;
    // The largest image size rounded up to 16, so that each slot starts aligned: 200 bytes give
    // (200 + 15) & ~15 = 208.
    u32 stride = 0;

    // Builds the images from text, differing only in the number in their name. Without a model the
    // MeshName words are all zero and the rest of the text stays the same.
    explicit Images(bool model = true)
    {
        std::string error;
        for (u32 i = 0; i < kObjects; ++i)
        {
            std::vector<u8> image;
            (void)EntityAssetWriter::FromText("type HybridRender\nname Board" + std::to_string(i) +
                                                  "\ntranslation 1 2 3\nplugin PluginRender\n" +
                                                  (model ? "attribute MeshName words 0xDEADBEEF 0 0 0\n"
                                                         : "attribute MeshName words 0 0 0 0\n") +
                                                  "attribute Hidden word 1\nreference Camera01\n",
                                              image, error);
            stride = std::max(stride, static_cast<u32>((image.size() + 15) & ~std::size_t{15}));
            pristine.push_back(image);
        }
        // Allocated after the loop, because the stride is final only when the last image has been
        // measured.
        memory = static_cast<u8*>(
            KESTRA::GlobalAllocator::GetSingleton().Alloc(stride * kObjects, "HybridBench images", 0, 16, 0));
    }
    // Free is given the same size as Alloc was, so stride must not change after construction.
    ~Images() { KESTRA::GlobalAllocator::GetSingleton().Free(memory, stride * kObjects); }
    u8* At(u32 i) const { return memory + stride * i; }
    // The image's real length without the padding up to the stride.
    u32 Size(u32 i) const { return static_cast<u32>(pristine[i].size()); }
    void Restore()
    {
        for (u32 i = 0; i < kObjects; ++i)
            std::memcpy(At(i), pristine[i].data(), pristine[i].size());
    }
};

// The objects of the loads take a stream buffer's object area, as in the game;
// each round empties it again, as the next bundle would.
VOQ::StreamBuffer* ObjectArea()
{
    // The lambda runs on the first call only and its result is kept, a null from a failed step
    // included. Later loads then share the one buffer or go without it.
    static VOQ::StreamBuffer* s_Buffer = []() -> VOQ::StreamBuffer*
    {
        VOQ::Stream* stream = VOQ::Stream::GetSingleton();
        VOQ::StreamBufferId id;
        id.mStreamIndex = 0;
        if (!stream->SetStreamBufferNum(1))
            return nullptr;
        // 4u << 20 is 4,194,304 bytes. Number, size and memory are set up in that order before the
        // buffer is made the one to write to.
        stream->SetStreamBuffer(0, 4u << 20, VOQ::BUFFERTYPE_MAIN, nullptr);
        if (!stream->AllocateStreamBufferMemory())
            return nullptr;
        stream->SetWriteBufferId(id);
        return stream->GetBuffer(id);
    }();
    return s_Buffer;
}

// Each iteration restores the images, creates all the objects and then deletes them. The restoring
// copy is timed here and in BM_EntityFloor alike, so it weighs on both sides.
void BM_EntityLoad(benchmark::State& state, bool model)
{
    Images images(model);
    cPloskFileIdentifier id;
    id.SetFileName("Board", "Entity");
    VOQ::StreamBuffer* area = ObjectArea();
    for (auto _ : state)
    {
        // Handing the area its whole range again makes room for this round's objects. It is
        // skipped when the buffer could not be set up.
        if (area != nullptr)
            area->BSS_Init(area->mBuffer, area->mAllocLength);
        images.Restore();
        for (u32 i = 0; i < kObjects; ++i)
            (void)HybridLoader_HybridCreate(images.At(i), images.Size(i), &id);
        // Deleting starts only after the last create, so all 2,000 objects are alive together once
        // per round.
        for (u32 i = 0; i < kObjects; ++i)
            (void)HybridLoader_HybridDelete(images.At(i), &id);
    }
}

struct PlainBoard
{
    f32 matrix[16];
    u32 meshName[4];
    u32 hidden;
    u32 reference;
    // Points into the image memory, so it is good only while the Images object lives and until the
    // next Restore rewrites the bytes.
    const char* name;
};

void BM_EntityFloor(benchmark::State& state)
{
    Images images;
    std::vector<PlainBoard> boards(kObjects);
    for (auto _ : state)
    {
        images.Restore();
        for (u32 i = 0; i < kObjects; ++i)
        {
            u8* image = images.At(i);
            Bytes::ByteReader reader(image, images.Size(i));
            PlainBoard& board = boards[i];
            (void)reader.seek(4);
            // The header gives the fix-up count at offset 4 and the table's offset at 8.
            const u32 fixUps = reader.be32();
            const u32 table = reader.be32();
            for (u32 f = 0; f < fixUps; ++f)
            {
                // Each table entry is the offset of a word in the image, and 0x80000000 is added
                // to that word. A stored 0x40 becomes 0x80000040.
                const u32 at = Bytes::LoadBE32(image + table + 4 * f);
                Bytes::StoreBE32(image + at, Bytes::LoadBE32(image + at) + 0x80000000u);
            }
            (void)reader.seek(0x20);
            // Sixteen floats from 0x20 up to 0x5F.
            for (f32& value : board.matrix)
                value = reader.befloat();
            (void)reader.seek(0x74 + 12);
            // The value begins 12 bytes into its record: 0x74 + 12 = 0x80, so the four words end
            // at 0x8F.
            for (u32& word : board.meshName)
                word = reader.be32();
            (void)reader.seek(0x90 + 12);
            // Again 12 bytes in, at 0x9C; the reference word follows directly at 0xA0.
            board.hidden = reader.be32();
            board.reference = Bytes::LoadBE32(image + 0xA0);
            // The fix-up loop has already raised this word, so 0x80000000 is taken off again to
            // get an offset from the image's start: 0x800000B0 gives 0xB0.
            board.name = reinterpret_cast<const char*>(image + (Bytes::LoadBE32(image + 0x18) - 0x80000000u));
        }
        benchmark::DoNotOptimize(boards.data());
    }
}

cMatrix g_Origin;
cMatrix g_Bones[cSkinBones::kMaxBones];

// Gives each bone its own angle and place, so no two products are alike; bone 100 turns by 1
// radian and sits at x = 100. Both pose cases read these same matrices.
void BuildPose()
{
    g_Origin.BuildRotateY(0.5f);
    g_Origin.SetTrans(1, 2, 3);
    for (u32 i = 0; i < cSkinBones::kMaxBones; ++i)
    {
        g_Bones[i].BuildRotateX(0.01f * static_cast<float>(i));
        g_Bones[i].SetTrans(static_cast<float>(i), -1.0f, 0.5f);
    }
}

void BM_PoseFill(benchmark::State& state)
{
    PruvoWriterSkinBones pose;
    pose.Create("HybridBench//80000000", "BONESTACK", cSkinBones::GetSize(150), true);
    u32 tick = 0;
    for (auto _ : state)
    {
        // The clock moves before each update, so that successive poses do not fall on the same
        // game time.
        KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(++tick);
        pose.UpdatePose(g_Origin, g_Bones, 150);
        benchmark::ClobberMemory();
    }
}

void BM_PoseEigen(benchmark::State& state)
{
    using RowMatrix = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;
    std::vector<RowMatrix> out(cSkinBones::kMaxBones);
    // Maps the matrix in place as sixteen floats in a row starting at xa.x, which needs the rows
    // of cMatrix to lie one after another without gaps.
    const Eigen::Map<const RowMatrix> origin(&g_Origin.xa.x);
    for (auto _ : state)
    {
        // noalias() writes the product straight into out[i] without a temporary, which is allowed
        // because out overlaps neither input. The work matches BM_PoseFill as long as kMaxBones
        // equals the 150 passed there.
        for (u32 i = 0; i < cSkinBones::kMaxBones; ++i)
            out[i].noalias() = Eigen::Map<const RowMatrix>(&g_Bones[i].xa.x) * origin;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

constexpr u32 kRenderObjects = 500;

// Shared by the render objects and the direct writes, so entry i has the same matrix on both
// sides: i = 100 is turned by 1 radian at (100, 0, 1).
cMatrix Placement(u32 i)
{
    cMatrix m;
    m.BuildRotateY(0.01f * static_cast<float>(i));
    m.SetTrans(static_cast<float>(i), 0.0f, 1.0f);
    return m;
}

void SetGameClock(u32 tick)
{
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(tick);
}

// Render objects with a model each while alive; made and destroyed outside
// the timed loop, so the other comparisons step none of them.
class RenderObjects
{
public:
    RenderObjects()
    {
        alignas(16) static u8 chain[kHybridSeedChainSize];
        auto* seed = reinterpret_cast<HybridSeed*>(chain);
        for (u32 i = 0; i < kRenderObjects; ++i)
        {
            (void)CreateHybridSeed(ELFHASH::BuildHash("HybridRender"), seed);
            // Position and mesh name go into the seed before HybridCreate, which builds the object
            // from it.
            seed->mPosition = Placement(i);
            // i + 1 gives each object a different mesh name and keeps the first one from being
            // zero, the value the images without a model use.
            reinterpret_cast<PluginSeedRender*>(FindSeed(seed, ELFHASH::BuildHash("PluginRender"), 0))
                ->mMeshName.m_Data[0] = i + 1;
            m_Objects.push_back(gHybridManager.HybridCreate(seed));
        }
        gHybridManager.LinkDeferredHybrids();
    }
    ~RenderObjects()
    {
        for (Hybrid* object : m_Objects)
            gHybridManager.HybridDestroy(object);
    }
    // The destructor destroys what m_Objects lists, so a copy would destroy the same objects
    // twice.
    RenderObjects(const RenderObjects&) = delete;
    RenderObjects& operator=(const RenderObjects&) = delete;

    std::vector<Hybrid*> m_Objects;
};

void BM_RenderStep(benchmark::State& state)
{
    RenderObjects set;
    u32 tick = 0;
    for (auto _ : state)
    {
        SetGameClock(++tick);
        const cTime time(tick);
        // Steps the objects directly. The manager's own walk would also take in the 2,000 pairs
        // from BuildObjects.
        for (Hybrid* object : set.m_Objects)
            object->SimUpdate(time);
        benchmark::ClobberMemory();
    }
}

void BM_RenderWrites(benchmark::State& state)
{
    std::vector<cPruvoWriter*> writers;
    std::vector<cMatrix> matrices;
    for (u32 i = 0; i < kRenderObjects; ++i)
    {
        char node[32];
        // Gives each writer its own node name, 0x100 apart: i = 1 makes "HybridRender//80100100".
        // That is 22 characters and the end mark, so 32 bytes are enough.
        std::snprintf(node, sizeof(node), "HybridRender//%08x", 0x80100000u + 0x100u * i);
        writers.push_back(
            PRUVO::WriterCreate(nullptr, node, "position.0", "cMatrix", cTime(0), 64, true, false));
        matrices.push_back(Placement(i));
    }
    u32 tick = 0;
    for (auto _ : state)
    {
        SetGameClock(++tick);
        const cTime time(tick);
        for (u32 i = 0; i < kRenderObjects; ++i)
            PRUVO::WriterUpdate(writers[i], &matrices[i], time);
        benchmark::ClobberMemory();
    }
    // The writers are made anew for each run of this function, so they are destroyed at its end,
    // at the last tick written.
    for (cPruvoWriter* writer : writers)
        PRUVO::WriterDestroy(writer, cTime(tick));
}

// Each row holds the printed name, the measured case and its floor. The last two have to match the
// names given to BenchCase in main letter for letter.
const SpeedupComparison kComparisons[] = {
    {"hybrid-step", "SimUpdate", "SimUpdate/vector"},
    {"hybrid-name", "GetpHybridFromEntityName", "GetpHybridFromEntityName/unordered_map"},
    {"entity-load", "EntityLoad", "EntityLoad/floor"},
    {"pose-fill", "PoseFill", "PoseFill/eigen"},
    {"render-plugin-step", "RenderPluginStep", "RenderPluginStep/writes"},
};

} // namespace

// Objects, pose and modules are set up before the cases run, because the cases read that state
// without checking it. The reporter collects the results first and PrintSpeedups then reads them
// from it.
int main(int argc, char** argv)
{
    BuildObjects();
    BuildPose();
    (void)TarskSmallAlloc::Init(&KESTRA::GlobalAllocator::GetSingleton(), 65536, 4096);
    (void)cPruvoModule::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    (void)cModelInstanceManager::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    (void)cModelPropManager::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton());
    BenchCase("PoseFill", BM_PoseFill, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("PoseFill/eigen", BM_PoseEigen, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("SimUpdate", BM_SimUpdate, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("SimUpdate/vector", BM_VirtualLoop, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("GetpHybridFromEntityName", BM_FindByName, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("GetpHybridFromEntityName/unordered_map", BM_FindInMap,
              {.minTime = kMinTime, .repetitions = kRepetitions});
    // The lambda binds the model flag, since a case is called with the state alone.
    BenchCase("EntityLoad", [](benchmark::State& state) { BM_EntityLoad(state, true); },
              {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("EntityLoad/no-model", [](benchmark::State& state) { BM_EntityLoad(state, false); },
              {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("EntityLoad/floor", BM_EntityFloor, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("RenderPluginStep", BM_RenderStep, {.minTime = kMinTime, .repetitions = kRepetitions});
    BenchCase("RenderPluginStep/writes", BM_RenderWrites, {.minTime = kMinTime, .repetitions = kRepetitions});
    MedianReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    // On failure the program ends with 1 and prints no speedup lines.
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    // One "speedup NAME X" line per comparison: the floor's time over ours.
    PrintSpeedups(reporter, kComparisons);
    return 0;
}

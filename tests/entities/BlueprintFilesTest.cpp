// Blueprint and placed-entity files read through their asset handlers, from
// fixtures built by the test writer; blueprint execution, cloning and the
// blueprint manager's group-layer map.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "BlueprintFileWriter.h"
#include "BlueprintTestTypes.h"
#include "EntityTestSupport.h"
#include "Sha256.h"
#include "entities/HandlerBlueprintAsset.h"
#include "entities/PloskHelper.h"
#include "entities/SplineNodeMatrix.h"
#include "entities/Utilities/KilnorArray.h"
#include "entities/Utilities/VectorPointer.h"
#include "registration/Registration.h"
#include "registration/RegistrationTables.h"
#include "streaming/PlatformResource.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskStreamReader.h"
#include "tests/streaming/BundleWriter.h"

namespace EntityTest
{
namespace
{

using namespace BlueprintWrite;
using Entities::KilnorArray;
using Entities::VectorPointer;

using namespace BlueprintTestTypes;

// The test's module and record types, linked over the game's registry for one
// test and unlinked after it.
class BlueprintFiles : public World
{
protected:
    // RegisterAll runs before the head is saved, so the saved value is the game's own registry.
    // The test types are linked after that, and World::SetUp comes last so that the world starts
    // with both sets of types in place.
    void SetUp() override
    {
        Registration::RegisterAll();
        m_SavedHead = Entities::g_InfoBlueprintModule;
        LinkBlueprintTestTypes();
        World::SetUp();
    }
    void TearDown() override
    {
        // The steps of SetUp are undone in reverse: the world goes while the test types are still
        // linked, and the old head comes back afterwards. Restoring the head first would tear down
        // a world holding modules whose types the registry no longer lists.
        World::TearDown();
        Entities::g_InfoBlueprintModule = m_SavedHead;
        // Several tests set a stream context and return without resetting it. Without this line
        // the entities of the next test would be created under a stale one.
        PlatformResource::SetCurrentContext(0);
    }

    // Answers whether the handler accepted the file. The null identifier means that there is no
    // file name, so a refusal for want of a blueprint prints nothing. The image has to stay alive
    // and in place until its unload, because DeInit is handed the same address and reads the
    // records again.
    bool LoadBlueprint(Image& file)
    {
        return g_HandlerBlueprintAsset.Init(file.data(), u32(file.size()), nullptr);
    }
    // True means that the blueprint was deleted. False is no failure in itself: it also comes back
    // when entities or a duplicate load still hold the blueprint, which then stays registered.
    bool UnloadBlueprint(Image& file) { return g_HandlerBlueprintAsset.DeInit(file.data(), 0, nullptr); }
    bool LoadConstruct(Image& file)
    {
        return g_HandlerConstructAsset.Init(file.data(), u32(file.size()), nullptr);
    }
    bool UnloadConstruct(Image& file) { return g_HandlerConstructAsset.DeInit(file.data(), 0, nullptr); }

    // Null when the blueprint is not registered or holds no modules. The cast is unchecked, so T
    // must be the real type of module 0. That is the first module built, which differs from the
    // first one in the file when an unknown type was passed over. The pointer is borrowed and dies
    // with the blueprint.
    template <typename T> T* FirstModule(const char* blueprint)
    {
        Blueprint* found = Blueprints().GetBlueprintByName(blueprint);
        if (found == nullptr || found->GetBlueprintModuleVector().empty())
            return nullptr;
        return static_cast<T*>(found->GetBlueprintModuleVector()[0]);
    }

    // The head of the module type list as it was before the test types were linked. It is written
    // in SetUp and put back in TearDown, so it holds no useful value outside that span.
    InfoBlueprintModule* m_SavedHead = nullptr;
};

// A timer module with number 1. The number matters: an override in a placed-entity file finds its
// module by type and number together. The bool is written as a four-byte big-endian word, so true
// is 00 00 00 01.
ModuleRecord Timer01Module()
{
    return {"BlueprintModuleTimer",
            1,
            {Record("DurationMS", "S32", Words({1000})), Record("Loop", "bool", Image{0, 0, 0, 1})}};
}

// The empty second argument is the list of records on the blueprint itself, such as KindOf or
// difficulty. Each call returns a buffer of its own, which lets a test load equal bytes twice as
// two different files.
Image Timer01()
{
    return Blup("Timer01", {}, {Timer01Module()});
}

TEST(BlueprintFileFormat, TypeNameHashesAndTextFields)
{
    // Files name types and fields by these hashes, so the values are part of the format. Pinning
    // them catches a changed hash function here, where a loader test would merely show fields that
    // stay at their defaults.
    const std::pair<const char*, u32> kHashes[] = {
        {"bool", 0x0006965C},       {"S32", 0x00007662},           {"U32", 0x00007862},
        {"FP32", 0x0006D362},       {"jxstl::string", 0x005121F7}, {"cVector*", 0x0CBAB0EA},
        {"HashedEnum", 0x0EBC6D2D}, {"HashedBitSet", 0x0C782774},  {"difficulty", 0x0CFC2C79},
        {"parent", 0x07688C54},     {"array", 0x00689889},         {"EntityRef", 0x0B0C64E6},
        {"Spline", 0x07A73045},     {"Ribbon", 0x078F895E},        {"MatrixSpline", 0x089F9745},
        {"Splatter", 0x0728BD62}};
    for (const auto& [name, hash] : kHashes)
        EXPECT_EQ(Hash(name), hash) << name;
    // A text field is the characters plus a NUL, padded to a multiple of four. "abc" takes 3 + 1 =
    // 4 bytes, "abcd" needs 5 and is padded to 8, and "abcdefg" fills 7 + 1 = 8 exactly.
    EXPECT_EQ(Text("abc").size(), 4u);
    EXPECT_EQ(Text("abcd").size(), 8u);
    EXPECT_EQ(Text("abcdefg").size(), 8u);
}

TEST_F(BlueprintFiles, TimerFixtureLoadsWithHostValues)
{
    Image file = Timer01();
    // Size and digest pin the writer's output byte by byte, before the handler is given the
    // mutable buffer. When one of these two fails, the fixture has changed, and later failures say
    // little about the reader.
    EXPECT_EQ(file.size(), 164u);
    EXPECT_EQ(TestHash::Sha256(file), "f9891bb8a76f0a39d98b246fa43a0521b1f391bc3b7518fc643f4a306ff5bd38");
    ASSERT_TRUE(LoadBlueprint(file));
    const u32 id = Blueprints().GetBlueprintIdByName("Timer01");
    EXPECT_EQ(id, 0x0B03C541u);
    // The id is the hash of the name, and its remainder by the bucket count picks the bucket.
    // Other names that land in bucket 386 must still be told apart by their full id.
    EXPECT_EQ(id % ManagerBlueprint::kBucketCount, 386u);
    auto* timer = FirstModule<BlueprintModuleTimer>("Timer01");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->m_PloskID, 1);
    EXPECT_EQ(timer->DurationMS, 1000);
    EXPECT_TRUE(timer->Loop);
    // No entity was made, so nothing holds the blueprint: the unload deletes it and answers true.
    EXPECT_TRUE(UnloadBlueprint(file));
    EXPECT_FALSE(Blueprints().BlueprintExists(id));
}

TEST_F(BlueprintFiles, NameFieldsOfThreeAndFourCharacters)
{
    // "Abc" fills its text field with 4 bytes while "Abcd" needs 8, which explains the difference
    // of 4. The reader must skip the same padding to find what follows the name. Skipping too
    // little or too much would misread the module list, so a correct DurationMS from both files
    // shows that it lands in the right place.
    Image three = Blup("Abc", {}, {Timer01Module()});
    Image four = Blup("Abcd", {}, {Timer01Module()});
    EXPECT_EQ(four.size(), three.size() + 4);
    ASSERT_TRUE(LoadBlueprint(three));
    ASSERT_TRUE(LoadBlueprint(four));
    EXPECT_EQ(FirstModule<BlueprintModuleTimer>("Abc")->DurationMS, 1000);
    EXPECT_EQ(FirstModule<BlueprintModuleTimer>("Abcd")->DurationMS, 1000);
}

TEST_F(BlueprintFiles, PlacedEntityWithoutOverridesUsesTheBlueprint)
{
    Image blueprint = Timer01();
    ASSERT_TRUE(LoadBlueprint(blueprint));
    // The arguments are the entity's name, the blueprint's name, the records on the entity and the
    // module overrides. With the last list empty, no private copy of the blueprint is needed.
    Image placed = Cont("Timer01_A", "Timer01", {}, {});
    EXPECT_EQ(placed.size(), 124u);
    EXPECT_EQ(TestHash::Sha256(placed), "990906ef44671cfa05cbd65993bdc491201d01def8d951210201991ea5414d4b");
    // The context has to be set before the load, since the entity takes the current one when it is
    // created. The check for 0x55 below would fail with the two lines swapped.
    PlatformResource::SetCurrentContext(0x55);
    ASSERT_TRUE(LoadConstruct(placed));
    const u32 entityId = m_Manager->FindEntityIdByName("Timer01_A");
    EXPECT_EQ(entityId, 0x03C54E51u);
    EXPECT_EQ(EntityOf(entityId).GetBlueprint(), Blueprints().GetBlueprintByName("Timer01"));
    EXPECT_EQ(EntityOf(entityId).GetStreamContext(), 0x55u);
    // This is the name a clone would have had: blueprint, "@@", entity. Its absence shows that the
    // entity shares the registered blueprint, which also explains the reference count of 1 on the
    // next line.
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Timer01@@Timer01_A")));
    EXPECT_EQ(Blueprints().GetReferenceCount("Timer01"), 1);

    // Unloading the blueprint while the entity refers to it releases a reference only.
    EXPECT_FALSE(UnloadBlueprint(blueprint));
    EXPECT_TRUE(Blueprints().BlueprintExists(Hash("Timer01")));
    // The entity goes with its file. It was the last holder of a blueprint whose own file had
    // already gone.
    EXPECT_TRUE(UnloadConstruct(placed));
    EXPECT_EQ(m_Manager->FindEntity(entityId), nullptr);
}

// The unload of a blueprint's last file while its entities live: they keep
// the blueprint; once the last has gone it is deleted, and a new load of the
// name brings its own data. A load while they live joins their blueprint.
TEST_F(BlueprintFiles, ABlueprintWhoseFileWentGoesWithItsLastEntity)
{
    // Loop is left out, so the files differ in DurationMS alone. Each load below uses another
    // value, and reading it back tells which file's data the registered blueprint carries.
    auto timer = [](u32 ms) {
        return Blup("Timer01", {}, {{"BlueprintModuleTimer", 1, {Record("DurationMS", "S32", Words({ms}))}}});
    };
    Image first = timer(1000);
    ASSERT_TRUE(LoadBlueprint(first));
    const u32 a = Create("Timer01", "A");
    const u32 b = Create("Timer01", "B");
    // A and B hold a reference each, so the blueprint stays and the answer is false. The file's
    // unload must not use up one of those two references, or the blueprint would be deleted while
    // B still points at it.
    EXPECT_FALSE(UnloadBlueprint(first));
    EXPECT_EQ(Blueprints().GetReferenceCount("Timer01"), 2) << "the entities' references stay theirs";
    ASSERT_TRUE(m_Manager->DeleteEntity(a, false, false));
    EXPECT_TRUE(Blueprints().BlueprintExists(Hash("Timer01")));

    Image joining = timer(2000);
    ASSERT_TRUE(LoadBlueprint(joining));
    // The 2000 of the second file is not copied in. B already runs on this blueprint, and
    // overwriting it would change a live entity's data.
    EXPECT_EQ(FirstModule<BlueprintModuleTimer>("Timer01")->DurationMS, 1000) << "joins the live blueprint";
    // This one reference is B's. The joining file adds none, because the blueprint had no file
    // left and this one takes that place. Compare UnloadQuirksAndUnknownImages, where the first
    // file is still loaded and a duplicate load raises the count to 1 without any entity.
    EXPECT_EQ(Blueprints().GetReferenceCount("Timer01"), 1);
    EXPECT_FALSE(UnloadBlueprint(joining));
    // With no file behind the blueprint, deleting the last entity deletes it too. The next load
    // then builds from its own bytes and shows 3000, with a count of 0 because no entity has been
    // made.
    ASSERT_TRUE(m_Manager->DeleteEntity(b, false, false));
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Timer01")));

    Image fresh = timer(3000);
    ASSERT_TRUE(LoadBlueprint(fresh));
    EXPECT_EQ(FirstModule<BlueprintModuleTimer>("Timer01")->DurationMS, 3000);
    EXPECT_EQ(Blueprints().GetReferenceCount("Timer01"), 0);
    EXPECT_TRUE(UnloadBlueprint(fresh));
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Timer01")));
}

TEST_F(BlueprintFiles, OverridesMakeAClone)
{
    // The second timer has number 2 and no Loop record. It is there to show that an override for
    // number 1 leaves a sibling of the same type alone.
    Image blueprint =
        Blup("Timer01", {},
             {Timer01Module(), {"BlueprintModuleTimer", 2, {Record("DurationMS", "S32", Words({5}))}}});
    ASSERT_TRUE(LoadBlueprint(blueprint));
    // The first override matches the timer numbered 1. The second asks for number 9, which the
    // blueprint lacks: it is passed over, so it neither adds a module to the clone nor makes the
    // file fail.
    Image placed = Cont("Timer01_A", "Timer01", {},
                        {{"BlueprintModuleTimer", 1, {Record("DurationMS", "S32", Words({2000}))}},
                         {"BlueprintModuleTimer", 9, {Record("DurationMS", "S32", Words({9}))}}});
    ASSERT_TRUE(LoadConstruct(placed));
    const u32 cloneId = Hash("Timer01@@Timer01_A");
    EXPECT_EQ(cloneId, 0x072171E1u);
    ASSERT_TRUE(Blueprints().BlueprintExists(cloneId));
    const Blueprint* clone = Blueprints().GetBlueprint(cloneId);
    // An override changes modules the source already has, so the clone keeps the source's two
    // modules in the source's order. The indices 0 and 1 used below depend on that.
    ASSERT_EQ(clone->GetBlueprintModuleVector().size(), 2u);
    const auto* first = static_cast<const BlueprintModuleTimer*>(clone->GetBlueprintModuleVector()[0]);
    const auto* second = static_cast<const BlueprintModuleTimer*>(clone->GetBlueprintModuleVector()[1]);
    EXPECT_EQ(first->DurationMS, 2000);
    EXPECT_TRUE(first->Loop); // untouched: as in the source
    EXPECT_EQ(second->DurationMS, 5);
    // The source still says 1000. Had the override been written into the shared blueprint, other
    // entities placed from it would have changed as well.
    EXPECT_EQ(FirstModule<BlueprintModuleTimer>("Timer01")->DurationMS, 1000);
    EXPECT_EQ(EntityOf(m_Manager->FindEntityIdByName("Timer01_A")).GetBlueprint(), clone);

    EXPECT_TRUE(UnloadConstruct(placed));
    // The clone exists for this one entity and goes with it. After that nothing holds the source
    // either, which is why its unload answers true.
    EXPECT_FALSE(Blueprints().BlueprintExists(cloneId));
    EXPECT_TRUE(UnloadBlueprint(blueprint));
}

TEST_F(BlueprintFiles, UnknownModuleTypes)
{
    // An unknown module type without records is passed over and the rest of the file loads, so the
    // timer ends up alone at index 0.
    Image harmless = Blup("Harmless", {}, {{"BlueprintModuleNobody", 1, {}}, Timer01Module()});
    ASSERT_TRUE(LoadBlueprint(harmless));
    EXPECT_EQ(Blueprints().GetBlueprintByName("Harmless")->GetBlueprintModuleVector().size(), 1u);
    // Here the unknown module carries a record, which refuses the whole file. The timer stands
    // before it on purpose: it has been read by the time the refusal comes, and it must not leave
    // a half-built blueprint registered.
    Image refused = Blup("Refused", {},
                         {Timer01Module(), {"BlueprintModuleNobody", 1, {Record("X", "S32", Words({1}))}}});
    EXPECT_FALSE(LoadBlueprint(refused));
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Refused")));
}

TEST_F(BlueprintFiles, UnloadQuirksAndUnknownImages)
{
    Image file = Timer01();
    ASSERT_TRUE(LoadBlueprint(file));
    Image again = Timer01();
    ASSERT_TRUE(LoadBlueprint(again)); // a duplicate: a reference to the first
    // No entity exists, so this reference belongs to the second file. That is why unloading the
    // second file answers false and leaves the blueprint to the first one.
    EXPECT_EQ(Blueprints().GetReferenceCount("Timer01"), 1);
    EXPECT_FALSE(UnloadBlueprint(again)); // releases the reference
    EXPECT_TRUE(UnloadBlueprint(file));
    // quirk: with the blueprint gone (count -1) an unload still releases and answers 0.
    Image third = Timer01();
    ASSERT_TRUE(LoadBlueprint(third));
    // Deletes the blueprint directly, so the handler still knows the image although the blueprint
    // behind it has gone.
    ASSERT_EQ(Blueprints().DeleteBlueprint("Timer01"), 1);
    EXPECT_FALSE(UnloadBlueprint(third));
    // An image the handler never accepted.
    Image stranger = Timer01();
    EXPECT_FALSE(UnloadBlueprint(stranger));
    EXPECT_FALSE(UnloadConstruct(stranger));
}

TEST_F(BlueprintFiles, ConstructQuirks)
{
    // A placed-entity file cannot wait for its blueprint: if the blueprint is not registered at
    // that moment, the load is refused. Callers therefore have to load blueprint files first.
    Image placed = Cont("Lonely", "Missing", {}, {});
    EXPECT_FALSE(LoadConstruct(placed)); // no such blueprint
    Image blueprint = Timer01();
    ASSERT_TRUE(LoadBlueprint(blueprint));
    // No difficulty provider: a gated entity is always placed.
    const Image gate =
        Record("difficulty", "difficulty",
               []
               {
                   // A difficulty payload is a word, a Set record naming the levels it applies to,
                   // and a Value record with what to apply when the test passes.
                   // AttributeRecordsByType builds its gated record in the same shape.
                   Image data = Words({0});
                   Append(data, Record("Set", "HashedBitSet", Words({Hash("Difficulty"), Hash("HARD")})));
                   Append(data, Record("Value", "S32", Words({1})));
                   return data;
               }());
    Image a = Cont("Twin", "Timer01", {gate}, {});
    Image b = Cont("Twin", "Timer01", {}, {});
    ASSERT_TRUE(LoadConstruct(a));
    ASSERT_TRUE(LoadConstruct(b));
    // Both entities are called "Twin", and the lookup by name gives the first. The pointer is kept
    // as well, to tell the two apart after the unload.
    const u32 first = m_Manager->FindEntityIdByName("Twin");
    Entity* firstEntity = m_Manager->FindEntity(first);
    // quirk: unloading the second file removes the first entity of that name.
    EXPECT_TRUE(UnloadConstruct(b));
    // Compares pointers instead of asking for null, so the check holds whether or not this id
    // still finds an entity. Unloading the other file then takes the remaining twin.
    EXPECT_NE(m_Manager->FindEntity(first), firstEntity);
    EXPECT_TRUE(UnloadConstruct(a));
}

// quirk: cut to 95 characters, so two long pairs can share one clone name.
TEST_F(BlueprintFiles, ExposeNamesAreCutAt95Characters)
{
    SmallString name;
    HandlerConstructAsset::MakeExposeBlueprintName(name, "B", "E");
    EXPECT_STREQ(name.c_str(), "B@@E");
    // A blueprint name of 100 characters fills all 95 places, so neither "@@" nor the entity's
    // name fits. Any entity placed from such a blueprint gets the same clone name.
    const std::string longName(100, 'x');
    HandlerConstructAsset::MakeExposeBlueprintName(name, longName.c_str(), "E");
    EXPECT_EQ(std::string(name.c_str()), std::string(95, 'x'));
}

// n groups of point, in-control and out-control; point i at (10 i, 0, 0).
Image SplineGroups(int n)
{
    Image out;
    // A group is three vectors of four floats, 48 bytes. Group 1 is (10, 0, 0, 1), then (0, 1, 0,
    // 0) for the in-control and (0, 0, 1, 0) for the out-control. Data that is no multiple of a
    // whole group is passed over by the reader.
    for (int i = 0; i < n; ++i)
        Append(out, Floats({10.0f * float(i), 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}));
    return out;
}

Image MatrixPoints()
{
    Image out = Words({1});
    Append(out, Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
    Append(out, Floats({0, 0, 0, 0, 0, 0, 0, 0, 45.0f, 2.0f, 1.25f}));
    Append(out, Words({9, 0xAB, 0, 0, 0, 0xCD, 0, 0, 0}));
    return out;
}

// Points vary in length, so they have to be read one after another. The first takes 32 bytes of
// position and normal, a neighbour count of 2 and two indices, 44 bytes in all; the second has no
// neighbours and takes 36. Neighbour 5 lies beyond the two points: the reader stores indices as
// they are and does not compare them with the number of points.
Image SplatterData()
{
    Image out = Words({2});
    Append(out, Floats({1, 2, 3, 1, 0, 1, 0, 0}));
    Append(out, Words({2, 1, 5}));
    Append(out, Floats({4, 5, 6, 1, 0, 0, 1, 0}));
    Append(out, Words({0}));
    return out;
}

// Each data-file type read into the test type's attributes, then unloaded.
TEST_F(BlueprintFiles, AttributeRecordsByType)
{
    m_Manager->CreateEntity("Missing", nullptr, nullptr, true, true, false);
    // A live entity for the EntityRef case. The reference stores the entity's id, so this has to
    // exist before the case table is built.
    AddBlueprint("Anchor", {ModuleScript{}});
    const u32 anchor = Create("Anchor", "anchor");
    using M = BlueprintModuleAllTypes;
    // One row of the table: the records of a single module, a check after loading, and an optional
    // check after the unloading pass. A null second check skips that pass, and the row then goes
    // straight to the unload.
    struct Case
    {
        const char* what;
        std::vector<Image> records;
        std::function<void(const M&)> loaded;
        std::function<void(const M&)> unloaded;
    };
    // An enum value is stored as two hashes, the enum's name and the value's name. A bit set is a
    // run of such pairs, 8 bytes each.
    auto pair = [](const char* e, const char* v) { return Words({Hash(e), Hash(v)}); };
    // Three pairs, the middle one naming a kind that does not exist. It must be passed over
    // without stopping the read, or the pair after it would be lost.
    Image bitSet = pair("KindOf", "KINDOF_MRTENURA_ENTITY_DOG");
    Append(bitSet, pair("KindOf", "KINDOF_NO_SUCH_KIND"));
    Append(bitSet, pair("KindOf", "KINDOF_TIMER"));
    // An array is a count followed by one record per element. An element that is itself a record
    // type holds its own count and then its fields. The first element sets Delay alone and the
    // second Count alone, so the fields left out show what the constructor put there.
    Image spawns = Words({2});
    Append(spawns, Record("TestSpawn", "parent",
                          []
                          {
                              Image d = Words({1});
                              Append(d, Record("Delay", "F32", Floats({1.5f})));
                              return d;
                          }()));
    Append(spawns, Record("TestSpawn", "parent",
                          []
                          {
                              Image d = Words({1});
                              Append(d, Record("Count", "S32", Words({3})));
                              return d;
                          }()));
    // One element placed field by field (an unknown field passed over), one of
    // another record type passed over (its slot keeps the constructor's values).
    Image placed = Words({2});
    Append(placed, Record("TestSpawn", "parent",
                          []
                          {
                              Image d = Words({3});
                              // As a signed value 0xFFFFFFFE is -2, the Count expected for this
                              // element further down.
                              Append(d, Record("Count", "S32", Words({0xFFFFFFFE})));
                              Append(d, Record("Nope", "S32", Words({1})));
                              Append(d, Record("Delay", "F32", Floats({0.25f})));
                              return d;
                          }()));
    Append(placed, Record("TestPlace", "parent",
                          []
                          {
                              Image d = Words({1});
                              Append(d, Record("X", "S32", Words({5})));
                              return d;
                          }()));
    Image ids = Words({2});
    Append(ids, Record("Id", "EntityID", Words({0x11223344})));
    Append(ids, Record("Id", "EntityID", Words({0x55667788})));
    Image gated = Words({0});
    Append(gated, Record("Set", "HashedBitSet", pair("Difficulty", "EASY")));
    Append(gated, Record("Value", "S32", Words({42})));

    // Rows expecting 0, an empty list or "default" show records that are passed over while the
    // file still loads: 8 bytes for a 4-byte field, 3 bytes for a word, an unknown name, an empty
    // payload. String offsets count from the start of the file. Offset 0 means no string, and 20
    // is where the blueprint's own name begins, so Name reads "Holder".
    const std::vector<Case> cases = {
        {"bool 00 00 00 01",
         {Record("Flag", "bool", Image{0, 0, 0, 1})},
         [](const M& m) { EXPECT_TRUE(m.Flag); },
         [](const M& m) { EXPECT_TRUE(m.Flag); }},
        {"bool 00 00 00 00",
         {Record("Flag", "bool", Image{0, 0, 0, 0})},
         [](const M& m) { EXPECT_FALSE(m.Flag); },
         nullptr},
        {"S32 big-endian",
         {Record("Count", "S32", Image{0x12, 0x34, 0x56, 0x78})},
         [](const M& m) { EXPECT_EQ(m.Count, 0x12345678); },
         nullptr},
        {"FP32 big-endian",
         {Record("Speed", "FP32", Floats({2.5f}))},
         [](const M& m) { EXPECT_EQ(m.Speed, 2.5f); },
         nullptr},
        {"EntityID",
         {Record("Target", "EntityID", Words({0xCAFEF00D}))},
         [](const M& m) { EXPECT_EQ(m.Target, 0xCAFEF00Du); },
         nullptr},
        {"cVector",
         {Record("Where", "cVector", Floats({1, 2, 3, 4}))},
         [](const M& m)
         {
             EXPECT_EQ(m.Where.y, 2.0f);
             EXPECT_EQ(m.Where.w, 4.0f);
         },
         nullptr},
        {"raw record larger than its field",
         {Record("Count", "S32", Words({1, 2}))},
         [](const M& m) { EXPECT_EQ(m.Count, 0); },
         nullptr},
        {"raw word record of 3 bytes",
         {Record("Count", "S32", Image{1, 2, 3})},
         [](const M& m) { EXPECT_EQ(m.Count, 0); },
         nullptr},
        {"string offset 0 keeps the default",
         {Record("Name", "jxstl::string", Words({0}))},
         [](const M& m) { EXPECT_EQ(m.Name, "default"); },
         nullptr},
        {"string at an offset",
         {Record("Name", "jxstl::string", Words({20}))},
         [](const M& m) { EXPECT_EQ(m.Name, "Holder"); },
         nullptr},
        {"HashedEnum",
         {Record("Kind", "HashedEnum", pair("KindOf", "KINDOF_TIMER"))},
         [](const M& m) { EXPECT_EQ(m.Kind, KindOf::KINDOF_TIMER); },
         nullptr},
        {"HashedEnum unknown",
         {Record("Kind", "HashedEnum", pair("KindOf", "KINDOF_NOTHING"))},
         [](const M& m) { EXPECT_EQ(m.Kind, -5); },
         nullptr},
        {"HashedBitSet: position 40 is bit 8 of word 1",
         {Record("KindWords", "HashedBitSet", bitSet)},
         [](const M& m)
         {
             EXPECT_EQ(m.KindWords[1], 1u << 8);
             // Position 231 = 7 * 32 + 7, so it is bit 7 of word 7. Word 0 stays empty, which
             // shows that the unknown kind did not fall back to position 0.
             EXPECT_EQ(m.KindWords[231 / 32], 1u << (231 % 32));
             EXPECT_EQ(m.KindWords[0], 0u);
         },
         nullptr},
        {"cVector* loaded, freed on unload",
         {Record("Points", "cVector*", Floats({1, 2, 3, 4, 5, 6, 7, 8}))},
         [](const M& m)
         {
             // The record has no count of its own. It comes from the size: 8 floats are 32 bytes,
             // at 16 bytes a vector that makes 2, and the second begins with 5. The count is
             // asserted first because the next line indexes the data.
             ASSERT_EQ(m.Points.GetCount(), 2u);
             EXPECT_EQ(m.Points.GetData()[1].x, 5.0f);
         },
         [](const M& m) { EXPECT_EQ(m.Points.GetData(), nullptr); }},
        {"EntityRef",
         {Record("Ref", "EntityRef", Words({anchor}))},
         [anchor](const M& m) { EXPECT_EQ(m.Ref.GetId(), anchor); },
         nullptr},
        {"array of ids",
         {Record("Ids", "array", ids)},
         [](const M& m)
         {
             ASSERT_EQ(m.Ids.GetCount(), 2u);
             EXPECT_EQ(m.Ids[1], 0x55667788u);
         },
         nullptr},
        {"array of records through their constructor",
         {Record("TestSpawn", "array", spawns)},
         [](const M& m)
         {
             ASSERT_EQ(m.Spawns.GetCount(), 2u);
             // 7 is the value TestSpawn's constructor gives Count, and the file does not mention
             // Count for this element. Elements must be constructed before their fields are read,
             // not just zeroed.
             EXPECT_EQ(m.Spawns[0].Count, 7);
             EXPECT_EQ(m.Spawns[0].Delay, 1.5f);
             EXPECT_EQ(m.Spawns[1].Count, 3);
         },
         nullptr},
        {"parent",
         {Record("TestSpawn", "array", placed)},
         [](const M& m)
         {
             ASSERT_EQ(m.Spawns.GetCount(), 2u);
             // The unknown field "Nope" stands between Count and Delay. Both values arriving shows
             // that its record was stepped over by its full size.
             EXPECT_EQ(m.Spawns[0].Count, -2);
             EXPECT_EQ(m.Spawns[0].Delay, 0.25f);
             // The second element was of another record type. Its slot still counts, so the array
             // has 2 elements, and it keeps the constructor's 7.
             EXPECT_EQ(m.Spawns[1].Count, 7);
         },
         nullptr},
        {"parent aimed at a field of another type",
         {Record("TestSpawn", "parent",
                 []
                 {
                     // The payload itself is well formed. What keeps Spawns empty is that a lone
                     // parent record does not fit an array field.
                     Image d = Words({1});
                     Append(d, Record("Count", "S32", Words({5})));
                     return d;
                 }())},
         [](const M& m) { EXPECT_EQ(m.Spawns.GetCount(), 0u); },
         nullptr},
        {"Spline: point, in and out per group",
         {Record("Path", "Spline", SplineGroups(2))},
         [](const M& m)
         {
             ASSERT_EQ(m.Path.GetCountSplinePoints(), 2u);
             // Two groups give two points and four controls. The evaluated list has four entries
             // as well, for the single segment: point 0 at the start, point 1 at the end and two
             // entries between them.
             EXPECT_EQ(m.Path.m_ControlVec.size(), 4u);
             ASSERT_EQ(m.Path.m_PointsVec.size(), 4u);
             // The list shares the very nodes of the point list, as the pointer comparison shows.
             // Code that frees nodes must not free them through both lists.
             EXPECT_EQ(m.Path.m_PointsVec[0], m.Path.m_SplineVec[0]);
             EXPECT_EQ(m.Path.m_PointsVec[3], m.Path.m_SplineVec[1]);
             ASSERT_EQ(m.Path.m_PcntVec.size(), 1u);
             // One segment makes up the whole length, so its share is 1.0.
             EXPECT_FLOAT_EQ(m.Path.m_PcntVec[0], 1.0f);
             cVector p;
             m.Path.m_SplineVec[1]->GetPosition(p);
             EXPECT_EQ(p.x, 10.0f);
         },
         nullptr},
        {"Spline data of a partial group is passed over",
         {Record("Path", "Spline", Floats({1, 2, 3, 4}))},
         [](const M& m) { EXPECT_EQ(m.Path.GetCountSplinePoints(), 0u); },
         nullptr},
        {"Ribbon groups alternate",
         {Record("Road", "Ribbon", SplineGroups(2))},
         [](const M& m)
         {
             // Group 0 goes to side A and group 1 to side B, so two groups leave one point on each
             // side.
             EXPECT_EQ(m.Road.m_SplineA.GetCountSplinePoints(), 1u);
             EXPECT_EQ(m.Road.m_SplineB.GetCountSplinePoints(), 1u);
         },
         nullptr},
        {"MatrixSpline point with wait 1.25 s",
         {Record("Rail", "MatrixSpline", MatrixPoints())},
         [](const M& m)
         {
             ASSERT_EQ(m.Rail.GetCountSplinePoints(), 1u);
             // The type is asserted before the cast, since reading the fields of a
             // SplineNodeMatrix through another kind of node would be undefined.
             ASSERT_EQ(m.Rail.m_SplineVec[0]->GetType(), SPLINE_NODE_MATRIX);
             const auto* node = static_cast<const Entities::SplineNodeMatrix*>(m.Rail.m_SplineVec[0]);
             // The node owns the matrix read from the file, so the matrix must go with the node
             // and a clone needs one of its own. CloneOfAnEmptyBlueprintAndOfLoadedModules checks
             // the latter.
             EXPECT_TRUE(node->m_OwnsMatrix);
             EXPECT_EQ(node->m_WaitTimeMsecs, 1250);
             EXPECT_EQ(node->m_pMat->wa.y, 2.0f);
             EXPECT_EQ(node->m_FOV, 45.0f);
             EXPECT_EQ(node->m_EvalScript, 9u);
             EXPECT_EQ(node->m_BranchingSpline, 0xABu);
             EXPECT_EQ(node->m_ScriptEntParam, 0xCDu);
             EXPECT_EQ(m.Rail.m_ControlVec.size(), 2u);
         },
         nullptr},
        {"Splatter neighbours",
         {Record("Splats", "Splatter", SplatterData())},
         [](const M& m)
         {
             ASSERT_EQ(m.Splats.m_SplatterPointsVec.size(), 2u);
             const SplatterPoint* first = m.Splats.m_SplatterPointsVec[0];
             EXPECT_EQ(first->m_pPosition->z, 3.0f);
             EXPECT_EQ(first->m_pNormal->y, 1.0f);
             ASSERT_EQ(first->m_NeighborCount, 2);
             EXPECT_EQ(first->m_pNeighbor[1], 5);
             EXPECT_EQ(m.Splats.m_SplatterPointsVec[1]->m_NeighborCount, 0);
         },
         nullptr},
        {"difficulty passes without a provider",
         {Record("Gated", "difficulty", gated)},
         [](const M& m) { EXPECT_EQ(m.Gated, 42); },
         nullptr},
        {"curve records are passed over",
         {Record("Count", "Spline", Floats({1, 2, 3, 4})), Record("Count", "S32", Words({6}))},
         [](const M& m) { EXPECT_EQ(m.Count, 6); },
         nullptr},
        {"unknown attribute and empty record",
         {Record("Unknown", "S32", Words({1})), Record("Count", "S32", {})},
         [](const M& m) { EXPECT_EQ(m.Count, 0); },
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The records are built once per row and put into a file with a single module numbered 3.
        // The blueprint has the same name in each row, so every row must remove its blueprint
        // before the next one loads.
        Image file = Blup("Holder", {}, {{"BlueprintModuleAllTypes", 3, c.records}});
        ASSERT_TRUE(LoadBlueprint(file));
        const auto* module = FirstModule<M>("Holder");
        ASSERT_NE(module, nullptr);
        c.loaded(*module);
        // The real unload deletes the module, which leaves nothing to look at. This branch runs
        // the unloading pass alone over the live module, so that the released fields can still be
        // read.
        if (c.unloaded)
        {
            // Unloading reads the records again before the blueprint goes.
            Blueprint* blueprint = Blueprints().GetBlueprintByName("Holder");
            ::Bytes::ByteReader cursor(file.data(), file.size());
            // The module list is the last part of the file. Building the same list again gives its
            // length, and going back that far from the end puts the cursor at its start, whatever
            // the length of the blueprint's name.
            cursor.seek(file.size() - ModuleList({{"BlueprintModuleAllTypes", 3, c.records}}).size());
            ASSERT_TRUE(PloskHelper::ReadModules(cursor, *blueprint, PloskHelper::PARSETYPE_MODULE_DEINIT,
                                                 PloskHelper::PARSETYPE_ATTRIB_DEINIT));
            c.unloaded(*module);
        }
        // For rows that ran the pass above, this reads the same records a second time. A release
        // must therefore leave its field empty, as Points shows by being null, or the memory would
        // be freed twice.
        EXPECT_TRUE(UnloadBlueprint(file));
        EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Holder")));
    }
}

TEST_F(BlueprintFiles, BlueprintLevelKindsAndDifficulty)
{
    // The record is typed S32 yet read as kinds, so at blueprint level its name decides and not
    // its type. It holds two pairs, and the bogus one is passed over.
    const Image kinds = Record(
        "KindOf", "S32", Words({Hash("KindOf"), Hash("KINDOF_TIMER"), Hash("KindOf"), Hash("KINDOF_BOGUS")}));
    Image difficulty = Record("difficulty", "HashedBitSet", Words({Hash("Difficulty"), Hash("HARD")}));
    Image file = Blup("Kinds", {kinds, difficulty, Record("Other", "S32", Words({1}))}, {Timer01Module()});
    ASSERT_TRUE(LoadBlueprint(file));
    const Blueprint* blueprint = Blueprints().GetBlueprintByName("Kinds");
    EXPECT_TRUE(blueprint->GetKindOfBitSet().test(KindOf::KINDOF_TIMER));
    EXPECT_TRUE(blueprint->GetKindOfBitSet().test(KindOf::KINDOF_ANY));
    // The file names one known kind, and KINDOF_ANY is set as well, hence 2.
    EXPECT_EQ(blueprint->GetKindOfBitSet().count(), 2u);
    EXPECT_EQ(blueprint->GetBlueprintModuleVector().size(), 1u); // no provider: the test passes
}

// A file with a record of every type the reader fills.
Image RichBlueprint()
{
    auto pair = [](const char* e, const char* v) { return Words({Hash(e), Hash(v)}); };
    Image spawns = Words({1});
    Append(spawns, Record("TestSpawn", "parent",
                          []
                          {
                              Image d = Words({1});
                              Append(d, Record("Count", "S32", Words({3})));
                              return d;
                          }()));
    Image gated = Words({0});
    Append(gated, Record("Set", "HashedBitSet", pair("Difficulty", "EASY")));
    Append(gated, Record("Value", "S32", Words({42})));
    // The order matters to other tests: they find the module with all types at index 1, and
    // RichPlaced overrides it by its number 3. Offset 20 in the Name record again points at the
    // blueprint's own name, here "Rich".
    return Blup(
        "Rich", {Record("KindOf", "HashedBitSet", pair("KindOf", "KINDOF_TIMER"))},
        {Timer01Module(),
         {"BlueprintModuleAllTypes",
          3,
          {Record("Flag", "bool", Image{0, 0, 0, 1}), Record("Count", "S32", Words({5})),
           Record("Name", "jxstl::string", Words({20})), Record("Points", "cVector*", Floats({1, 2, 3, 4})),
           Record("Kind", "HashedEnum", pair("KindOf", "KINDOF_TIMER")),
           Record("KindWords", "HashedBitSet", pair("KindOf", "KINDOF_TIMER")),
           Record("Ids", "array",
                  []
                  {
                      Image d = Words({1});
                      Append(d, Record("Id", "EntityID", Words({7})));
                      return d;
                  }()),
           Record("TestSpawn", "array", spawns), Record("Gated", "difficulty", gated),
           Record("Path", "Spline", SplineGroups(2)), Record("Rail", "MatrixSpline", MatrixPoints()),
           Record("Splats", "Splatter", SplatterData())}}});
}

// Overrides Count and the vector array of module 3, so loading it makes the clone "Rich@@Placed".
// The array matters because it is memory released by the unloading pass, and releasing it too
// early would show on an entity still using the clone.
Image RichPlaced()
{
    return Cont("Placed", "Rich", {},
                {{"BlueprintModuleAllTypes",
                  3,
                  {Record("Count", "S32", Words({9})), Record("Points", "cVector*", Floats({5, 6, 7, 8}))}}});
}

// An override clone held by more than its own file (a second file placing the
// same name, or an entity that file's unload did not take) keeps its data for
// its holders and goes with the last of them, as a blueprint does.
TEST_F(BlueprintFiles, AnOverrideCloneStillHeldGoesWithItsLastHolder)
{
    Image blueprint = RichBlueprint();
    ASSERT_TRUE(LoadBlueprint(blueprint));
    const u32 cloneId = Hash("Rich@@Placed");
    // Looks the clone up anew on each call and does not check for null, so it may be called just
    // where the clone is known to exist.
    const auto points = [&]
    {
        const auto* module = static_cast<const BlueprintModuleAllTypes*>(
            Blueprints().GetBlueprint(cloneId)->GetBlueprintModuleVector()[1]);
        return module->Points.GetCount();
    };

    Image first = RichPlaced();
    Image second = RichPlaced();
    // Both files place "Placed" with overrides, so both entities run on the one clone. Neither
    // file may release the clone's data while the other's entity remains.
    ASSERT_TRUE(LoadConstruct(first));
    ASSERT_TRUE(LoadConstruct(second));
    UnloadConstruct(second); // takes the first entity of the name
    ASSERT_TRUE(Blueprints().BlueprintExists(cloneId));
    EXPECT_EQ(points(), 1u) << "the entity still on the clone keeps its vectors";
    UnloadConstruct(first);
    EXPECT_FALSE(Blueprints().BlueprintExists(cloneId));

    // A spawned entity of the name came first: the unload takes it, and the
    // placed entity keeps the clone until it is deleted.
    const u32 spawned = Create("Rich", "Placed");
    Image placed = RichPlaced();
    ASSERT_TRUE(LoadConstruct(placed));
    UnloadConstruct(placed);
    const u32 id = m_Manager->FindEntityIdByName("Placed");
    ASSERT_NE(m_Manager->FindEntity(id), nullptr);
    // The survivor is the placed entity, which still points at the registered clone. Its vectors
    // must be intact although the file they were read from has been unloaded.
    EXPECT_EQ(EntityOf(id).GetBlueprint(), Blueprints().GetBlueprint(cloneId));
    EXPECT_EQ(points(), 1u);
    ASSERT_TRUE(m_Manager->DeleteEntity(id, false, false));
    EXPECT_FALSE(Blueprints().BlueprintExists(cloneId));
    EXPECT_EQ(m_Manager->FindEntity(spawned), nullptr);
    // Neither the spawned entity nor the clone may leave a reference on the source behind. At 0
    // the unload on the next line can delete it.
    EXPECT_EQ(Blueprints().GetReferenceCount("Rich"), 0);
    EXPECT_TRUE(UnloadBlueprint(blueprint));
}

// A placed spawn point is in no table, yet it goes with its file: a file
// unloaded and loaded again leaves one point, and the blueprint is let go.
TEST_F(BlueprintFiles, APlacedSpawnPointGoesWithItsFile)
{
    // KINDOF_SPAWN_LAYER makes the manager keep an entity of this blueprint as a spawn point
    // instead of listing it among its entities.
    Image blueprint =
        Blup("Layer", {Record("KindOf", "HashedBitSet", Words({Hash("KindOf"), Hash("KINDOF_SPAWN_LAYER")}))},
             {Timer01Module()});
    ASSERT_TRUE(LoadBlueprint(blueprint));
    // The second round is what exposes a leftover: a point surviving the first unload would make
    // the count 2, and its reference would keep "Layer" from dropping to 0.
    for (int round = 0; round < 2; ++round)
    {
        Image placed = Cont("Point", "Layer", {}, {});
        PlatformResource::SetCurrentContext(7);
        ASSERT_TRUE(LoadConstruct(placed));
        ASSERT_EQ(m_Manager->GetSpawnPoints().size(), 1u);
        EXPECT_EQ(Blueprints().GetReferenceCount("Layer"), 1);
        EXPECT_TRUE(UnloadConstruct(placed));
        EXPECT_TRUE(m_Manager->GetSpawnPoints().empty());
        EXPECT_EQ(Blueprints().GetReferenceCount("Layer"), 0);
    }
    // One made at run time is the game's: no file takes it.
    const u32 made = Create("Layer", "Point");
    // The answer is kNoEntity although a point was made, so callers of Create cannot treat this
    // value as proof that nothing happened.
    EXPECT_EQ(made, kNoEntity);
    EXPECT_FALSE(m_Manager->DeploskEntity(Hash("Point")));
    EXPECT_EQ(m_Manager->GetSpawnPoints().size(), 1u);
    // The point still refers to "Layer". Clearing the entities lets it go, and the blueprint's
    // unload can then answer true.
    m_Manager->ClearAllEntities();
    EXPECT_TRUE(UnloadBlueprint(blueprint));
}

// Damaged files cost only themselves: refused, nothing registered or created,
// nothing leaked (the sanitizer build checks the last two).
TEST_F(BlueprintFiles, DamagedFilesAreRefused)
{
    const Image blueprint = RichBlueprint();
    // Tries each proper prefix, from no bytes at all to one byte short of the whole. The full
    // length is left out since that file is valid.
    for (std::size_t cut = 0; cut < blueprint.size(); ++cut)
    {
        // Copies just the kept bytes into a buffer of its own, so a read past the cut leaves the
        // allocation and the sanitizer can see it. Cutting a view of the full file would hide such
        // a read.
        Image damaged(blueprint.begin(), blueprint.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(LoadBlueprint(damaged)) << "cut at " << cut;
        ASSERT_FALSE(Blueprints().BlueprintExists(Hash("Rich")));
    }
    Image good = blueprint;
    // The intact blueprint has to be registered for the second loop. Without it each placed file
    // would be refused for its absent blueprint, and the damage would go untested.
    ASSERT_TRUE(LoadBlueprint(good));
    const Image placed = RichPlaced();
    for (std::size_t cut = 0; cut < placed.size(); ++cut)
    {
        Image damaged(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(LoadConstruct(damaged)) << "cut at " << cut;
        ASSERT_EQ(m_Manager->FindEntityIdByName("Placed"), 0xFFFFFFFFu);
        // A clone is made while the file is being read, so a refusal partway through must take the
        // clone back as well as the entity.
        ASSERT_FALSE(Blueprints().BlueprintExists(Hash("Rich@@Placed")));
    }

    // After all those refusals the undamaged file still loads, which shows that none of them left
    // a name taken or a state behind.
    Image whole = placed;
    ASSERT_TRUE(LoadConstruct(whole));
    EXPECT_NE(m_Manager->FindEntityIdByName("Placed"), 0xFFFFFFFFu);
    EXPECT_TRUE(Blueprints().BlueprintExists(Hash("Rich@@Placed")));
    EXPECT_TRUE(UnloadConstruct(whole));
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Rich@@Placed")));

    // Every word of either file replaced by 0xFFFFFFFF (counts, sizes, offsets,
    // hashes): answers are true or false, and whatever loads unloads cleanly.
    auto sweep = [&](const Image& original, bool construct)
    {
        for (std::size_t at = 0; at + 4 <= original.size(); at += 4)
        {
            // Starts from the original each time, so exactly one word is damaged per round.
            Image damaged = original;
            ::Bytes::StoreBE32(damaged.data() + at, 0xFFFFFFFFu);
            const bool loaded = construct ? LoadConstruct(damaged) : LoadBlueprint(damaged);
            // The unload gets the same damaged bytes, because it walks the records again. It must
            // cope with whatever the load let through.
            if (loaded)
                construct ? UnloadConstruct(damaged) : UnloadBlueprint(damaged);
        }
    };
    // The placed file is swept while its blueprint is loaded. That blueprint is then unloaded
    // before the second sweep: a damaged "Rich" file would otherwise meet the live one and join it
    // instead of being built from its own bytes.
    sweep(placed, true);
    EXPECT_EQ(m_Manager->FindEntityIdByName("Placed"), 0xFFFFFFFFu);
    EXPECT_TRUE(UnloadBlueprint(good));
    sweep(blueprint, false);
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Rich")));
}

// A placed entity whose blueprint is absent costs its file: the first file of
// the disc that names the blueprint says so in one line; a refused blueprint
// file has said it already, under its name and its file's; a blueprint loaded
// and gone again is said again. An image without a file name says nothing.
TEST_F(BlueprintFiles, AnAbsentBlueprintIsSaidOncePerName)
{
    // Loads under a file name and returns what was printed. Each call here must be refused: the
    // image is a local copy that dies with the call, and an accepted one would leave the handler
    // with an address that is gone.
    const auto load = [&](Image image, const char* fileName, bool construct)
    {
        cPloskFileIdentifier file;
        file.SetFileName(fileName, construct ? "Construct" : "Blueprint");
        testing::internal::CaptureStderr();
        const bool loaded = construct ? g_HandlerConstructAsset.Init(image.data(), u32(image.size()), &file)
                                      : g_HandlerBlueprintAsset.Init(image.data(), u32(image.size()), &file);
        EXPECT_FALSE(loaded) << fileName;
        return testing::internal::GetCapturedStderr();
    };
    const std::string absent =
        "entities: placed-entity file \"Flow.Construct\" names blueprint \"Flow\", which "
        "is not loaded; no entity of that blueprint is created\n";
    EXPECT_EQ(load(Cont("Flow", "Flow", {}, {}), "Flow.Construct", true), absent);
    // The same file again prints nothing, because the absence of "Flow" has been reported. The
    // memory is per blueprint name, not per attempt.
    EXPECT_EQ(load(Cont("Flow", "Flow", {}, {}), "Flow.Construct", true), "");
    Image quiet = Cont("Other", "Other", {}, {});
    EXPECT_FALSE(LoadConstruct(quiet));

    // Loaded and unloaded, its absence is news again.
    Image flow = Blup("Flow", {}, {});
    // A blueprint with neither records nor modules is valid. Loading it clears the earlier report,
    // so after its unload the same line is printed once more.
    ASSERT_TRUE(LoadBlueprint(flow));
    ASSERT_TRUE(UnloadBlueprint(flow));
    EXPECT_EQ(load(Cont("Flow", "Flow", {}, {}), "Flow.Construct", true), absent);

    // The names the disc gives are shown escaped.
    EXPECT_EQ(load(Cont("Bell", "Bell\x07", {}, {}), "Bell\x1b[2J.Construct", true),
              "entities: placed-entity file \"Bell\\x1B[2J.Construct\" names blueprint \"Bell\\x07\", which "
              "is not loaded; no entity of that blueprint is created\n");

    // Refused, under its own name or with a name that does not read.
    Image cut = Blup("Rich", {}, {Timer01Module()});
    // Four bytes less cut off the last value of the last record. The name in front is still
    // readable, so the refusal is remembered under "Rich", and a placed file that asks for "Rich"
    // adds no second line.
    cut.resize(cut.size() - 4);
    EXPECT_NE(load(cut, "Rich.Blueprint", false), "");
    EXPECT_EQ(load(Cont("Placed", "Rich", {}, {}), "Placed.Construct", true), "");
    Image unnamed = Blup("Menu", {}, {});
    // The name begins at byte 20, so 24 bytes keep the letters "Menu" but lose the NUL. The name
    // in the file cannot be read, and the refusal is remembered under the one taken from the file
    // name, which keeps the next load quiet.
    unnamed.resize(24);
    EXPECT_NE(load(unnamed, "Menu.Blueprint", false), "");
    EXPECT_EQ(load(Cont("Menu", "Menu", {}, {}), "Menu.Construct", true), "");
}

TEST_F(BlueprintFiles, DamagedRecordsByKind)
{
    auto holder = [](std::vector<Image> records) {
        return Blup("Holder", {}, {{"BlueprintModuleAllTypes", 3, std::move(records)}});
    };
    Image deep = Record("Count", "S32", Words({1}));
    // Wraps the plain Count record ten times, each time as the value of another difficulty record.
    // That goes past the allowed depth of 8, so the reader stops with a refusal instead of
    // recursing as far as a file tells it to.
    for (int level = 0; level < 10; ++level)
    {
        Image wrapper = Words({0});
        Append(wrapper, Record("Set", "S32", Words({7})));
        Append(wrapper, deep);
        deep = Record("Count", "difficulty", wrapper);
    }
    const struct
    {
        const char* what;
        Image file;
    } kRefused[] = {
        {"string offset past the end", holder({Record("Name", "jxstl::string", Words({100000}))})},
        {"string without its NUL", holder({Record("Name", "jxstl::string", Words({0}))})},
        {"array count 0xFFFFFFFF", holder({Record("Ids", "array", Words({0xFFFFFFFFu}))})},
        {"parent count 0xFFFFFFFF", holder({Record("TestSpawn", "array",
                                                   []
                                                   {
                                                       // The array's own count of 1 is honest and the
                                                       // damage sits one level down, so the count inside an
                                                       // element has to be checked like the outer one.
                                                       Image d = Words({1});
                                                       Append(d, Record("TestSpawn", "parent",
                                                                        Words({0xFFFFFFFFu})));
                                                       return d;
                                                   }())})},
        {"nesting deeper than 8", holder({deep})},
        {"MatrixSpline count 0xFFFFFFFF", holder({Record("Rail", "MatrixSpline", Words({0xFFFFFFFFu}))})},
        {"Splatter neighbours past the end", holder({Record("Splats", "Splatter",
                                                            []
                                                            {
                                                                // The point announces 3 neighbours but carries a
                                                                // single index. The reader must compare the count
                                                                // with the bytes left before it allocates or copies.
                                                                Image d = Words({1});
                                                                Append(d, Floats({1, 2, 3, 1, 0, 1, 0, 0}));
                                                                Append(d, Words({3, 1}));
                                                                return d;
                                                            }())})},
    };
    for (const auto& c : kRefused)
    {
        SCOPED_TRACE(c.what);
        Image file = c.file;
        // This row needs the length of the finished file for its offset, so it is completed here
        // and not in the table.
        if (std::string(c.what) == "string without its NUL")
        {
            // The offset points at the file's last byte, made non-zero.
            ::Bytes::StoreBE32(file.data() + file.size() - 4, static_cast<u32>(file.size() - 1));
            file.back() = 'x';
            // If the file had N bytes, it now has N + 1 with 'y' at index N. The offset word has
            // moved from 4 to 5 bytes before the end and is set to N, so the string starts at the
            // final byte and the file ends before any NUL.
            file.push_back('y');
            ::Bytes::StoreBE32(file.data() + file.size() - 5, static_cast<u32>(file.size() - 1));
        }
        EXPECT_FALSE(LoadBlueprint(file));
        EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Holder")));
    }
    // A size word that promises more than the file holds fails the file too.
    for (u32 size : {8u, 0xFFFFFFF0u, 0xFFFFFFFFu})
    {
        // The record comes last with a four-byte value, which puts its size word 12 bytes before
        // the end. A size of 8 asks for 4 bytes too many. The two large ones would wrap a 32-bit
        // sum of position and size to a small number, so a bounds check made by adding could let
        // them through.
        Image file = holder({Record("Count", "S32", Words({1}))});
        ::Bytes::StoreBE32(file.data() + file.size() - 12, size);
        EXPECT_FALSE(LoadBlueprint(file)) << size;
    }
}

// ---- execution, cloning, parameters and the group-layer map

struct ExecuteLog
{
    std::vector<std::string> lines;
};

// A module that writes down its calls. Execute is const, so the log is held by reference outside
// the module, and it has to outlive the blueprint that owns the modules. The tests declare the log
// first for that reason.
class BlueprintModuleEffect final : public BlueprintModuleBase
{
public:
    BlueprintModuleEffect(s32 seed, ExecuteLog& log) : m_Log(log) { m_Seed = seed; }
    ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    void Execute(Entity&, u32, const FXParams* params) const override
    {
        // Reads params without a null check, so whoever runs the module must pass real parameters.
        // The test calls ExecuteWithSeed with null and still logs 100, which shows that defaults
        // are filled in before the module is reached.
        m_Log.lines.push_back("run" + std::to_string(m_Seed) + ":" +
                              std::to_string(params->GetS32Param(FXParamType::FORCE_PERCENT)));
    }
    void StopExecute(Entity&, u32, const FXParams*) const override
    {
        m_Log.lines.push_back("stop" + std::to_string(m_Seed));
    }

private:
    ExecuteLog& m_Log;
};

TEST_F(BlueprintFiles, ExecuteWithSeedRunsTheNearestSeedGroup)
{
    AddBlueprint("Host", {ModuleScript{}});
    Entity& entity = EntityOf(Create("Host", "host"));
    ExecuteLog log;
    Blueprint effects(SmallString("Effects", SmallString::STRING_STATIC));
    // Seed 3 appears twice and not side by side, to show that a group is made of equal seeds
    // wherever they are stored. The blueprint takes the modules over; the test does not delete
    // them.
    for (s32 seed : {10, 3, 5, 3})
        effects.AddBlueprintModule(new BlueprintModuleEffect(seed, log));
    // Asked for 4, seeds 3 and 5 are both 1 away. The tie goes to 3, which is stored first, and
    // both modules with that seed run while 5 does not.
    effects.ExecuteWithSeed(entity, 0, 4, nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"run3:100", "run3:100"}));
    log.lines.clear();
    FXParams params;
    params.SetParam(FXParamType::FORCE_PERCENT, 50);
    // Execute ignores seeds: all four modules run in stored order, with the caller's 50 in place
    // of the default 100. StopExecute passes through them in the same order.
    effects.Execute(entity, 0, &params);
    effects.StopExecute(entity, 0, nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"run10:50", "run3:50", "run5:50", "run3:50", "stop10",
                                                   "stop3", "stop5", "stop3"}));
    // Seeds far apart: the distance wraps instead of overflowing.
    log.lines.clear();
    Blueprint distant(SmallString("Distant", SmallString::STRING_STATIC));
    // The lowest s32 is written as a difference because 2147483648 by itself does not fit an int.
    distant.AddBlueprintModule(new BlueprintModuleEffect(-2147483647 - 1, log));
    distant.AddBlueprintModule(new BlueprintModuleEffect(2147483647, log));
    // The highest seed is 47 away. The lowest is 4294967248 away, which wraps to -48 as an s32, so
    // the highest is nearer by either reading.
    distant.ExecuteWithSeed(entity, 0, 2147483600, nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"run2147483647:100"}));
    Blueprint empty(SmallString("Empty", SmallString::STRING_STATIC));
    // Without modules there is no nearest seed. The call has to return without touching a first
    // element.
    empty.ExecuteWithSeed(entity, 0, 4, nullptr);
}

TEST_F(BlueprintFiles, CloneOfAnEmptyBlueprintAndOfLoadedModules)
{
    Blueprint empty(SmallString("Empty", SmallString::STRING_STATIC));
    cMatrix matrix;
    matrix.BuildScale(cVector(2.0f, 3.0f, 4.0f));
    empty.SetInitialMatrix(matrix);
    empty.SetKindOfBitSet(MakeKindOfBits({KindOf::KINDOF_TIMER}));
    // The clone belongs to the caller and is not registered with the manager, so it is freed by
    // its pointer and not by an unload.
    std::unique_ptr<Blueprint> clone = empty.Clone(SmallString("Copy", SmallString::STRING_STATIC));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName().c_str(), "Copy");
    EXPECT_EQ(clone->GetKindOfBitSet(), empty.GetKindOfBitSet());
    // The scale was never set directly: it has to follow from the copied initial matrix, whose z
    // scale is 4.
    EXPECT_EQ(clone->GetScale().z, 4.0f);
    EXPECT_TRUE(clone->GetBlueprintModuleVector().empty());

    Image file = RichBlueprint();
    ASSERT_TRUE(LoadBlueprint(file));
    std::unique_ptr<Blueprint> rich =
        Blueprints().GetBlueprintByName("Rich")->Clone(SmallString("Rich2", SmallString::STRING_STATIC));
    ASSERT_NE(rich, nullptr);
    const auto* copy = static_cast<const BlueprintModuleAllTypes*>(rich->GetBlueprintModuleVector()[1]);
    const auto* source = static_cast<const BlueprintModuleAllTypes*>(
        Blueprints().GetBlueprintByName("Rich")->GetBlueprintModuleVector()[1]);
    EXPECT_EQ(copy->Count, source->Count);
    EXPECT_EQ(copy->Name, source->Name);
    // Different addresses are the point here. Were the array shared, unloading the source would
    // free memory that the clone still uses.
    EXPECT_NE(copy->Points.GetData(), source->Points.GetData());
    EXPECT_EQ(copy->Spawns[0].Count, 3);
    // Curves and points are copied deep: the same values in nodes of their own.
    ASSERT_EQ(copy->Path.GetCountSplinePoints(), 2u);
    EXPECT_NE(copy->Path.m_SplineVec[1], source->Path.m_SplineVec[1]);
    cVector p;
    copy->Path.m_SplineVec[1]->GetPosition(p);
    EXPECT_EQ(p.x, 10.0f);
    const auto* rail = static_cast<const Entities::SplineNodeMatrix*>(copy->Rail.m_SplineVec[0]);
    EXPECT_EQ(rail->m_WaitTimeMsecs, 1250);
    EXPECT_NE(rail->m_pMat,
              static_cast<const Entities::SplineNodeMatrix*>(source->Rail.m_SplineVec[0])->m_pMat);
    ASSERT_EQ(copy->Splats.m_SplatterPointsVec.size(), 2u);
    EXPECT_NE(copy->Splats.m_SplatterPointsVec[0], source->Splats.m_SplatterPointsVec[0]);
    EXPECT_EQ(copy->Splats.m_SplatterPointsVec[0]->m_pNeighbor[1], 5);
    EXPECT_EQ(copy->m_PloskID, 3);
    // The clone goes first and the source is unloaded after it. If the two shared any node, matrix
    // or array, this order would free it twice and the sanitizer build would report it.
    rich.reset();
    EXPECT_TRUE(UnloadBlueprint(file));
}

TEST(BlueprintParams, DefaultsAndGroupLayers)
{
    const FXParams params;
    for (s32 type = 0; type < FXParamType::FXParamType_TOTAL; ++type)
    {
        // The loop covers each parameter type, so a newly added one must either default to 0 or be
        // given its value here.
        const s32 expected = type == FXParamType::FORCE_PERCENT                                     ? 100
                             : type == FXParamType::PLAYER_INDEX || type == FXParamType::TINT_COLOR ? -1
                                                                                                    : 0;
        EXPECT_EQ(params.GetS32Param(static_cast<FXParamType::FXParamType>(type)), expected) << type;
    }
    EXPECT_EQ(params.pBoneName, nullptr);
    EXPECT_FALSE(params.useOverridePosition);
    EXPECT_EQ(params.offsetPosition.x, 0.0f);

    ManagerBlueprint manager;
    const ManagerBlueprint::GroupLayerMap& map = manager.GetGroupLayerMap();
    // Not every layer has a name: the last check shows that GROUPLAYER_DISTORTALPHA is missing.
    // Code that looks up a layer should expect this, since at() throws for a key that is not
    // there.
    EXPECT_EQ(map.size(), 20u);
    EXPECT_STREQ(map.at(GroupLayer::GROUPLAYER_NONE), "NONE");
    EXPECT_STREQ(map.at(GroupLayer::GROUPLAYER_FEDEBUG), "FEDEBUG");
    EXPECT_STREQ(map.at(GroupLayer::GROUPLAYER_FX), "FX");
    EXPECT_STREQ(map.at(GroupLayer::GROUPLAYER_GLASS), "GLASS");
    EXPECT_STREQ(map.at(GroupLayer::GROUPLAYER_BACKDROP), "BACKDROP");
    EXPECT_EQ(map.count(GroupLayer::GROUPLAYER_DISTORTALPHA), 0u);
}

// The answer for the query below. It lives at file scope because the manager is given a plain
// function, which cannot carry state of its own.
bool s_Pending = false;
bool Pending()
{
    return s_Pending;
}

// Through the asset manager, as the stream loader hands a buffer's assets over:
// the entity carries the buffer's context and hears that loading finished when
// its stream is reported loaded; unloading (size 0) takes everything away.
TEST_F(BlueprintFiles, FilesArriveThroughTheAssetManager)
{
    // The asset list is global and outlives a test, so it is emptied here and again at the end.
    // Entries left over would point at images that no longer exist.
    gPloskAssetList.Init();
    s_Pending = true;
    ManagerEntity::SetStreamsPendingQuery(&Pending);
    // The manager asks the query during a step, so IsLoading becomes true after this call and not
    // when the query is installed. An entity created from now on waits for its stream to be
    // reported.
    Step();
    ASSERT_TRUE(m_Manager->IsLoading());
    Image blueprint = Timer01();
    // The override is a bool of a single byte, where Timer01Module writes four. The clone's Loop
    // turning false, against true in the source, shows that the short form is read too.
    Image placed =
        Cont("Timer01_A", "Timer01", {}, {{"BlueprintModuleTimer", 1, {Record("Loop", "bool", {0})}}});
    cPloskFileIdentifier blueprintId;
    blueprintId.SetFileName("Blueprints/Timer01.Blueprint", "Blueprint");
    cPloskFileIdentifier placedId;
    placedId.SetFileName("Level/Timer01_A.Construct", "Construct");
    PlatformResource::SetCurrentContext(0x77);
    // The blueprint has to go first: the placed file is refused if its blueprint is not registered
    // when it arrives.
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(blueprint.data(), u32(blueprint.size()), &blueprintId));
    ASSERT_TRUE(gPloskAssetManager.AssetLoad(placed.data(), u32(placed.size()), &placedId));
    const u32 id = m_Manager->FindEntityIdByName("Timer01_A");
    ASSERT_NE(id, 0xFFFFFFFFu);
    EXPECT_EQ(EntityOf(id).GetStreamContext(), 0x77u);
    EXPECT_FALSE(EntityOf(id).IsStreamLoaded());
    // The report names a context, not an entity. It reaches this one because the entity took 0x77
    // from the current context when it was loaded.
    m_Manager->StreamLoaded(0x77);
    EXPECT_TRUE(EntityOf(id).IsStreamLoaded());
    EXPECT_FALSE(static_cast<const BlueprintModuleTimer*>(
                     Blueprints().GetBlueprintByName("Timer01@@Timer01_A")->GetBlueprintModuleVector()[0])
                     ->Loop);

    // Taken down in the opposite order. Once the entity and its clone have gone nothing holds
    // "Timer01", so the blueprint's unload deletes it at once.
    gPloskAssetManager.AssetUnLoad(placed.data(), 0, &placedId);
    EXPECT_EQ(m_Manager->FindEntity(id), nullptr);
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Timer01@@Timer01_A")));
    gPloskAssetManager.AssetUnLoad(blueprint.data(), 0, &blueprintId);
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Timer01")));
    // The query stays installed after this test, so its answer must be false again, or later
    // worlds would believe that streams are still pending.
    s_Pending = false;
    gPloskAssetList.Init();
}

// A bundle as the stream loader hands it over: its "Blueprint" and "Construct"
// groups go through the stream reader into the asset manager and the two
// handlers, in stored order; the unloader's two phases take them out again,
// and nothing of either is a late-release type.
TEST_F(BlueprintFiles, ABundleLoadsAndUnloadsThroughTheStreamReaders)
{
    gPloskAssetList.Init();
    Image placed =
        Cont("Timer01_A", "Timer01", {}, {{"BlueprintModuleTimer", 1, {Record("Loop", "bool", {0})}}});
    // The blueprint's group is stored before the placed entity's. As the reader keeps that order,
    // the entity finds its blueprint; the reverse order would have it refused.
    BundleWrite::ConsoleBytes bundle(BundleWrite::Write(
        {{"Blueprint", 16, {{"Blueprints/Timer01.Blueprint", "Blueprint", Timer01(), false}}},
         {"Construct", 16, {{"Level/Timer01_A.Construct", "Construct", placed, false}}}}));
    // The context is current just for the duration of the parse. It is reset before the checks, so
    // the 0x31 found on the entity must have been stored during the load.
    PlatformResource::SetCurrentContext(0x31);
    ASSERT_TRUE(VOQ::reader.ParseData(bundle.data(), int(bundle.size()), false));
    PlatformResource::SetCurrentContext(0);

    const u32 id = m_Manager->FindEntityIdByName("Timer01_A");
    ASSERT_NE(id, 0xFFFFFFFFu);
    EXPECT_EQ(EntityOf(id).GetStreamContext(), 0x31u);
    ASSERT_NE(FirstModule<BlueprintModuleTimer>("Timer01"), nullptr);
    EXPECT_EQ(FirstModule<BlueprintModuleTimer>("Timer01")->DurationMS, 1000);
    EXPECT_FALSE(FirstModule<BlueprintModuleTimer>("Timer01@@Timer01_A")->Loop);

    // Phase 0 removes both assets. Whichever is taken first the result is the same, as a blueprint
    // unloaded under its entity goes when that entity does. Phase 1 then finds nothing left to
    // release and must still answer true.
    PloskStreamUnloader early(0);
    ASSERT_TRUE(early.ParseData(bundle.data(), int(bundle.size()), false));
    EXPECT_EQ(m_Manager->FindEntity(id), nullptr);
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Timer01@@Timer01_A")));
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Timer01")));
    PloskStreamUnloader late(1);
    EXPECT_TRUE(late.ParseData(bundle.data(), int(bundle.size()), false));
    gPloskAssetList.Init();
}

// A damaged bundle is refused by the reader before any asset reaches a
// handler.
TEST_F(BlueprintFiles, ADamagedBundleHandsNothingOver)
{
    std::vector<u8> bytes = BundleWrite::Write(
        {{"Blueprint", 16, {{"Blueprints/Timer01.Blueprint", "Blueprint", Timer01(), false}}}});
    Bytes::StoreBE32(bytes.data() + 4, u32(bytes.size()) + 64); // the bundle claims more than it has
    BundleWrite::ConsoleBytes bundle(bytes);
    // The reader is given the true length, so the size word inside exceeds it by 64. The blueprint
    // in the bundle is intact, and its absence shows that the sizes are compared before any asset
    // is handed over.
    EXPECT_FALSE(VOQ::reader.ParseData(bundle.data(), int(bundle.size()), false));
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Timer01")));
}

// A provider with a settable answer. In the test below 0 stands for easy, and 3 lies above the
// highest level.
struct FixedDifficulty final : PloskHelper::IDifficulty
{
    explicit FixedDifficulty(u32 d) : difficulty(d) {}
    u32 GetDifficulty() const override { return difficulty; }
    u32 difficulty;
};

// With a provider installed (none is in this system), a file gated to other
// difficulties is taken and builds nothing.
TEST_F(BlueprintFiles, DifficultyGatesWithAProvider)
{
    Image blueprint = Timer01();
    ASSERT_TRUE(LoadBlueprint(blueprint));
    Image gate = Words({0});
    // Read at easy (the gate passes), the entity's own set holds hard only.
    Append(gate, Record("Set", "HashedBitSet", Words({Hash("Difficulty"), Hash("EASY")})));
    // The value is itself a bit set, the entity's own list of levels. The outer set lets easy
    // through, this inner one is then applied, and because it holds hard alone the entity is not
    // created at easy.
    Append(gate, Record("Value", "HashedBitSet", Words({Hash("Difficulty"), Hash("HARD")})));
    Image placed = Cont("Gated", "Timer01", {Record("difficulty", "difficulty", gate)}, {});
    // The provider is a local object behind a global pointer, so the pointer must be cleared
    // before the test returns. The checks made while it is installed are EXPECTs for that reason:
    // a failing ASSERT would leave early and skip the reset.
    FixedDifficulty easy(0);
    PloskHelper::mpDifficulty = &easy;
    // quirk: the refused difficulty answers 1 (taken) with nothing created.
    EXPECT_TRUE(LoadConstruct(placed));
    EXPECT_EQ(m_Manager->FindEntityIdByName("Gated"), 0xFFFFFFFFu);
    // quirk: unloading reads bit sets not at all, so the gate's set is empty,
    // the entity's set stays unread and the unload looks for an entity that
    // was never made: it answers 0, harmlessly.
    EXPECT_FALSE(UnloadConstruct(placed));
    FixedDifficulty beyond(3);
    PloskHelper::mpDifficulty = &beyond; // above hard: every set passes
    // The set passed in is empty, so it names no level at all. It passes here because the current
    // level lies above those a set can name.
    EXPECT_TRUE(PloskHelper::IsProperDifficulty(0));
    PloskHelper::mpDifficulty = nullptr;
    // The gated file created no entity and so left no reference on the blueprint, which can be
    // deleted right away.
    EXPECT_TRUE(UnloadBlueprint(blueprint));
}

// Kept outside the module, since the count is read after the module has been deleted.
struct DeInitCounter
{
    int count = 0;
};

class BlueprintModuleCounting final : public BlueprintModuleBase
{
public:
    explicit BlueprintModuleCounting(DeInitCounter& counter) : m_Counter(counter) {}
    ModuleBase* InstantiateModule(Entity&) override { return nullptr; }
    void DeInit() override { ++m_Counter.count; }

private:
    DeInitCounter& m_Counter;
};

TEST_F(BlueprintFiles, ClearingAllBlueprintsSkipsDeInit)
{
    DeInitCounter counter;
    for (const char* name : {"One", "Two"})
    {
        auto blueprint = std::make_unique<Blueprint>(SmallString(name, SmallString::STRING_STATIC));
        blueprint->AddBlueprintModule(new BlueprintModuleCounting(counter));
        // The manager owns the blueprint from here on, and with it the module that holds a
        // reference to the counter. The counter therefore has to live until both have been
        // deleted.
        Blueprints().AddBlueprint(std::move(blueprint));
    }
    EXPECT_EQ(Blueprints().DeleteBlueprint("One"), 1);
    // Deleting a single blueprint calls DeInit on its modules before they go, once for the one
    // module here.
    EXPECT_EQ(counter.count, 1);
    // quirk: shutdown's clearing deletes without the modules' DeInit.
    Blueprints().ClearAllBlueprints();
    // Still 1, although "Two" has been deleted as well. Whatever a module releases in DeInit and
    // not in its destructor is not released on this path.
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(Blueprints().BlueprintExists(Hash("Two")));
}

} // namespace
} // namespace EntityTest

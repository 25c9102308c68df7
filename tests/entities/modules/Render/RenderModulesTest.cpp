// The render modules' bases and the rigid-mesh modules: tints on a built
// model, render modifiers, visibility, frames, fades and shadows through the
// model managers and the render-data bridge.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../ModuleTestSupport.h"
#include "effects/Vraners/Vraner.h"
#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/Contain/ModuleContain.h"
#include "entities/modules/Locomotor/LocomotorSupport.h"
#include "entities/modules/Locomotor/ModuleLocomotorPostProcessKinds.h"
#include "entities/modules/ManagerEntityFader.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Render/ModuleRender3DNonSkinned.h"
#include "entities/modules/Render/ModuleRenderBase.h"
#include "entities/modules/Vraner/ModuleVraner.h"
#include "hybrids/CameraManager.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/Models/ModelInstanceManager.h"
#include "renderframework/Models/ModelPropManager.h"
#include "renderframework/Models/ModelRender.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "shadercore/EngineMaterialManager.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using namespace Entities;

// ---- modules of the tests' own ---------------------------------------------------------------

class TestModule3D;

// Drives the render modules' base classes and the rigid-mesh modules in a small entity world and
// checks what reaches the renderer's side: material tint entries, model instances, and the
// matrices and hidden words read from the PRUVO bridge. A test fills a blueprint, registers it,
// creates an entity and usually calls Step before reading, since much of the data is written
// during the update. RenderModules brings the bridge and the model managers up and down around the
// world. TintedModel adds one built model shared by all the modules of a test, so a tint set by
// one stays visible to later checks.
class TestBlueprint3D final : public BlueprintModuleRender3DBase
{
public:
    explicit TestBlueprint3D(cModelRender* model, bool skinned = false) : m_Model(model)
    {
        if (skinned)
            SetKindOf(KindOf::KINDOF_RENDER_3D_SKINNED);
    }
    // Defined further down, because TestModule3D is still incomplete here.
    ModuleBase* InstantiateModule(Entity& entity) override;

    // Borrowed, not owned: the fixture's model, or null where a test needs no model.
    cModelRender* m_Model;
};

// A 3-D module with nothing of its own but a model to tint and a record of the modulation colours
// it is handed. What the tests see is therefore the base class at work.
class TestModule3D final : public ModuleRender3DBase
{
public:
    TestModule3D(TestBlueprint3D* blueprint, Entity& entity)
        : ModuleRender3DBase(blueprint, entity), m_Model(blueprint->m_Model)
    {
    }
    void RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel) override
    {
        // No sleep frames, so every Step updates the module; the light sampling test counts on one
        // colour for each Step.
        sleepFrames = 0;
        channel = UpdateChannelId::CHANNEL_UPDATE_RENDER;
    }
    s32 Update(const cTime& time) override
    {
        (void)ModuleRender3DBase::Update(time);
        // The base's own answer is dropped, so the module stays awake whatever the base would ask
        // for.
        return 0;
    }
    // Gives the base the model whose materials it tints.
    cModelRender* GetModelRender() override { return m_Model; }
    void UpdateModMapLighting(u32 colour) override { m_Colours.push_back(colour); }

    cModelRender* m_Model;
    // One entry for each call, in update order.
    std::vector<u32> m_Colours;
};

ModuleBase* TestBlueprint3D::InstantiateModule(Entity& entity)
{
    return new TestModule3D(this, entity);
}

// A 2-D module with the base's behaviour alone, used to show that a render modifier passes it by.
class TestModule2D final : public ModuleRender2DBase
{
public:
    using ModuleRender2DBase::ModuleRender2DBase;
};

class TestBlueprint2D final : public BlueprintModuleRender2DBase
{
public:
    ModuleBase* InstantiateModule(Entity& entity) override { return new TestModule2D(this, entity); }
};

// ---- the world with the model managers and the bridge -----------------------------------------

class RenderModules : public ModuleTest::World
{
protected:
    // The heap comes first, as the small allocator and the bridge are both set up on it, and the
    // model managers follow the bridge.
    void SetUp() override
    {
        World::SetUp();
        ASSERT_TRUE(TarskSmallAlloc::Init(&m_Heap, 65536, 4096));
        ASSERT_EQ(cPruvoModule::GetSingleton()->PreInit(&m_Heap), eCALL_SUCCESS);
        ASSERT_EQ(cModelInstanceManager::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()),
                  eCALL_SUCCESS);
        ASSERT_EQ(cModelPropManager::GetSingleton()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()),
                  eCALL_SUCCESS);
    }
    // The entities must go first, since they hold props and render data in the managers. The
    // managers follow in reverse order, and the bridge stays up until its tree has been looked at.
    void TearDown() override
    {
        World::TearDown();
        (void)cModelPropManager::GetSingleton()->PostDeInit();
        (void)cModelInstanceManager::GetSingleton()->PostDeInit();
        const cPruvoNode* root = PRUVO::GetRoot();
        ASSERT_NE(root, nullptr);
        // A child under the root here would be a node some module or reader did not give back.
        EXPECT_EQ(root->mpChild, nullptr) << "the modules leave nothing in the bridge";
        cPruvoModule::GetSingleton()->PostDeInit();
        TarskSmallAlloc::DeInit();
    }

    // A rigid-mesh entity of a model that is never loaded (its prop and
    // render data exist all the same).
    ModuleRender3DNonSkinned* Mesh(const char* name, void (*edit)(BlueprintModuleRender3DNonSkinned&),
                                   const cVector& at = cVector(0, 0, 0))
    {
        auto* blueprint =
            static_cast<BlueprintModuleRender3DNonSkinned*>(BlueprintModuleRender3DNonSkinned::Construct());
        blueprint->m_ModelId.m_Data[0] = 0x1234u;
        // The edit has to come before Create, which builds the module from the blueprint's values.
        // It is a plain function pointer, so a lambda passed here cannot capture anything.
        edit(*blueprint);
        AddBlueprint(name, {blueprint});
        const u32 id = Create(name, name, at);
        return ModuleOf<ModuleRender3DNonSkinned>(id, KindOf::KINDOF_RENDER_3D_NONSKINNED);
    }
    // The matrix the model reads from the bridge, which may differ from the entity's own:
    // clipping, modifiers and a separable model's matrix all show up here.
    static cMatrix Placed(const ModuleRender3DNonSkinned& mesh)
    {
        return Read<cMatrix>(mesh.m_DynamicMesh.m_pModel->mpLocatorReader);
    }
    // 1 while the model is hidden and 0 while it is shown, as the model reads it from the bridge.
    static u32 HiddenWord(const ModuleRender3DNonSkinned& mesh)
    {
        return Read<u32>(mesh.m_DynamicMesh.m_pModel->mpHiddenReader);
    }
    static const cModelInstance& InstanceOf(const ModuleRender3DNonSkinned& mesh)
    {
        return *mesh.m_DynamicMesh.m_pModel->mpInstance;
    }
    // Reads at the current game time. A missing reader is recorded as a failure and gives a
    // value-initialised T, so the test goes on; the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    template <class T> static T Read(cPruvoReader* reader)
    {
        T value{};
        EXPECT_NE(reader, nullptr);
        if (reader != nullptr)
        {
            EXPECT_TRUE(PRUVO::ReaderUpdate(reader, &value, KESTRA::Clocks::GetActiveGameClock()));
        }
        return value;
    }

    // The bridge and the small allocator work on this until TearDown shuts them down, so it has to
    // be a member and not a local of SetUp.
    PruvoTest::HostAllocator m_Heap;
};

// For meshes that keep every blueprint default.
void Defaults(BlueprintModuleRender3DNonSkinned&) {}

// Sends a message whose id is chosen at run time. Nothing ties the id to T at compile time, so the
// caller must pair them correctly.
template <class T> void SendTo(Entity& entity, s32 id, const T& payload)
{
    MessageDynamic<T> message(id, payload);
    (void)entity.HandleMessage(message, kNoEntity);
}

// ---- a built model for the tints ---------------------------------------------------------------

class TintedModel : public RenderModules
{
protected:
    void SetUp() override
    {
        RenderModules::SetUp();
        SceneTest::StartScene();
        cFogMapRender::GetSingleton()->Init();
        VRANERS::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
        VRANERS::SetpRenderer(&gVranerRender_SC);
        cModelRender::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
        // With asynchronous preparation off, the model is drawable as soon as BuildModel returns,
        // which the check below needs.
        cModelRender::gbShouldPrepareAsync = false;
        RpmWriter::Model m;
        ASSERT_TRUE(RpmWriter::Demo("sign", m));
        // Both of the first two materials are changed below and read by the tests, so the model
        // must have them.
        ASSERT_GE(m.materials.size(), 2u);
        // Two different shaders, so the tests can tell which tint shader belongs to which type.
        m.materials[0].shader = 5;
        m.materials[1].shader = 1;
        m_Block.Assign(RpmWriter::Write(m));
        ASSERT_TRUE(ModelFile::Load(m_Block.data(), m_Block.size(), nullptr));
        m_Model.Init("tinted", nullptr, 0, cModelRender::eTYPE_NORMAL, false);
        m_Model.BuildModel(m_Block.data(), m_Block.size(), "tinted", nullptr);
        ASSERT_TRUE(m_Model.IsDrawable());
        // A back end whose colour table holds the 32 tint colours.
        m_SavedTable = EngineMaterialManager::ColorTable;
        m_SavedTableSize = EngineMaterialManager::ColorTableSize;
        // The size is what matters here: it makes 0 to 31 the valid tint colours. The entries can
        // stay zero, because the tests compare colour indices and not the colours behind them.
        EngineMaterialManager::ColorTable = m_Table;
        EngineMaterialManager::ColorTableSize = 32;
        for (u16 i = 0; i < 2; ++i)
        {
            // Entries the tints have not touched read 7.
            EngineMaterialManager::SetTableColorsForMaterial(Material(i), 0, 7);
            // 7 is a valid index that no test uses as a tint, so reading it back means the entry
            // was left alone.
            EngineMaterialManager::SetTableColorsForMaterial(Material(i), 1, 7);
        }
    }
    // The world goes first, since the modules in it point at m_Model. The statics are put back
    // last so that later tests find them as they were.
    void TearDown() override
    {
        RenderModules::TearDown();
        m_Model.Clean();
        cModelRender::gbShouldPrepareAsync = true;
        EngineMaterialManager::ColorTable = m_SavedTable;
        EngineMaterialManager::ColorTableSize = m_SavedTableSize;
    }

    // Goes from the model's texture slot to its vraner, to the vraner's base material, to the
    // engine's handle.
    short Material(u16 index) const { return EngineHandle(VRANERS::GetBaseMaterial(m_Model.vraner[index])); }
    // The material's two tint table entries.
    std::pair<u32, u32> Tints(u16 index) const
    {
        // A bad handle gives a failure and the pair 0, 0 instead of a crash.
        const EngineMaterial* m = EngineMaterialManager::GetMaterial(Material(index));
        EXPECT_NE(m, nullptr);
        return m != nullptr ? std::pair<u32, u32>{m->color1, m->color2} : std::pair<u32, u32>{};
    }
    TestModule3D* Place(const char* name, TestBlueprint3D* blueprint)
    {
        AddBlueprint(name, {blueprint});
        const u32 id = Create(name, name);
        // One Step takes the entity into the world, so the initial tints are on the material when
        // Place returns, and an update has already run.
        Step();
        return ModuleOf<TestModule3D>(id, KindOf::KINDOF_RENDER_3D);
    }
    static void Tint(TestBlueprint3D& b, std::initializer_list<u32> colours)
    {
        const std::vector<u32> values(colours);
        // A failure here leaves only this helper; the calling test goes on and is marked as
        // failed.
        ASSERT_TRUE(b.m_TintColors.Assign(values.data(), static_cast<u32>(values.size())));
    }
    // The count is stored as given, even above the two colours the payload holds, so that tests
    // can send counts that are too large.
    static ChangeColorsTo Change(u8 count, u32 first, u32 second,
                                 u32 depth = ChangeColors_Depth::DEPTH_JUST_ME)
    {
        ChangeColorsTo change;
        change.depth = depth;
        change.colors[0] = first;
        change.colors[1] = second;
        change.count = count;
        return change;
    }

    ModelTest::ConsoleBlock m_Block;
    cModelRender m_Model;
    u32 m_Table[32] = {};
    // The engine's own table and size, kept while m_Table stands in for them.
    const u32* m_SavedTable = nullptr;
    u32 m_SavedTableSize = 0;
};

} // namespace

TEST_F(TintedModel, InitialTintsSkipMessageOnlySlotsAndMessagesSkipSkipEntries)
{
    auto* blueprint = new TestBlueprint3D(&m_Model);
    // MESSAGE_ONLY leaves slot 0 without a tint at the start but still open to messages, while
    // slot 1 starts with colour 4.
    Tint(*blueprint, {ColorTints::MESSAGE_ONLY, 4});
    TestModule3D* module = Place("Tinted", blueprint);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{7, 4})) << "only slot 1 when entering the world";

    // SKIP in the second place keeps slot 1 at its 4, where a plain colour would have replaced it.
    SendTo(module->GetEntity(), KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, Change(2, 1, ColorTints::SKIP));
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{1, 4})) << "only slot 0 changes";
    EXPECT_EQ(Tints(1), (std::pair<u32, u32>{7, 7})) << "other texture slots are left alone";
}

TEST_F(TintedModel, ACountPastThePayloadsTwoColoursReadsNoFurtherEvenWhereTheSlotsAllowIt)
{
    auto* wide = new TestBlueprint3D(&m_Model);
    // With 200 slots allowed, the slot limit cannot be what stops the loop; only the payload's
    // size of two can.
    wide->m_TintMaxColors = 200;
    Tint(*wide, {2, 3});
    TestModule3D* module = Place("WideSlots", wide);
    ASSERT_NE(module, nullptr);
    // Of the 200 colours announced, 8 and 9 are applied and nothing beyond them is read.
    SendTo(module->GetEntity(), KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, Change(200, 8, 9));
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{8, 9}));
    EXPECT_EQ(Tints(1), (std::pair<u32, u32>{7, 7}));
}

TEST_F(TintedModel, AContainedDepthPassesTheChangeOnToTheContainedWithOrWithoutTintsOfItsOwn)
{
    // The carrier tints texture slot 1, the carried one slot 0.
    for (const bool carrierTints : {true, false})
    {
        // Both rounds run in one world, so the tag keeps the blueprint and entity names apart.
        const std::string tag = carrierTints ? "Tinted" : "Plain";
        auto* carried = new TestBlueprint3D(&m_Model);
        // Placing the carried entity again in the second round also puts material 0 back to 2, 3.
        Tint(*carried, {2, 3});
        TestModule3D* inner = Place(("Carried" + tag).c_str(), carried);
        ASSERT_NE(inner, nullptr);
        auto* carrier = new TestBlueprint3D(&m_Model);
        // Carrier and carried draw the same model, so different texture slots are what tells their
        // tints apart.
        carrier->m_TintTextureIdx = 1;
        if (carrierTints)
            Tint(*carrier, {1, 1});
        const std::string name = "Carrier" + tag;
        AddBlueprint(name.c_str(), {carrier, new BlueprintModuleContainGeneric()});
        Entity& outer = EntityOf(Create(name.c_str(), name.c_str()));
        Step();
        auto* contain = ModuleOf<ModuleContainGeneric>(outer.GetId(), KindOf::KINDOF_CONTAIN);
        ASSERT_NE(contain, nullptr);
        contain->OnAddToContainer(&inner->GetEntity(), nullptr, -1.0f, false);

        SendTo(outer, KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, Change(2, 4, 5));
        // Material 0 belongs to the carried entity and keeps its initial tints, because the
        // default depth stops at the entity that got the message.
        EXPECT_EQ(Tints(0), (std::pair<u32, u32>{2, 3})) << tag << ": only the carrier by default";
        // The rounds share the model's materials, so the value is read here and not assumed to be
        // 7, 7.
        const std::pair<u32, u32> untinted = Tints(1);
        SendTo(outer, KilnorMessage::MESSAGE_RENDER_CHANGECOLOR,
               Change(2, 5, 6, ChangeColors_Depth::DEPTH_CONTAINED));
        EXPECT_EQ(Tints(0), (std::pair<u32, u32>{5, 6})) << tag;
        // A carrier without tints leaves its own slot alone, yet it still passes the change on to
        // what it contains.
        EXPECT_EQ(Tints(1), carrierTints ? (std::pair<u32, u32>{5, 6}) : untinted) << tag;
    }
}

TEST_F(TintedModel, ATintedMaterialTakesTheTintShaderOfItsType)
{
    // Shader 1 would turn into 26 if the tint reached this material, so finding 1 at the end shows
    // that it did not.
    EngineMaterialManager::SetPixelShaderHandle(Material(1), 1);
    struct Case
    {
        u32 before;
        u32 after;
    };
    // 5 maps to 27 and 1 to 26, with or without the 0x8000 bit. A material already on 27 stays
    // there, so tinting twice does no harm.
    for (const Case c :
         {Case{5, 27}, Case{5 | 0x8000u, 27}, Case{27, 27}, Case{1, 26}, Case{1 | 0x8000u, 26}})
    {
        // Set before Place, as the shader is swapped when the entity enters the world with its
        // initial tints.
        EngineMaterialManager::SetPixelShaderHandle(Material(0), c.before);
        auto* blueprint = new TestBlueprint3D(&m_Model);
        Tint(*blueprint, {3});
        const std::string name = "Shader" + std::to_string(c.before);
        ASSERT_NE(Place(name.c_str(), blueprint), nullptr);
        EXPECT_EQ(EngineMaterialManager::GetPixelShaderHandle(Material(0)), c.after) << c.before;
    }
    EXPECT_EQ(EngineMaterialManager::GetPixelShaderHandle(Material(1)), 1u) << "texture slot 1 untouched";
}

TEST_F(TintedModel, OutOfRangeSlotsColoursAndTexturesAndSkinnedModelsAreIgnored)
{
    // One slot allowed: the second colour of a message goes nowhere.
    auto* one = new TestBlueprint3D(&m_Model);
    one->m_TintMaxColors = 1;
    Tint(*one, {2, 3});
    TestModule3D* module = Place("OneSlot", one);
    ASSERT_NE(module, nullptr);
    // Only slot 0 takes its initial colour; the 3 has no slot to go to.
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{2, 7}));
    SendTo(module->GetEntity(), KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, Change(2, 5, 6));
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{5, 7}));

    // A count past the slots allowed changes only those.
    SendTo(module->GetEntity(), KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, Change(200, 8, 9));
    // The count of 200 is cut to the single slot, so the 9 is dropped.
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{8, 7}));

    // Colours from 32 on, a texture slot past the model's and an inactive
    // module change nothing.
    SendTo(module->GetEntity(), KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, Change(1, 32, 0));
    // 32 is the first index past the table, and the entry keeps its 8 instead of being clamped to
    // 31.
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{8, 7}));
    module->SetColor(99, 0, 1);
    // Deactivation comes last, because the module ignores every later message.
    module->Deactivate();
    // Colour 0 is valid, so only the inactive state can keep it out.
    SendTo(module->GetEntity(), KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, Change(1, 0, 0));
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{8, 7}));

    auto* skinned = new TestBlueprint3D(&m_Model, true);
    // Tints of 1, 1 would replace the 8, 7 on entering the world if skinned models took part.
    Tint(*skinned, {1, 1});
    ASSERT_NE(Place("Skinned", skinned), nullptr);
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{8, 7})) << "a skinned model takes no tint";
}

TEST_F(TintedModel, AModuleWithoutInitialTintsIgnoresColourChanges)
{
    TestModule3D* module = Place("Plain", new TestBlueprint3D(&m_Model));
    ASSERT_NE(module, nullptr);
    // An empty tint list keeps the module out of tinting altogether, even for valid colours sent
    // by message.
    SendTo(module->GetEntity(), KilnorMessage::MESSAGE_RENDER_CHANGECOLOR, Change(2, 1, 2));
    EXPECT_EQ(Tints(0), (std::pair<u32, u32>{7, 7}));
}

TEST_F(TintedModel, LightSamplingHandsTheModulationColourOverEveryUpdate)
{
    auto* sampled = new TestBlueprint3D(&m_Model);
    sampled->m_UseLightModulationMap = true;
    TestModule3D* module = Place("Sampled", sampled);
    ASSERT_NE(module, nullptr);
    // The second update; the first ran inside Place, which makes two colours in all.
    Step();
    // Off every map the factor is one: 128 a component, alpha 255.
    ASSERT_EQ(module->m_Colours.size(), 2u);
    // A factor of 1 becomes 1 * 128 = 0x80 in each component.
    EXPECT_EQ(module->m_Colours.back(), 0xFF808080u);

    TestModule3D* unsampled = Place("Unsampled", new TestBlueprint3D(&m_Model));
    Step();
    // Without the blueprint's flag the hook is not called at all, not even with a neutral colour.
    EXPECT_TRUE(unsampled->m_Colours.empty());
}

// Each component is multiplied by 128, cut to a whole number and reduced to its low byte, with x
// in the lowest byte. The fourth component is ignored and alpha is set to 255.
TEST(RenderModulePacking, TheModulationColourTruncatesEachComponentToEightBits)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case
    {
        cVector factor;
        u32 packed;
    };
    // In the second case 2 * 128 = 256 wraps to 0x00, 1.999 * 128 = 255.87 gives 0xFF and 0.01 *
    // 128 = 1.28 gives 0x01. A -1 becomes -128, whose low byte is 0x80. NaN and values far out of
    // range have fixed results too, so bad light data gives the same colour each time.
    for (const Case& c :
         {Case{cVector(1, 0.5f, 0, 7), 0xFF004080u}, Case{cVector(2, 1.999f, 0.01f), 0xFF01FF00u},
          Case{cVector(-1, 0, 0), 0xFF000080u}, Case{cVector(nan, 1e30f, -1e30f), 0xFF008000u}})
    {
        EXPECT_EQ(PackModulationColour(c.factor), c.packed) << c.factor.x << " " << c.factor.y;
    }
}

TEST_F(RenderModules, ARenderModifierReachesThe3DModulesAndNotThe2DOnes)
{
    auto* mesh =
        static_cast<BlueprintModuleRender3DNonSkinned*>(BlueprintModuleRender3DNonSkinned::Construct());
    // The modifier is only stored by this message, so the test's 3-D module can do without a
    // model.
    AddBlueprint("Both", {mesh, new TestBlueprint2D(), new TestBlueprint3D(nullptr)});
    Entity& entity = EntityOf(Create("Both", "Both"));
    cMatrix modifier;
    modifier.BuildScale(cVector(2, 3, 4));
    SendTo(entity, KilnorMessage::MESSAGE_RENDER_MODIFIER, modifier);
    for (KindOf::KindOf kind : {KindOf::KINDOF_RENDER_3D_NONSKINNED, KindOf::KINDOF_RENDER_2D})
    {
        const auto* module = static_cast<const ModuleRenderBase*>(
            entity.FindModuleOfType(kind, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        ASSERT_NE(module, nullptr);
        const bool is3D = kind != KindOf::KINDOF_RENDER_2D;
        EXPECT_EQ(module->m_UsesModifierMatrix, is3D) << kind;
        // The y scale of 3 tells a stored modifier from the identity, whose diagonal is 1.
        EXPECT_EQ(module->mtxModify.ya.y, is3D ? 3.0f : 1.0f) << kind;
    }
    // The entity has two 3-D modules, and the message must not stop at the first that takes it.
    const auto* own = static_cast<const ModuleRenderBase*>(
        entity.FindModuleOfType(KindOf::KINDOF_RENDER_3D, ModuleSearchType::MS_KINDOFSPECIFIC, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->m_UsesModifierMatrix) << "every 3-D module of the entity";
}

TEST_F(RenderModules, TheModifierDiagonalScalesTheModelAxesAndLeavesItsPlace)
{
    ModuleRender3DNonSkinned* mesh = Mesh("Scaled", Defaults, cVector(5, 6, 7));
    ASSERT_NE(mesh, nullptr);
    cMatrix modifier;
    modifier.BuildScale(cVector(2, 1, 1));
    modifier.xa.y = 9.0f; // off the diagonal: not used
    // A translation in the modifier must not move the model, which stays at 5, 6, 7.
    modifier.wa.Set(100, 100, 100, 1);
    SendTo(mesh->GetEntity(), KilnorMessage::MESSAGE_RENDER_MODIFIER, modifier);
    // The message only stores the matrix; the update combines it with the entity's and writes the
    // result to the bridge.
    Step();
    const cMatrix placed = Placed(*mesh);
    // The 9 put into xa.y is missing: x is scaled by the diagonal's 2 and nothing is mixed in from
    // another axis.
    EXPECT_EQ(placed.xa, cVector(2, 0, 0));
    EXPECT_EQ(placed.ya, cVector(0, 1, 0));
    EXPECT_EQ(placed.wa, cVector(5, 6, 7));
}

TEST_F(RenderModules, EntitiesOfABlueprintWithAVeryLongNameKeepNodesOfTheirOwn)
{
    // The lengths go from short to far longer than a node name can hold. The part that tells the
    // entities apart has to survive the cut, or both would write to one node.
    for (const size_t length : {60u, 66u, 127u, 300u})
    {
        const std::string name(length, 'L');
        ModuleRender3DNonSkinned* first = Mesh(name.c_str(), Defaults);
        // A second entity of the same blueprint, so the two differ only in the entity itself.
        const u32 second = Create(name.c_str(), (name + "2").c_str());
        Step();
        ASSERT_NE(first, nullptr);
        const auto* other = ModuleOf<ModuleRender3DNonSkinned>(second, KindOf::KINDOF_RENDER_3D_NONSKINNED);
        ASSERT_NE(other, nullptr);
        first->Deactivate();
        Step();
        EXPECT_EQ(HiddenWord(*first), 1u) << length;
        // On a shared node the first entity's hidden word would show up here too.
        EXPECT_EQ(HiddenWord(*other), 0u) << length << ": hiding one leaves the other shown";
    }
}

TEST_F(RenderModules, VisibilityFollowsActivationWhateverAScriptSet)
{
    ModuleRender3DNonSkinned* mesh = Mesh("Shown", Defaults);
    ASSERT_NE(mesh, nullptr);
    Step();
    EXPECT_FALSE(mesh->IsHidden());
    EXPECT_EQ(HiddenWord(*mesh), 0u);

    mesh->SetHiddenFlag(true);
    // The flag reaches the bridge at once, without waiting for an update.
    EXPECT_EQ(HiddenWord(*mesh), 1u);
    // The update works visibility out anew from the active state, so a flag set by hand lasts only
    // until then.
    Step();
    EXPECT_FALSE(mesh->IsHidden()) << "an active module in the world is shown again";
    EXPECT_EQ(HiddenWord(*mesh), 0u);

    mesh->Deactivate();
    Step();
    EXPECT_TRUE(mesh->IsHidden());
    EXPECT_EQ(HiddenWord(*mesh), 1u);
}

// A teleport write fills both samples of the model's locator, so nothing is
// interpolated from the old place; a normal write keeps the one before.
TEST_F(RenderModules, OnlyTheFrameAfterATeleportIsWrittenWithoutInterpolation)
{
    ModuleRender3DNonSkinned* mesh = Mesh("Jumper", Defaults);
    ASSERT_NE(mesh, nullptr);
    // The variable itself is looked at, because a reader would give one value and not the two
    // samples behind it.
    const cPruvoVar* locator = mesh->m_DynamicMesh.m_pModel->mpLocatorReader->mpVar;
    ASSERT_NE(locator, nullptr);
    // The x of the older and the newer sample.
    auto samples = [locator]
    {
        // There are two samples and mIndex names the older one, which the next write replaces;
        // flipping the lowest bit gives the newer.
        const u32 newest = locator->mIndex ^ 1;
        const auto x = [locator](u32 i) { return static_cast<const cMatrix*>(locator->mpData[i])->wa.x; };
        return std::pair<f32, f32>{x(newest ^ 1), x(newest)};
    };
    auto moveTo = [mesh](f32 x)
    {
        cMatrix m = mesh->GetEntity().GetWorldMatrix();
        m.wa.x = x;
        mesh->GetEntity().SetWorldMatrix(m, nullptr, false);
    };
    Step();
    moveTo(10);
    Step();
    // A normal write replaces only the older sample, so the 0 of the first Step stays beside the
    // new 10.
    EXPECT_EQ(samples(), (std::pair<f32, f32>{0, 10}));
    moveTo(20);
    // The mark is used up by the next update, so the write after that one is a normal one again.
    mesh->OnTeleport();
    Step();
    EXPECT_EQ(samples(), (std::pair<f32, f32>{20, 20}));
    moveTo(30);
    Step();
    // Interpolation is back, from 20 to 30.
    EXPECT_EQ(samples(), (std::pair<f32, f32>{20, 30}));
}

TEST_F(RenderModules, AModelBeyondTheClippingDistanceKeepsItsLastFrame)
{
    CameraManager cameras; // the view at the origin
    // The default clipping distance is 3000, so the two meshes lie one unit either side of it.
    ModuleRender3DNonSkinned* far = Mesh("Far", Defaults, cVector(3001, 0, 0));
    ModuleRender3DNonSkinned* near = Mesh("Near", Defaults, cVector(2999, 0, 0));
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    Step();
    for (ModuleRender3DNonSkinned* mesh : {far, near})
    {
        cMatrix moved = mesh->GetEntity().GetWorldMatrix();
        // The move upwards must not carry the near mesh over the limit: the root of 2999² + 50² is
        // about 2999.4, still below 3000.
        moved.wa.y = 50.0f;
        mesh->GetEntity().SetWorldMatrix(moved, nullptr, false);
    }
    Step();
    EXPECT_FALSE(far->m_InViewCone);
    // The far mesh was moved just as the near one was, but its matrix in the bridge is still the
    // one from before the move.
    EXPECT_EQ(Placed(*far).wa.y, 0.0f);
    EXPECT_TRUE(near->m_InViewCone);
    EXPECT_EQ(Placed(*near).wa.y, 50.0f);
}

TEST_F(RenderModules, AFadeInEndsUnfadedAndAFadeOutEndsAtItsLastLevel)
{
    struct Case
    {
        EntityFaderMethod method;
        f32 levelAfter;
        bool enabledAfter;
    };
    for (const Case c :
         {Case{EFADE_METHOD_ALPHAFADING_IN, 0.0f, false}, Case{EFADE_METHOD_ALPHAFADING_OUT, 0.25f, true}})
    {
        const std::string name = "Faded" + std::to_string(c.method);
        ModuleRender3DNonSkinned* mesh = Mesh(name.c_str(), Defaults);
        ASSERT_NE(mesh, nullptr);
        EntityFader fader;
        fader.m_FadeMethod = c.method;
        fader.m_FadePercentage = 0.00005f;
        // The module keeps the pointer and reads the fader at every update, which is how the later
        // change of level reaches it. The fader must therefore live until it is removed.
        mesh->SetEntityFader(&fader);
        Step();
        // 0.00005 is below the smallest level the module acts on, so no fade model is set up.
        EXPECT_EQ(InstanceOf(*mesh).mpFadeModel, nullptr) << "too small a level changes nothing";
        fader.m_FadePercentage = 0.25f;
        Step();
        EXPECT_NE(InstanceOf(*mesh).mpFadeModel, nullptr);
        EXPECT_EQ(InstanceOf(*mesh).mFadeLevel, 0.25f);

        // Removal settles the instance at once. After a fade in it is set to level 0 and the fade
        // model goes; after a fade out the 0.25 stays, so the model does not jump back to fully
        // visible.
        mesh->RemoveEntityFader();
        EXPECT_EQ(mesh->GetEntityFader(), nullptr);
        EXPECT_EQ(InstanceOf(*mesh).mFadeLevel, c.levelAfter) << c.method;
        EXPECT_EQ(InstanceOf(*mesh).mpFadeModel != nullptr, c.enabledAfter) << c.method;
    }
}

TEST_F(RenderModules, AFastBlobShadowSitsUnderTheEntityScaledAndRaised)
{
    ModuleRender3DNonSkinned* mesh = Mesh(
        "Blob",
        [](BlueprintModuleRender3DNonSkinned& b)
        {
            b.m_ShadowsType = SHADOW_FAST_BLOB;
            b.m_ShadowScale = 2.0f;
            b.m_ShadowHeightOffset = 0.5f;
        },
        cVector(1, 2, 3));
    ASSERT_NE(mesh, nullptr);
    Step();
    // The writer exists only for a mesh with a shadow to place.
    ASSERT_NE(mesh->m_pPruvoWriter, nullptr);
    const cModelProp* prop = mesh->m_DynamicMesh.m_pModel;
    const cMatrix shadow = Read<cMatrix>(prop->mpShadowLocatorReader);
    // The shadow scale of 2 stretches the blob along x and z.
    EXPECT_EQ(shadow.xa, cVector(2, 0, 0));
    EXPECT_EQ(shadow.za, cVector(0, 0, 2));
    // The height offset goes on top of the entity's place: 2 + 0.5 = 2.5.
    EXPECT_EQ(shadow.wa, cVector(1, 2.5f, 3));
    EXPECT_EQ(InstanceOf(*mesh).mShadowLevel, 1.0f);

    mesh->SetHideShadowsFlag(true);
    // Hiding the shadow acts on the instance directly, with no Step needed.
    EXPECT_EQ(InstanceOf(*mesh).mShadowLevel, 0.0f);
}

// The mesh's render data stands on the node the entity's animated-material
// module of the same seed and model writes to, so the model finds both.
TEST_F(RenderModules, TheMeshAndItsAnimatedMaterialShareOneNode)
{
    // A name past the node's cut must be cut the same way on both sides.
    const std::string longName(200, 'L');
    for (const std::string& name : {std::string("Glowing"), longName})
    {
        auto* mesh =
            static_cast<BlueprintModuleRender3DNonSkinned*>(BlueprintModuleRender3DNonSkinned::Construct());
        // Model id and seed go into the node's name, so they must be the same on the mesh and on
        // the material module below.
        mesh->m_ModelId.m_Data[0] = 0xABCDu;
        mesh->m_Seed = 7;
        mesh->m_ShadowsType = SHADOW_FAST_BLOB; // "shadowLoc" on the mesh's node
        auto* material = static_cast<BlueprintModuleVraner*>(BlueprintModuleVraner::Construct());
        material->m_ModelId.m_Data[0] = 0xABCDu;
        material->m_Seed = 7;
        AddBlueprint(name.c_str(), {mesh, material});
        const u32 id = Create(name.c_str(), name.c_str());
        Step();
        const auto* vraner = ModuleOf<ModuleVraner>(id, KindOf::KINDOF_VRANER);
        ASSERT_NE(vraner, nullptr) << name.size();
        const std::string node = vraner->BuildNodeName();
        const cTime now = KESTRA::Clocks::GetActiveGameClock();
        // The name comes from the material module, while the shadow locator is written by the
        // mesh. The read can succeed only if both built the same name.
        cPruvoReader* reader =
            PRUVO::ReaderCreate(nullptr, node.c_str(), "shadowLoc", "cMatrix", now, sizeof(cMatrix));
        cMatrix shadow;
        EXPECT_TRUE(reader != nullptr && PRUVO::ReaderUpdate(reader, &shadow, now)) << node;
        // 0.01 is the default shadow height offset, so the locator lies just above the entity's
        // place.
        EXPECT_EQ(shadow.wa, EntityOf(id).GetPosition() + cVector(0, 0.01f, 0))
            << "the mesh's shadow locator, name of " << name.size();
        // Given back before teardown, which expects the root of the bridge to have no children.
        PRUVO::ReaderDestroy(reader, now);
    }
}

TEST_F(RenderModules, ABadShadowTypeFromDataDrawsNoShadow)
{
    ModuleRender3DNonSkinned* mesh =
        Mesh("BadShadow", [](BlueprintModuleRender3DNonSkinned& b) { b.m_ShadowsType = 0x7FFFFFFFu; });
    ASSERT_NE(mesh, nullptr);
    Step();
    // The unknown value is replaced by SHADOW_NONE in the module, and with no shadow no writer is
    // made.
    EXPECT_EQ(mesh->m_ShadowsType, u32{SHADOW_NONE});
    EXPECT_EQ(mesh->m_pPruvoWriter, nullptr);
}

TEST_F(RenderModules, ScriptsReadTheTablesAndWriteOnlyTheShadowValues)
{
    ModuleRender3DNonSkinned* mesh = Mesh("Scripted",
                                          [](BlueprintModuleRender3DNonSkinned& b)
                                          {
                                              b.m_GroupLayer = GroupLayer::GROUPLAYER_PROPS;
                                              // Differs from the default of 2, so the 1 read back
                                              // from the table must come from this blueprint.
                                              b.m_TintMaxColors = 1;
                                          });
    ASSERT_NE(mesh, nullptr);
    s32 value = 0;
    struct Get
    {
        const char* table;
        s32 index;
        bool answers;
        s32 value;
    };
    // Each table name picks a class level of the same module, and the index counts within that
    // level. Floats are compared as bits, and the unset fields show their defaults, such as 1.0
    // for the shadow scale and 3000 for the clipping distance.
    for (const Get& g :
         {Get{"ModuleRenderBaseGet", 0, true, GroupLayer::GROUPLAYER_PROPS},
          Get{"ModuleRender3DBaseGet", 0, true, FloatBits(1.0f)},
          Get{"ModuleRender3DBaseGet", 2, true, FloatBits(0.01f)}, Get{"ModuleRender3DBaseGet", 8, true, 1},
          Get{"ModuleRender3DBaseGet", 9, false, 0}, Get{"ModuleRender3DNonSkinnedGet", 0, false, 0},
          Get{"ModuleRender3DNonSkinnedGet", 7, true, FloatBits(3000.0f)}, Get{"ModuleBaseGet", 1, true, 0}})
    {
        // A value no row expects, so a lookup that answers true without writing anything is
        // caught.
        value = -99;
        EXPECT_EQ(mesh->GetKilnishModuleData(Hash(g.table), g.index, value), g.answers) << g.table << g.index;
        if (g.answers)
        {
            EXPECT_EQ(value, g.value) << g.table << g.index;
        }
    }
    EXPECT_TRUE(mesh->SetKilnishModuleData(Hash("ModuleRender3DBaseSet"), 0, FloatBits(4.5f)));
    EXPECT_EQ(mesh->m_ShadowScale, 4.5f);
    EXPECT_TRUE(mesh->SetKilnishModuleData(Hash("ModuleRender3DBaseSet"), 6, 0));
    EXPECT_FALSE(mesh->m_ShadowModifyOpacity);
    // Index 7 can be read but not written: the writable part of this table ends at 6.
    EXPECT_FALSE(mesh->SetKilnishModuleData(Hash("ModuleRender3DBaseSet"), 7, 1));
    EXPECT_FALSE(mesh->SetKilnishModuleData(Hash("ModuleRenderBaseSet"), 0, 1));
    EXPECT_FALSE(mesh->SetKilnishModuleData(Hash("ModuleRender3DNonSkinnedSet"), 1, 1));
}

TEST_F(RenderModules, TheMeshTypesAreRegisteredWithTheirDefaults)
{
    for (const char* type :
         {"BlueprintModuleRender3DNonSkinned", "BlueprintModuleRender3DNonSkinnedSeparable"})
    {
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(type));
        ASSERT_NE(info, nullptr) << type;
        ASSERT_NE(info->GetConstructor(), nullptr) << type;
        // The object is made through the registered function, as for a blueprint read from data,
        // so the defaults checked are the ones the data files start from.
        auto* fresh = static_cast<BlueprintModuleRender3DNonSkinned*>(info->GetConstructor()());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->m_ClippingDistance, 3000.0f);
        EXPECT_EQ(fresh->m_TintMaxColors, 2u);
        EXPECT_EQ(fresh->m_GroupLayer, GroupLayer::GROUPLAYER_WORLD);
        EXPECT_TRUE(fresh->m_FogEnabled);
        // The fresh blueprint is handed to the world instead of being deleted here.
        AddBlueprint(type, {fresh});
    }
    for (const char* base :
         {"BlueprintModuleRenderBase", "BlueprintModuleRender2DBase", "BlueprintModuleRender3DBase"})
    {
        const InfoBlueprintModule* info = ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(base));
        ASSERT_NE(info, nullptr) << base;
        // The base types are registered for their attribute tables, but a null constructor keeps
        // data from creating one directly.
        EXPECT_EQ(info->GetConstructor(), nullptr) << base;
    }
}

TEST_F(RenderModules, TheSeparableModelFollowsItsOwnMatrix)
{
    auto* blueprint = static_cast<BlueprintModuleRender3DNonSkinnedSeparable*>(
        BlueprintModuleRender3DNonSkinnedSeparable::Construct());
    blueprint->m_ModelId.m_Data[0] = 0x99u;
    AddBlueprint("Separable", {blueprint});
    const u32 id = Create("Separable", "Separable", cVector(1, 1, 1));
    auto* mesh =
        ModuleOf<ModuleRender3DNonSkinnedSeparable>(id, KindOf::KINDOF_RENDER_3D_NONSKINNED_SEPARABLE);
    ASSERT_NE(mesh, nullptr);
    // The separable locomotor reaches the model through what it asks of one.
    auto* model = dynamic_cast<ISeparableRenderModel*>(static_cast<ModuleBase*>(mesh));
    ASSERT_NE(model, nullptr);
    cMatrix own;
    own.BuildTranslation(cVector(8, 9, 10, 1));
    // The entity stands at 1, 1, 1 and the matrix at 8, 9, 10, so the check after the Step shows
    // which of the two the model follows.
    model->SetRenderWorldMatrix(own);
    Step();
    EXPECT_EQ(Placed(*mesh).wa, cVector(8, 9, 10));
    model->OnTeleport();
    EXPECT_TRUE(mesh->m_Teleport);
    // With no CollideRegion set there is no body, and removal together with the body is on by
    // default.
    EXPECT_EQ(model->GetRigidBodyEntityID(), kNoEntity);
    EXPECT_TRUE(model->ShouldRemoveWithRigidBody());
    EXPECT_TRUE(mesh->HandleMessage(MessageGenericNoData<1>(), kNoEntity)) << "always answers true";

    // A CollideRegion naming an entity that exists is the body's id.
    auto* carried = static_cast<BlueprintModuleRender3DNonSkinnedSeparable*>(
        BlueprintModuleRender3DNonSkinnedSeparable::Construct());
    // The first entity's id stands for the body, so that entity has to exist before the second one
    // is created.
    carried->m_CollideRegion = id;
    carried->m_RemoveRenderWithRigidBody = false;
    AddBlueprint("Carried", {carried});
    const u32 other = Create("Carried", "Carried");
    const ModuleBase* carriedModule =
        ModuleOf<ModuleBase>(other, KindOf::KINDOF_RENDER_3D_NONSKINNED_SEPARABLE);
    const auto* carriedModel = dynamic_cast<const ISeparableRenderModel*>(carriedModule);
    ASSERT_NE(carriedModel, nullptr);
    // The id is available straight after creation, before any update.
    EXPECT_EQ(carriedModel->GetRigidBodyEntityID(), id);
    EXPECT_FALSE(carriedModel->ShouldRemoveWithRigidBody());
}

// The rotate post-process turns the entity about its model's Pivot: half a
// turn about a pivot one unit along x carries the entity's origin two units.
TEST_F(RenderModules, TheRotatePostProcessTurnsAboutTheModelsPivot)
{
    struct Case
    {
        const char* name;
        cVector pivot;
        cVector expected;
    };
    // About the pivot (1,0,0) the origin lies at -1 along x; half a turn takes it to +1, which is
    // 2 in the world. With a pivot at the origin the entity turns on the spot.
    for (const Case& c : {Case{"NoPivot", cVector(0, 0, 0), cVector(0, 0, 0)},
                          Case{"Pivot", cVector(1, 0, 0), cVector(2, 0, 0)}})
    {
        SCOPED_TRACE(c.name);
        auto* mesh =
            static_cast<BlueprintModuleRender3DNonSkinned*>(BlueprintModuleRender3DNonSkinned::Construct());
        mesh->m_Pivot = c.pivot;
        AddBlueprint(c.name, {mesh, new BlueprintModuleLocomotorGeneric(),
                              BlueprintModuleLocomotorPostProcessRotate::Construct()});
        const u32 id = Create(c.name, c.name);
        // The locomotor's side finds the pivot through the entity's render module, so this link is
        // checked before the motion that depends on it.
        EXPECT_TRUE(RenderPivotOf(EntityOf(id)) == c.pivot);
        Step();
        SendTo(EntityOf(id), KilnorMessage::MESSAGE_LOCOMOTION_ROTATE,
               RotateXYZData(0.0f, 3.1415926f, 0.0f, 0, ROTATION_RELATIVE));
        Step();
        Step();
        const cVector at = EntityOf(id).GetPosition();
        // The angle is a rounded pi, so the result is only close to the exact place.
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
    }
}

// Every render module type's table names the attributes the data files use,
// in their order, after the three every module has.
TEST_F(RenderModules, EachTypesTableNamesTheDataFilesAttributesInOrder)
{
    struct Table
    {
        const char* type;
        std::vector<std::string> attributes;
    };
    // A derived type's list starts with its base's attributes and adds its own at the end, so an
    // attribute added to a base changes the rows of the types built on it as well.
    const Table tables[] = {
        {"BlueprintModuleRender2DLetterBox", {"GroupLayer", "Pivot", "Style", "InitialOn"}},
        {"BlueprintModuleRenderBase", {"GroupLayer", "Pivot"}},
        {"BlueprintModuleRender2DSprite",
         {"GroupLayer",
          "Pivot",
          "LayerNumber",
          "Size",
          "TextureName",
          "TextureName1",
          "TextureName2",
          "TextureName3",
          "TextureName4",
          "TextureName5",
          "TextureName6",
          "TextureName7",
          "TextureName8",
          "TextureName9",
          "TextureName10",
          "TextureName11",
          "TextureName12",
          "TextureName13",
          "TextureName14",
          "TextureName15",
          "TextureName16",
          "TextureName17",
          "TextureName18",
          "TextureName19",
          "TextureName20",
          "TextureName21",
          "TextureName22",
          "TextureName23",
          "TextureName24",
          "TextureName25",
          "TextureName26",
          "TextureName27",
          "TextureName28",
          "TextureName29",
          "TextureName30",
          "TextureName31",
          "TextureName32",
          "TextureName33",
          "TextureName34",
          "TextureName35",
          "TextureName36",
          "TextureName37",
          "TextureName38",
          "TextureName39",
          "X",
          "Y",
          "Width",
          "Height",
          "OriginX",
          "OriginY"}},
        {"BlueprintModuleRenderDistanceScale", {"MaxScale", "StartDist", "StepDist"}},
        {"BlueprintModuleRenderFog",
         {"Texture", "Color", "FallOffType", "ProjectionType", "Znear", "Zfar", "Ybottom", "Ytop", "Radius",
          "FalloffStart"}},
        {"BlueprintModuleRender3DBase",
         {"GroupLayer", "Pivot", "TintTextureIdx", "TintMaxColors", "TintColors", "UseLightModulationMap",
          "ShadowScale", "ShadowsType", "ShadowHeightOffset", "ShadowUsesRayCast", "ShadowRayCastTopOffset",
          "ShadowRayCastBottomOffset", "ShadowModifyOpacity"}},
        {"BlueprintModuleRender3DMovie",
         {"GroupLayer", "Pivot", "TintTextureIdx", "TintMaxColors", "TintColors", "UseLightModulationMap",
          "ShadowScale", "ShadowsType", "ShadowHeightOffset", "ShadowUsesRayCast", "ShadowRayCastTopOffset",
          "ShadowRayCastBottomOffset", "ShadowModifyOpacity", "Size", "TextureName", "PlayNow", "Repeat",
          "MovieName"}},
        {"BlueprintModuleRender3DNonSkinned",
         {"GroupLayer",
          "Pivot",
          "TintTextureIdx",
          "TintMaxColors",
          "TintColors",
          "UseLightModulationMap",
          "ShadowScale",
          "ShadowsType",
          "ShadowHeightOffset",
          "ShadowUsesRayCast",
          "ShadowRayCastTopOffset",
          "ShadowRayCastBottomOffset",
          "ShadowModifyOpacity",
          "ModelId",
          "SpecularLevel",
          "FogEnabled",
          "CullingEnabled",
          "ReceiveShadows",
          "FrustrumClippingEnabled",
          "FrustrumClippingRange",
          "ClippingDistance"}},
        {"BlueprintModuleRender3DNonSkinnedSeparable",
         {"GroupLayer",
          "Pivot",
          "TintTextureIdx",
          "TintMaxColors",
          "TintColors",
          "UseLightModulationMap",
          "ShadowScale",
          "ShadowsType",
          "ShadowHeightOffset",
          "ShadowUsesRayCast",
          "ShadowRayCastTopOffset",
          "ShadowRayCastBottomOffset",
          "ShadowModifyOpacity",
          "ModelId",
          "SpecularLevel",
          "FogEnabled",
          "CullingEnabled",
          "ReceiveShadows",
          "FrustrumClippingEnabled",
          "FrustrumClippingRange",
          "ClippingDistance",
          "CollideRegion",
          "RemoveRenderWithRigidBody"}},
        {"BlueprintModuleRender2DBase", {"GroupLayer", "Pivot", "LayerNumber"}},
        {"BlueprintModuleRender3DSprite",
         {"GroupLayer", "Pivot", "TintTextureIdx", "TintMaxColors", "TintColors", "UseLightModulationMap",
          "ShadowScale", "ShadowsType", "ShadowHeightOffset", "ShadowUsesRayCast", "ShadowRayCastTopOffset",
          "ShadowRayCastBottomOffset", "ShadowModifyOpacity", "Size", "TextureName"}},
    };
    for (const Table& table : tables)
    {
        const InfoBlueprintModule* info =
            ManagerBlueprintModule::GetModuleInfo(ELFHASH::BuildHash(table.type));
        // Stops at the first type that is not registered, since its rows could not be read.
        ASSERT_NE(info, nullptr) << table.type;
        std::vector<std::string> names;
        // The first three rows are common to every module and are skipped; a row with a zero name
        // hash ends the table.
        for (const MetaBlueprintModuleVar* row = info->m_pMetaVars + 3; row->m_HashName != 0; ++row)
            names.emplace_back(row->m_VarName);
        // Comparing whole lists catches a missing, extra or misplaced attribute alike.
        EXPECT_EQ(names, table.attributes) << table.type;
    }
}

/*
 * Composes small geometry-effect images in memory, plays them through the effects system and
 * checks the primitives that come out. GeomImage lays out descriptors, behaviours and materials by
 * byte offset; the fixture loads the bytes, starts an instance and runs a frame, and RecordingOut
 * stands in for the renderer and keeps the vertices for the tests to read. The plugin registry,
 * the effect manager and cTarskFX are global state, so each test must leave them initialised for
 * the fixture's TearDown. A frame's recording lasts until the next Frame call clears it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effects/ParticleRender.h"
#include "effects/TarskGeom.h"
#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/RenderScene.h"
#include "shadercore/PrimitiveBuilder.h"
#include "tests/effects/TarskImageWriter.h"

namespace
{

using namespace TarskImage;
using D = cTarskGeomDescriptor;

using TarskTest::FloatBits;
using TarskTest::Ticks;

// One geometry descriptor of an image: its plugin, stored fields by offset
// and its behaviours (each the words after the next field, in the plugin's
// size).
struct sGeomDescriptor
{
    // A name with no registered plugin still gives a descriptor, with a null plugin and no
    // behaviours.
    const char* mpPlugin = "Cube";
    std::vector<std::pair<u32, u32>> mFields; // offset, word
    // Size in bytes of a whole behaviour record, with its 4-byte next field: 16 is that field plus
    // three floats, which fits the cube. Quads and cylinders need 20 and spheres 32, so a test
    // that changes the plugin has to change this too.
    u32 mBehaviourSize = 16;
    std::vector<std::vector<u32>> mBehaviours;
    bool mMaterial = true;
    const char* mpTexture = nullptr; // the material's
};

// An image whose geometry element holds the descriptors (every field not
// given at the values Init sets).
std::vector<u8> GeomImage(const std::vector<sGeomDescriptor>& list, u32 trailingBehaviourBytes = 0)
{
    // Offset 0 is the header, which is why 0 can stand for "no previous record" in both chains
    // below.
    TarskTest::ImageWriter w;
    const u32 element = w.Add(GeomEffect::kSize);
    w.Link(0, Header::kGeom, element);
    // These words come back after loading as mHash, mDescriptorCount and mRenderGroup;
    // AnElementIsReadFromItsImage checks all three.
    w.Word(element + 0, 0x1234);
    w.Word(element + 8, static_cast<u32>(list.size()));
    w.Word(element + 12, 7);
    u32 previous = 0;
    for (const sGeomDescriptor& d : list)
    {
        const u32 at = w.Add(GeomDescriptor::kSize);
        for (u32 i = 0; i < 3; ++i)
            w.Word(at + 272 + 4 * i, FloatBits(1.0f)); // the scale's base
        for (u32 i = 0; i < 3; ++i)
            w.Word(at + 816 + 4 * i, FloatBits(0.5f)); // the pivot
        // Maximum, minimum and scale of the dot product. With all three at 1 a quad facing the
        // camera gets a factor of 1 and keeps its size.
        for (u32 field : {860u, 864u, 868u})
            w.Word(at + field, FloatBits(1.0f));
        // A test that gives field 892 replaces this whole word, so it must repeat FLAG_INFINITE if
        // the descriptor is to stay endless.
        w.Word(at + 892, D::FLAG_INFINITE);
        // Written after the defaults so that a test's own values win.
        for (const auto& [field, word] : d.mFields)
            w.Word(at + field, word);
        // The first descriptor hangs from the element and each later one from its predecessor, so
        // the loaded list keeps the order of the vector.
        if (previous == 0)
            w.Link(element, GeomEffect::kDescriptors, at);
        else
            w.Link(previous, GeomDescriptor::kNext, at);
        previous = at;
        w.Link(at, GeomDescriptor::kPluginName, w.String(d.mpPlugin));
        u32 previousBehaviour = 0;
        for (const std::vector<u32>& words : d.mBehaviours)
        {
            // The words start at byte 4, after the next field, so a behaviour takes at most
            // mBehaviourSize / 4 - 1 of them: three for 16 bytes, seven for 32.
            const u32 b = w.Add(d.mBehaviourSize);
            for (std::size_t i = 0; i < words.size(); ++i)
                w.Word(b + 4 + static_cast<u32>(4 * i), words[i]);
            // Behaviour next offsets count from the descriptor.
            if (previousBehaviour == 0)
                w.Link(at, GeomDescriptor::kBehaviours, b);
            else
                w.Link(previousBehaviour, PluginBehaviour::kNext, b, at);
            previousBehaviour = b;
        }
        if (d.mMaterial)
        {
            // Word 0 is the material's ID, read back as mID. The texture name's link at offset 16
            // is left unset for a material without one.
            const u32 m = w.Add(Material::kSize);
            w.Word(m, 77);
            w.Link(at, GeomDescriptor::kMaterial, m);
            if (d.mpTexture != nullptr)
                w.Link(m, 16, w.String(d.mpTexture));
        }
    }
    // Must come after everything else is added, or the behaviour would no longer end the image.
    // The link replaces the last descriptor's behaviour list, so the list of descriptors must not
    // be empty.
    if (trailingBehaviourBytes != 0)
    {
        // A last behaviour that ends at the image's end.
        std::vector<u8>& bytes = w.Data();
        // Rounds the start up to a multiple of 4: a size of 1001 gives 1004, and the resize fills
        // the gap and the behaviour with zeros. bytes refers to the writer's own buffer, so the
        // returned image has the new length.
        const u32 b = static_cast<u32>((bytes.size() + 3) & ~std::size_t{3});
        bytes.resize(b + trailingBehaviourBytes, 0);
        w.Link(previous, GeomDescriptor::kBehaviours, b);
    }
    return w.Data();
}

// What one Begin to End pair drew. The material is borrowed from the loaded definition, so read it
// before the definition is unloaded.
struct sPrimitive
{
    u32 mFormat = 0;
    // One inner vector for each AddQuad or AddStrip call, in call order.
    std::vector<std::vector<PRIM_VERTEX>> mParts; // quads or strips
    const cParticleMaterial* mpMaterial = nullptr;
};

// Takes the place of the real primitive output. Vertices are copied as they arrive, so the
// recording does not depend on how long the caller keeps its buffers.
class RecordingOut final : public iTarskGeomPrimitiveOut
{
public:
    RecordingOut()
    {
        // Identity matrices make the camera's axes the world's axes, so a test can work out the
        // expected corners by hand. The camera-facing test puts its own turn in mRenderMat.
        mView.mRenderMat.BuildIdentity();
        mView.mViewProjMat.BuildIdentity();
    }
    // A null view makes the geometry system draw nothing, which
    // EachInstanceIsDrawnOnceForItsOwnTagAndWithAView relies on.
    const sRenderView* GetView() const override { return mHasView ? &mView : nullptr; }
    void Begin(u32 format) override
    {
        // Drops the parts of the previous primitive, which End copied but left in place.
        mOpen = {};
        mOpen.mFormat = format;
    }
    void AddQuad(const PRIM_VERTEX* v) override { mOpen.mParts.emplace_back(v, v + 4); }
    void AddStrip(u32 count, const PRIM_VERTEX* v) override { mOpen.mParts.emplace_back(v, v + count); }
    void End(const cParticleMaterial* material) override
    {
        mOpen.mpMaterial = material;
        mDrawn.push_back(mOpen);
    }

    sRenderView mView;
    bool mHasView = true;
    sPrimitive mOpen;
    std::vector<sPrimitive> mDrawn;
};

// Starts the effects system afresh for each test, without a particle renderer, and sends geometry
// to m_Out.
class Geom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The output outlasts a DeInit and Init of cTarskFX: the texture test restarts the system
        // and still finds its primitives in m_Out.
        cTarskGeomSystem::SetPrimitiveOut(&m_Out);
        ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), nullptr, 512, 9600, 2048));
    }
    void TearDown() override
    {
        cTarskFX::DeInit();
        // m_Out dies with the fixture, so the global pointer to it has to be cleared here.
        cTarskGeomSystem::SetPrimitiveOut(nullptr);
    }

    // Gives null when the load fails; GetLastLoadStatus then tells why.
    cTarskEffectDefinition* Load(const std::vector<u8>& bytes, u32 at = 0)
    {
        const Bytes::ConsoleImage image = at == 0 ? m_Window.Place(bytes) : m_Window.PlaceAt(bytes, at);
        return cTarskFX::BinLoad(image.bytes().data(), image.size());
    }
    // An instance at the position, its trigger switched on at on seconds.
    cTarskEffectInstance* Play(cTarskEffectDefinition* definition, f32 on,
                               const cVector& at = cVector(0.0f, 0.0f, 0.0f, 1.0f), u32 tag = 0)
    {
        // Every call registers the same names, yet instances keep their own positions: the test
        // with several instances expects cubes at x = 0 and x = 5 in one frame.
        cParticleLocator* locator = cTarskFX::LocatorRegister("l");
        cParticleTrigger* trigger = cTarskFX::TriggerRegister("t");
        cMatrix m;
        m.BuildIdentity();
        m.wa = at;
        cTarskFX::LocatorUpdate(locator, m, Ticks(on));
        cTarskFX::TriggerUpdate(trigger, 1, Ticks(on));
        // Locator, trigger and system all stand at the switch-on time before the instance is
        // created. The tag must be the one later given to Frame, or the instance is not drawn.
        cTarskFX::Update(Ticks(on), tag);
        return cTarskFX::EffectCreate(definition, locator, cTarskFX::ScalerRegister("s"), trigger, tag);
    }
    void Frame(f32 seconds, u32 tag = 0)
    {
        // Leaves just this frame's primitives, so a test can count mDrawn without subtracting
        // earlier frames.
        m_Out.mDrawn.clear();
        cTarskFX::Update(Ticks(seconds), tag);
        cTarskFX::Render(Ticks(seconds), tag, 0, 63);
    }
    static cTarskGeomEffect* Element(const cTarskEffectDefinition* definition)
    {
        return cTarskGeomEffectManager::mSingleton.FindEffect(definition);
    }
    // The smallest and largest x of every vertex drawn.
    void XRange(f32& low, f32& high) const
    {
        // With nothing drawn low stays at 1e9 and high at -1e9, values that fail any expectation
        // on the range.
        low = 1e9f, high = -1e9f;
        for (const sPrimitive& p : m_Out.mDrawn)
            for (const auto& part : p.mParts)
                for (const PRIM_VERTEX& v : part)
                {
                    low = std::fmin(low, v.pos.xyz32.x);
                    high = std::fmax(high, v.pos.xyz32.x);
                }
    }

    RecordingOut m_Out;
    TarskTest::ConsoleWindow m_Window;
};

TEST_F(Geom, TheTokenTablesNameTheStoredFields)
{
    const cTarskTokenTable* des = cTarskGeomParser::GetpDescriptorTokenTable();
    u32 rows = 0;
    // The table ends at a TARSK_MEMBER_NONE row, which is not counted.
    while (des->mpTokens[rows].mType != TARSK_MEMBER_NONE)
        ++rows;
    EXPECT_EQ(rows, 176u);
    struct sRow
    {
        const cTarskTokenTable* mpTable;
        const char* mpName;
        u32 mType, mOffset, mValue;
    };
    // The result is used unchecked, so the name must be a registered plugin's. Case does not
    // matter, as the rows below show with "cube" and "CYLINDER".
    auto plugin = [](const char* name)
    { return cTarskGeomPluginManager::mSingleton.GetpPlugin(name)->GetpTokenTable(); };
    // Sums show the nesting: the position, scale and rotation trajectories start at 0, 272 and
    // 544, and within each the x, y and z waves start at 96, 152 and 208.
    // SCALE_WAVEY_CLAMPMAX_VARIANCE is thus 272 + 152 + 52 = 476. Moving a stored field breaks the
    // reading of existing images, which these rows guard against.
    const sRow table[] = {
        {des, "DOTPROD_ADD", TARSK_MEMBER_FP32, 856, 0},
        {des, "PRIORITY", TARSK_MEMBER_S32, 908, 0},
        {des, "FRAME_LERP_MODE", TARSK_MEMBER_U32, 888, 0},
        {des, "FLAG_LIT", TARSK_MEMBER_FLAG, 892, 0x400},
        {des, "FLAG_TRAJ_ROT", TARSK_MEMBER_FLAG, 892, 0x10},
        {des, "POS_VEL_BASE", TARSK_MEMBER_VECTOR, 32, 0},
        {des, "SCALE_BASE", TARSK_MEMBER_VECTOR, 272, 0},
        {des, "ROT_ACC_VARIANCE", TARSK_MEMBER_VECTOR, 544 + 80, 0},
        {des, "ROT_WAVEZ_TYPE", TARSK_MEMBER_U32, 544 + 208 + 4, 0},
        {des, "SCALE_WAVEY_CLAMPMAX_VARIANCE", TARSK_MEMBER_FP32, 272 + 152 + 52, 0},
        {des, "POS_WAVEX_PHASE", TARSK_MEMBER_FP32, 96 + 12, 0},
        {plugin("cube"), "DEPTH", TARSK_MEMBER_FP32, 12, 0},
        {plugin("CYLINDER"), "SUBDIVISIONS", TARSK_MEMBER_U32, 16, 0},
        {plugin("Quad"), "DOTPROD_SCALE", TARSK_MEMBER_FP32, 16, 0},
        {plugin("Sphere"), "V1", TARSK_MEMBER_FP32, 24, 0},
        {cTarskGeomParser::GetpEffectTokenTable(), "RENDER_GROUP", TARSK_MEMBER_U32, 12, 0},
    };
    for (const sRow& r : table)
    {
        const sTarskMemberToken* token = r.mpTable->GetpToken(r.mpName);
        ASSERT_NE(token, nullptr) << r.mpName;
        EXPECT_EQ(token->mType, r.mType) << r.mpName;
        EXPECT_EQ(token->mOffset, r.mOffset) << r.mpName;
        EXPECT_EQ(token->mValue, r.mValue) << r.mpName;
    }
    EXPECT_STREQ(des->GetpToken("POS_WAVEY_TYPE")->mpKeys->GetpString(5), "SAWTOOTH_INV");

    // A line sets the member of a descriptor record.
    cTarskGeomDescriptor d;
    d.Init(nullptr);
    cTarskArgsParser parser;
    const char* line = "scale_vel_base = 1 2 3 4";
    parser.BuildArgs(line, 0, static_cast<u32>(std::strlen(line)));
    // Token offsets count from the record, so the descriptor is cast to its record base before the
    // table writes into it. The name matches in lower case, and the second of the four values
    // lands in y.
    des->MemberBuild(parser, static_cast<sTarskGeomDescriptorRecord*>(&d));
    EXPECT_EQ(d.mScale.mVelBase.y, 2.0f);
}

TEST_F(Geom, TheRegistryHoldsFourPluginsAndNoSpline)
{
    cTarskGeomPluginManager& registry = cTarskGeomPluginManager::mSingleton;
    EXPECT_EQ(registry.mPluginCount, 4u);
    // Plugins are put in at the head of the list, so the last one registered comes first.
    EXPECT_STREQ(registry.mpPlugins->GetpName(), "Sphere"); // the newest first
    EXPECT_EQ(registry.GetpPlugin("Spline"), nullptr);
    cTarskGeomPlugin* cube = registry.GetpPlugin("cUBE");
    ASSERT_NE(cube, nullptr);
    cTarskGeomBehaviour* b = cube->BehaviourCreate();
    EXPECT_EQ(static_cast<cTarskGeomBehaviourCube*>(b)->mDepth, 1.0f);
    // A behaviour goes back to the plugin that created it.
    cube->BehaviourDestroy(b);
    cTarskGeomSystem::AppDeInit();
    EXPECT_EQ(registry.mPluginCount, 0u);
    EXPECT_EQ(registry.GetpPlugin("Cube"), nullptr);
    // The registry is a singleton that AppDeInit has just emptied. Registering the plugins again
    // leaves it as the other tests expect it.
    cTarskGeomSystem::AppInit(&KESTRA::GlobalAllocator::GetSingleton());
}

TEST_F(Geom, ADescriptorIsOnForItsTriggersTimedLife)
{
    struct sCase
    {
        const char* mpName;
        u32 mFlags;
        f32 mPause, mFadeIn, mDuration, mFadeOut, mLoop;
        std::vector<std::pair<f32, u32>> mStatus; // seconds after switch-on, status
    };
    // Status 0 is off, 1 fading in and 2 fully on. The looping case waits 1 s, fades in until 2 s,
    // stays on for its duration until 4 s and is off until the 5 s loop brings the fade-in round
    // again at 6 s. At 7.5 s it reads as at 2.5 s: fully on.
    const sCase cases[] = {
        {"endless", D::FLAG_INFINITE, 0, 0, 0, 0, 0, {{0.0f, 2}, {100.0f, 2}}},
        {"looping",
         0,
         1,
         1,
         2,
         0,
         5,
         {{0.5f, 0}, {1.0f, 1}, {1.9f, 1}, {2.0f, 2}, {3.9f, 2}, {4.0f, 0}, {5.9f, 0}, {6.0f, 1}, {7.5f, 2}}},
        {"disabled", D::FLAG_INFINITE | D::FLAG_DISABLED, 0, 0, 0, 0, 0, {{1.0f, 0}}},
    };
    for (const sCase& c : cases)
    {
        D d;
        d.Init(nullptr);
        d.mFlags = c.mFlags;
        d.mPauseTime = c.mPause;
        d.mFadeInTime = c.mFadeIn;
        d.mDuration = c.mDuration;
        d.mFadeOutTime = c.mFadeOut;
        d.mLoopTime = c.mLoop;
        cParticleTrigger trigger;
        // Switched on at 10 s rather than 0, so the times in the table are tested as distances
        // from the switch-on and not as absolute times.
        cTarskFX::TriggerUpdate(&trigger, 1, Ticks(10.0f));
        cTarskBindings bindings;
        bindings.mpTrigger = &trigger;
        for (const auto& [t, status] : c.mStatus)
        {
            // Both are outputs of IsActive; the status alone is checked here.
            f32 weight, into;
            EXPECT_EQ(d.IsActive(Ticks(10.0f + t), bindings, weight, into), status)
                << c.mpName << " at " << t;
        }
        // Off at once at switch-off without a fade-out.
        cTarskFX::TriggerUpdate(&trigger, 0, Ticks(20.0f));
        f32 weight, into;
        EXPECT_EQ(d.IsActive(Ticks(20.0f), bindings, weight, into), 0u) << c.mpName;
        // Without a trigger a descriptor is off, even an endless one at a time after the earlier
        // switch-on.
        bindings.mpTrigger = nullptr;
        EXPECT_EQ(d.IsActive(Ticks(11.0f), bindings, weight, into), 0u) << c.mpName;
    }
}

TEST_F(Geom, TrajectoriesAddVelocityAndAccelerationThenScaleByTheirWaves)
{
    cTarskTrajectory trajectory;
    trajectory.Init();
    trajectory.mVelBase.Set(1.0f, 0.0f, 0.0f);
    trajectory.mAccBase.Set(2.0f, 0.0f, 4.0f);
    trajectory.mPosBase.Set(0.0f, 5.0f, 0.0f);
    cParticleRandomSeed seed;
    seed.mSeed = 99;
    cVector out;
    // After 1 s x is 1 x 1 + 2 x 1 x 1 = 3; halving the acceleration, as in physics, would give 2.
    // Effect data is tuned to this formula.
    trajectory.Update(seed, 1.0f, out);
    EXPECT_FLOAT_EQ(out.x, 3.0f); // no half on the acceleration
    EXPECT_FLOAT_EQ(out.y, 5.0f);
    EXPECT_FLOAT_EQ(out.z, 4.0f);
    // A second generator from the same seed, stepped by hand. Base, velocity and acceleration each
    // draw three numbers even with no variance set, so adding or dropping a draw would shift every
    // later random value of an effect.
    cParticleRandomSeed nine;
    nine.mSeed = 99;
    for (int i = 0; i < 9; ++i)
        nine.Step();
    EXPECT_EQ(seed.mSeed, nine.mSeed) << "three vector draws; the null waves draw nothing";
    // A constant wave (amplitude 0, base 0.5) halves its axis.
    trajectory.mWaveFormZ.mType = cParticleWaveForm::eSIN;
    trajectory.mWaveFormZ.mAmp = 0.0f;
    trajectory.mWaveFormZ.mBase = 0.5f;
    // The wave gives 0.5 + 0 = 0.5 whatever its phase, so z falls from 4 to 2, while x has no wave
    // and stays at 3.
    trajectory.Update(seed, 1.0f, out);
    EXPECT_FLOAT_EQ(out.z, 2.0f);
    EXPECT_FLOAT_EQ(out.x, 3.0f);
}

TEST_F(Geom, DurationsAddThePauseAndTheFirstEndlessOneWins)
{
    cTarskGeomEffect* effect = cTarskGeomEffectManager::mSingleton.EffectCreate("e");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetDurationMax(), 0.0f);
    D* a = effect->DescriptorAdd("Cube");
    D* b = effect->DescriptorAdd("nothing");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mpPlugin, nullptr);
    EXPECT_EQ(effect->mDescriptorCount, 2u);
    // New descriptors are endless, and -1 is how an endless duration is reported.
    EXPECT_EQ(effect->GetDurationMax(), -1.0f);
    a->mFlags = b->mFlags = 0;
    a->mDuration = 2.0f, a->mFadeInTime = 1.0f, a->mFadeOutTime = 0.5f, a->mPauseTime = 1.0f;
    b->mDuration = 3.0f;
    // For a this is pause 1 + fade-in 1 + duration 2 + fade-out 0.5 = 4.5, which beats the 3 of b.
    EXPECT_EQ(effect->GetDurationMax(), 4.5f);
    b->mFlags = D::FLAG_INFINITE;
    EXPECT_EQ(effect->GetDurationMax(), -1.0f);
    // Editing: behaviours and a material come and go.
    EXPECT_EQ(b->BehaviourAdd(), nullptr) << "no plugin, no behaviour";
    cTarskGeomBehaviour* first = a->BehaviourAdd();
    cTarskGeomBehaviour* second = a->BehaviourAdd();
    ASSERT_NE(second, nullptr);
    // Removal closes the gap: the second behaviour moves to slot 0, which matters because the
    // first slot is the one drawn.
    a->BehaviourRemove(first);
    ASSERT_EQ(a->mBehaviourCount, 1u);
    EXPECT_EQ(a->mppBehaviours[0], second);
    EXPECT_NE(a->MaterialAdd(), nullptr);
    // The descriptor still owns a behaviour and a material here, and the effect below still holds
    // b, so both removals must cope with contents.
    effect->DescriptorRemove(a);
    EXPECT_EQ(effect->mDescriptorCount, 1u);
    cTarskGeomEffectManager::mSingleton.EffectDestroy(effect);
}

TEST_F(Geom, AnElementIsReadFromItsImage)
{
    sGeomDescriptor cube;
    // Field 872 is the duration. The new flags drop FLAG_INFINITE, so this descriptor is finite,
    // and 0xFFFFFFFE has to come back as the signed priority -2.
    cube.mFields = {{872, FloatBits(2.5f)},
                    {892, D::FLAG_TRAJ_POS | D::FLAG_LIT},
                    {908, 0xFFFFFFFEu},
                    {32, FloatBits(4.0f)}};
    cube.mBehaviours = {{FloatBits(2.0f), FloatBits(3.0f), FloatBits(4.0f)},
                        {FloatBits(5.0f), FloatBits(6.0f), FloatBits(7.0f)}};
    // No plugin is registered under this name. The descriptor must still load and keep its place
    // in the list, with its behaviours left out.
    sGeomDescriptor spline;
    spline.mpPlugin = "Spline";
    spline.mBehaviours = {{16, FloatBits(0.5f), FloatBits(2.0f)}};
    spline.mMaterial = false;
    cTarskEffectDefinition* def = Load(GeomImage({cube, spline}));
    ASSERT_NE(def, nullptr) << cTarskFX::GetLastLoadStatus();
    const cTarskGeomEffect* effect = Element(def);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->mHash, 0x1234u);
    EXPECT_EQ(effect->mRenderGroup, 7u);
    EXPECT_EQ(effect->mDescriptorCount, 2u);
    const D* d = effect->mpDescriptors;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mDuration, 2.5f);
    EXPECT_EQ(d->mFlags, D::FLAG_TRAJ_POS | D::FLAG_LIT);
    EXPECT_EQ(d->mPriority, -2);
    EXPECT_EQ(d->mPos.mVelBase.x, 4.0f);
    // Not given by the test: this is the scale's base that GeomImage writes.
    EXPECT_EQ(d->mScale.mPosBase.z, 1.0f);
    EXPECT_EQ(d->mpDef, def);
    EXPECT_STREQ(d->mpPlugin->GetpName(), "Cube");
    ASSERT_EQ(d->mBehaviourCount, 2u);
    const auto* b = static_cast<const cTarskGeomBehaviourCube*>(d->mppBehaviours[1]);
    EXPECT_EQ(b->mWidth, 5.0f);
    EXPECT_EQ(b->mHeight, 6.0f);
    EXPECT_EQ(b->mDepth, 7.0f);
    // Zero marks the last behaviour of the list.
    EXPECT_EQ(b->mpNext, 0u);
    ASSERT_NE(d->mpMaterial, nullptr);
    EXPECT_EQ(d->mpMaterial->mID, 77u);
    const D* s = d->mpNext;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mpPlugin, nullptr);
    EXPECT_EQ(s->mBehaviourCount, 0u);
    EXPECT_EQ(s->mpMaterial, nullptr);
    EXPECT_EQ(cTarskFX::DefinitionGetEmitterDuration(def), -1.0f) << "the spline descriptor is endless";
    cTarskFX::BinUnLoad(def);
    EXPECT_EQ(cTarskGeomEffectManager::mSingleton.mpEffects, nullptr);
}

TEST_F(Geom, ABehaviourShorterThanItsPluginsEndsTheList)
{
    sGeomDescriptor cube;
    cube.mMaterial = false;
    // The cube needs 16 bytes; the image ends 8 bytes into its behaviour.
    cTarskEffectDefinition* def = Load(GeomImage({cube}, 8));
    ASSERT_NE(def, nullptr) << cTarskFX::GetLastLoadStatus();
    const D* d = Element(def)->mpDescriptors;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mBehaviourCount, 0u);
    cTarskEffectInstance* instance = Play(def, 0.0f);
    ASSERT_NE(instance, nullptr);
    Frame(1.0f);
    EXPECT_TRUE(m_Out.mDrawn.empty()) << "no behaviour, nothing drawn";
    cTarskFX::EffectDestroy(instance);
}

// Counts the textures registered and given back.
class TextureCounter final : public iParticleRender
{
public:
    void Render(sParticle*, const cMatrix* const*, u32, u32, cParticleEmitter*) override {}
    void TextureRegister(cParticleMaterial* material, const char* name) override
    {
        ++mRegistered;
        // Keeps the pointer and not the text, so compare it while the definition is still loaded.
        mpName = name;
        // The handle is written into the material itself, and the test finds it again on the drawn
        // primitive.
        material->mMaterialHandle = 12;
    }
    void TextureUnRegister(cParticleMaterial*) override { ++mUnRegistered; }

    int mRegistered = 0, mUnRegistered = 0;
    const char* mpName = nullptr;
};

TEST_F(Geom, AMaterialsTextureIsRegisteredWithItsDefinitionAndGivenBackOnce)
{
    TextureCounter renderer;
    // The fixture started the system without a particle renderer, so it has to be restarted to
    // hand one in.
    cTarskFX::DeInit();
    ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), &renderer, 512, 9600, 2048));
    sGeomDescriptor cube;
    cube.mpTexture = "glow";
    cube.mBehaviours = {{FloatBits(1.0f), FloatBits(1.0f), FloatBits(1.0f)}};
    // Has a material but no texture name, so it must be drawn without being registered.
    sGeomDescriptor plain;
    plain.mBehaviours = cube.mBehaviours;
    cTarskEffectDefinition* def = Load(GeomImage({cube, plain}));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(renderer.mRegistered, 1) << "only the material with a texture";
    EXPECT_STREQ(renderer.mpName, "glow");
    cTarskEffectInstance* instance = Play(def, 0.0f);
    Frame(0.5f);
    ASSERT_EQ(m_Out.mDrawn.size(), 2u);
    EXPECT_EQ(m_Out.mDrawn[0].mpMaterial->mMaterialHandle, 12u);
    cTarskFX::EffectDestroy(instance);
    // The texture belongs to the definition: destroying an instance leaves it registered.
    EXPECT_EQ(renderer.mUnRegistered, 0);
    cTarskFX::BinUnLoad(def);
    EXPECT_EQ(renderer.mUnRegistered, 1);
    // A second release at shutdown would raise the count to 2.
    cTarskFX::DeInit();
    EXPECT_EQ(renderer.mUnRegistered, 1);
    // TearDown shuts the system down once more, so it must be running again, and with no pointer
    // to the local renderer.
    ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), nullptr, 512, 9600, 2048));
}

TEST_F(Geom, ACubeSpansItsSizeAroundItsPivot)
{
    struct sCase
    {
        f32 mPivot, mLow, mHigh;
    };
    // A width of 2 spans from -2 x pivot to 2 x (1 - pivot): pivot 0.5 gives -1 to 1, pivot 0
    // gives 0 to 2 and pivot 1 gives -2 to 0.
    for (const sCase& c : {sCase{0.5f, -1.0f, 1.0f}, sCase{0.0f, 0.0f, 2.0f}, sCase{1.0f, -2.0f, 0.0f}})
    {
        sGeomDescriptor cube;
        // Field 816 is the pivot's x; y and z stay at 0.5.
        cube.mFields = {{816, FloatBits(c.mPivot)}};
        // The first behaviour is the one drawn.
        cube.mBehaviours = {{FloatBits(2.0f), FloatBits(1.0f), FloatBits(1.0f)},
                            {FloatBits(8.0f), FloatBits(1.0f), FloatBits(1.0f)}};
        cTarskEffectDefinition* def = Load(GeomImage({cube}));
        ASSERT_NE(def, nullptr);
        cTarskEffectInstance* instance = Play(def, 0.0f, cVector(10.0f, 0.0f, 0.0f, 1.0f));
        Frame(0.5f);
        ASSERT_EQ(m_Out.mDrawn.size(), 1u);
        const sPrimitive& p = m_Out.mDrawn[0];
        // The format of unlit geometry; a lit sphere uses 0x2012 instead.
        EXPECT_EQ(p.mFormat, 0x1Au);
        ASSERT_EQ(p.mParts.size(), 6u);
        ASSERT_NE(p.mpMaterial, nullptr);
        f32 low, high;
        XRange(low, high);
        EXPECT_FLOAT_EQ(low, 10.0f + c.mLow) << c.mPivot;
        EXPECT_FLOAT_EQ(high, 10.0f + c.mHigh) << c.mPivot;
        // The first face is corners 2, 0, 1, 3: x1 then x0 at the near z.
        const std::vector<PRIM_VERTEX>& face = p.mParts[0];
        EXPECT_FLOAT_EQ(face[0].pos.xyz32.x, 10.0f + c.mHigh);
        EXPECT_FLOAT_EQ(face[1].pos.xyz32.x, 10.0f + c.mLow);
        // Texture coordinates are fixed point with 4096 for 1.0, so the face runs over the whole
        // texture.
        EXPECT_EQ(face[0].uv[0].uv16s.u, 0);
        EXPECT_EQ(face[0].uv[0].uv16s.v, 4096);
        EXPECT_EQ(face[2].uv[0].uv16s.u, 4096);
        EXPECT_EQ(face[2].uv[0].uv16s.v, 0);
        EXPECT_EQ(face[0].colour.rgba32, PS2_To_GXColor(0x80808080u));
        cTarskFX::EffectDestroy(instance);
        cTarskFX::BinUnLoad(def);
    }
}

TEST_F(Geom, AQuadWithTheDefaultDotProductKeepsItsSizeAndClampsOtherwise)
{
    struct sCase
    {
        const char* mpName;
        std::vector<std::pair<u32, u32>> mFields;
        f32 mWidth; // drawn
    };
    // The drawn width is the quad's 2 times the clamped factor. In the last case 1 x 0 + 0 = 0 is
    // raised to 0.25, which gives 0.5.
    const sCase cases[] = {
        {"no dot product", {}, 2.0f},
        {"defaults", {{892, D::FLAG_INFINITE | D::FLAG_DOTPROD}}, 2.0f},
        // The locator's z axis faces the camera's: n.c = 1, 1 x 3 + 0 = 3,
        // clamped to the maximum 1.5 before the minimum.
        {"clamped to the maximum",
         {{892, D::FLAG_INFINITE | D::FLAG_DOTPROD},
          {868, FloatBits(3.0f)},
          {860, FloatBits(1.5f)},
          {864, FloatBits(0.25f)}},
         3.0f},
        {"raised to the minimum",
         {{892, D::FLAG_INFINITE | D::FLAG_DOTPROD},
          {868, FloatBits(0.0f)},
          {860, FloatBits(1.5f)},
          {864, FloatBits(0.25f)}},
         0.5f},
    };
    for (const sCase& c : cases)
    {
        sGeomDescriptor quad;
        quad.mpPlugin = "Quad";
        quad.mBehaviourSize = 20;
        quad.mFields = c.mFields;
        // The last two words are the quad's own dot product values, set to 9 to show that the
        // descriptor's fields decide: a scale of 9 would make the last case 3 wide instead of 0.5.
        quad.mBehaviours = {{FloatBits(2.0f), FloatBits(1.0f), FloatBits(9.0f), FloatBits(9.0f)}};
        cTarskEffectDefinition* def = Load(GeomImage({quad}));
        ASSERT_NE(def, nullptr);
        cTarskEffectInstance* instance = Play(def, 0.0f);
        Frame(0.5f);
        ASSERT_EQ(m_Out.mDrawn.size(), 1u) << c.mpName;
        ASSERT_EQ(m_Out.mDrawn[0].mParts.size(), 1u);
        f32 low, high;
        XRange(low, high);
        EXPECT_FLOAT_EQ(high - low, c.mWidth) << c.mpName;
        // The corners c', a, b, d: the first at the right, at z = the pivot.
        const std::vector<PRIM_VERTEX>& q = m_Out.mDrawn[0].mParts[0];
        EXPECT_FLOAT_EQ(q[0].pos.xyz32.x, high);
        EXPECT_FLOAT_EQ(q[1].pos.xyz32.x, low);
        EXPECT_FLOAT_EQ(q[0].pos.xyz32.z, 0.5f);
        cTarskFX::EffectDestroy(instance);
        cTarskFX::BinUnLoad(def);
    }
}

TEST_F(Geom, ACameraFacingQuadTurnsWithTheCameraAndStandsAtTheLocator)
{
    sGeomDescriptor quad;
    quad.mpPlugin = "Quad";
    quad.mBehaviourSize = 20;
    // Field 824 is the pivot's z. At 0 the quad lies in the plane through the locator, so the
    // expected corners need no offset in depth.
    quad.mFields = {{892, D::FLAG_INFINITE | D::FLAG_CAMFACE}, {824, FloatBits(0.0f)}};
    quad.mBehaviours = {{FloatBits(2.0f), FloatBits(1.0f), 0, 0}};
    cTarskEffectDefinition* def = Load(GeomImage({quad}));
    ASSERT_NE(def, nullptr);
    // The locator turned about y: a camera-facing quad ignores its turn.
    cTarskEffectInstance* instance = Play(def, 0.0f, cVector(10.0f, 0.0f, 0.0f, 1.0f));
    cMatrix turned;
    turned.BuildRotateY(1.0f);
    turned.wa.Set(10.0f, 0.0f, 0.0f, 1.0f);
    cTarskFX::LocatorUpdate(instance->mBindings.mpLocator, turned, Ticks(0.25f));
    cTarskFX::LocatorUpdate(instance->mBindings.mpLocator, turned, Ticks(0.5f));
    // A camera turned a quarter about y (its view matrix the inverse turn).
    cMatrix camera;
    camera.BuildRotateY(1.5707963f);
    // The transpose of a pure rotation is its inverse, which is what a view matrix holds.
    m_Out.mView.mRenderMat = camera.Transpose3x3();
    Frame(0.5f);
    ASSERT_EQ(m_Out.mDrawn.size(), 1u);
    const std::vector<PRIM_VERTEX>& q = m_Out.mDrawn[0].mParts[0];
    // The quad's x axis is the camera's: each corner as the camera turns it.
    for (u32 k = 0; k < 4; ++k)
    {
        // Corners of a 2 by 1 quad around its centre, in drawing order: (1, -0.5), (-1, -0.5),
        // (-1, 0.5), (1, 0.5).
        const cVector local(k == 0 || k == 3 ? 1.0f : -1.0f, k >= 2 ? 0.5f : -0.5f, 0.0f);
        // The turn comes first and the locator's position is added after it; the other way round
        // the quad would swing about the world's origin.
        const cVector expected = camera.Apply3x3(local) + cVector(10.0f, 0.0f, 0.0f);
        EXPECT_NEAR(q[k].pos.xyz32.x, expected.x, 1e-5f) << k;
        EXPECT_NEAR(q[k].pos.xyz32.y, expected.y, 1e-5f) << k;
        EXPECT_NEAR(q[k].pos.xyz32.z, expected.z, 1e-5f) << k;
    }
    cTarskFX::EffectDestroy(instance);
}

TEST_F(Geom, CylindersAndSpheresAreBuiltSegmentBySegment)
{
    struct sCase
    {
        const char* mpPlugin;
        u32 mSize;
        std::vector<u32> mWords;
        u32 mFlags;
        u32 mFormat, mParts, mPartVertices;
    };
    // A cylinder draws one quad per subdivision, at most 256, and none at all for 0. A sphere
    // draws one strip per subdivision, at most 32, each of 2n + 2 vertices: 8 gives 18, and 1000
    // is cut to 32 and gives 66. The limits keep a bad count in an image from flooding the output.
    const sCase cases[] = {
        {"Cylinder", 20, {FloatBits(1.0f), FloatBits(0.5f), FloatBits(2.0f), 6}, 0, 0x1A, 6, 4},
        {"Cylinder", 20, {FloatBits(1.0f), FloatBits(1.0f), FloatBits(1.0f), 0xFFFFFFFFu}, 0, 0x1A, 256, 4},
        {"Cylinder", 20, {FloatBits(1.0f), FloatBits(1.0f), FloatBits(1.0f), 0}, 0, 0, 0, 0},
        {"Sphere",
         32,
         {FloatBits(1.0f), FloatBits(1.0f), 0, FloatBits(1.0f), 0, FloatBits(1.0f), 8},
         0,
         0x1A,
         8,
         18},
        {"Sphere",
         32,
         {FloatBits(1.0f), FloatBits(1.0f), 0, FloatBits(1.0f), 0, FloatBits(1.0f), 8},
         D::FLAG_LIT,
         0x2012,
         8,
         18},
        {"Sphere",
         32,
         {FloatBits(1.0f), FloatBits(1.0f), 0, FloatBits(1.0f), 0, FloatBits(1.0f), 1000},
         0,
         0x1A,
         32,
         66},
        // Coordinates far beyond any texture still build (their low 16 bits).
        {"Sphere",
         32,
         {FloatBits(1.0f), FloatBits(1.0f), FloatBits(-1e30f), FloatBits(1e30f), FloatBits(-1e30f),
          FloatBits(1e30f), 2},
         0,
         0x1A,
         2,
         6},
    };
    for (const sCase& c : cases)
    {
        sGeomDescriptor g;
        g.mpPlugin = c.mpPlugin;
        g.mBehaviourSize = c.mSize;
        g.mBehaviours = {c.mWords};
        g.mFields = {{892, D::FLAG_INFINITE | c.mFlags}};
        cTarskEffectDefinition* def = Load(GeomImage({g}));
        ASSERT_NE(def, nullptr);
        cTarskEffectInstance* instance = Play(def, 0.0f);
        Frame(0.5f);
        // The last word is the subdivision count, so a failure names the plugin and its count.
        const std::string name = std::string(c.mpPlugin) + " " + std::to_string(c.mWords.back());
        if (c.mParts == 0)
            EXPECT_TRUE(m_Out.mDrawn.empty()) << name;
        else
        {
            ASSERT_EQ(m_Out.mDrawn.size(), 1u) << name;
            const sPrimitive& p = m_Out.mDrawn[0];
            EXPECT_EQ(p.mFormat, c.mFormat) << name;
            ASSERT_EQ(p.mParts.size(), c.mParts) << name;
            for (const auto& part : p.mParts)
                EXPECT_EQ(part.size(), c.mPartVertices) << name;
        }
        cTarskFX::EffectDestroy(instance);
        cTarskFX::BinUnLoad(def);
    }
}

TEST_F(Geom, TheCylindersLastSegmentClosesAtAngleZeroAndTheSphereHasItsPolesAndCoordinates)
{
    sGeomDescriptor cylinder;
    cylinder.mpPlugin = "Cylinder";
    cylinder.mBehaviourSize = 20;
    // Bottom radius 2, top radius 1, height 4 and three segments; the different radii tell the two
    // rims apart.
    cylinder.mBehaviours = {{FloatBits(2.0f), FloatBits(1.0f), FloatBits(4.0f), 3}};
    sGeomDescriptor sphere;
    sphere.mpPlugin = "Sphere";
    sphere.mBehaviourSize = 32;
    // Radius 1 sideways and 2 upwards, u from 0 to 1, v from 0.25 to 0.75, four subdivisions.
    sphere.mBehaviours = {
        {FloatBits(1.0f), FloatBits(2.0f), 0, FloatBits(1.0f), FloatBits(0.25f), FloatBits(0.75f), 4}};
    sphere.mFields = {{892, D::FLAG_INFINITE | D::FLAG_LIT}};
    cTarskEffectDefinition* def = Load(GeomImage({cylinder, sphere}));
    ASSERT_NE(def, nullptr);
    cTarskEffectInstance* instance = Play(def, 0.0f);
    Frame(0.5f);
    ASSERT_EQ(m_Out.mDrawn.size(), 2u);
    const auto& quads = m_Out.mDrawn[0].mParts;
    ASSERT_EQ(quads.size(), 3u);
    // Bottom at the segment's start and end, then top at its end and start;
    // the bottom at -h/2, the top at h/2 with the default pivot.
    const std::vector<PRIM_VERTEX>& first = quads[0];
    EXPECT_FLOAT_EQ(first[0].pos.xyz32.x, 2.0f);
    EXPECT_FLOAT_EQ(first[0].pos.xyz32.y, -2.0f);
    EXPECT_FLOAT_EQ(first[3].pos.xyz32.x, 1.0f);
    EXPECT_FLOAT_EQ(first[3].pos.xyz32.y, 2.0f);
    const std::vector<PRIM_VERTEX>& last = quads[2];
    // The last segment ends exactly where the first starts.
    EXPECT_EQ(std::memcmp(&last[1].pos, &first[0].pos, 12), 0);
    EXPECT_EQ(std::memcmp(&last[2].pos, &first[3].pos, 12), 0);

    const sPrimitive& s = m_Out.mDrawn[1];
    ASSERT_EQ(s.mParts.size(), 4u);
    const std::vector<PRIM_VERTEX>& strip = s.mParts[1];
    // One vertex for each pole and two for each of the four rings: 2 + 4 x 2 = 10.
    ASSERT_EQ(strip.size(), 10u);
    EXPECT_FLOAT_EQ(strip.front().pos.xyz32.y, 2.0f);
    EXPECT_FLOAT_EQ(strip.back().pos.xyz32.y, -2.0f);
    const cVector up = strip.front().Get_Normal_24(), down = strip.back().Get_Normal_24();
    // Normals are stored with 127 for length 1, and at the poles they point straight up and down
    // although the sphere is stretched.
    EXPECT_EQ(up.y, 127.0f);
    EXPECT_EQ(down.y, -127.0f);
    // Segment 1 of 4 over u 0..1: U = 1024, dU = 1024.
    EXPECT_EQ(strip[0].uv[0].uv16s.u, 4096 - 1024);
    EXPECT_EQ(strip[1].uv[0].uv16s.u, 4096 - 1024);
    EXPECT_EQ(strip[2].uv[0].uv16s.u, 4096 - 2048);
    // v from 0.25 to 0.75: the top pole 1024, ring 0 at 1024 + 0.125 x 2048.
    EXPECT_EQ(strip[0].uv[0].uv16s.v, 1024);
    // Ring k sits at (k + 0.5) / 4 of the height, so ring 0 is at 0.125 of the v range, which
    // spans 3072 - 1024 = 2048.
    EXPECT_EQ(strip[1].uv[0].uv16s.v, 1024 + 256);
    EXPECT_EQ(strip.back().uv[0].uv16s.v, 3072);
    cTarskFX::EffectDestroy(instance);
}

TEST_F(Geom, EachInstanceIsDrawnOnceForItsOwnTagAndWithAView)
{
    sGeomDescriptor cube;
    cube.mBehaviours = {{FloatBits(1.0f), FloatBits(1.0f), FloatBits(1.0f)}};
    cTarskEffectDefinition* def = Load(GeomImage({cube}));
    ASSERT_NE(def, nullptr);
    cTarskEffectInstance* a = Play(def, 0.0f, cVector(0.0f, 0.0f, 0.0f, 1.0f));
    cTarskEffectInstance* b = Play(def, 0.0f, cVector(5.0f, 0.0f, 0.0f, 1.0f));
    // Placed at x = 9 under another tag: drawn by mistake in the frame of tag 0, it would push the
    // upper end of the range to 9.5.
    cTarskEffectInstance* other = Play(def, 0.0f, cVector(9.0f, 0.0f, 0.0f, 1.0f), 3);
    Frame(1.0f);
    EXPECT_EQ(m_Out.mDrawn.size(), 2u) << "two instances of tag 0, one primitive each";
    f32 low, high;
    XRange(low, high);
    // Cubes of width 1 at 0 and 5 reach from -0.5 to 5.5, so both instances were drawn, each at
    // its own locator.
    EXPECT_FLOAT_EQ(low, -0.5f);
    EXPECT_FLOAT_EQ(high, 5.5f);
    Frame(1.0f, 3);
    EXPECT_EQ(m_Out.mDrawn.size(), 1u);
    m_Out.mHasView = false;
    Frame(1.0f);
    EXPECT_TRUE(m_Out.mDrawn.empty());
    m_Out.mHasView = true;
    cTarskFX::EffectDestroy(b);
    Frame(1.0f);
    EXPECT_EQ(m_Out.mDrawn.size(), 1u);
    // The trigger off: nothing.
    cTarskFX::TriggerUpdate(a->mBindings.mpTrigger, 0, Ticks(2.0f));
    Frame(2.0f);
    EXPECT_TRUE(m_Out.mDrawn.empty());
    cTarskFX::EffectDestroy(a);
    cTarskFX::EffectDestroy(other);
    // Destroying the instances must take their emitters off the manager's list, whether they were
    // drawn or switched off at the time.
    EXPECT_EQ(cTarskGeomEffectManager::mSingleton.mpEmitters, nullptr);
}

TEST_F(Geom, UnloadingADefinitionTakesItsEmittersAlong)
{
    sGeomDescriptor cube;
    cube.mBehaviours = {{FloatBits(1.0f), FloatBits(1.0f), FloatBits(1.0f)}};
    cTarskEffectDefinition* def = Load(GeomImage({cube}));
    ASSERT_NE(def, nullptr);
    cTarskEffectInstance* instance = Play(def, 0.0f);
    ASSERT_NE(cTarskGeomEffectManager::mSingleton.mpEmitters, nullptr);
    // Unloaded while the instance is still alive. Emitters use the definition's descriptors, so
    // they have to go with it, or the next frame would read released data.
    cTarskFX::BinUnLoad(def);
    EXPECT_EQ(cTarskGeomEffectManager::mSingleton.mpEmitters, nullptr);
    Frame(1.0f);
    EXPECT_TRUE(m_Out.mDrawn.empty());
    // The instance outlives its definition and must still be destroyable with its emitters already
    // gone.
    cTarskFX::EffectDestroy(instance);
}

} // namespace

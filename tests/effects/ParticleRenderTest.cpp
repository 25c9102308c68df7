/*
 * Runs whole effects through cTarskFX with a renderer that records its calls, and checks what gets
 * drawn and which resources are registered. A test describes an image with Burst, loads it,
 * creates instances and then calls Step, which updates and renders at one given time and leaves
 * that step's batches in the recorder. Times are absolute milliseconds and go forward within a
 * test. Restart gives each row of a table a new system, recorder and image, so rows do not affect
 * each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "effects/ParticleRender.h"
#include "effects/ParticleSystem.h"
#include "effects/TarskFX.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/effects/ParticleImageWriter.h"

namespace
{

using namespace TarskTest;

// A renderer that keeps what it is handed; the camera sits at the origin
// looking down z unless a test moves it.
class RecordingRenderer final : public iParticleRender
{
public:
    struct Batch
    {
        std::vector<sParticle> particles;
        std::vector<cVector> frames; // translations
        u32 ribbonIndex;
        cParticleEmitter* emitter;
    };

    void Render(sParticle* particles, const cMatrix* const* frames, u32 count, u32 ribbonIndex,
                cParticleEmitter* emitter) override
    {
        // The particles are copied before the fade below touches them, so a batch shows what was
        // handed over and not what the renderer did to it.
        Batch b{{particles, particles + count}, {}, ribbonIndex, emitter};
        for (u32 i = 0; i < count; ++i)
            b.frames.push_back(frames[i]->wa);
        batches.push_back(std::move(b));
        // As a renderer that fades particles in place would.
        if (fadeOnDraw)
            for (u32 i = 0; i < count; ++i)
                particles[i].mRGBA &= 0x00FFFFFFu;
    }
    void TextureRegister(cParticleMaterial*, const char* name) override
    {
        // Registration calls go into one log in the order they arrive: "T smoke" and "T-" for a
        // texture, "M0 rock" and "M0-" for a mesh slot.
        calls.push_back(std::string("T ") + name);
    }
    void TextureUnRegister(cParticleMaterial*) override { calls.push_back("T-"); }
    void MeshRegister(cParticleMaterial*, const char* name, u32 slot) override
    {
        calls.push_back("M" + std::to_string(slot) + " " + name);
    }
    void MeshUnRegister(cParticleMaterial*, u32 slot) override
    {
        calls.push_back("M" + std::to_string(slot) + "-");
    }
    // Begin adds one and end takes one away, so Step can check for 0 after a render.
    void RenderGroupBegin(u32, cParticleEmitter*) override { ++groups; }
    void RenderGroupEnd(u32, cParticleEmitter*) override { --groups; }
    void OnUpdateLocator(cParticleLocator*) override { ++located; }
    cMatrix GetCameraMatrix() override { return camera; }
    cColour8 GetLightingValue(const cMatrix&) override { return light; }

    cMatrix camera = Identity();
    cColour8 light{0x80, 0x80, 0x80, 0x80};
    std::vector<Batch> batches;
    std::vector<std::string> calls;
    s32 groups = 0;
    u32 located = 0;
    bool fadeOnDraw = false;

private:
    static cMatrix Identity()
    {
        cMatrix m;
        m.BuildIdentity();
        return m;
    }
};

class ParticleRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Assigned in place before Init receives its address: the recorder starts empty and the
        // pointer stays the same across restarts.
        m_Renderer = RecordingRenderer();
        ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), &m_Renderer, 512, 9600, 2048));
    }
    void TearDown() override { cTarskFX::DeInit(); }
    void Restart()
    {
        // SetUp calls Init again, so the running system has to go first; TearDown then pairs with
        // the last Init. The image is replaced as well, because descriptors are appended to it.
        // Settings made on m_Renderer or m_Image before this call are lost.
        cTarskFX::DeInit();
        SetUp();
        m_Image = ParticleImage();
    }

    // An endless descriptor that is seen only when the renderer says so,
    // bursting count still particles of a 1 s life.
    u32 Burst(u32 count, u32 flags = 0, u32 behaviourFlags = 0)
    {
        const u32 d = m_Image.Descriptor();
        m_Image.Set(d, Des::kFlags, flags);
        m_Image.Set(d, Des::kInfinite, 1);
        const u32 b = m_Image.BehaviourOf(d);
        m_Image.Set(b, Beh::kFlags, cParticleBehaviour::DO_BURST | behaviourFlags);
        m_Image.Set(b, Beh::kClamp, count);
        // Replaces the upward velocity of 1 that ParticleImage gives by default, so that positions
        // do not change with time.
        m_Image.Vector(b, Beh::kVelBase, 0.0f, 0.0f, 0.0f);
        return d;
    }
    void Load()
    {
        const Bytes::ConsoleImage placed = m_Window.Place(m_Image.Data());
        m_pDefinition = cTarskFX::BinLoad(placed.bytes().data(), placed.size());
        ASSERT_NE(m_pDefinition, nullptr) << cTarskFX::GetLastLoadStatus();
    }
    // An instance placed at (x, 0, 0) and switched on at 1 ms.
    cTarskEffectInstance* Create(f32 x = 0.0f, u32 onMs = 1)
    {
        // Each instance gets its own locator, scaler and trigger, so moving or switching one
        // leaves the others alone.
        cTarskEffectInstance* instance =
            cTarskFX::EffectCreate(m_pDefinition, cTarskFX::LocatorRegister(nullptr),
                                   cTarskFX::ScalerRegister(nullptr), cTarskFX::TriggerRegister(nullptr), 0);
        EXPECT_NE(instance, nullptr);
        if (instance != nullptr)
        {
            // Placed before the trigger goes on, so that the effect does not start without a
            // position.
            Place(instance, x, onMs);
            cTarskFX::TriggerUpdate(instance->mBindings.mpTrigger, 1, cTime::FromMs(onMs));
        }
        return instance;
    }
    static void Place(cTarskEffectInstance* instance, f32 x, u32 ms)
    {
        cMatrix m;
        m.BuildTranslation(cVector(x, 0.0f, 0.0f, 1.0f));
        cTarskFX::LocatorUpdate(instance->mBindings.mpLocator, m, cTime::FromMs(ms));
    }
    void Step(u32 ms)
    {
        // Only the batches of the latest step are kept; the registration log and the locator count
        // run on.
        m_Renderer.batches.clear();
        cTarskFX::Update(cTime::FromMs(ms), 0);
        cTarskFX::Render(cTime::FromMs(ms), 0, 0, 63);
        EXPECT_EQ(m_Renderer.groups, 0) << "every group begun is ended";
    }
    static cParticleEmitter* First() { return cParticleEmitterManager::Singleton.mpUsed; }

    RecordingRenderer m_Renderer;
    ParticleImage m_Image;
    ConsoleWindow m_Window;
    cTarskEffectDefinition* m_pDefinition = nullptr;
};

TEST_F(ParticleRender, TheDefaultVisibilityTestCullsByTheGroupsDistance)
{
    struct Case
    {
        f32 distance, radius;
        u32 group;
        bool seen;
    };
    // The radius counts in favour of being seen: in group 1 a point at 95 is culled, but with
    // radius 10 its near edge is at 85 and it is kept. The rows bracket the limits from both
    // sides: group 6 ends between 99999 and 100001, and groups 7 and 12 both end between 25 and
    // 35.
    const Case cases[] = {
        {95.0f, 0.0f, 1, false},   {95.0f, 0.0f, 0, true},      {95.0f, 10.0f, 1, true},
        {99999.0f, 0.0f, 6, true}, {100001.0f, 0.0f, 6, false}, {35.0f, 0.0f, 7, false},
        {25.0f, 0.0f, 7, true},    {35.0f, 0.0f, 12, false},    {25.0f, 0.0f, 12, true},
    };
    // Camera and test points share the height 5, so the distance is purely along z.
    m_Renderer.camera.SetTrans(0.0f, 5.0f, 0.0f);
    for (const Case& c : cases)
        EXPECT_EQ(
            m_Renderer.IsVisible(cVector(0.0f, 5.0f, c.distance, 1.0f), c.radius, c.group, nullptr, false),
            c.seen)
            << c.distance << " in group " << c.group;
}

// Only a seen emitter generates and is drawn; an unseen one keeps losing its
// expired particles.
TEST_F(ParticleRender, SeenEmittersGenerateAndDrawAndUnseenOnesOnlyAge)
{
    Burst(3);
    Load();
    cTarskEffectInstance* far = Create(150.0f);
    Step(100);
    EXPECT_EQ(First()->GetParticleCount(), 0u) << "too far to be seen: nothing generated";
    EXPECT_TRUE(m_Renderer.batches.empty());
    Place(far, 10.0f, 150);
    Step(200);
    ASSERT_EQ(m_Renderer.batches.size(), 1u);
    EXPECT_EQ(m_Renderer.batches[0].particles.size(), 3u);
    EXPECT_EQ(m_Renderer.batches[0].emitter, First());
    EXPECT_EQ(cParticleRender::mParticlesRenderedCount, 3u);
    Place(far, 500.0f, 300);
    Step(400);
    EXPECT_TRUE(m_Renderer.batches.empty()) << "out of sight";
    EXPECT_EQ(First()->GetParticleCount(), 3u);
    // The particles were made by 200 ms at the latest and live 1 s, so by 1300 they are gone, and
    // the emitter has given up their bucket although it was never drawn again.
    Step(1300);
    EXPECT_EQ(First()->mpBucket, nullptr) << "expired while unseen";
}

// A bucket is one batch of up to 32 (the newest bucket first); the next
// bucket's ribbon numbering follows on from the highest slot of the one
// before; lighting multiplies each colour by the light at the emitter.
TEST_F(ParticleRender, BucketsGoOutAsBatchesNumberedOnAndLit)
{
    u32 unlit = 0;
    // The unlit pass has to come first: its colour is the reference for the lit one.
    for (const u32 lighting : {0u, u32{cParticleDescriptor::DO_LIGHTING}})
    {
        Restart();
        Burst(40, lighting);
        Load();
        // Set after Restart, which would put the default light back.
        m_Renderer.light = cColour8(0x40, 0x80, 0xFF, 0x80);
        Create(3.0f);
        Step(50);
        Step(100);
        ASSERT_EQ(m_Renderer.batches.size(), 2u);
        // 40 particles fill one bucket of 32 and leave 8 in a newer one, which is drawn first.
        // Those 8 use ribbon slots 0 to 7, so the older bucket starts at 8.
        EXPECT_EQ(m_Renderer.batches[0].particles.size(), 8u);
        EXPECT_EQ(m_Renderer.batches[1].particles.size(), 32u);
        EXPECT_EQ(m_Renderer.batches[0].ribbonIndex, 0u);
        EXPECT_EQ(m_Renderer.batches[1].ribbonIndex, 8u);
        EXPECT_EQ(cParticleRender::mParticlesRenderedCount, 40u);
        EXPECT_FLOAT_EQ(m_Renderer.batches[1].frames[31].x, 3.0f) << "each particle with its frame";
        const u32 colour = m_Renderer.batches[1].particles[31].mRGBA;
        if (lighting == 0)
            unlit = colour;
        else
        {
            cColour8 c;
            c.m_RGBA = unlit;
            EXPECT_EQ(colour, (c * m_Renderer.light).m_RGBA) << std::hex << unlit << " lit " << colour;
        }
    }
}

// A shared emitter draws its own instance, then a clone at each other one:
// growing for the scale-in time after its trigger goes on, shrinking away
// for as long after it goes off.
TEST_F(ParticleRender, ClonesScaleInAndShrinkAwayAtTheOtherInstances)
{
    struct Case
    {
        const char* what;
        u32 offMs; // 0: stays on
        u32 nowMs;
        bool drawn;
        f32 positionFactor, sizeFactor, alphaFactor;
    };
    // Times count from the switch-on at 1 ms, against a scale-in of 2 s. At 1000 ms the clone is
    // at 1 / 2 = 0.5 of its offset and size, with full alpha. Once switched off, at 1500 ms size
    // and alpha are 1 - 1.5 / 2 = 0.25 while the offset stays whole. At 2600 ms the 2 s are over
    // and only the emitter's own batch is left.
    const Case cases[] = {
        {"1 s into a 2 s scale-in", 0, 1000, true, 0.5f, 0.5f, 1.0f},
        {"after the scale-in", 0, 2500, true, 1.0f, 1.0f, 1.0f},
        {"off, 1.5 s after the last switch-on", 1000, 1500, true, 1.0f, 0.25f, 0.25f},
        {"off for longer than the scale-in", 1000, 2600, false, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Restart();
        const u32 d = Burst(1, 0, cParticleBehaviour::DO_CLONE);
        const u32 b = m_Image.BehaviourOf(d);
        m_Image.Float(b, Beh::kCloneScaleIn, 2.0f);
        // Longer than the latest step, so the particle does not expire during the test.
        m_Image.Float(b, Beh::kLifeBase, 10.0f);
        // An offset from the emitter is needed here: at 0 the position factor could not be seen.
        m_Image.Vector(b, Beh::kPosBase, 0.0f, 2.0f, 0.0f);
        Load();
        // The instance created last is the one the emitter draws as its own, in batch 0; this
        // earlier one becomes the clone in batch 1.
        cTarskEffectInstance* clone = Create(7.0f);
        Create(0.0f);
        if (c.offMs != 0)
            cTarskFX::TriggerUpdate(clone->mBindings.mpTrigger, 0, cTime::FromMs(c.offMs));
        Step(500);
        Step(c.nowMs);
        ASSERT_EQ(m_Renderer.batches.size(), c.drawn ? 2u : 1u) << c.what;
        if (!c.drawn)
            continue;
        const sParticle& own = m_Renderer.batches[0].particles[0];
        const sParticle& drawn = m_Renderer.batches[1].particles[0];
        EXPECT_FLOAT_EQ(m_Renderer.batches[1].frames[0].x, 7.0f) << c.what << ": at the other instance";
        // (Within a tick: the switch-on was at 1 ms.)
        EXPECT_NEAR(drawn.mPos.y, own.mPos.y * c.positionFactor, 1e-3f) << c.what;
        EXPECT_NEAR(drawn.mSizeX, own.mSizeX * c.sizeFactor, 1e-3f) << c.what;
        // The scaled alpha is cut down to a whole number, so the expected value is truncated in
        // the same way.
        EXPECT_EQ(drawn.mRGBA >> 24, static_cast<u32>(c.alphaFactor * static_cast<f32>(own.mRGBA >> 24)))
            << c.what;
        EXPECT_EQ(drawn.mRGBA & 0xFFFFFFu, own.mRGBA & 0xFFFFFFu) << c.what;
        EXPECT_EQ(drawn.mPos1.w, own.mPos1.w) << c.what << ": the flags stay";
    }
}

// What the renderer does to a batch it draws does not reach the clones.
TEST_F(ParticleRender, EveryCloneIsDrawnFromTheBatchAsBuilt)
{
    const u32 b = m_Image.BehaviourOf(Burst(1, 0, cParticleBehaviour::DO_CLONE));
    m_Image.Float(b, Beh::kCloneScaleIn, 2.0f);
    m_Image.Float(b, Beh::kLifeBase, 10.0f);
    Load();
    Create(7.0f);
    Create(5.0f);
    Create(0.0f);
    m_Renderer.fadeOnDraw = true;
    Step(500);
    // Past the 2 s scale-in, so the clones are at full alpha and must match the emitter's own
    // particle exactly.
    Step(2500);
    ASSERT_EQ(m_Renderer.batches.size(), 3u) << "its own instance and two clones";
    // Without this check, a batch built with alpha 0 would match the faded ones and the loop below
    // would prove nothing.
    EXPECT_NE(m_Renderer.batches[0].particles[0].mRGBA >> 24, 0u);
    for (u32 i = 1; i < 3; ++i)
        EXPECT_EQ(m_Renderer.batches[i].particles[0].mRGBA, m_Renderer.batches[0].particles[0].mRGBA) << i;
}

// Cell particles repeat in a cube around the camera and fade out towards its
// faces.
TEST_F(ParticleRender, CellParticlesWrapIntoTheCubeAndFadeTowardsItsEdge)
{
    // The cube reaches s to each side of its centre, so it is 20 wide and positions move by
    // multiples of 20: 35 - 40 = -5 and -17 + 20 = 3. At 6.4 from the centre alpha is still the
    // full 0x80; at 10, on the face, it is 0.
    const f32 s = 10.0f;
    struct Case
    {
        f32 x;
        f32 drawnX;
        u32 alpha;
    };
    // The cell's centre is s along the camera's z axis: (0, 0, 10).
    const Case cases[] = {
        {35.0f, -5.0f, 0x80},
        {-17.0f, 3.0f, 0x80},
        {0.64f * s, 0.64f * s, 0x80},
        {s, s, 0},
    };
    for (const Case& c : cases)
    {
        Restart();
        const u32 d = Burst(1, cParticleDescriptor::CELL_RENDER_FLAG);
        const u32 b = m_Image.BehaviourOf(d);
        m_Image.Float(b, Beh::kCellSize, s);
        // y = 0 and z = s put the particle at the cube's centre on the other two axes, so x alone
        // decides the result.
        m_Image.Vector(b, Beh::kPosBase, c.x, 0.0f, s);
        Load();
        Create();
        Step(2);
        Step(3);
        ASSERT_EQ(m_Renderer.batches.size(), 1u) << c.x;
        const sParticle& p = m_Renderer.batches[0].particles[0];
        EXPECT_NEAR(p.mPos.x, c.drawnX, 1e-4f) << c.x;
        EXPECT_EQ(p.mRGBA >> 24, c.alpha) << c.x;
    }
}

TEST_F(ParticleRender, MaterialsWithATextureRegisterItAndTheirMeshesForTheirDefinitionsLife)
{
    const u32 textured = m_Image.MaterialOf(m_Image.Descriptor());
    m_Image.Text(textured, Mat::kTexture, "smoke");
    m_Image.Set(textured, Mat::kFlags,
                0x14 | cParticleMaterial::DO_MESH0 | (cParticleMaterial::DO_MESH0 << 1));
    m_Image.Text(textured, Mat::kMeshNames, "rock");
    m_Image.Text(textured, Mat::kMeshNames + 4, "pebble");
    // This material has a mesh name but no texture, and without a texture nothing is registered
    // for it, so "unused" is missing from the log.
    const u32 bare = m_Image.MaterialOf(m_Image.Descriptor());
    m_Image.Set(bare, Mat::kFlags, 0x14 | cParticleMaterial::DO_MESH0);
    m_Image.Text(bare, Mat::kMeshNames, "unused");
    Load();
    EXPECT_EQ(m_Renderer.calls, (std::vector<std::string>{"T smoke", "M0 rock", "M1 pebble"}));
    m_Renderer.calls.clear();
    cTarskFX::BinUnLoad(m_pDefinition);
    // The last M0- belongs to the material without a texture: unloading goes by the mesh flags, so
    // a renderer must accept the release of a slot that it was never given.
    EXPECT_EQ(m_Renderer.calls, (std::vector<std::string>{"T-", "M0-", "M1-", "M0-"}));
}

// The renderer detached while a definition is loaded takes back what its
// materials registered first: the definition's later removal has nothing
// left to release.
TEST_F(ParticleRender, DetachingTheRendererReleasesTheMaterialsStillRegistered)
{
    const u32 textured = m_Image.MaterialOf(m_Image.Descriptor());
    m_Image.Text(textured, Mat::kTexture, "smoke");
    m_Image.Set(textured, Mat::kFlags, 0x14 | cParticleMaterial::DO_MESH0);
    m_Image.Text(textured, Mat::kMeshNames, "rock");
    Load();
    // Drops the registrations made by Load, so that the log holds only the releases.
    m_Renderer.calls.clear();
    cParticleRender::AppDeInit();
    EXPECT_EQ(m_Renderer.calls, (std::vector<std::string>{"T-", "M0-"}));
    m_Renderer.calls.clear();
    cTarskFX::BinUnLoad(m_pDefinition);
    cParticleRender::AppDeInit();
    EXPECT_TRUE(m_Renderer.calls.empty());
}

TEST_F(ParticleRender, TheRendererHearsOfALocatorWhenItIsFirstPlacedAndWhenItMoves)
{
    cParticleLocator* locator = cTarskFX::LocatorRegister(nullptr);
    cMatrix m;
    m.BuildIdentity();
    cTarskFX::LocatorUpdate(locator, m, cTime::FromMs(10));
    EXPECT_EQ(m_Renderer.located, 1u) << "first placement";
    cTarskFX::LocatorUpdate(locator, m, cTime::FromMs(20));
    // The same matrix at a later time is no move: the position counts, not the time stamp.
    EXPECT_EQ(m_Renderer.located, 1u) << "still";
    m.SetTrans(1.0f, 0.0f, 0.0f);
    cTarskFX::LocatorUpdate(locator, m, cTime::FromMs(30));
    EXPECT_EQ(m_Renderer.located, 2u) << "moved";
    cTarskFX::LocatorUnRegister(locator);
}

} // namespace

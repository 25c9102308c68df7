/*
 * Checks how particle records get from a binary effect image, or from text lines, into runtime
 * objects, and what those objects then compute. The ParticleRecords fixture starts cTarskFX, loads
 * an image built by ParticleImage and compares the fields, links and derived values of the result.
 * The plain tests need no effect system: they fill materials, descriptors, behaviours and
 * waveforms by hand and call Build, Lerp, Evaluate or the duration functions directly. Many
 * expected values rest on the defaults that ParticleImage or the runtime constructors set, so a
 * changed default can fail a test that never names it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "effects/ParticleDescriptor.h"
#include "effects/ParticleSystem.h"
#include "effects/TarskFX.h"
#include "effects/Vraners/TarskTokenTable.h"
#include "foundation/memory/GlobalAllocator.h"
#include "tests/effects/ParticleImageWriter.h"

namespace
{

using namespace TarskTest;

class ParticleRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null argument is the renderer: these tests read records and draw nothing.
        ASSERT_TRUE(cTarskFX::Init(&KESTRA::GlobalAllocator::GetSingleton(), nullptr, 512, 9600, 2048));
    }
    void TearDown() override { cTarskFX::DeInit(); }

    // Puts the image in m_Window, loads it from there and returns the particle elements the
    // manager holds for the new definition. A failed load is reported here but does not stop the
    // test, so callers assert the returned pointer before they follow it.
    const cTarskParticleEffect* Load(ParticleImage& image)
    {
        const Bytes::ConsoleImage placed = m_Window.Place(image.Data());
        m_pDefinition = cTarskFX::BinLoad(placed.bytes().data(), placed.size());
        EXPECT_NE(m_pDefinition, nullptr) << cTarskFX::GetLastLoadStatus();
        return cTarskParticleEffectManager::Singleton.GetElements(m_pDefinition);
    }

    ConsoleWindow m_Window;
    cTarskEffectDefinition* m_pDefinition = nullptr;
};

TEST_F(ParticleRecords, AnElementIsReadWithItsFieldsLinksAndDerivedValues)
{
    ParticleImage image;
    // Two behaviours, because a descriptor with more than one also gets a work behaviour, checked
    // below as mpBehaviourTemp.
    const u32 d = image.Descriptor(2);
    image.Float(d, Des::kPause, 0.25f);
    image.Set(d, Des::kShape, cParticleDescriptor::RIBBON_TILT);
    image.Set(d, Des::kFlags, cParticleDescriptor::DO_REPEAT);
    const u32 b = image.BehaviourOf(d);
    // Channels red, green, blue, alpha (0, 64, 255, 128) and (128, 64, 128, 64).
    image.Set(b, Beh::kRGBA0, 0x80FF4000u);
    image.Set(b, Beh::kRGBA1, 0x40804080u);
    image.Float(b, Beh::kLifeBase, 2.0f);
    // Steps 1 and 3 are switched on while 0 and 2 stay off. The loader is expected to close the
    // gaps: the colours of slots 1 and 3 arrive at indices 0 and 1, and the time 0.9 of slot 3
    // arrives at index 1.
    image.Set(b, Beh::kFlags,
              cParticleBehaviour::DO_COLOURSTEP0 << 1 | cParticleBehaviour::DO_COLOURSTEP0 << 3);
    image.Set(b, Beh::kColour + 4, 0x11223344u);
    image.Set(b, Beh::kColour + 12, 0x55667788u);
    image.Float(b, Beh::kColourTime + 4, 0.3f);
    image.Float(b, Beh::kColourTime + 12, 0.9f);
    image.WaveForm(b, Beh::kWaveAlpha, cParticleWaveForm::eSAW);
    image.Float(b, Beh::kFadeIn, 0.125f);
    image.Float(b, Beh::kFadeOut, 0.75f);
    image.Set(image.MaterialOf(d), Mat::kFrameBase, 3);
    // The word after the frame base is signed: 0xFFFFFFFE must be read as a variance of -2.
    image.Set(image.MaterialOf(d), Mat::kFrameBase + 4, 0xFFFFFFFEu);
    const u32 child = image.Descriptor(1, d);
    image.Set(child, Des::kShape, cParticleDescriptor::MESH);
    // Given no parent, this joins the element's own list after d, so it must turn up as
    // top->mpNext and not among d's children.
    const u32 sibling = image.Descriptor(1);

    const cTarskParticleEffect* effect = Load(image);
    ASSERT_NE(effect, nullptr);
    const cParticleDescriptor* top = effect->mpDescriptors;
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->mPauseTime, 0.25f);
    // The image sets only DO_REPEAT; FLAG_RIBBON is derived from the shape RIBBON_TILT.
    EXPECT_EQ(top->mFlags, cParticleDescriptor::DO_REPEAT | cParticleDescriptor::FLAG_RIBBON);
    EXPECT_EQ(top->mBehaviourCount, 2);
    EXPECT_NE(top->mpBehaviourTemp, nullptr) << "two behaviours have a work behaviour";
    EXPECT_EQ(top->mpBehaviour, top->mpBehaviours);
    EXPECT_EQ(top->GetpBehaviour(1), top->mpBehaviours->mpNext);
    EXPECT_EQ(top->GetpBehaviour(2), nullptr);
    EXPECT_EQ(top->mpDef, m_pDefinition);
    ASSERT_NE(top->mpMaterial, nullptr);
    EXPECT_EQ(top->mpMaterial->mFlags, 0x14u);
    EXPECT_EQ(top->mpMaterial->mFPS, 15);
    EXPECT_FLOAT_EQ(top->mpMaterial->mDistortionFactor, 0.9f);
    EXPECT_EQ(top->mpMaterial->mFrameBase, 3);
    EXPECT_EQ(top->mpMaterial->mFrameVariance, -2);

    const cParticleBehaviour* first = top->mpBehaviours;
    EXPECT_FLOAT_EQ(first->mLifeBase, 2.0f);
    EXPECT_FLOAT_EQ(first->mVelBase.y, 1.0f);
    // Each channel's base is the smaller of the two colours and its variance their absolute
    // difference. Blue goes from 255 to 128, so base 128 and variance 127, while the signed
    // mRGBADiff keeps the direction as -127. Red sits in the lowest byte and alpha in the highest.
    EXPECT_EQ(first->mRGBABase.m_RGBA, 0x40804000u) << "(0, 64, 128, 64)";
    EXPECT_EQ(first->mRGBAVar.m_RGBA, 0x407F0080u) << "(128, 0, 127, 64)";
    EXPECT_FLOAT_EQ(first->mRGBADiff.x, 128.0f);
    EXPECT_FLOAT_EQ(first->mRGBADiff.z, -127.0f);
    EXPECT_EQ(first->mColourSteps, 2u);
    EXPECT_EQ(first->mColourStepRGBA[0].m_RGBA, 0x11223344u);
    EXPECT_EQ(first->mColourStepRGBA[1].m_RGBA, 0x55667788u);
    EXPECT_FLOAT_EQ(first->mRGBATime[1], 0.9f);
    EXPECT_FLOAT_EQ(first->mAlphaFadeIn, 0.125f);
    EXPECT_FLOAT_EQ(first->mAlphaFadeOut, 0.75f);
    ASSERT_NE(first->mpWaveFormAlpha, nullptr);
    EXPECT_EQ(first->mpWaveFormAlpha->mType, u32{cParticleWaveForm::eSAW});
    EXPECT_EQ(first->mpWaveFormX, nullptr);
    EXPECT_GT(first->mRadius, 0.0f);

    ASSERT_NE(top->mpChild, nullptr);
    EXPECT_EQ(top->mpChild->mpParent, top);
    EXPECT_TRUE(top->mpChild->IsChildOf(top));
    EXPECT_FALSE(top->IsChildOf(top));
    EXPECT_FALSE(top->mpChild->IsChildOf(nullptr));
    // The shape MESH is not enough by itself: the child's material has the default flags 0x14.
    EXPECT_EQ(top->mpChild->mFlags & cParticleDescriptor::FLAG_MESH, 0u) << "no mesh flag on its material";
    ASSERT_NE(top->mpNext, nullptr) << "the sibling " << sibling;
    EXPECT_EQ(top->mpNext->mpParent, nullptr);

    // Rebuilt as a sprite, the ribbon bit goes.
    cParticleDescriptor copy = *top;
    copy.mShape = cParticleDescriptor::SPRITE;
    copy.Build();
    EXPECT_EQ(copy.mFlags & cParticleDescriptor::FLAG_RIBBON, 0u);
}

// Records set from text by their token tables, then stored big-endian and
// read back: every row lands on the field the reader takes it from.
TEST_F(ParticleRecords, TokenTablesSetTheFieldsTheReaderReads)
{
    ParticleImage image;
    const u32 d = image.Descriptor();
    const u32 b = image.BehaviourOf(d);
    const u32 m = image.MaterialOf(d);
    const u32 wave = image.WaveForm(b, Beh::kWaveX, cParticleWaveForm::eNULL);
    // One record to edit as text: its token table, its byte offset in the image, its size and the
    // lines to apply.
    struct Case
    {
        const cTarskTokenTable& table;
        u32 record, size;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {gTarskParticleParserDesTokens,
         d,
         cParticleDescriptor::kSize,
         {"SHAPE = RIBBON_AXIS", "DO_PREFORM = 1", "PAUSE_TIME = 0.5", "LODGROUP = 3",
          "EMITTER_LIFE_INFINITE = 0"}},
        {gTarskParticleParserBehTokens,
         b,
         cParticleBehaviour::kSize,
         {"VEL_BASE = 1 2 3", "DO_BURST = 1", "RGBA_VARIANCE_MODE = LINEAR", "RGBA1 = 1 2 3 4",
          "EMISSION_CLAMP_VARIANCE = 6", "TIME_SCALE = 2", "END_ON_END_ANGLE = 0.5", "LIFE_BASE = 3"}},
        {gTarskParticleParserMatTokens,
         m,
         cParticleMaterial::kSize,
         {"BLEND_MODE = SRCALPHA_ADD", "XFRAMES = 4", "FLAG_MULTIFRAME = 1", "MESH_PERCENT1 = 25",
          "V_COORD_OPTION = RANDOM"}},
        {gTarskParticleParserWaveTokens,
         wave,
         TarskImage::WaveForm::kSize,
         {"TYPE = TRIANGLE", "PHASE = 0.25"}},
    };
    for (const Case& c : cases)
    {
        // A host-order copy of the record (the table converts it), set line
        // by line, converted back and stored.
        std::vector<u8>& bytes = image.Data();
        // Shared by the four kinds of record and sized for a behaviour, so a row must not have a
        // larger size than that.
        alignas(16) u8 copy[cParticleBehaviour::kSize];
        std::memcpy(copy, bytes.data() + c.record, c.size);
        // The same call converts in both directions, so it has to run exactly twice: once before
        // the lines write host-order values and once before the bytes go back. Leaving one out
        // would store the fields byte-swapped.
        c.table.EndianTwiddle(copy);
        for (const char* line : c.lines)
        {
            // A new parser for each line, so no arguments carry over from the line before.
            cTarskArgsParser parser;
            parser.BuildArgs(line, 0, static_cast<u32>(std::strlen(line)));
            c.table.MemberBuild(parser, copy);
        }
        c.table.EndianTwiddle(copy);
        std::memcpy(bytes.data() + c.record, copy, c.size);
    }

    const cTarskParticleEffect* effect = Load(image);
    ASSERT_NE(effect, nullptr);
    const cParticleDescriptor* top = effect->mpDescriptors;
    EXPECT_EQ(top->mShape, u32{cParticleDescriptor::RIBBON_AXIS});
    EXPECT_NE(top->mFlags & cParticleDescriptor::DO_PREFORM, 0u);
    EXPECT_FLOAT_EQ(top->mPauseTime, 0.5f);
    EXPECT_EQ(top->mLodGroup, 3u);
    EXPECT_EQ(top->mEmitterLifeInfiniteFlag, 0u);
    const cParticleBehaviour* behaviour = top->mpBehaviours;
    EXPECT_EQ(behaviour->mVelBase, cVector(1.0f, 2.0f, 3.0f));
    EXPECT_NE(behaviour->mFlags & cParticleBehaviour::DO_BURST, 0u);
    EXPECT_EQ(behaviour->mRGBAVarianceMode, u32{cParticleBehaviour::RGBA_VARIANCE_LINEAR});
    // The text gives red, green, blue, alpha; red lands in the lowest byte.
    EXPECT_EQ(behaviour->mRGBA1.m_RGBA, 0x04030201u);
    EXPECT_EQ(behaviour->mEmissionCountClampVariance, 6u);
    EXPECT_FLOAT_EQ(behaviour->mTimeScale, 2.0f);
    EXPECT_FLOAT_EQ(behaviour->mEndOnEndAngle, 0.5f);
    EXPECT_FLOAT_EQ(behaviour->mLifeBase, 3.0f);
    const cParticleMaterial* material = top->mpMaterial;
    EXPECT_EQ(material->mBlendMode, 6);
    EXPECT_EQ(material->mXFrames, 4);
    // XFRAMES = 4 times the single row that ParticleImage writes by default. The count is derived
    // in the load, not set by a token.
    EXPECT_EQ(material->mFrameCount, 4);
    EXPECT_NE(material->mFlags & cParticleMaterial::FLAG_MULTIFRAME, 0u);
    EXPECT_EQ(material->mMeshPercentages[1], 25u);
    EXPECT_EQ(material->mVCoordOption, 2);
    ASSERT_NE(behaviour->mpWaveFormX, nullptr);
    EXPECT_EQ(behaviour->mpWaveFormX->mType, u32{cParticleWaveForm::eTRIANGLE});
    EXPECT_FLOAT_EQ(behaviour->mpWaveFormX->mPhase, 0.25f);
}

TEST(ParticleMaterial, BuildCountsMeshesFramesAndDropsALoneCrossFade)
{
    struct Case
    {
        const char* what;
        u32 flags, p0, p1;
        u8 x, y;
        f32 i0, i1;
        u32 meshes, flagsAfter;
        s32 frames;
    };
    const u32 mesh01 = cParticleMaterial::DO_MESH0 | cParticleMaterial::DO_MESH0 << 1;
    // Intervals are running sums of the weights over their total: 30 / 40 = 0.75, then 40 / 40 =
    // 1. With a total of 0 they stay 0 instead of becoming a division by zero. The frame count is
    // x times y, 2 * 3 = 6, and never less than 1: 4 * 0 gives 1. The third row loses its
    // inter-frame blend flag; the fourth, with FLAG_MULTIFRAME and 16 frames, keeps it.
    const Case cases[] = {
        {"weights 30 and 10", mesh01, 30, 10, 2, 3, 0.75f, 1.0f, 2, mesh01, 6},
        {"all weights 0", mesh01, 0, 0, 1, 1, 0.0f, 0.0f, 2, mesh01, 1},
        {"no multi-frame texture", cParticleMaterial::FLAG_INTERFRAMEBLEND, 0, 0, 4, 0, 1.0f, 1.0f, 0, 0, 1},
        {"multi-frame", cParticleMaterial::FLAG_INTERFRAMEBLEND | cParticleMaterial::FLAG_MULTIFRAME, 0, 0, 4,
         4, 1.0f, 1.0f, 0, cParticleMaterial::FLAG_INTERFRAMEBLEND | cParticleMaterial::FLAG_MULTIFRAME, 16},
    };
    for (const Case& c : cases)
    {
        // A new material for each row, since Build rewrites mFlags.
        cParticleMaterial m;
        m.mFlags = c.flags;
        m.mMeshPercentages[0] = c.p0;
        m.mMeshPercentages[1] = c.p1;
        m.mXFrames = c.x;
        m.mYFrames = c.y;
        m.Build();
        EXPECT_EQ(m.mMeshCount, c.meshes) << c.what;
        EXPECT_FLOAT_EQ(m.mMeshIntervals[0], c.i0) << c.what;
        // The second interval is compared only when both meshes are in use.
        if (c.meshes == 2)
        {
            EXPECT_FLOAT_EQ(m.mMeshIntervals[1], c.i1) << c.what;
        }
        EXPECT_EQ(m.mFlags, c.flagsAfter) << c.what;
        EXPECT_EQ(m.mFrameCount, c.frames) << c.what;
    }
}

TEST(ParticleDescriptor, DurationsFollowTheFirstChildAndEndlessWins)
{
    cParticleBehaviour life2;
    life2.mLifeBase = 1.5f;
    life2.mLifeVariance = 0.5f;
    cParticleDescriptor top, child, grandchild;
    top.mpBehaviours = &life2;
    top.mEmitterLifeInfiniteFlag = 0;
    top.mPauseTime = 1.0f;
    child.mEmitterLifeInfiniteFlag = 0;
    top.mpChild = &child;
    // Links are set by hand in both directions. The longest particle life is 1.5 + 0.5 = 2, and
    // the child, which has no behaviours, adds only its emitter time.
    child.mpParent = &top;
    // emitter 1 + pause 1 + particles 2, then the child's emitter 1.
    EXPECT_FLOAT_EQ(top.GetDurationMax(), 5.0f);
    EXPECT_FLOAT_EQ(top.GetParticleDurationMax(), 2.0f);
    child.mpChild = &grandchild; // endless (the default)
    grandchild.mpParent = &child;
    // -1 stands for endless. It comes up from the grandchild through a finite child instead of
    // being added to the sum.
    EXPECT_FLOAT_EQ(top.GetDurationMax(), -1.0f);
    child.mpChild = nullptr;
    top.mEmitterLifeInfiniteFlag = 1;
    EXPECT_FLOAT_EQ(top.GetDurationMax(), -1.0f) << "whatever its children say";
}

TEST(ParticleBehaviour, ABlendMixesNumbersAndTakesChoicesFromTheNearerSide)
{
    cParticleBehaviour a, b, out;
    a.mLifeBase = 1.0f;
    b.mLifeBase = 3.0f;
    a.mFlags = cParticleBehaviour::DO_ROTATE;
    b.mFlags = cParticleBehaviour::DO_DRAG;
    b.mDragFactor = 2.0f;
    a.mRGBA0 = cColour8(0, 0, 0, 0);
    b.mRGBA0 = cColour8(200, 100, 50, 255);
    a.mVelBase = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    b.mVelBase = cVector(4.0f, 2.0f, 0.0f, 0.0f);
    b.mEmissionCountClampVariance = 9;
    // Numbers are interpolated: life (1 + 3) / 2 = 2, and alpha 255 * 0.5 = 127.5 cut to 127.
    // Flags cannot be mixed, so they come whole from one side: the second from 0.5 upwards, the
    // first at 0.25.
    out.Lerp(&a, &b, 0.5f);
    EXPECT_FLOAT_EQ(out.mLifeBase, 2.0f);
    EXPECT_FLOAT_EQ(out.mVelBase.x, 2.0f);
    EXPECT_EQ(out.mFlags, u32{cParticleBehaviour::DO_DRAG}) << "at one half, the second's";
    EXPECT_EQ(out.mRGBA0.GetR(), 100);
    EXPECT_EQ(out.mRGBA0.GetA(), 127);
    EXPECT_EQ(out.mEmissionCountClampVariance, 0u) << "kept from the target";
    // The reciprocal belongs to the blended drag factor of 1; taken from b's factor 2 it would be
    // 0.5.
    EXPECT_FLOAT_EQ(out.mOneOverDragFactor, 1.0f) << "built after the blend";
    out.Lerp(&a, &b, 0.25f);
    EXPECT_EQ(out.mFlags, u32{cParticleBehaviour::DO_ROTATE});
}

TEST(ParticleSeeds, IntegerAndVectorDrawsFollowTheGenerator)
{
    cParticleRandomSeed seed;
    std::set<s32> seen;
    // The s32 arguments pick the integer overload. Variance is added upwards and both ends can
    // come up: 0 and 1 are seen, -1 is not.
    for (int i = 0; i < 200; ++i)
        seen.insert(seed.Build(s32{0}, s32{1}));
    EXPECT_EQ(seen, (std::set<s32>{0, 1}));

    cParticleRandomSeed a, b;
    cVector v;
    a.Build(v, cVector(1.0f, 2.0f, 3.0f), cVector(1.0f, 1.0f, 1.0f));
    // The declarators are evaluated from left to right, so this order is the draw order under
    // test. Equal seeds at the end show that the vector takes three draws and no more.
    const f32 z = b.Build(3.0f, 1.0f), y = b.Build(2.0f, 1.0f), x = b.Build(1.0f, 1.0f);
    EXPECT_EQ(v, cVector(x, y, z)) << "drawn z, then y, then x";
    EXPECT_EQ(a.mSeed, b.mSeed);
}

TEST(ParticleWaveForms, SeededPhasedAndBlendedForms)
{
    cParticleWaveForm none;
    none.mType = cParticleWaveForm::eNULL;
    cParticleRandomSeed seed;
    // Must come before the saw uses the same seed, since the next check relies on it still being
    // 0.
    EXPECT_FLOAT_EQ(none.Evaluate(0.3f, seed), 1.0f);
    EXPECT_EQ(seed.mSeed, 0u) << "the null type draws nothing";

    cParticleWaveForm saw;
    saw.mType = cParticleWaveForm::eSAW;
    // With no amplitude variance the seeded form must equal the unseeded one, yet it still draws,
    // as the count below shows.
    saw.mAmpVariance = 0.0f;
    EXPECT_FLOAT_EQ(saw.Evaluate(0.5f, seed), saw.Evaluate(0.5f));
    cParticleRandomSeed six;
    for (int i = 0; i < 6; ++i)
        (void)six.Build(0.0f, 1.0f);
    EXPECT_EQ(seed.mSeed, six.mSeed) << "six draws";

    // The phase runs on at the frequency reached, not restarted by it.
    f32 phase = 0.0f, freq = 0.0f;
    (void)saw.EvaluateUsingPhase(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, &phase, &freq);
    EXPECT_FLOAT_EQ(freq, 1.0f);
    // Frequency moves from the 1 reached before towards 3: after 0.5 s of a 1 s blend it is 1 + 2
    // * 0.5 = 2. The phase goes on from 0.1 by 2 * 0.5 to 1.1.
    saw.mFreq = 3.0f;
    (void)saw.EvaluateUsingPhase(0.5f, 0.0f, 0.1f, 1.0f, 1.0f, &phase, &freq);
    EXPECT_FLOAT_EQ(freq, 2.0f) << "half way to 3 over a blend of 1 s";
    EXPECT_FLOAT_EQ(phase, 0.1f + 2.0f * 0.5f);
    (void)saw.EvaluateUsingPhase(20.0f, 0.0f, 0.1f, 1.0f, 1.0f, &phase, &freq);
    EXPECT_FLOAT_EQ(freq, 3.0f) << "a jump of over 10 s starts afresh";
    // Started afresh, the phase is 3 * 20 = 60 and the earlier 0.1 is gone.
    EXPECT_FLOAT_EQ(phase, 60.0f);

    cParticleWaveForm a, b, out;
    b.mType = cParticleWaveForm::eSQUARE;
    b.mAmp = 3.0f;
    out.Lerp(a, b, 0.5f);
    // At one half a waveform keeps the first side's type, unlike a behaviour's flags, which switch
    // to the second at that point.
    EXPECT_EQ(out.mType, u32{cParticleWaveForm::eSIN});
    EXPECT_FLOAT_EQ(out.mAmp, 2.0f);
}

TEST(ParticleRadius, TheRangeCoversTheTurningPoint)
{
    // The path is 2t - t * t over 3 s: 0 at the start, 1 at t = 1 and 6 - 9 = -3 at the end.
    // Looking at the two ends alone would give a maximum of 0.
    cParticleRadiusBuilder r;
    // Thrown up at 2 with a half acceleration of -1: highest at t = 1 (1).
    r.Build(0.0f, 0.0f, 2.0f, 0.0f, -1.0f, 0.0f, 3.0f);
    EXPECT_FLOAT_EQ(r.mMax, 1.0f);
    EXPECT_FLOAT_EQ(r.mMin, -3.0f);
}

} // namespace

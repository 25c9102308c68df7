// Rails from blueprint and placed-entity files: a 40-node matrix-spline loop
// and three tokens on matrix rails (speeds 1, 2 and 4; the fastest reversing
// at the end of an open path; a node script), run for 2,000 steps through the
// entity manager. Every step each token stands on the curve; the node script
// runs with (entity, parameter, wait); the matrices of every step fold into one
// pinned hash, the same in the sanitizer and the optimised builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "entities/HandlerBlueprintAsset.h"
#include "tests/entities/BlueprintFileWriter.h"
#include "tests/entities/modules/Locomotor/LocomotorSupport.h"

namespace
{

using namespace LocomotorTest;
using namespace BlueprintWrite;

constexpr u32 kNodes = 40;
constexpr f32 kRadius = 20.0f;
constexpr u32 kScriptNode = 10;

void Vector(Image& out, const cVector& v, f32 w)
{
    Append(out, Floats({v.x, v.y, v.z, w}));
}

// The loop: 40 main points on the circle, the last on the first, each control
// a tangent's length away so that the curve follows the circle; node 10 runs
// "Lap" with parameter 3 and a wait of 0.25 s.
Image LoopPoints()
{
    const f32 step = 6.2831853f / static_cast<f32>(kNodes - 1);
    const f32 reach = kRadius * 4.0f / 3.0f * std::tan(step / 4.0f);
    Image out = Words({kNodes});
    for (u32 i = 0; i < kNodes; ++i)
    {
        const f32 a = step * static_cast<f32>(i % (kNodes - 1));
        const cVector p(kRadius * std::cos(a), 0.0f, kRadius * std::sin(a));
        const cVector tangent(-std::sin(a) * reach, 0.0f, std::cos(a) * reach);
        cMatrix m;
        m.BuildIdentity();
        m.BuildRotateY(-a);
        Vector(out, m.xa, 0.0f);
        Vector(out, m.ya, 0.0f);
        Vector(out, m.za, 0.0f);
        Vector(out, p, 1.0f);
        Vector(out, p - tangent, 0.0f);
        Vector(out, p + tangent, 0.0f);
        const bool scripted = i == kScriptNode;
        Append(out, Floats({60.0f, 1.0f, scripted ? 0.25f : 0.0f}));
        Append(out, Words({scripted ? Hash("Lap") : 0u, 0, 0, 0, 0, scripted ? 3u : 0u, 0, 0, 0}));
    }
    return out;
}

Image Bool(bool on)
{
    return Words({on ? 1u : 0u});
}

class RailFiles : public LocomotorWorld
{
protected:
    void Load(Image& file, bool construct)
    {
        m_Files.push_back(file);
        Image& kept = m_Files.back();
        ASSERT_TRUE(construct ? g_HandlerConstructAsset.Init(kept.data(), u32(kept.size()), nullptr)
                              : g_HandlerBlueprintAsset.Init(kept.data(), u32(kept.size()), nullptr));
    }
    u32 Token(const std::string& name, u32 board, f32 speed, bool looping, bool reversing)
    {
        Image blueprint = Blup(name, {},
                               {{"BlueprintModuleLocomotorRailMatrix",
                                 1,
                                 {Record("RailIdentifier", "EntityID", Words({board})),
                                  Record("LocomotorSpeed", "FP32", Floats({speed})),
                                  Record("LoopingSpline", "bool", Bool(looping)),
                                  Record("ReversingSpline", "bool", Bool(reversing))}}});
        Load(blueprint, false);
        Image placed = Cont(name + "_A", name, {}, {});
        Load(placed, true);
        return m_Manager->FindEntityIdByName((name + "_A").c_str());
    }
    std::vector<Image> m_Files;
};

TEST_F(RailFiles, ThreeTokensRideAMatrixLoopForTwoThousandSteps)
{
    m_Scripts.AddScript("Lap");
    Image board =
        Blup("Board", {},
             {{"BlueprintModuleDataSpline", 1, {Record("MatrixSpline", "MatrixSpline", LoopPoints())}}});
    Load(board, false);
    Image boardPlaced = Cont("Board_A", "Board", {}, {});
    Load(boardPlaced, true);
    const u32 boardId = m_Manager->FindEntityIdByName("Board_A");
    ASSERT_NE(boardId, kNoEntity);
    auto& spline = Loco<ModuleDataSpline>(boardId, KindOf::KINDOF_SPLINE);
    ASSERT_EQ(spline.GetCountSplinePoints(), kNodes);
    ASSERT_EQ(spline.GetSplinePointer()->GetType(), SPLINE_NODE_MATRIX);

    const u32 tokens[] = {Token("Token1", boardId, 1.0f, true, false),
                          Token("Token2", boardId, 2.0f, true, false),
                          Token("Token4", boardId, 4.0f, false, true)};
    for (const u32 id : tokens)
    {
        ASSERT_NE(id, kNoEntity);
        ASSERT_EQ(Loco<ModuleLocomotorRailMatrix>(id, KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX)
                      .GetAttachedSplineEntityID(),
                  boardId);
    }
    u64 hash = 0xCBF29CE484222325ull;
    f32 worst = 0.0f;
    for (u32 step = 0; step < 2000; ++step)
    {
        Step();
        for (const u32 id : tokens)
        {
            const cMatrix& m = EntityOf(id).GetWorldMatrix();
            const f32 off =
                std::fabs(std::sqrt(m.wa.x * m.wa.x + m.wa.z * m.wa.z) - kRadius) + std::fabs(m.wa.y);
            worst = std::max(worst, off);
            u8 bytes[sizeof(cMatrix)];
            std::memcpy(bytes, &m, sizeof(m));
            for (const u8 b : bytes)
                hash = (hash ^ b) * 0x100000001B3ull;
        }
    }
    EXPECT_LT(worst, 0.01f) << "every token on the curve at every step";
    const auto& fastest = Loco<ModuleLocomotorRailMatrix>(tokens[2], KindOf::KINDOF_LOCOMOTOR_RAIL_MATRIX);
    EXPECT_TRUE(fastest.m_IsAtEndOfSpline) << "the open path ended";
    // Lap runs as each token reaches node 10: the slow ones once a lap, the open one once.
    std::vector<u32> runsBy(3, 0);
    for (const auto& run : m_Scripts.m_Runs)
    {
        ASSERT_EQ(run.name, "Lap");
        EXPECT_EQ(run.values[1], 3);
        EXPECT_EQ(run.values[2], 250);
        for (u32 k = 0; k < 3; ++k)
            runsBy[k] += run.values[0] == static_cast<s32>(tokens[k]) ? 1 : 0;
    }
    // 80 s: one lap of 2π·20 ≈ 125.6 at speed 1 takes 125.6 s, at speed 2 62.8 s.
    EXPECT_EQ(runsBy, (std::vector<u32>{1, 2, 1}));
    EXPECT_EQ(hash, 0x72A79295B846CDEFull) << std::hex << hash;
}

} // namespace

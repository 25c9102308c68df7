// The camera natives of scripts act on the camera director's shake and the
// camera manager's view, through the world services start-up installs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "entities/modules/FrameworkIntrinsicWorld.h"
#include "foundation/loop/Clocks.h"
#include "hybrids/CameraManager.h"
#include "renderframework/CameraMan.h"
#include "script/Intrinsic/IntrinsicWorld.h"
#include "script/IntrinsicInfo.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"
#include "tests/script/ScriptTestWorld.h"

namespace
{

using KESTRA::Clocks::eTIMELINE_INGAME;

// With each draw fixed at 1.0 the shake's displacement is an exact number the test can compare.
f32 One()
{
    return 1.0f;
}

// Registers itself under its name when constructed, so the camera manager has to exist and be
// initialised first.
class Shot final : public CameraShotBase
{
public:
    Shot() { Init("Scripted", true); }
    CameraShotState& UpdateShotState() override { return m_State; }
};

// Joins a script world to a real camera manager, so that a native called from script code can be
// checked by its effect on the record sent to the bridge.
class CameraNatives : public PruvoTest::Bridge
{
protected:
    void SetUp() override
    {
        // The order matters: a manager made before the bridge gets no bridge cameras, and the shot
        // needs the manager's table to register in.
        Bridge::SetUp();
        CameraMan::AppInit();
        KESTRA::Clocks::Dispatcher::Detail::sSimRateSeconds = 0.04f;
        KESTRA::Clocks::m_TimeSpeedup = 1.0f;
        KESTRA::Clocks::m_ActiveTimeline = eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] = cTime(4000u);
        CameraShake::SetRandomSource(&One);
        // Emptied before registering, so the table holds only what the registration below adds.
        Script::ClearIntrinsics();
        Script::RegisterScriptIntrinsics();
        Script::SetIntrinsicWorld(&m_World);
        m_Manager = std::make_unique<CameraManager>();
        m_Manager->Initialise();
        m_Shot = std::make_unique<Shot>();
        m_Shot->SetOn(true);
        m_Shot->m_State.m_Position.Set(0, 0, 0);
        m_Shot->m_State.m_TargetPosition.Set(0, 0, 10);
    }
    void TearDown() override
    {
        // Undone in reverse: the shot leaves the table while the manager is still there, and the
        // manager goes before the bridge cameras it writes to.
        m_Shot.reset();
        m_Manager.reset();
        Script::SetIntrinsicWorld(nullptr);
        Script::ClearIntrinsics();
        CameraShake::SetRandomSource(nullptr);
        CameraMan::AppDeInit();
        KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] = cTime();
        Bridge::TearDown();
    }

    // Advances the game clock by 160 ticks, 1/25 s, before processing, to match the simulation
    // rate set in SetUp.
    void Step()
    {
        KESTRA::Clocks::m_GameClock[eTIMELINE_INGAME] += cTime(160u);
        m_Manager->Process(false);
    }
    sCameraUpdate Shown() const
    {
        // The variable has two buffers and mIndex names the older one, so the newest record is in
        // the other, mIndex ^ 1. The buffer is raw bytes, hence the copy.
        const cPruvoVar* var = CameraMan::mCameras[m_Manager->GetShownBridgeCamera()].mpWriter->mpVar;
        sCameraUpdate r;
        std::memcpy(&r, var->mpData[var->mIndex ^ 1], sizeof r);
        return r;
    }

    // Installed by address as the intrinsic world; TearDown removes that pointer before this
    // member is destroyed.
    Entities::FrameworkIntrinsicWorld m_World;
    ScriptTest::World m_Scripts;
    std::unique_ptr<CameraManager> m_Manager;
    std::unique_ptr<Shot> m_Shot;
};

// Registers are read as 32-bit integers, so the bits are copied into a float; a cast would convert
// the number instead.
f32 FloatReg(const Script::ScriptKilnish& script, u8 index)
{
    const s32 bits = ScriptTest::Reg(script, Script::RT_FLOAT, index);
    f32 f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Runs one assembled script: natives declared, their arguments pushed, called.
Script::ScriptKilnish& RunScript(ScriptTest::World& world, const std::string& code)
{
    // The scripts here share one set of constants: FLOAT#0 to #3 hold 0, 4, 1 and 2, FLOAT#4 to #6
    // start at 0 and receive results, and INT#20 and #21 are the false and true flags. The DEFFP
    // order fixes the number that CALL uses.
    Script::ScriptKilnish& script =
        world.Load("DEFFP FUNCTION#0 \"NonCircularCameraTriggerShake\"\nDEFFP FUNCTION#1 \"GetLookAt\"\n"
                   "DEFFP FUNCTION#2 \"ResetCameraShake\"\nDEFFP FUNCTION#3 \"CameraTriggerShake\"\n"
                   "DEFF FLOAT#0 \"0\"\nDEFF FLOAT#1 \"4\"\nDEFF FLOAT#2 \"1\"\nDEFF FLOAT#3 \"2\"\n"
                   "DEFF FLOAT#4 \"0\"\nDEFF FLOAT#5 \"0\"\nDEFF FLOAT#6 \"0\"\n"
                   "DEFI INT#20 \"0\"\nDEFI INT#21 \"1\"\nCODE\n" +
                   code);
    script.Execute(cTime(0u));
    return script;
}

TEST_F(CameraNatives, ScriptsShakeTheDirectorsCameraAndReadItsView)
{
    // A first step lets the director pick the shot, so the scripts act on a camera that is already
    // shown.
    Step();
    ASSERT_EQ(m_Manager->GetDirector().m_pCurrentShot, m_Shot.get());
    // NonCircularCameraTriggerShake((4, 0, 0), length 1, not the target):
    // type 0 at magnitude 1 for 0.14 s; every draw 1.0 moves it by half the
    // direction.
    (void)RunScript(m_Scripts,
                    "PUSHARG FLOAT#1\nPUSHARG FLOAT#0\nPUSHARG FLOAT#0\nPUSHARG FLOAT#2\nPUSHARG INT#20\n"
                    "CALL INT#9 FUNCTION#0\n");
    // A reference, not a copy, so the checks at the end of the test see the state left by the
    // later natives.
    const CameraShake& shake = m_Manager->GetDirector().GetShake();
    EXPECT_EQ(shake.m_Type, 0);
    EXPECT_FLOAT_EQ(shake.m_SustainPeriod, 0.14f);
    EXPECT_FLOAT_EQ(shake.m_DecayPeriod, 0.57f);
    // One step is 0.04 s, well within the 0.14 s sustain, so the shake is at full strength: 4 × 1
    // × 0.5 = 2.
    Step();
    EXPECT_EQ(Shown().Pos.x, 2.0f);
    EXPECT_TRUE(m_World.GetStandIn().m_Calls.empty()) << "nothing went to the stand-in";

    // GetLookAt answers the view's forward axis, which now points back from
    // the shaken position to the target.
    Script::ScriptKilnish& look = RunScript(m_Scripts, "PUSHARG FLOAT#4\nPUSHARG FLOAT#5\nPUSHARG FLOAT#6\n"
                                                       "CALL INT#9 FUNCTION#1\n");
    // The camera stands at (2, 0, 0) and still looks at (0, 0, 10), so forward leans towards -x.
    // The registers must match it bit for bit.
    const cVector& forward = m_Manager->GetViewMatrix().za;
    EXPECT_LT(forward.x, 0.0f);
    EXPECT_EQ(FloatReg(look, 4), forward.x);
    EXPECT_EQ(FloatReg(look, 5), forward.y);
    EXPECT_EQ(FloatReg(look, 6), forward.z);

    // ResetCameraShake stops it at once.
    (void)RunScript(m_Scripts, "CALL INT#9 FUNCTION#2\n");
    Step();
    EXPECT_EQ(Shown().Pos.x, 0.0f);

    // CameraTriggerShake((0, 2, 0), length 1, the target too): type 2 moves
    // camera and target together, so the view only translates.
    (void)RunScript(m_Scripts,
                    "PUSHARG FLOAT#0\nPUSHARG FLOAT#3\nPUSHARG FLOAT#0\nPUSHARG FLOAT#2\nPUSHARG INT#21\n"
                    "CALL INT#9 FUNCTION#3\n");
    Step();
    EXPECT_EQ(shake.m_Type, 2);
    // The three equal draws normalise to about 0.577 each, so x equals y although the script's
    // vector points along y only.
    EXPECT_GT(Shown().Pos.x, 0.5f);
    EXPECT_EQ(Shown().Pos.x, Shown().Pos.y);
    EXPECT_EQ(Shown().Dir.z, 1.0f);
}

} // namespace

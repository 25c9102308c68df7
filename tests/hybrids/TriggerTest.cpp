/*
 * Tests the region shapes and the trigger that reports objects entering, staying in and leaving a
 * region. In most trigger tests the candidates are handed in directly, the trigger compares them
 * with those it tracks, and it posts notices through the post office to the owner's mailbox, where
 * Mail() collects them. The last tests run Process() instead, so that candidates come from the
 * spatial index or from a registered character. The clock, the post office and the index are
 * global, so the fixture sets them up and gives them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HybridTestSupport.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/CharacterIdentifierManager.h"
#include "foundation/services/PostOffice.h"
#include "hybrids/CharacterHybridRef.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/PluginRegion.h"
#include "hybrids/SpatialIndex.h"
#include "platform/os/OSMemory.h"

namespace
{

using namespace HybridTest;

// A frame without rotation: the size sits on the diagonal as full edge lengths and the position in
// the last row.
cMatrix Placement(f32 sx, f32 sy, f32 sz, const cVector& at = VectorZero)
{
    cMatrix m;
    m.BuildIdentity();
    m.xa.x = sx;
    m.ya.y = sy;
    m.za.z = sz;
    m.wa.Set(at.x, at.y, at.z, 1.0f);
    return m;
}

struct RegionCase
{
    u32 type;
    cVector size;
    cVector point;
    bool inside;
};
class RegionContains : public ::testing::TestWithParam<RegionCase>
{
};
// The owner stands at (10, 0, 10) and the point is shifted by the same amount, so the cases can be
// written around the origin while Contains still has to take the owner's position into account.
TEST_P(RegionContains, BoundsAreInclusive)
{
    Hybrid owner;
    owner.mPosition = Placement(GetParam().size.x, GetParam().size.y, GetParam().size.z, cVector(10, 0, 10));
    PluginRegion region;
    region.mpHybrid = &owner;
    PluginSeedRegion seed{};
    seed.mRegionType = GetParam().type;
    region.Init(&seed.mBase);
    EXPECT_EQ(owner.mbDontSleep, 1u) << "a region never sleeps";
    EXPECT_EQ(region.Contains(GetParam().point + cVector(10, 0, 10)), GetParam().inside);
}
// Type 1 is an ellipse in x and z with flat ends in y. For size (4, 2, 2), the point (1.7, 1, 0.6)
// gives 0.85² + 0.6² = 1.08, just outside, while (1.2, -1, 0.6) gives 0.72 and lies on the end
// face, so it counts. Type 2 is rounded on all three axes: (0.6, 1.2, 0.6) in size (2, 4, 2) gives
// 3 * 0.36 = 1.08. A size of zero must not lead to a division that lets points through.
INSTANTIATE_TEST_SUITE_P(
    Regions, RegionContains,
    ::testing::Values(RegionCase{0, {2, 2, 2}, {1, 0, 0}, true},    // a face point
                      RegionCase{0, {2, 2, 2}, {1, 1, 0.5f}, true}, // an edge point
                      RegionCase{0, {2, 2, 2}, {1.01f, 0, 0}, false},
                      RegionCase{1, {4, 2, 2}, {2, 0, 0}, true},        // half x along x
                      RegionCase{1, {4, 2, 2}, {1.7f, 1, 0.6f}, false}, // in the box, off the ellipse
                      RegionCase{1, {4, 2, 2}, {1.2f, -1, 0.6f}, true},
                      RegionCase{2, {2, 4, 2}, {0, 2, 0}, true},
                      RegionCase{2, {2, 4, 2}, {0.6f, 1.2f, 0.6f}, false},
                      RegionCase{3, {2, 2, 2}, {0, 0, 0}, false},      // no such shape
                      RegionCase{0, {2, 0, 2}, {0.5f, 0, 0.5f}, true}, // a flat box holds its plane
                      RegionCase{0, {2, 0, 2}, {0.5f, 0.01f, 0.5f}, false},
                      RegionCase{1, {2, 2, 0}, {0, 0, 0}, true}, // a flat ellipse: its line only
                      RegionCase{1, {2, 2, 0}, {0.5f, 0, 0.1f}, false}));

// A trigger on a bare owner whose mail the test reads, with a running post
// office; its candidates are handed in as Process would.
class Triggers : public Hybrids
{
protected:
    void SetUp() override
    {
        Hybrids::SetUp();
        ASSERT_EQ(gPostOffice.PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        ASSERT_EQ(gPostOffice.Init(), eCALL_SUCCESS);
        (void)gSpatialIndex.Init();
        m_Owner.mPosition = Placement(4, 4, 4);
        m_A = CreateDefault("HybridScriptGlobal", "A");
        m_B = CreateDefault("HybridScriptGlobal", "B");
        KESTRA::Clocks::m_ActiveTimeline = KESTRA::Clocks::eTIMELINE_INGAME;
        KESTRA::Clocks::m_GameClock[0] = cTime();
        // The rate is global; it is kept here so that TearDown can put it back.
        m_SimRate = KESTRA::Clocks::Dispatcher::GetSimRate();
        KESTRA::Clocks::Dispatcher::SetSimRate(0.5f);
    }
    void TearDown() override
    {
        // The trigger points at m_Owner and the mailbox holds messages that the post office
        // allocated, so both are given up before the post office shuts down.
        m_Trigger.reset();
        (void)m_Owner.mMailBox.Deinit();
        (void)gPostOffice.PostDeInit();
        KESTRA::Clocks::m_GameClock[0] = cTime();
        KESTRA::Clocks::Dispatcher::SetSimRate(m_SimRate);
        (void)gSpatialIndex.Init();
        Hybrids::TearDown();
    }
    // Init takes a pointer to a seed it may write to, hence the copy, which lives only for the
    // call. A further Make replaces the trigger along with whatever it tracked, and ends the life
    // of the reference returned earlier.
    PluginTrigger& Make(const PluginSeedTrigger& seed)
    {
        m_Trigger = std::make_unique<PluginTrigger>();
        m_Trigger->mpHybrid = &m_Owner;
        PluginSeedTrigger copy = seed;
        m_Trigger->Init(&copy.mBase);
        return *m_Trigger;
    }
    static PluginSeedTrigger Seed(u32 maxObjects = 16)
    {
        // What is not set here stays zero: no filter flags, no one-shot, no timers and character
        // id 0.
        PluginSeedTrigger seed{};
        seed.mActive = 1;
        seed.mMaxObjects = maxObjects;
        return seed;
    }
    // One step with these objects inside.
    void StepWith(std::initializer_list<Hybrid*> inside)
    {
        // ClearList starts a step but does not forget the tracked objects, or a second step with
        // the same object could not report INSIDE. HandleExits must come last, since an object
        // counts as gone only when the step did not hand it in.
        m_Trigger->ClearList();
        for (Hybrid* h : inside)
            m_Trigger->ProcessEntity(h);
        m_Trigger->HandleExits();
    }

public:
    // Public because the alias N below names it from outside the class. The defaulted comparison
    // lets whole lists be checked for content and order at once.
    struct Notice
    {
        u32 type;
        Hybrid* object;
        bool operator==(const Notice&) const = default;
    };

protected:
    // The owner's mail, oldest first, emptied; every message 16 bytes of the
    // trigger's class.
    std::vector<Notice> Mail()
    {
        std::vector<Notice> out;
        while (const cMailMessage* mail = m_Owner.mMailBox.GetMail())
        {
            EXPECT_EQ(mail->muSize, 16u);
            EXPECT_EQ(mail->muID, cTriggerMessage::suMailMessageClassID);
            const auto* message = reinterpret_cast<const cTriggerMessage*>(mail);
            // The fields are copied out before the message is deleted. The deletion also moves the
            // loop on, as GetMail would otherwise keep returning the same message.
            out.push_back({message->m_MessageType, message->GetHybrid()});
            m_Owner.mMailBox.SetMailAsReadAndDelete();
        }
        return out;
    }
    static void AtMs(u32 ms) { KESTRA::Clocks::m_GameClock[0] = cTime::FromMs(ms); }

    Hybrid m_Owner;
    Hybrid* m_A = nullptr;
    Hybrid* m_B = nullptr;
    std::unique_ptr<PluginTrigger> m_Trigger;
    f32 m_SimRate = 0.0f;
};

using N = std::vector<Triggers::Notice>;

// Mail() compares with the constant and would pass whatever its value, so the numbers themselves
// are pinned here.
TEST_F(Triggers, TheClassesAreNumberedInTheGamesOrder)
{
    EXPECT_EQ(cTriggerMessage::suMailMessageClassID, 2u);
    EXPECT_EQ(cKZVAudioMailMessage::suMailMessageClassID, 1u);
}

// By step: A enters; A stays and B enters; B stays and A leaves. The exit follows the stay of the
// same step because exits are handled last.
TEST_F(Triggers, EntersStaysAndExitsAreMailedToTheOwner)
{
    Make(Seed());
    StepWith({m_A});
    StepWith({m_A, m_B});
    StepWith({m_B});
    EXPECT_EQ(Mail(), (N{{ENTER, m_A}, {INSIDE, m_A}, {ENTER, m_B}, {INSIDE, m_B}, {EXIT, m_A}}));
    m_Trigger->SetActive(false);
    EXPECT_EQ(Mail(), (N{{EXIT, m_B}})) << "switching off sends every exit";
    EXPECT_EQ(m_Trigger->NumTracked(), 0u);
}

// A one-shot trigger switches itself off when an object leaves, and switching off also sends exits
// for what is still tracked. With two objects leaving in one step these paths meet, and neither
// object may be reported twice. Counting keeps the test independent of the order.
TEST_F(Triggers, AOneShotWhoseTwoObjectsLeaveTogetherSendsOneExitEach)
{
    PluginSeedTrigger seed = Seed();
    seed.mOneShot = 1;
    Make(seed);
    StepWith({m_A, m_B});
    (void)Mail();
    StepWith({});
    const N mail = Mail();
    EXPECT_EQ(mail.size(), 2u);
    EXPECT_EQ(std::count(mail.begin(), mail.end(), Notice{EXIT, m_A}), 1);
    EXPECT_EQ(std::count(mail.begin(), mail.end(), Notice{EXIT, m_B}), 1);
    EXPECT_FALSE(m_Trigger->m_Active);
    EXPECT_EQ(m_Trigger->NumTracked(), 0u);
}

TEST_F(Triggers, FilterFlagsNeedEveryBit)
{
    PluginSeedTrigger seed = Seed();
    // Two bits are required: 0x2 has only one of them and is refused, while 0x7 has both and its
    // extra bit does no harm.
    seed.mFilterFlags = 0x6;
    Make(seed);
    m_A->mFlags = 0x2;
    m_B->mFlags = 0x7;
    StepWith({m_A, m_B});
    EXPECT_EQ(Mail(), (N{{ENTER, m_B}}));
}

// With one slot, A is tracked and B is not, so B looks new in each step and its departure goes
// unnoticed. Only A gets INSIDE and EXIT.
TEST_F(Triggers, AFullListRepeatsEntersAndSendsNoExits)
{
    Make(Seed(1));
    StepWith({m_A, m_B});
    StepWith({m_A, m_B});
    StepWith({});
    EXPECT_EQ(Mail(), (N{{ENTER, m_A}, {ENTER, m_B}, {INSIDE, m_A}, {ENTER, m_B}, {EXIT, m_A}}));
    // Max Objects 0: no item at all.
    Make(Seed(0));
    StepWith({m_A});
    StepWith({m_A});
    StepWith({});
    EXPECT_EQ(Mail(), (N{{ENTER, m_A}, {ENTER, m_A}}));
    // A huge one is cut, with a line.
    TraceLines trace;
    Make(Seed(100000));
    EXPECT_EQ(m_Trigger->m_ItemList.GetArray().m_Size, 256);
    EXPECT_EQ(trace.Count("Max Objects 100000 cut to 256"), 1);
    EXPECT_EQ(m_Trigger->m_pTriggerHandlers, nullptr);
}

// The clock and the time passed to SimUpdate advance together in half-second steps. With 1 s until
// disabling and 2 s until enabling, the trigger goes off at 1000 ms, on at 3000 and off at 4000.
TEST_F(Triggers, EnableAndDisableTimesAlternate)
{
    PluginSeedTrigger seed = Seed();
    seed.mDisableTime = 1.0f;
    seed.mEnableTime = 2.0f;
    Make(seed);
    std::vector<bool> active;
    for (u32 ms = 500; ms <= 5000; ms += 500)
    {
        AtMs(ms);
        m_Trigger->SimUpdate(cTime::FromMs(ms));
        active.push_back(m_Trigger->m_Active);
    }
    // Off at 1 s, on again 2 s later, off 1 s after that.
    EXPECT_EQ(active, (std::vector<bool>{true, false, false, false, false, true, true, false, false, false}));
}

TEST_F(Triggers, APostOfficeWithoutRoomDropsTheNoticeWithALine)
{
    TraceLines trace;
    Make(Seed());
    std::vector<cMailMessageReference*> filler;
    // Every message reference is taken, so the trigger's own notice cannot get one. They are
    // handed back at the end, before the post office closes.
    for (u32 i = 0; i < cPostOffice::kReferenceCount; ++i)
    {
        auto* data = static_cast<cMailMessage*>(gPostOffice.AllocateMessageData(16));
        filler.push_back(gPostOffice.NewMessage(data, 16));
    }
    StepWith({m_A});
    EXPECT_TRUE(Mail().empty());
    EXPECT_EQ(trace.Count("dropped"), 1);
    for (cMailMessageReference* ref : filler)
        gPostOffice.DeleteMessage(ref);
}

// quirk: the game's index is disabled, so a trigger without a character id
// finds nothing; with it enabled, the box of the frame is the only test.
TEST_F(Triggers, BoxCandidatesCountOnlyWithTheIndexEnabled)
{
    PluginSeedTrigger seed = Seed();
    seed.mCharacterId = 0;
    seed.mRegionType = PluginRegion::Sphere;
    Make(seed);
    Hybrid* corner = CreateDefault("HybridScriptGlobal");
    gHybridManager.LinkDeferredHybrids();
    // The ball's radius is 2, but 1.8² + 1.8² + 0.5² = 6.73 is more than 4, so only the box test
    // accepts this point.
    corner->mPosition.wa.Set(1.8f, 1.8f, 0.5f, 1.0f); // inside the 4-box, outside the ball
    // The two fixture objects are moved well away, so that the corner object is the only possible
    // candidate.
    m_A->mPosition.wa.Set(50, 0, 50, 1);
    m_B->mPosition.wa.Set(-50, 0, 50, 1);
    ASSERT_FALSE(m_Trigger->Contains(corner->mPosition.wa));
    (void)gSpatialIndex.Init();
    (void)gSpatialIndex.SimUpdate(cTime(0));
    m_Trigger->Process();
    EXPECT_TRUE(Mail().empty());
    gSpatialIndex.SetEnabledForHost(true);
    (void)gSpatialIndex.SimUpdate(cTime(0));
    m_Trigger->Process();
    EXPECT_EQ(Mail(), (N{{ENTER, corner}}));
}

// quirk: a seed without attributes watches the player character (id 1) with
// a one-item list.
TEST_F(Triggers, TheDefaultSeedWatchesThePlayerCharacterAlone)
{
    // This trigger comes from the default seed and not from Make(), so the test uses its built-in
    // box and its own mailbox.
    Hybrid* trigger = CreateDefault("HybridAudioTrigger", "Trigger01");
    Hybrid* player = CreateDefault("HybridScriptGlobal", "Player");
    Hybrid* other = CreateDefault("HybridScriptGlobal", "Other");
    gHybridManager.LinkDeferredHybrids();
    auto& box = static_cast<cHybridAudioTrigger*>(trigger)->mTriggerBox;
    EXPECT_EQ(box.m_CharacterId, 1);
    EXPECT_EQ(box.m_ItemList.GetArray().m_Size, 1);
    trigger->mPosition = Placement(4, 4, 4);
    player->mPosition.wa.Set(0.5f, 0, 0, 1);
    // Both objects are inside the box, so position alone cannot explain why only one is tracked.
    other->mPosition.wa.Set(-0.5f, 0, 0, 1);
    box.SimUpdate(cTime(0));
    box.Process();
    EXPECT_EQ(box.NumTracked(), 0u) << "no character registered";
    CharacterIdentifierManager characters(&CharacterHybridRef::Create);
    characters.Initialise();
    characters.RegisterCharacter(CharacterId::PLAYER, "Player", player);
    box.Process();
    EXPECT_EQ(box.NumTracked(), 1u);
    EXPECT_EQ(box.m_ItemList.Begin()->m_Data.m_Hybrid.mpHybrid, player) << "the character alone";
    // At x = 5 the player is beyond the half size of 2, and one Process() is enough to drop it
    // from the list.
    player->mPosition.wa.Set(5, 0, 0, 1);
    box.Process();
    EXPECT_EQ(box.NumTracked(), 0u);
    characters.Deinitialise();
    (void)trigger->mMailBox.Deinit();
}

} // namespace

/*
 * Drives the entity manager through scripted modules and checks what it creates, finds, updates,
 * messages and deletes. A test describes a module with a ModuleScript, wraps it in a blueprint,
 * creates entities from that and then calls Step, Render or a send. The modules write lines such
 * as "A:update" or "W:msg91@5" to m_Log, and the tests compare those lines, often in exact order.
 * m_Trace collects the manager's own reports, so a test clears it just before the action it wants
 * to check. Deletion by flag takes effect in a later step, which is why many tests step once or
 * more before they look again.
 */
#include <algorithm>
#include <cstdlib>

#include "entities/PauseHost.h"
#include "foundation/core/ElfHash.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/memory/GlobalAllocator.h"
#include "streaming/PlatformResource.h"
#include "tests/entities/EntityTestSupport.h"

namespace EntityTest
{
namespace
{

using ELFHASH::BuildHash;
using KindOf::KINDOF_TIMER;
using UpdateChannelId::CHANNEL_RENDERUPDATE_HUD;
using UpdateChannelId::CHANNEL_UPDATE_BEGIN;
namespace M = KilnorMessage;

using Manager = World;

// The answer FakePending gives. The query takes no argument, so its answer has to live outside it;
// the one test that installs it sets this false first and leaves it false at the end.
bool s_Pending = false;
bool FakePending()
{
    return s_Pending;
}

// An entity that logs its updates under its own name.
ModuleScript Updating(const std::string& name, std::vector<s32> answers = {0})
{
    // CHANNEL_UPDATE_BEGIN makes the module take part in the simulation pass, where it logs
    // "<name>:update". Lines picks log entries by a part of their text, so ":update" finds the
    // updates of all modules and "L:update" those of one.
    ModuleScript script = Module(name, {}, CHANNEL_UPDATE_BEGIN);
    script.answers = std::move(answers);
    return script;
}

TEST_F(Manager, GeneratedNamesShareOneCounter)
{
    // The hash folds case and takes four bits per character: "Crate" gives 0x6A88A5, and a
    // following '1' (0x31) gives 0x6A88A50 + 0x31 = 0x6A88A81. Names that differ by one in the
    // last digit therefore have ids that differ by one.
    EXPECT_EQ(BuildHash("Crate1"), 0x06A88A81u);
    // Hashing can go on from an earlier result, so a number can be appended to a hashed blueprint
    // name without building the whole string first.
    EXPECT_EQ(BuildHash("1", 0, BuildHash("Crate")), BuildHash("Crate1"));
    EXPECT_EQ(BuildHash("Crate2"), 0x06A88A82u);
    // Two blueprints are used in turn, so that a counter kept per blueprint would give different
    // numbers from the shared one.
    const u32 crate = AddBlueprint("Crate", {Module("C")});
    const u32 barrel = AddBlueprint("Barrel", {Module("B")});
    const u32 first = m_Manager->CreateEntity(crate, nullptr, true, true, false);
    const u32 other = m_Manager->CreateEntity(barrel, nullptr, true, true, false);
    const u32 second = m_Manager->CreateEntity(crate, nullptr, true, true, false);
    const std::string a = EntityOf(first).GetName().c_str();
    const std::string b = EntityOf(other).GetName().c_str();
    const std::string c = EntityOf(second).GetName().c_str();
    // A rfind from position 0 that answers 0 is a prefix test. The ASSERTs matter because the
    // number is read right behind the prefix, at offset 5 or 6.
    ASSERT_EQ(a.rfind("Crate", 0), 0u);
    ASSERT_EQ(b.rfind("Barrel", 0), 0u);
    // quirk: one counter for every blueprint and the whole run.
    const int n = std::atoi(a.c_str() + 5);
    // The counter has run on through earlier tests, so only the distance from the first number can
    // be checked: if the first is "Crate7", the others must be "Barrel8" and "Crate9".
    EXPECT_EQ(std::atoi(b.c_str() + 6), n + 1);
    EXPECT_EQ(std::atoi(c.c_str() + 5), n + 2);
    // A generated name follows the same rule as a given one: the id is the hash of the name.
    EXPECT_EQ(first, BuildHash(a.c_str()));
    EXPECT_EQ(m_Manager->FindEntityIdByName(a.c_str()), first);
    // Each living entity holds one reference to its blueprint; the barrel made in between does not
    // count here.
    EXPECT_EQ(Blueprints().GetReferenceCount(crate), 2);
}

TEST_F(Manager, CreationAndLookUpFailures)
{
    const SmallString name("ghost", SmallString::STRING_STATIC);
    // Creation by name and creation by id both fail with kNoEntity when the blueprint is unknown,
    // and the failed try leaves no entity under "ghost", as the look-up below shows.
    EXPECT_EQ(m_Manager->CreateEntity("Missing", nullptr, &name, true, true, false), kNoEntity);
    EXPECT_EQ(m_Manager->CreateEntity(0x1234u, nullptr, true, true, false), kNoEntity);
    EXPECT_EQ(m_Manager->FindEntityIdByName("ghost"), kNoEntity);
    EXPECT_EQ(m_Manager->FindEntity(kNoEntity), nullptr);
    // Flagging, deleting and sending report an unknown id by answering false, so callers may use
    // an id whose entity has already gone.
    EXPECT_FALSE(m_Manager->FlagEntityForDelete(BuildHash("ghost"), 0));
    EXPECT_FALSE(m_Manager->DeleteEntity(kNoEntity, true, false));
    EXPECT_FALSE(m_Manager->SendMessageToEntity(BuildHash("ghost"), MessageDataDrivenNoData(3), kNoEntity));
    ResourceIdentifier identifier;
    // A default identifier names no entity. The id is read from the first data word, which is set
    // next.
    EXPECT_EQ(m_Manager->FindEntityId(identifier), kNoEntity);
    identifier.m_Data[0] = 0x5555;
    // quirk: the id is answered without asking whether the entity exists.
    EXPECT_EQ(m_Manager->FindEntityId(identifier), 0x5555u);
    // A negative distance means "no distance"; a caller that tests for "nearer than x" has to rule
    // it out first.
    EXPECT_FLOAT_EQ(ManagerEntity::GetDistanceBetweenEntities(nullptr, nullptr), -1.0f);
}

TEST_F(Manager, SpawnLayerEntitiesAreKeptOutsideTheTable)
{
    // The kind on the module, not the blueprint's name, is what makes this a spawn layer.
    AddBlueprint("Layer", {Module("L", {KindOf::KINDOF_SPAWN_LAYER})});
    // quirk: created and kept, yet answered as "nothing created".
    EXPECT_EQ(Create("Layer", "layer"), kNoEntity);
    // GetSpawnPoints is the way to reach such an entity, since neither the returned id nor
    // FindEntity leads to it.
    EXPECT_EQ(m_Manager->GetSpawnPoints().size(), 1u);
    EXPECT_EQ(m_Manager->FindEntity(BuildHash("layer")), nullptr);
}

TEST_F(Manager, TwoEntitiesWithOneNameAnswerTheFirst)
{
    AddBlueprint("Box", {Module("B")});
    const u32 id = Create("Box", "twin");
    Entity* first = m_Manager->FindEntity(id);
    m_Trace.clear();
    // The names differ in case only, so both hash to one id. The second creation succeeds and
    // answers that shared id, which by itself does not tell the caller which of the two it means.
    EXPECT_EQ(Create("Box", "TWIN"), id);
    // quirk: both stay; look-ups find the one added first.
    EXPECT_EQ(m_Manager->FindEntity(id), first);
    // The clash is reported once, with the spelling of the newcomer.
    ASSERT_EQ(m_Trace.size(), 1u);
    EXPECT_NE(m_Trace[0].find("TWIN"), std::string::npos);
}

TEST_F(Manager, LoadFinishedComesOnceWhetherStreamsArePendingOrNot)
{
    // Replaces the question "are streams still pending?" with s_Pending, so the test decides when
    // loading starts and ends. The manager notices a change in Step, not at the moment the flag is
    // set.
    ManagerEntity::SetStreamsPendingQuery(&FakePending);
    s_Pending = false;
    AddBlueprint("Loader", {Updating("L")});
    const u32 now = Create("Loader", "now");
    EXPECT_TRUE(EntityOf(now).IsStreamLoaded()) << "told before CreateEntity returns";
    // With no loading under way, creation itself delivers the notice, so there is nothing left to
    // send later.
    EXPECT_EQ(Lines("L:loaded").size(), 1u);

    s_Pending = true;
    Step(); // loading starts
    // Drops the line of "now", so the counts below cover just the three entities made while
    // loading.
    m_Log.clear();
    const u32 spawned = Create("Loader", "spawned");
    // An entity created from a stream takes the context that is current at that moment. The two
    // contexts, 7 and 8, let the test finish one stream and leave the other waiting.
    PlatformResource::SetCurrentContext(7);
    const SmallString streamedName("streamed", SmallString::STRING_STATIC);
    const SmallString otherName("other", SmallString::STRING_STATIC);
    const u32 streamed = m_Manager->CreateEntityFromStream("Loader", nullptr, &streamedName);
    PlatformResource::SetCurrentContext(8);
    const u32 other = m_Manager->CreateEntityFromStream("Loader", nullptr, &otherName);
    // While streams are pending no creation delivers the notice, whether the entity was spawned or
    // streamed.
    EXPECT_TRUE(Lines("L:loaded").empty());
    EXPECT_EQ(EntityOf(streamed).GetStreamContext(), 7u);

    Step(); // the spawned entity hears of it at its first update
    EXPECT_TRUE(EntityOf(spawned).IsStreamLoaded());
    EXPECT_FALSE(EntityOf(streamed).IsStreamLoaded());
    EXPECT_EQ(Lines("L:loaded").size(), 1u);
    // Ends the wait for context 7 alone; the entity of context 8 stays unloaded. The count goes
    // from 1 (spawned) to 2 (streamed).
    m_Manager->StreamLoaded(7);
    EXPECT_TRUE(EntityOf(streamed).IsStreamLoaded());
    EXPECT_FALSE(EntityOf(other).IsStreamLoaded());
    EXPECT_EQ(Lines("L:loaded").size(), 2u);

    s_Pending = false;
    Step(); // loading ends: the rest
    EXPECT_TRUE(EntityOf(other).IsStreamLoaded());
    // Repeats a notice for a context that has been served, after the end of loading has served the
    // rest. The total must stay at 3: spawned, streamed and other.
    m_Manager->StreamLoaded(7);
    Step();
    EXPECT_EQ(Lines("L:loaded").size(), 3u) << "never twice";
    EXPECT_FALSE(m_Manager->IsLoading());
}

TEST_F(Manager, AFlaggedEntityGoesAtTheNextStepWithABroadcastDeath)
{
    ModuleScript watcher = Module("W");
    // A module hears a broadcast if it lists the message id. The death message is logged as 91,
    // which is what the filters "W:msg91" look for.
    watcher.messageIds = {M::MESSAGE_ENTITY_DEATH};
    AddBlueprint("Watcher", {watcher});
    AddBlueprint("Box", {Module("B")});
    Create("Watcher", "watcher");
    const u32 box = Create("Box", "box");
    // Flagging does not remove anything yet: the entity can still be found until the next step
    // walks the deletion list.
    EXPECT_TRUE(m_Manager->FlagEntityForDelete(box, 0));
    EXPECT_NE(m_Manager->FindEntity(box), nullptr);
    Step();
    EXPECT_EQ(m_Manager->FindEntity(box), nullptr);
    // The number after @ is the sender, here the dying entity itself. The log prints it signed,
    // hence the cast of the u32 id.
    EXPECT_EQ(Lines("W:msg91"),
              (std::vector<std::string>{"W:msg91@" + std::to_string(static_cast<s32>(box))}));

    const u32 later = Create("Box", "later");
    m_Manager->FlagEntityForDelete(later, 100);
    // Two steps of 40 make 80 of the 100, so the entity must still be there. The third brings the
    // sum to 120; the fourth is allowed as well, so the test does not fix which of the two removes
    // it.
    Step(40);
    Step(40);
    EXPECT_NE(m_Manager->FindEntity(later), nullptr) << "not due yet";
    Step(40);
    Step(40);
    EXPECT_EQ(m_Manager->FindEntity(later), nullptr);
}

// A death handler that makes and flags a new entity at once: each walk ends,
// and what it flagged goes at the next one.
TEST_F(Manager, AnEntityFlaggedDuringTheWalkGoesAtTheNextOne)
{
    ModuleScript watcher = Module("W");
    watcher.messageIds = {M::MESSAGE_ENTITY_DEATH};
    u32 made = 0;
    watcher.onMessage = [&](const Message&, Entity&)
    {
        if (made >= 100) // without a bound the walk would go on for ever
            return;
        // Counts before creating, so that "made" is right even if the creation led back into this
        // handler.
        ++made;
        // Without a name the entity gets a generated one, so each new box has its own id and
        // cannot be mixed up with the one that is dying.
        const u32 next = m_Manager->CreateEntity("Box", nullptr, nullptr, true, true, false);
        m_Manager->FlagEntityForDelete(next, 0);
    };
    AddBlueprint("Watcher", {watcher});
    AddBlueprint("Box", {Module("B")});
    Create("Watcher", "watcher");
    m_Manager->FlagEntityForDelete(Create("Box", "box"), 0);
    // Each step removes one box, and its death makes and flags the next. After step 1 there is one
    // death, one new box and one list entry; after step 3 there are three deaths, three new boxes
    // and still one entry.
    for (u32 step = 1; step <= 3; ++step)
    {
        Step();
        EXPECT_EQ(Lines("W:msg91").size(), step);
        EXPECT_EQ(made, step);
        EXPECT_EQ(m_Manager->GetDeletionList().size(), 1u);
    }
}

// Two flagged entities of one name: the later one goes when it is due, not
// when the first one is.
TEST_F(Manager, EachFlaggedEntityOfANameGoesWhenItIsDue)
{
    ModuleScript watcher = Module("W");
    watcher.messageIds = {M::MESSAGE_ENTITY_DEATH};
    AddBlueprint("Watcher", {watcher});
    AddBlueprint("Slow", {Module("S")});
    ModuleScript quick = Updating("Q");
    // The entity flags itself instead of going through FlagEntityForDelete, because a look-up by
    // the shared id would find the slow twin, which was added first.
    quick.onUpdate = [](Entity& self) { self.FlagForDeletion(true, 0); };
    AddBlueprint("Quick", {quick});
    Create("Watcher", "watcher");
    const u32 id = Create("Slow", "twin");
    Entity* slow = m_Manager->FindEntity(id);
    // The slow one is flagged while it is alone under the id, so this due time surely belongs to
    // it.
    ASSERT_TRUE(m_Manager->FlagEntityForDelete(id, 1000));
    ASSERT_EQ(Create("Quick", "TWIN"), id);
    Step(); // the quick one flags itself
    Step();
    EXPECT_EQ(Lines("W:msg91").size(), 1u) << "the quick one went";
    // Deletion has to follow the entity and not just its id: removing the first match for the id
    // would have taken the slow twin here.
    EXPECT_EQ(m_Manager->FindEntity(id), slow);
    m_Log.clear();
    Step();
    // Shows from the other side that the right twin went: if the quick one were still there it
    // would log an update in this step.
    EXPECT_TRUE(Lines("Q:update").empty());
    for (int i = 0; i < 25; ++i)
        Step();
    EXPECT_EQ(m_Manager->FindEntity(id), nullptr) << "the slow one at its own time";
    EXPECT_TRUE(m_Manager->GetDeletionList().empty());
}

// Flagging, clearing and deleting by other paths leave no ids behind.
TEST_F(Manager, TheDeletionListStaysBounded)
{
    AddBlueprint("Box", {Module("B")});
    for (int round = 0; round < 50; ++round)
    {
        const u32 a = Create("Box", "a");
        const u32 b = Create("Box", "b");
        const u32 c = Create("Box", "c");
        // The three entities cover three ways through the list: a is deleted when due, b is
        // flagged and cleared twice, and c disappears while its entry is still waiting.
        m_Manager->FlagEntityForDelete(a, 0);
        m_Manager->FlagEntityForDelete(b, 1000);
        EntityOf(b).FlagForDeletion(false, 0);
        // Flags b again after a clear. If clearing left the old entry in the list, this could add
        // a second one for the same entity.
        EntityOf(b).FlagForDeletion(true, 0);
        EntityOf(b).FlagForDeletion(false, 0);
        m_Manager->FlagEntityForDelete(c, 1000);
        m_Manager->DeploskEntity(c); // gone by another path
        Step();
        // After the step a and c no longer exist, so b is the only one of the three that could
        // still have an entry.
        EXPECT_LE(m_Manager->GetDeletionList().size(), 1u);
        // The flag on b was cleared, so no step will remove b. It has to go here, or the next
        // round would create a second "b" beside it.
        m_Manager->DeleteEntity(b, false, false);
        Step();
        EXPECT_TRUE(m_Manager->GetDeletionList().empty());
    }
}

TEST_F(Manager, ClearSpawnedEntitiesKeepsStreamedOnes)
{
    AddBlueprint("Box", {Module("B")});
    const u32 spawned = Create("Box", "spawned");
    // The context marks the next entity as part of a stream. "spawned" was made without one, and
    // that difference decides which of the two the clear removes.
    PlatformResource::SetCurrentContext(3);
    const SmallString name("placed", SmallString::STRING_STATIC);
    const u32 placed = m_Manager->CreateEntityFromStream("Box", nullptr, &name);
    m_Manager->FlagEntityForDelete(spawned, 1000);
    m_Manager->ClearSpawnedEntities();
    EXPECT_EQ(m_Manager->FindEntity(spawned), nullptr);
    EXPECT_NE(m_Manager->FindEntity(placed), nullptr);
    // The entry of the removed entity goes with it, although its 1000 had not passed.
    EXPECT_TRUE(m_Manager->GetDeletionList().empty());
    // Two references became one: the cleared entity gave its reference back, the streamed one
    // keeps its own.
    EXPECT_EQ(Blueprints().GetReferenceCount("Box"), 1);
}

// A kept entity flagged before the clear is still deleted when due: it stays
// flagged, so flagging it again would not bring it back to the list.
TEST_F(Manager, AStreamedEntityFlaggedBeforeAClearIsStillDeleted)
{
    ModuleScript watcher = Module("W");
    watcher.messageIds = {M::MESSAGE_ENTITY_DEATH};
    AddBlueprint("Watcher", {watcher});
    AddBlueprint("Box", {Module("B")});
    PlatformResource::SetCurrentContext(3);
    const SmallString watcherName("watcher", SmallString::STRING_STATIC);
    const SmallString name("placed", SmallString::STRING_STATIC);
    // The watcher is streamed as well. A spawned one would be removed by the clear below and could
    // not report the death.
    m_Manager->CreateEntityFromStream("Watcher", nullptr, &watcherName);
    const u32 placed = m_Manager->CreateEntityFromStream("Box", nullptr, &name);
    ASSERT_TRUE(m_Manager->FlagEntityForDelete(placed, 100));
    m_Manager->ClearSpawnedEntities();
    ASSERT_NE(m_Manager->FindEntity(placed), nullptr);
    EXPECT_TRUE(m_Manager->FlagEntityForDelete(placed, 0)); // keeps its first due time
    // Four steps of 40 make 160, which is past the due time of 100.
    for (int i = 0; i < 4; ++i)
        Step(40);
    EXPECT_EQ(m_Manager->FindEntity(placed), nullptr);
    // Flagged twice, yet it dies once: the second call answers true without adding another death.
    EXPECT_EQ(Lines("W:msg91"),
              (std::vector<std::string>{"W:msg91@" + std::to_string(static_cast<s32>(placed))}));
    EXPECT_TRUE(m_Manager->GetDeletionList().empty());
}

TEST_F(Manager, LookUpsFollowTheBucketAsItsEntitiesComeAndGo)
{
    AddBlueprint("Box", {Module("B")});
    // Two entities under one id share a bucket: each removal path leaves the
    // look-up answering whichever is left.
    const u32 id = Create("Box", "pair");
    PlatformResource::SetCurrentContext(3);
    const SmallString name("PAIR", SmallString::STRING_STATIC);
    ASSERT_EQ(m_Manager->CreateEntityFromStream("Box", nullptr, &name), id);
    // The spawned entity was added first and answers the look-up; having no stream, it shows
    // kNoEntity as its context.
    ASSERT_EQ(m_Manager->FindEntity(id)->GetStreamContext(), kNoEntity);
    // Removes the first entity of the bucket and leaves the second, so the look-up has to move on
    // to the streamed one, with context 3.
    m_Manager->ClearSpawnedEntities();
    ASSERT_NE(m_Manager->FindEntity(id), nullptr);
    EXPECT_EQ(m_Manager->FindEntity(id)->GetStreamContext(), 3u);
    // Takes the last entity from the bucket. After this, look-up and send must fail, and the same
    // id must be usable again for a new entity.
    EXPECT_TRUE(m_Manager->DeleteEntity(id, false, false));
    EXPECT_EQ(m_Manager->FindEntity(id), nullptr);
    EXPECT_FALSE(m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(3), kNoEntity));
    EXPECT_EQ(m_Manager->CreateEntityFromStream("Box", nullptr, &name), id);
    EXPECT_NE(m_Manager->FindEntity(id), nullptr);
    m_Manager->ClearAllEntities();
    EXPECT_EQ(m_Manager->FindEntity(id), nullptr);
}

// Stands in for the game around the manager while it pauses. It notes each call that changes
// something as a short word in the log, and it keeps just enough state, the game state and whether
// the movie is paused, for the manager to read back what it set.
struct PauseRecorder final : IPauseHost
{
    s32 GetState() const override { return state; }
    void SetState(s32 s) override { state = s, log.push_back("state" + std::to_string(s)); }
    void SetPausedONLYCallFromGameFlowStateController(bool p) override
    {
        log.push_back(p ? "flag" : "noflag");
    }
    void StopAllRumble() override { log.push_back("rumble"); }
    void TriggerTenuraAudioEvent(s32 event, s32 player) override
    {
        log.push_back("audio" + std::to_string(event) + "/" + std::to_string(player));
    }
    // A movie is playing at all times, so whether a movie call comes depends on moviePaused alone.
    bool IsMoviePlaying() override { return true; }
    bool IsMoviePaused() override { return moviePaused; }
    void PauseMovie() override { moviePaused = true, log.push_back("moviepause"); }
    void ResumeMovie() override { moviePaused = false, log.push_back("movieresume"); }
    void UnRegisterAllEntities() override { log.push_back("inputclear"); }
    s32 state = 3;
    bool moviePaused = false;
    std::vector<std::string> log;
};

TEST_F(Manager, PausesNestAndBlockUpdatesAndDeletion)
{
    PauseRecorder host;
    // The manager now calls into a local object, so the host must be taken out again before the
    // test ends.
    SetPauseHost(&host);
    AddBlueprint("Ticker", {Updating("T")});
    const u32 ticker = Create("Ticker", "ticker");
    m_Manager->PauseGame(true);
    // The outermost pause makes these calls in this order. The game state goes from 3 to 2, and
    // the 3 must be remembered for the way back.
    EXPECT_EQ(host.log, (std::vector<std::string>{"moviepause", "rumble", "audio106/-1", "state2", "flag"}));
    m_Manager->PauseGame(false);
    EXPECT_EQ(m_Manager->GetPauseLevel(), 2);
    // Flagged while paused: the entity must outlive the paused step and go in the first step after
    // the last unpause.
    m_Manager->FlagEntityForDelete(ticker, 0);
    m_Log.clear();
    const s32 frame = m_Manager->GetSimUpdateFrame();
    Step();
    EXPECT_TRUE(m_Log.empty());
    EXPECT_NE(m_Manager->FindEntity(ticker), nullptr);
    EXPECT_EQ(m_Manager->GetSimUpdateFrame(), frame);

    host.log.clear();
    // The level drops from 2 to 1, and an inner unpause tells the host nothing.
    m_Manager->UnpauseGame();
    EXPECT_TRUE(m_Manager->GamePaused()) << "the outer pause holds";
    EXPECT_TRUE(host.log.empty());
    // The level drops from 1 to 0. The movie is resumed first and the flag is taken back last.
    m_Manager->UnpauseGame();
    EXPECT_FALSE(m_Manager->GamePaused());
    EXPECT_EQ(host.log, (std::vector<std::string>{"movieresume", "audio107/-1", "state3", "noflag"}));
    EXPECT_EQ(host.state, 3) << "back to the state before the first pause";
    Step();
    EXPECT_EQ(m_Manager->FindEntity(ticker), nullptr) << "deleted first thing";

    // quirk: an unpause without a pause runs the unpause steps again.
    host.state = 2;
    host.log.clear();
    m_Manager->UnpauseGame();
    EXPECT_EQ(m_Manager->GetPauseLevel(), -1);
    // No "movieresume" this time, because the movie is not paused. The state that is set is still
    // the 3 remembered from the earlier pause, which shows because the test put the host at 2.
    EXPECT_EQ(host.log, (std::vector<std::string>{"audio107/-1", "state3", "noflag"}));
    m_Manager->ClearAllEntities();
    EXPECT_EQ(host.log.back(), "inputclear");
    // The host is a local of this test; leaving it set would leave the manager with a pointer to
    // an object that is gone.
    SetPauseHost(nullptr);
}

TEST_F(Manager, StoppedSimulationStillDeletesAndRenders)
{
    ModuleScript listener = Module("S");
    listener.messageIds = {M::MESSAGE_PAUSESIMULATION, M::MESSAGE_BEGINSIMULATION};
    ModuleScript render = Module("R", {}, CHANNEL_RENDERUPDATE_HUD);
    render.answers = {0};
    // One entity carries a listener, a simulation module and a render module, so the log shows
    // which kinds of work go on while the simulation is stopped.
    AddBlueprint("Listener", {listener, Updating("U"), render});
    AddBlueprint("Box", {Module("B")});
    Create("Listener", "listener");
    const u32 box = Create("Box", "box");
    m_Manager->StopSimulation();
    // Stopping is broadcast as message 84 with no entity as sender, logged as -1; starting again
    // is broadcast as 85.
    EXPECT_EQ(Lines("S:msg"), (std::vector<std::string>{"S:msg84@-1"}));
    m_Manager->FlagEntityForDelete(box, 0);
    m_Log.clear();
    Step();
    EXPECT_EQ(m_Manager->FindEntity(box), nullptr);
    EXPECT_TRUE(Lines("U:update").empty());
    // Here the view is nothing but an address to hand to Render, so any object will do.
    sRenderView* view = reinterpret_cast<sRenderView*>(&m_Log);
    m_Manager->Render(*view, cTime(0u));
    EXPECT_EQ(Lines("R:update").size(), 1u);
    // quirk: rendering also goes on while the game is paused.
    m_Manager->PauseGame(false);
    m_Manager->Render(*view, cTime(0u));
    EXPECT_EQ(Lines("R:update").size(), 2u);
    m_Manager->UnpauseGame();
    m_Manager->BeginSimulation();
    // The message comes once and at the call itself, before the next step; the step after it
    // updates the module again.
    EXPECT_EQ(Lines("S:msg85").size(), 1u);
    Step();
    EXPECT_EQ(Lines("U:update").size(), 1u);
}

// The dependency chain c -> b -> a runs in three rounds, a, then b, then c,
// whatever their buckets. quirk: level 0 runs by bucket (the name hash's low
// bits), then insertion, so the names here are chosen for their buckets.
TEST_F(Manager, UpdatesRunByLevelThenBucketThenInsertion)
{
    AddBlueprint("A", {Updating("A")});
    AddBlueprint("B", {Updating("B")});
    AddBlueprint("C", {Updating("C")});
    AddBlueprint("Z", {Updating("Z")});
    // Buckets by name hash: "\x03" in bucket 3, "\x01" in bucket 1, "\x02" in 2.
    const u32 c = Create("C", "\x01");
    const u32 b = Create("B", "\x02");
    const u32 a = Create("A", "\x03");
    const u32 z = Create("Z", "\x04");
    // These two calls give the levels: a and z depend on nothing and are at 0, b is at 1, c is at
    // 2. Creation order and buckets both put c before b before a, so the order expected below can
    // only come from the levels.
    EntityOf(c).AddDependency(b);
    EntityOf(b).AddDependency(a);
    m_Log.clear();
    Step();
    // Within level 0 the bucket decides: A in bucket 3 runs before Z in bucket 4.
    EXPECT_EQ(Lines(":update"), (std::vector<std::string>{"A:update", "Z:update", "B:update", "C:update"}));
    EXPECT_EQ(EntityOf(c).GetDependencyLevel(), 2);
    (void)z;
}

TEST_F(Manager, TwoViewsRenderEveryRenderModuleTwice)
{
    std::vector<sRenderView*> views;
    ModuleScript render = Module("R", {}, CHANNEL_RENDERUPDATE_HUD);
    render.answers = {0};
    // Reads the current view during the update, because that is when a render module needs it; the
    // recorded list shows which view each call was made for.
    render.onUpdate = [&](Entity&) { views.push_back(m_Manager->GetCurrentRenderView()); };
    AddBlueprint("Drawn", {render});
    Create("Drawn", "one");
    Create("Drawn", "two");
    int first = 0, second = 0;
    m_Manager->Render(*reinterpret_cast<sRenderView*>(&first), cTime(0u));
    m_Manager->Render(*reinterpret_cast<sRenderView*>(&second), cTime(0u));
    // One Render call finishes both entities before the next view begins: first, first, second,
    // second.
    const std::vector<sRenderView*> expected = {
        reinterpret_cast<sRenderView*>(&first), reinterpret_cast<sRenderView*>(&first),
        reinterpret_cast<sRenderView*>(&second), reinterpret_cast<sRenderView*>(&second)};
    EXPECT_EQ(views, expected);
    // The frame counts Render calls, not rendered entities, so two views make 2 and not 4.
    EXPECT_EQ(m_Manager->GetRenderUpdateFrame(), 2);
}

TEST_F(Manager, BroadcastAndMulticastAnswers)
{
    ModuleScript handles = Module("H", {KINDOF_TIMER});
    handles.messageIds = {200};
    ModuleScript ignores = Module("I");
    ignores.messageIds = {200};
    // This module is called and logged but says it did not handle the message, which separates
    // "was called" from "was handled" in the checks below.
    ignores.handles = false;
    AddBlueprint("Handles", {handles});
    AddBlueprint("Ignores", {ignores});
    AddBlueprint("Plain", {Module("P")});
    Create("Handles", "h");
    Create("Ignores", "i");
    Create("Plain", "p");
    EXPECT_FALSE(m_Manager->BroadcastMessage(MessageDataDrivenNoData(201), kNoEntity)) << "nobody listens";
    // Ids without a listener, even a negative one, are answered with false.
    EXPECT_FALSE(m_Manager->BroadcastMessage(MessageDataDrivenNoData(266), kNoEntity));
    EXPECT_FALSE(m_Manager->BroadcastMessage(MessageDataDrivenNoData(-1), kNoEntity));
    m_Log.clear();
    // One module that handles the message is enough for true. A broadcast does not stop there: the
    // module that ignores it is called too.
    EXPECT_TRUE(m_Manager->BroadcastMessage(MessageDataDrivenNoData(200), kNoEntity));
    EXPECT_EQ(m_Log.size(), 2u) << "every listener is called";

    m_Log.clear();
    // The kind narrows the listeners to "h"; the sender 1 is passed on and shows up after the @.
    EXPECT_TRUE(m_Manager->MulticastMessage(MakeKindOfBits({KINDOF_TIMER}), MessageDataDrivenNoData(200), 1));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"H:msg200@1"}));
    m_Log.clear();
    // KINDOF_ANY lifts the limit on kinds, but a module still has to list the message: "p" does
    // not and logs nothing.
    EXPECT_TRUE(
        m_Manager->MulticastMessage(MakeKindOfBits({KindOf::KINDOF_ANY}), MessageDataDrivenNoData(200), 1));
    EXPECT_EQ(m_Log.size(), 2u);
    EXPECT_EQ(m_Manager->FindFirstEntityByKindOf(MakeKindOfBits({KINDOF_TIMER})), &EntityOf(BuildHash("h")));
    EXPECT_EQ(m_Manager->FindFirstEntityByKindOf(MakeKindOfBits({KindOf::KINDOF_COUNTER})), nullptr);
}

// A handler creates an entity that listens to the id in flight: the new
// entity misses this broadcast and hears the next.
TEST_F(Manager, AnEntityCreatedDuringABroadcastMissesIt)
{
    ModuleScript creator = Module("Creator");
    creator.messageIds = {200};
    ModuleScript listener = Module("New");
    listener.messageIds = {200};
    int made = 0;
    creator.onMessage = [&](const Message&, Entity&)
    {
        // Compares the old count, so the first three calls create "new1", "new2" and "new3". The
        // bound keeps the number of listeners finite.
        if (made++ < 3)
            Create("New", ("new" + std::to_string(made)).c_str());
    };
    AddBlueprint("New", {listener});
    AddBlueprint("Creator", {creator});
    Create("Creator", "creator");
    m_Manager->BroadcastMessage(MessageDataDrivenNoData(200), kNoEntity);
    EXPECT_TRUE(Lines("New:msg200").empty());
    // A multicast calls the creator too, which makes "new2".
    m_Manager->MulticastMessage(MakeKindOfBits({KindOf::KINDOF_ANY}), MessageDataDrivenNoData(200),
                                kNoEntity);
    m_Log.clear();
    m_Manager->BroadcastMessage(MessageDataDrivenNoData(200), kNoEntity);
    // "new1" and "new2" hear this broadcast, while "new3", made during it, does not: two lines out
    // of three listeners.
    EXPECT_EQ(Lines("New:msg200").size(), 2u);
}

// An entity that answers its own message by sending it again: the chain stops
// at the depth limit, where the send answers false.
TEST_F(Manager, ASelfSendingCycleEndsAtTheDepthLimit)
{
    std::vector<bool> answers;
    ModuleScript echo = Module("E");
    echo.messageIds = {245};
    // The answer is stored after the nested send has returned, so the innermost send comes first
    // in the list and the outermost last.
    echo.onMessage = [&](const Message& message, Entity& self)
    { answers.push_back(m_Manager->SendMessageToEntity(self.GetId(), message, self.GetId())); };
    AddBlueprint("Echo", {echo});
    const u32 id = Create("Echo", "echo");
    m_Trace.clear();
    EXPECT_TRUE(m_Manager->SendMessageToEntity(id, MessageDataDrivenNoData(245), kNoEntity));
    // The handler runs once per allowed level. With a limit of 3 it would run three times, and the
    // send from the third call would be the refused one.
    EXPECT_EQ(Lines("E:msg245").size(), ManagerEntity::kMaxDispatchDepth);
    ASSERT_FALSE(answers.empty());
    EXPECT_FALSE(answers.front()) << "the innermost send is refused";
    // Every level must be given back on the way out; a depth left above 0 would shorten later
    // chains.
    EXPECT_EQ(m_Manager->GetDispatchDepth(), 0u);
    // The refusal is reported once, where it happens, and names the message; the outer levels add
    // nothing as the chain unwinds.
    ASSERT_EQ(m_Trace.size(), 1u);
    EXPECT_NE(m_Trace[0].find("245"), std::string::npos);
}

u64 HeapRequests()
{
    // Counts requests rather than bytes in use, so memory that is taken and given back within a
    // pass still shows.
    return KESTRA::GlobalAllocator::GetSingleton().GetHeap()->GetRequestCount();
}

TEST_F(Manager, StepsWithoutCreationOrDeletionAllocateNothing)
{
    AddBlueprint("Busy", {Updating("U", {0}), Module("R", {}, CHANNEL_RENDERUPDATE_HUD)});
    AddBlueprint("Dependent", {Updating("D", {1})});
    for (int i = 0; i < 40; ++i)
    {
        const u32 id = Create("Busy", ("busy" + std::to_string(i)).c_str());
        const u32 dependent = Create("Dependent", ("dependent" + std::to_string(i)).c_str());
        // Puts 40 entities on a second level, so the measured passes also go through the ordering
        // by dependency.
        EntityOf(dependent).AddDependency(id);
    }
    int view = 0;
    // One step and one render before measuring, so that work done the first time, such as growing
    // the queues, is not counted.
    Step();
    m_Manager->Render(*reinterpret_cast<sRenderView*>(&view), cTime(0u));
    m_Log.clear();
    // Keeps the log from growing while the passes are measured: 120 modules over 100 passes need
    // at most 12000 entries if each logs once per pass.
    m_Log.reserve(100000);
    const u64 before = HeapRequests();
    for (int pass = 0; pass < 100; ++pass)
    {
        m_Manager->SimUpdate(cTime(0u));
        m_Manager->Render(*reinterpret_cast<sRenderView*>(&view), cTime(0u));
    }
    EXPECT_EQ(HeapRequests() - before, 0u);
}

} // namespace
} // namespace EntityTest

namespace EntityTest
{
namespace
{

// While the game is paused the paused tick keeps the listeners of 236 going,
// with the first clock's time; other framework messages are ignored.
TEST_F(Manager, ThePausedTickBroadcastsThePauseUpdate)
{
    std::vector<s32> times;
    ModuleScript paused = Module("P");
    paused.messageIds = {M::MESSAGE_PAUSE_UPDATE};
    paused.onMessage = [&](const Message& message, Entity&)
    {
        // GetPayload answers null when the message carries no cTime, so a broadcast without the
        // time would leave the list empty and fail below.
        if (const cTime* time = GetPayload<cTime>(message))
            times.push_back(time->m_Ticks);
    };
    AddBlueprint("Paused", {paused});
    Create("Paused", "paused");
    // An easily recognised time; finding 1234 in the payload shows that it came from clock 0.
    KESTRA::Clocks::m_Clocks[0] = cTime(1234u);
    QXS::CMsg tick(QXS::iMsgPausedTick);
    m_Manager->HandleEvents(tick);
    QXS::CMsg other(QXS::iMsgRunningTick);
    // A different framework message must add nothing, so the list of times stays at one entry.
    m_Manager->HandleEvents(other);
    EXPECT_EQ(times, (std::vector<s32>{1234}));
    EXPECT_EQ(Lines("P:msg236"), (std::vector<std::string>{"P:msg236@-1"}));
}

} // namespace
} // namespace EntityTest

namespace EntityTest
{
namespace
{

// Birth is told before the modules are activated and before the entity enters
// the world; an entity of a stream that is not to be added keeps its modules
// out of the world.
TEST_F(Manager, BirthThenActivationThenTheWorld)
{
    ModuleScript born = Module("B", {}, CHANNEL_UPDATE_BEGIN);
    born.messageIds = {M::MESSAGE_ENTITY_BIRTH};
    AddBlueprint("Born", {born});
    const u32 id = Create("Born", "born");
    // The exact order counts: birth (90, sent by the entity itself), then activation, then the
    // loaded notice. A birth handler therefore runs on a module that is not yet active.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"B:msg90@" + std::to_string(static_cast<s32>(id)),
                                               "B:activated", "B:loaded"}));
    EXPECT_TRUE(EntityOf(id).IsInWorld());

    AddBlueprint("Hidden", {Module("H", {KindOf::KINDOF_STREAMENTITY_NOADDTOWORLD}, CHANNEL_UPDATE_BEGIN)});
    m_Log.clear();
    const u32 spawned = Create("Hidden", "spawned");
    EXPECT_TRUE(EntityOf(spawned).GetModuleVectorRef()[0]->m_bNeedToAddToWorld)
        << "only streams hold it back";
    const SmallString name("hidden", SmallString::STRING_STATIC);
    const u32 hidden = m_Manager->CreateEntityFromStream("Hidden", nullptr, &name);
    // The kind and the creation from a stream have to come together: the same blueprint gave a
    // module bound for the world when it was spawned above.
    EXPECT_FALSE(EntityOf(hidden).GetModuleVectorRef()[0]->m_bNeedToAddToWorld);
    // The log was cleared before both creations, so the single line belongs to the streamed
    // entity.
    EXPECT_EQ(Lines("H:removed").size(), 1u);
    m_Manager->DeleteEntity(hidden, true, false);
    // Staying out of the world does not exempt the module from its normal end: it is destroyed
    // once, with its entity.
    EXPECT_EQ(Lines("H:destroyed").size(), 1u);
}

} // namespace
} // namespace EntityTest

namespace EntityTest
{
namespace
{

// Entities should be flagged inside updates; one deleted there anyway is not
// reached by the queue of its level later in the same pass.
TEST_F(Manager, AnEntityDeletedDuringThePassIsNotUpdatedAfterwards)
{
    u32 victim = kNoEntity;
    ModuleScript killer = Updating("K");
    // Deletes at once instead of flagging. The lambda reads "victim" by reference, because the
    // killer's blueprint is built before the victim exists and the id is filled in later.
    killer.onUpdate = [&](Entity&) { m_Manager->DeleteEntity(victim, true, false); };
    AddBlueprint("Killer", {killer});
    AddBlueprint("Victim", {Updating("V")});
    const u32 first = Create("Killer", "\x01");
    victim = Create("Victim", "\x02");
    // Places the victim on level 1, so the killer on level 0 runs first and the victim is gone
    // when its level comes.
    EntityOf(victim).AddDependency(first);
    m_Log.clear();
    Step();
    EXPECT_EQ(Lines(":update"), (std::vector<std::string>{"K:update"}));
    EXPECT_EQ(m_Manager->FindEntity(victim), nullptr);
}

} // namespace
} // namespace EntityTest

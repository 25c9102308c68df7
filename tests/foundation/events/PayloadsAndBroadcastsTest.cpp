/*
 * Tests what the framework builds on the message bus: deleting queued handlers, the notice a dying
 * handler sends, a fixed pool of counted payload blocks, and a manager that turns tick messages
 * into broadcasts. A tick enters through SendTick; the manager answers with one or more
 * broadcasts, each carrying a null-type payload that comes from the pool, or a static one when the
 * pool is used up. The listener logs names and payloads, so that order and reference counts can be
 * checked after the send.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/events/EventHandler.h"
#include "foundation/events/EventManager.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/events/MessageDataManager.h"

namespace
{

using QXS::CEventHandler;
using QXS::CEventId;
using QXS::CMsg;

// The framework's messages as the main loop registers them, once per program.
class FrameworkMessages : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CEventHandler::Open(0, 0);
        // The event manager links to these ids, so they have to exist before a fixture initialises
        // it.
        CEventHandler::RegisterMsg(QXS::iMsgRunningPreTick, "iMsgRunningPreTick", nullptr);
        CEventHandler::RegisterMsg(QXS::iMsgRunningTick, "iMsgRunningTick", QXS::kFormatUInt32);
        CEventHandler::RegisterMsg(QXS::iMsgPausedPreTick, "iMsgPausedPreTick", nullptr);
        CEventHandler::RegisterMsg(QXS::iMsgPausedTick, "iMsgPausedTick", QXS::kFormatUInt32);
    }
};
// Initialised at namespace scope, which adds the environment before the tests start. GoogleTest
// takes ownership and deletes the object.
const ::testing::Environment* const g_Framework = ::testing::AddGlobalTestEnvironment(new FrameworkMessages);

std::vector<std::string> g_Seen;

// Counts its own destructions in an int of the test, which must outlive it.
class Doomed : public CEventHandler
{
public:
    explicit Doomed(int* deaths) : m_pDeaths(deaths) {}
    ~Doomed() override { ++*m_pDeaths; }
    void HandleEvents(CMsg&) override {}
    int* m_pDeaths;
};

TEST(DeleteEventHandlers, DeletesEveryQueuedHandlerOnceEvenWhenLinkedTwice)
{
    int deaths = 0;
    const u32 nodes = QXS::GetLinkedMsgNodesInUse();
    Doomed* once = new Doomed(&deaths);
    Doomed* twice = new Doomed(&deaths);
    once->LinkMsg(QXS::iMsgDeleteEntity, nullptr, 0x8000);
    twice->LinkMsg(QXS::iMsgDeleteEntity, nullptr, 0x8000);
    // Both links lead to one object. Its destruction has to take the second link along, or the
    // queue would reach a deleted handler.
    twice->LinkMsg(QXS::iMsgDeleteEntity, nullptr, 0x8000);

    CEventHandler::DeleteEventHandlers(QXS::iMsgDeleteEntity);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(QXS::GetLinkedMsgNodesInUse(), nodes);
    // Erm is the head of the entry's list of links; null means that the queue is empty.
    EXPECT_EQ(QXS::iMsgDeleteEntity.pEventId->Erm, nullptr);

    // Nothing queued, and the null message: nothing happens.
    CEventHandler::DeleteEventHandlers(QXS::iMsgDeleteEntity);
    CEventHandler::DeleteEventHandlers(QXS::ERROR_NOT_A_VALID_MESSAGE_ID);
    CEventHandler::DeleteEventHandlers(static_cast<const CMsg*>(nullptr));
    EXPECT_EQ(deaths, 2);
}

class DeathWatcher : public CEventHandler
{
public:
    void HandleEvents(CMsg& msg) override
    {
        if (msg.Is(QXS::iMsgOnDeleteEntity))
        {
            // Kept as a bare address and compared later; the object is already being destroyed and
            // must not be used.
            m_Dying.push_back(msg.pData);
        }
    }
    std::vector<void*> m_Dying;
};

TEST(EventHandlerLifetime, DyingHandlerIsAnnouncedWithItselfAsData)
{
    DeathWatcher watcher;
    watcher.LinkMsg(QXS::iMsgOnDeleteEntity, QXS::kFormatEventHandler, 1);
    int deaths = 0;
    Doomed* doomed = new Doomed(&deaths);
    void* const address = doomed;
    delete doomed;
    ASSERT_EQ(watcher.m_Dying.size(), 1u);
    EXPECT_EQ(watcher.m_Dying[0], address);
    watcher.UnLinkMsg(QXS::iMsgOnDeleteEntity);
}

// -- payload pool -------------------------------------------------------------

TEST(MessageDataManager, HandsOutBlocksRoundRobinAndFailsWhenAllAreHeld)
{
    MessageDataManager pool;
    pool.Initialise();
    EXPECT_EQ(MessageDataManager::GetSingleton(), &pool);

    std::vector<StandardMessageDataHeader*> held;
    for (int i = 0; i < MessageDataManager::kMessageCount; ++i)
    {
        StandardMessageDataHeader* h = pool.CreateMsg(MESSAGEDATATYPE_INT);
        ASSERT_NE(h, nullptr);
        // A fresh pool hands out its blocks in index order, each with one reference held for the
        // caller.
        EXPECT_EQ(h, pool.GetBlock(i));
        EXPECT_EQ(h->m_RefCount, 1);
        EXPECT_EQ(h->m_Type, MESSAGEDATATYPE_INT);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(static_cast<MessageBigPad*>(h)->mPad) % 16, 0u);
        held.push_back(h);
    }
    EXPECT_EQ(pool.CreateMsg(MESSAGEDATATYPE_INT), nullptr);

    pool.ReleaseMsg(held[57]);
    EXPECT_EQ(held[57]->m_RefCount, 0);
    EXPECT_EQ(held[57]->m_Type, MESSAGEDATATYPE_INVALID);
    pool.ReleaseMsg(held[57]); // a second release does nothing
    EXPECT_EQ(held[57]->m_RefCount, 0);
    // Block 57 is the one free block, so it must be the one returned, and the next call fails
    // again.
    EXPECT_EQ(pool.CreateMsg(MESSAGEDATATYPE_FLOAT), held[57]);
    EXPECT_EQ(pool.CreateMsg(MESSAGEDATATYPE_FLOAT), nullptr);

    // A held block whose count is raised survives one release.
    held[3]->m_RefCount += 1;
    pool.ReleaseMsg(held[3]);
    EXPECT_EQ(held[3]->m_RefCount, 1);
    pool.ReleaseMsg(nullptr);
    for (StandardMessageDataHeader* h : held)
    {
        pool.ReleaseMsg(h);
    }
}

TEST(MessageDataManager, SearchWrapsFromTheLastBlockToTheFirst)
{
    MessageDataManager pool;
    pool.Initialise();
    std::vector<StandardMessageDataHeader*> held;
    for (int i = 0; i < MessageDataManager::kMessageCount; ++i)
    {
        held.push_back(pool.CreateMsg(MESSAGEDATATYPE_INT));
    }
    pool.ReleaseMsg(held[2]);
    // Released last, and so found first although block 2 is free as well.
    pool.ReleaseMsg(held[127]);
    // The search starts at the last released block (127), then wraps to 2.
    EXPECT_EQ(pool.CreateMsg(MESSAGEDATATYPE_INT), held[127]);
    EXPECT_EQ(pool.CreateMsg(MESSAGEDATATYPE_INT), held[2]);
    for (StandardMessageDataHeader* h : held)
    {
        pool.ReleaseMsg(h);
    }
}

// -- event manager ------------------------------------------------------------

class BroadcastListener : public CEventHandler
{
public:
    void HandleEvents(CMsg& msg) override
    {
        const auto* payload = static_cast<const StandardMessageDataHeader*>(msg.pData);
        g_Seen.push_back(std::string(msg.GetName()));
        ASSERT_NE(payload, nullptr) << msg.GetName();
        EXPECT_EQ(payload->m_Type, MESSAGEDATATYPE_NULL);
        // Checked during the send, when the payload must still be held; the pool's blocks drop to
        // 0 once it is over.
        EXPECT_GE(payload->m_RefCount, 1);
        // Storing the pointer takes no reference; it can be read after the send because the block
        // itself stays in the pool.
        m_Payloads.push_back(payload);
    }
    std::vector<const StandardMessageDataHeader*> m_Payloads;
};

class EventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Seen.clear();
        m_Pool.Initialise();
        m_Manager.Initialise();
        for (CEventId* id :
             {&EventManager::ms_PreProcess, &EventManager::ms_Process, &EventManager::ms_UpdateCameras,
              &EventManager::ms_PausedPreProcess, &EventManager::ms_PausedProcess})
        {
            MessageDataManager::Link(m_Listener, *id, 0x8000);
        }
    }
    void TearDown() override
    {
        for (CEventId* id :
             {&EventManager::ms_PreProcess, &EventManager::ms_Process, &EventManager::ms_UpdateCameras,
              &EventManager::ms_PausedPreProcess, &EventManager::ms_PausedProcess})
        {
            m_Listener.UnLinkMsg(*id);
        }
    }
    void SendTick(CEventId& id, u32 frame)
    {
        CMsg msg(id);
        msg.SetDataU32(frame);
        QXS::SendMsg(msg);
    }

    // Members are destroyed in reverse order: listener, then manager, then the pool whose blocks
    // the payloads live in.
    MessageDataManager m_Pool;
    EventManager m_Manager;
    BroadcastListener m_Listener;
};

TEST_F(EventManagerTest, RegistersTheNineBroadcastsWithPooledPayloads)
{
    const char* const names[] = {"PreProcess",    "Process",        "PausedPreProcess",
                                 "PausedProcess", "UpdateCameras",  "DebugRender",
                                 "CloseStream",   "LevelStreamEnd", "LevelStarting"};
    const CEventId* const ids[] = {
        &EventManager::ms_PreProcess,    &EventManager::ms_Process,        &EventManager::ms_PausedPreProcess,
        &EventManager::ms_PausedProcess, &EventManager::ms_UpdateCameras,  &EventManager::ms_DebugRender,
        &EventManager::ms_CloseStream,   &EventManager::ms_LevelStreamEnd, &EventManager::ms_LevelStarting};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_STREQ(ids[i]->GetName(), names[i]);
        EXPECT_STREQ(ids[i]->GetFormat(), "SMDH");
    }
    EXPECT_EQ(m_Manager.IsLinked(QXS::iMsgRunningTick), 1);
    // Erm points at the first link, the one with the highest priority, so no handler of the tick
    // stands above 0x8000.
    EXPECT_EQ(QXS::iMsgRunningTick.pEventId->Erm->m_priority, 0x8000);
}

TEST_F(EventManagerTest, TurnsTicksIntoBroadcastsAndReleasesEachPayload)
{
    SendTick(QXS::iMsgRunningPreTick, 0);
    SendTick(QXS::iMsgRunningTick, 0);
    SendTick(QXS::iMsgPausedPreTick, 1);
    SendTick(QXS::iMsgPausedTick, 1);
    // A running tick gives Process and then UpdateCameras; a paused tick gives PausedProcess alone
    // among the five broadcasts linked here.
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"PreProcess", "Process", "UpdateCameras", "PausedPreProcess",
                                                "PausedProcess"}));
    for (const StandardMessageDataHeader* payload : m_Listener.m_Payloads)
    {
        EXPECT_TRUE(m_Pool.Owns(payload));
        EXPECT_EQ(payload->m_RefCount, 0) << "released after the send";
    }
}

TEST_F(EventManagerTest, BroadcastsStillGoOutWhenEveryPayloadIsHeld)
{
    std::vector<StandardMessageDataHeader*> held;
    // Empties the pool: the loop ends when CreateMsg returns null, after 128 blocks.
    while (StandardMessageDataHeader* h = m_Pool.CreateMsg(MESSAGEDATATYPE_INT))
    {
        held.push_back(h);
    }
    ASSERT_EQ(held.size(), 128u);
    SendTick(QXS::iMsgRunningPreTick, 0);
    SendTick(QXS::iMsgRunningTick, 0);
    SendTick(QXS::iMsgPausedTick, 0);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"PreProcess", "Process", "UpdateCameras", "PausedProcess"}));
    for (const StandardMessageDataHeader* payload : m_Listener.m_Payloads)
    {
        // With the pool used up the manager sends its static payload, so listeners still get a
        // non-null pointer of the null type.
        EXPECT_EQ(payload, EventManager::GetStaticNullPayload());
    }
    // The static payload never enters the pool.
    m_Pool.ReleaseMsg(held[0]);
    // held[0] is taken out again, so the loop below releases each block once.
    EXPECT_EQ(m_Pool.CreateMsg(MESSAGEDATATYPE_INT), held[0]);
    for (StandardMessageDataHeader* h : held)
    {
        m_Pool.ReleaseMsg(h);
    }
}

} // namespace

/*
 * Tests the message bus: registering named messages, linking handlers to them by priority, and
 * sending. The registry, the link nodes and the trace sink are shared by the whole program, so
 * tests compare counts with those at their start and take back what they registered or linked.
 * Recording handlers append their labels to one global list, which turns the order of calls into a
 * value to compare. Much of the code changes links from inside a handler, where the running
 * dispatch must go on without calling or freeing the wrong link.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/core/Trace.h"
#include "foundation/events/EventHandler.h"

namespace
{

using QXS::CEventHandler;
using QXS::CEventId;
using QXS::CMsg;

// Every call of every recording handler, in order.
std::vector<std::string> g_Calls;

// A handler that logs its label and then runs an optional callback, through which a test can link,
// unlink, send or delete in the middle of a dispatch.
class Recorder : public CEventHandler
{
public:
    explicit Recorder(const char* label) : m_Label(label) {}
    void HandleEvents(CMsg& msg) override
    {
        // Logged before the callback runs, so that a nested send appears after the call that made
        // it.
        g_Calls.push_back(m_Label);
        m_LastData = msg.pData;
        if (m_OnCall)
        {
            m_OnCall(*this, msg);
        }
    }

    std::string m_Label;
    void* m_LastData = nullptr;
    // A plain function pointer takes lambdas without captures only, so callbacks reach their
    // objects through m_pId or static variables.
    void (*m_OnCall)(Recorder&, CMsg&) = nullptr;
    CEventId* m_pId = nullptr; // the message the callback works on
    int m_Depth = 0;
};

// A message registered for one test and unregistered after it.
class ScopedMsg
{
public:
    explicit ScopedMsg(const char* name, const char* format = nullptr)
    {
        CEventHandler::RegisterMsg(m_Id, name, format);
    }
    // A ScopedMsg declared before the recorders of a test is destroyed after them, so the entry
    // has lost its links when the last registration goes and is removed with it.
    ~ScopedMsg()
    {
        while (m_Id.m_registered_count > 0)
        {
            CEventHandler::UnRegisterMsg(m_Id);
        }
    }
    CEventId m_Id;
};

class MessageBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        m_NodesAtStart = QXS::GetLinkedMsgNodesInUse();
        m_EntriesAtStart = QXS::GetRegisteredMsgCount();
    }
    // Runs after the test body has ended and its local recorders are destroyed, so a link that
    // outlived its handler shows up here.
    void TearDown() override { EXPECT_EQ(QXS::GetLinkedMsgNodesInUse(), m_NodesAtStart) << "links leaked"; }
    u32 m_NodesAtStart = 0;
    u32 m_EntriesAtStart = 0;
};

struct HashCase
{
    const char* name;
    u32 hash;
};

class MsgNameHashTest : public ::testing::TestWithParam<HashCase>
{
};

TEST_P(MsgNameHashTest, MatchesSignedByteFnv1)
{
    // Each step multiplies by the FNV prime and then exclusive-ors the byte. For 0xE9 the product
    // is 0x050C5D1F; the byte widens to 0xFFFFFFE9, which gives 0xFAF3A2F6, where an unsigned byte
    // would give 0x050C5DF6.
    EXPECT_EQ(QXS::MsgNameHash(GetParam().name), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(Names, MsgNameHashTest,
                         ::testing::Values(HashCase{"", 0x811C9DC5u},
                                           HashCase{"iMsgRunningTick", 0x6F2680E1u},
                                           HashCase{"iMsgDoRender", 0x7E7A5232u},
                                           HashCase{"PreProcess", 0xE3DBC687u},
                                           // a high byte is exclusive-ored sign-extended
                                           HashCase{"\xE9", 0xFAF3A2F6u}));

TEST_F(MessageBusTest, RegistrationSharesOneEntryPerNameAndRemovesItWhenLastGoes)
{
    CEventId a;
    CEventId b;
    CEventHandler::RegisterMsg(a, "Test.Shared", nullptr);
    CEventHandler::RegisterMsg(b, "Test.Shared", nullptr);
    ASSERT_NE(a.pEventId, nullptr);
    // Both ids point at the same entry, which counts its registrations; the entry goes when the
    // count returns to zero and no handler is linked.
    EXPECT_EQ(a.pEventId, b.pEventId);
    EXPECT_EQ(a.pEventId->iCountRegistered, 2);
    EXPECT_STREQ(a.GetName(), "Test.Shared");
    EXPECT_EQ(QXS::GetRegisteredMsgCount(), m_EntriesAtStart + 1);

    CEventHandler::UnRegisterMsg(a);
    EXPECT_TRUE(a.IsNull());
    ASSERT_EQ(QXS::FindRegisteredMsg("Test.Shared"), b.pEventId);
    EXPECT_EQ(b.pEventId->iCountRegistered, 1);

    CEventHandler::UnRegisterMsg(b);
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(QXS::FindRegisteredMsg("Test.Shared"), nullptr);
    EXPECT_EQ(QXS::GetRegisteredMsgCount(), m_EntriesAtStart);

    // A new registration makes a new entry with its own name copy.
    CEventHandler::RegisterMsg(a, "Test.Shared", nullptr);
    ASSERT_NE(a.pEventId, nullptr);
    EXPECT_EQ(a.pEventId->iCountRegistered, 1);
    EXPECT_STREQ(a.pEventId->p_msgname, "Test.Shared");
    CEventHandler::UnRegisterMsg(a);
}

TEST_F(MessageBusTest, NamesAreCaseSensitiveAndEmptyNamesGiveTheNullMessage)
{
    ScopedMsg lower("test.case");
    ScopedMsg upper("TEST.CASE");
    EXPECT_NE(lower.m_Id.pEventId, upper.m_Id.pEventId);

    CEventId id;
    CEventHandler::RegisterMsg(id, "", nullptr);
    EXPECT_TRUE(id.IsNull());
    CEventHandler::RegisterMsg(id, nullptr, nullptr);
    EXPECT_TRUE(id.IsNull());
    EXPECT_EQ(QXS::SendMsg(id), 0);
    EXPECT_EQ(QXS::SendMsg(QXS::ERROR_NOT_A_VALID_MESSAGE_ID), 0);
}

TEST_F(MessageBusTest, AnEntryWithLinksOutlivesItsRegistrations)
{
    CEventId id;
    CEventHandler::RegisterMsg(id, "Test.Linked", nullptr);
    CEventId link = id;
    // The copy points at the same entry but claims none of its registrations, and it stays usable
    // after UnRegisterMsg has made id null.
    link.m_registered_count = 0;
    link.m_linked_count = 0;
    {
        Recorder r("r");
        r.LinkMsg(link, nullptr, 1);
        CEventHandler::UnRegisterMsg(id);
        EXPECT_NE(QXS::FindRegisteredMsg("Test.Linked"), nullptr);
        // No registration is left, yet the link keeps the entry alive and its handler is still
        // called.
        EXPECT_EQ(QXS::SendMsg(link), 1);
        r.UnLinkMsg(link);
    }
    // Unlinking alone leaves the entry; it goes with the next unregistration.
    CEventHandler::RegisterMsg(id, "Test.Linked", nullptr);
    CEventHandler::UnRegisterMsg(id);
    EXPECT_EQ(QXS::FindRegisteredMsg("Test.Linked"), nullptr);
}

TEST_F(MessageBusTest, FirstRegisteredFormatWinsAndLinksMustMatchIt)
{
    ScopedMsg first("Test.Format", "A");
    ScopedMsg second("Test.Format", "B");
    ScopedMsg third("Test.Format", nullptr);
    EXPECT_STREQ(first.m_Id.GetFormat(), "A");

    Recorder wrong("wrong");
    Recorder same("same");
    Recorder any("any");
    // The stored format is A, so this call makes no link, which IsLinked shows below. A null
    // format links whatever is stored.
    wrong.LinkMsg(first.m_Id, "B", 1);
    same.LinkMsg(first.m_Id, "A", 1);
    any.LinkMsg(first.m_Id, nullptr, 1);
    EXPECT_EQ(wrong.IsLinked(first.m_Id), 0);
    EXPECT_EQ(same.IsLinked(first.m_Id), 1);
    EXPECT_EQ(any.IsLinked(first.m_Id), 1);

    EXPECT_EQ(QXS::SendMsg(first.m_Id), 1);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"any", "same"}));

    // A format offered to an entry without one is kept.
    ScopedMsg late("Test.LateFormat", nullptr);
    ScopedMsg lateWithFormat("Test.LateFormat", "C");
    EXPECT_STREQ(late.m_Id.GetFormat(), "C");
    same.UnLinkMsg(first.m_Id);
    any.UnLinkMsg(first.m_Id);
}

TEST_F(MessageBusTest, HandlersRunByDescendingPriorityNewestFirstAmongEquals)
{
    ScopedMsg msg("Test.Priority");
    Recorder first5("first 5");
    Recorder only7("7");
    Recorder second5("second 5");
    Recorder lowest("0");
    // Linked in the order 5, 7, 5, 0, they run as 7, 5, 5, 0; the later 5 goes in front of the
    // earlier one.
    first5.LinkMsg(msg.m_Id, nullptr, 5);
    only7.LinkMsg(msg.m_Id, nullptr, 7);
    second5.LinkMsg(msg.m_Id, nullptr, 5);
    lowest.LinkMsg(msg.m_Id, nullptr, 0);

    int data = 0;
    CMsg m(msg.m_Id, &data);
    EXPECT_EQ(QXS::SendMsg(m), 1);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"7", "second 5", "first 5", "0"}));
    // The handler gets the sender's own pointer, so what it points at must live until SendMsg
    // returns.
    EXPECT_EQ(first5.m_LastData, &data);
}

TEST_F(MessageBusTest, SendAnswersWhetherAnyHandlerIsLinked)
{
    ScopedMsg msg("Test.Answer");
    EXPECT_EQ(QXS::SendMsg(msg.m_Id), 0);
    {
        Recorder r("r");
        r.LinkMsg(msg.m_Id, nullptr, 1);
        EXPECT_EQ(QXS::SendMsg(msg.m_Id), 1);
        r.UnLinkMsg(msg.m_Id);
    }
    EXPECT_EQ(QXS::SendMsg(msg.m_Id), 0);
}

TEST_F(MessageBusTest, LinkingTwiceCallsTwiceAndUnlinkRemovesOneLinkAtATime)
{
    ScopedMsg msg("Test.Twice");
    Recorder r("r");
    r.LinkMsg(msg.m_Id, nullptr, 1);
    // A second link of the same pair is kept as a link of its own, so each needs its own
    // UnLinkMsg.
    r.LinkMsg(msg.m_Id, nullptr, 1);
    QXS::SendMsg(msg.m_Id);
    EXPECT_EQ(g_Calls.size(), 2u);
    r.UnLinkMsg(msg.m_Id);
    EXPECT_EQ(r.IsLinked(msg.m_Id), 1);
    r.UnLinkMsg(msg.m_Id);
    EXPECT_EQ(r.IsLinked(msg.m_Id), 0);
    EXPECT_EQ(msg.m_Id.m_linked_count, 0);
}

TEST_F(MessageBusTest, SelfUnlinkDuringDispatchSkipsOnlyThatHandlerAndFreesItsLinkAfterwards)
{
    ScopedMsg msg("Test.SelfUnlink");
    Recorder high("high");
    Recorder leaver("leaver");
    Recorder low("low");
    high.LinkMsg(msg.m_Id, nullptr, 9);
    leaver.LinkMsg(msg.m_Id, nullptr, 5);
    low.LinkMsg(msg.m_Id, nullptr, 1);
    leaver.m_pId = &msg.m_Id;
    static u32 s_NodesInDispatch;
    leaver.m_OnCall = [](Recorder& self, CMsg&)
    {
        // The walk stands on this very link. IsLinked answers 0 at once, but the node stays in use
        // until the dispatch ends, since freeing it here would cut the way to low.
        self.UnLinkMsg(*self.m_pId);
        EXPECT_EQ(self.IsLinked(*self.m_pId), 0);
        s_NodesInDispatch = QXS::GetLinkedMsgNodesInUse();
    };
    const u32 before = QXS::GetLinkedMsgNodesInUse();
    QXS::SendMsg(msg.m_Id);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"high", "leaver", "low"}));
    EXPECT_EQ(s_NodesInDispatch, before) << "the link is kept until the dispatch ends";
    EXPECT_EQ(QXS::GetLinkedMsgNodesInUse(), before - 1);

    g_Calls.clear();
    QXS::SendMsg(msg.m_Id);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"high", "low"}));
    high.UnLinkMsg(msg.m_Id);
    low.UnLinkMsg(msg.m_Id);
}

TEST_F(MessageBusTest, LinksAddedDuringDispatchRunOnlyWhenInsertedBehindTheCurrentHandler)
{
    ScopedMsg msg("Test.AddDuring");
    Recorder adder("adder");
    Recorder ahead("ahead");
    Recorder behind("behind");
    adder.LinkMsg(msg.m_Id, nullptr, 5);
    static Recorder* s_pAhead;
    static Recorder* s_pBehind;
    s_pAhead = &ahead;
    s_pBehind = &behind;
    adder.m_pId = &msg.m_Id;
    adder.m_OnCall = [](Recorder& self, CMsg&)
    {
        if (self.m_Depth++ == 0)
        {
            s_pAhead->LinkMsg(*self.m_pId, nullptr, 9);
            s_pBehind->LinkMsg(*self.m_pId, nullptr, 1);
        }
    };
    QXS::SendMsg(msg.m_Id);
    // The walk stands at priority 5. The link at 9 goes in front of it and is missed by this send,
    // while the one at 1 lies ahead and is reached.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"adder", "behind"}));
    adder.UnLinkMsg(msg.m_Id);
    ahead.UnLinkMsg(msg.m_Id);
    behind.UnLinkMsg(msg.m_Id);
}

// A nested send of the message being dispatched: the inner dispatch must not
// free links the outer walk still stands on.
TEST_F(MessageBusTest, NestedSendOfTheSameMessageKeepsTheOuterWalkIntact)
{
    ScopedMsg msg("Test.Nested");
    Recorder a("A");
    Recorder b("B");
    Recorder c("C");
    static Recorder* s_pLate;
    Recorder late("D");
    s_pLate = &late;
    a.LinkMsg(msg.m_Id, nullptr, 9);
    b.LinkMsg(msg.m_Id, nullptr, 5);
    c.LinkMsg(msg.m_Id, nullptr, 1);
    a.m_pId = &msg.m_Id;
    a.m_OnCall = [](Recorder& self, CMsg&)
    {
        const int depth = ++self.m_Depth;
        if (depth == 1)
        {
            QXS::SendMsg(*self.m_pId); // inner send
            // Back in the outer dispatch: a new link takes a pool node.
            s_pLate->LinkMsg(*self.m_pId, nullptr, 3);
        }
        else
        {
            self.UnLinkMsg(*self.m_pId); // A leaves during the inner send
        }
        --self.m_Depth;
    };
    const u32 before = QXS::GetLinkedMsgNodesInUse();
    QXS::SendMsg(msg.m_Id);
    // The outer A sends; the inner walk runs A, which unlinks itself, then B and C. The outer A
    // then links D at priority 3, and its walk goes on from A's cleared link to B at 5, D at 3 and
    // C at 1.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A", "A", "B", "C", "B", "D", "C"}));
    // A's cleared link is freed when the outer dispatch ends.
    EXPECT_EQ(QXS::GetLinkedMsgNodesInUse(), before);
    // The node count balances because A's link went and D's came. HandlingEvent is back at 0 once
    // both dispatches have ended.
    EXPECT_EQ(msg.m_Id.pEventId->HandlingEvent, 0);

    g_Calls.clear();
    QXS::SendMsg(msg.m_Id);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"B", "D", "C"}));
    b.UnLinkMsg(msg.m_Id);
    c.UnLinkMsg(msg.m_Id);
    late.UnLinkMsg(msg.m_Id);
}

TEST_F(MessageBusTest, DestroyedHandlerIsUnlinkedFromEveryMessage)
{
    ScopedMsg one("Test.DeadOne");
    ScopedMsg two("Test.DeadTwo");
    Recorder survivor("survivor");
    survivor.LinkMsg(one.m_Id, nullptr, 1);
    const s32 handlers = CEventHandler::refCountEventHandlersCreated;
    {
        Recorder careless("careless");
        careless.LinkMsg(one.m_Id, nullptr, 5);
        careless.LinkMsg(two.m_Id, nullptr, 5);
        EXPECT_EQ(CEventHandler::refCountEventHandlersCreated, handlers + 1);
        // destroyed without unlinking
    }
    EXPECT_EQ(CEventHandler::refCountEventHandlersCreated, handlers);
    // careless was the one handler of this message, so a link left behind would make the answer 1
    // and call a dead object.
    EXPECT_EQ(QXS::SendMsg(two.m_Id), 0);
    EXPECT_EQ(QXS::SendMsg(one.m_Id), 1);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"survivor"}));
    survivor.UnLinkMsg(one.m_Id);
}

TEST_F(MessageBusTest, HandlerDeletedDuringADispatchIsNotCalledAgain)
{
    ScopedMsg msg("Test.DeleteDuring");
    static Recorder* s_pVictim;
    Recorder* victim = new Recorder("victim");
    s_pVictim = victim;
    Recorder killer("killer");
    Recorder last("last");
    killer.LinkMsg(msg.m_Id, nullptr, 9);
    victim->LinkMsg(msg.m_Id, nullptr, 5);
    last.LinkMsg(msg.m_Id, nullptr, 1);
    killer.m_OnCall = [](Recorder&, CMsg&)
    {
        // The killer runs first, at priority 9, so the victim dies while its link still lies ahead
        // in the walk; the walk has to pass over it and go on to last.
        delete s_pVictim;
        s_pVictim = nullptr;
    };
    QXS::SendMsg(msg.m_Id);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"killer", "last"}));
    killer.UnLinkMsg(msg.m_Id);
    last.UnLinkMsg(msg.m_Id);
}

} // namespace

namespace
{

TEST_F(MessageBusTest, RegistryDoublesWhenFullAndHalvesAtAQuarter)
{
    // The registry's size depends on what ran before in this program, so the
    // test grows it until its own messages can bring it down to a quarter.
    const u32 entriesAtStart = QXS::GetRegisteredMsgCount();
    std::vector<CEventId> ids(1024);
    std::vector<std::string> names;
    for (u32 i = 0; i < ids.size(); ++i)
    {
        names.push_back("Test.Grow." + std::to_string(i));
    }
    u32 used = 0;
    u32 buckets = QXS::GetRegistryBucketCount();
    // Runs until the entries that were here before fit in a quarter of the table, since the test
    // can remove just its own.
    do
    {
        // Filling to exactly one entry per bucket does not grow the table; the next registration
        // does. With 64 buckets the 65th entry makes it 128.
        while (QXS::GetRegisteredMsgCount() < buckets)
        {
            ASSERT_LT(used, ids.size());
            CEventHandler::RegisterMsg(ids[used], names[used].c_str(), nullptr);
            ++used;
        }
        EXPECT_EQ(QXS::GetRegistryBucketCount(), buckets);
        CEventHandler::RegisterMsg(ids[used], names[used].c_str(), nullptr);
        ++used;
        EXPECT_EQ(QXS::GetRegistryBucketCount(), 2 * buckets);
        buckets = QXS::GetRegistryBucketCount();
    } while (entriesAtStart > buckets / 4);
    for (u32 i = 0; i < used; ++i)
    {
        // Growing must neither lose an entry nor change its address, because ids hold plain
        // pointers to entries.
        EXPECT_EQ(QXS::FindRegisteredMsg(names[i].c_str()), ids[i].pEventId);
    }

    // Stops one entry above the quarter, where the size still holds; the next removal reaches the
    // quarter and halves it. With 128 buckets that is 33 entries and then 32.
    while (QXS::GetRegisteredMsgCount() > buckets / 4 + 1)
    {
        --used;
        CEventHandler::UnRegisterMsg(ids[used]);
    }
    EXPECT_EQ(QXS::GetRegistryBucketCount(), buckets);
    --used;
    CEventHandler::UnRegisterMsg(ids[used]);
    EXPECT_EQ(QXS::GetRegistryBucketCount(), buckets / 2);
    for (u32 i = 0; i < used; ++i)
    {
        EXPECT_EQ(QXS::FindRegisteredMsg(names[i].c_str()), ids[i].pEventId);
        // Each removal may shrink the table again, so the lookup before it also checks the entries
        // that remain.
        CEventHandler::UnRegisterMsg(ids[i]);
    }
    EXPECT_EQ(QXS::GetRegisteredMsgCount(), m_EntriesAtStart);
}

} // namespace

namespace
{

void CatchLine(Trace::Channel, const char* text, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

TEST_F(MessageBusTest, TracedDispatchNamesTheMessageAndEachHandler)
{
    ScopedMsg msg("Test.Traced");
    Recorder first("first");
    Recorder second("second");
    first.LinkMsg(msg.m_Id, nullptr, 2);
    second.LinkMsg(msg.m_Id, nullptr, 1);
    std::vector<std::string> lines;
    Trace::SetSink(&CatchLine, &lines);
    Trace::SetChannels(Trace::kMessages);
    QXS::SendMsg(msg.m_Id);
    Trace::SetChannels(0);
    // Sent with the channel off, it adds no line, so the two lines below are the two handlers of
    // the first send.
    QXS::SendMsg(msg.m_Id);
    Trace::SetSink(nullptr, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"Test.Traced -> (anonymous namespace)::Recorder",
                                               "Test.Traced -> (anonymous namespace)::Recorder"}));
    first.UnLinkMsg(msg.m_Id);
    second.UnLinkMsg(msg.m_Id);
}

} // namespace

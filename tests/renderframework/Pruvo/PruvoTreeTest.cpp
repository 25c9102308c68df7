/*
 * Checks the bridge's tree of nodes, data groups and variables from outside: how paths and names
 * resolve, what is pruned when holders go, which events reach watchers, and what happens without
 * memory or with null. Creating a writer or reader makes the nodes on its path, and the tests
 * compare the node and variable pointers reached through it. The fixture's TearDown expects a bare
 * root and the heap counts of SetUp, so a test has to give back all it made. That includes bare
 * look-ups, since NodeFind makes the nodes it misses.
 */
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "tests/renderframework/Pruvo/PruvoTestSupport.h"

namespace
{

using PruvoTest::Bridge;
using PruvoTest::HostAllocator;
using PruvoTest::T;

// A null start node means the root, and a null or empty path the start node itself. Both kinds of
// slash separate names, a run of them counts as one, and leading ones are skipped.
TEST_F(Bridge, PathsIgnoreCaseAndSeparatorRuns)
{
    cPruvoNode* root = PRUVO::GetRoot();
    // The id is the ELF hash of the name in lower case: "root" runs through 0x72, 0x78F, 0x795F
    // and 0x79664, each value being the last one times 16 plus the next letter. The stored name
    // keeps its capitals.
    EXPECT_EQ(root->mLocalID, 0x00079664u);
    EXPECT_STREQ(root->mpLocalName, "ROOT");
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "a/b", "v", "U32", T(1), 0, true, false);
    ASSERT_NE(w, nullptr);
    cPruvoNode* ab = w->mpVar->mpGroup->mpNode;
    EXPECT_EQ(PRUVO::NodeFind(nullptr, "A\\B", T(1)), ab);
    EXPECT_EQ(PRUVO::NodeFind(root, "//a\\\\/b", T(1)), ab);
    EXPECT_EQ(PRUVO::NodeFind(PRUVO::NodeFind(root, "a", T(1)), "B", T(1)), ab);
    EXPECT_EQ(PRUVO::NodeFind(ab, nullptr, T(1)), ab);
    EXPECT_EQ(PRUVO::NodeFind(ab, "", T(1)), ab);

    // "a/" names an empty-named child of a, made like any other node.
    cPruvoWriter* e = PRUVO::WriterCreate(nullptr, "a/", "v", "U32", T(1), 0, true, false);
    ASSERT_NE(e, nullptr);
    cPruvoNode* empty = e->mpVar->mpGroup->mpNode;
    EXPECT_STREQ(empty->mpLocalName, "");
    EXPECT_EQ(empty->mLocalID, 0u);
    EXPECT_EQ(empty->mpParent, ab->mpParent);
    EXPECT_EQ(PRUVO::NodeFind(nullptr, "A//", T(1)), empty);
    PRUVO::WriterDestroy(e, T(1));
    PRUVO::WriterDestroy(w, T(1));
}

TEST_F(Bridge, IdsAreElfHashesAndNodesAreCheckedByText)
{
    cPruvoWriter* w =
        PRUVO::WriterCreate(nullptr, "RFW_Cameras", "Camera15", "sCameraUpdate", T(1), 96, true, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mpVar->mID, 0x083C82D5u);
    EXPECT_STREQ(w->mpVar->mpName, "Camera15");
    EXPECT_EQ(w->mpVar->mpGroup->mpNode->mLocalID, 0x091B15D3u);
    EXPECT_EQ(w->mpVar->mpType->mID, 0x015E9455u);

    // "ab" and "`r" share a hash; they are two nodes all the same.
    ASSERT_EQ(ELFHASH::BuildHash("ab"), ELFHASH::BuildHash("`r"));
    // 0x61 * 16 + 0x62 and 0x60 * 16 + 0x72 both give 0x672. Were nodes matched by id alone, the
    // second writer would land on the first one's node.
    cPruvoWriter* a = PRUVO::WriterCreate(nullptr, "ab", "v", "U32", T(1), 0, true, false);
    cPruvoWriter* b = PRUVO::WriterCreate(nullptr, "`r", "v", "U32", T(1), 0, true, false);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_NE(a->mpVar->mpGroup->mpNode, b->mpVar->mpGroup->mpNode);
    EXPECT_EQ(PRUVO::NodeFind(nullptr, "AB", T(1)), a->mpVar->mpGroup->mpNode);
    PRUVO::WriterDestroy(a, T(1));
    PRUVO::WriterDestroy(b, T(1));
    PRUVO::WriterDestroy(w, T(1));
}

// What follows the first dot picks a member inside the variable and is no part of its name. The
// reader keeps two hashes for it, one for AxisW and one for X.
TEST_F(Bridge, AVariableNameEndsAtItsFirstDot)
{
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "n", "Pose.AxisW.X", "FP32", T(1), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->mpVar->mpName, "Pose");
    EXPECT_EQ(r->GetHashCount(), 2u);
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "N", "POSE", "cMatrix", T(1), 0, true, false);
    ASSERT_NE(w, nullptr);
    // Both meet on one variable although the reader asked for FP32, the member's type, and the
    // writer for cMatrix, the whole.
    EXPECT_EQ(w->mpVar, r->mpVar);
    PRUVO::ReaderDestroy(r, T(1));
    PRUVO::WriterDestroy(w, T(1));
}

// Writers and readers hold a variable alike. When the last one goes, the variable goes, then its
// data group if nothing else is in it, then each node upward that has neither children nor data,
// stopping below the root.
TEST_F(Bridge, TheLastHolderPrunesUpToTheRoot)
{
    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "x/y/z", "v", "U32", T(1), 0, true, false);
    cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "x/y/z", "v", "U32", T(1), 0);
    cPruvoReader* keep = PRUVO::ReaderCreate(nullptr, "x/y", "other", "U32", T(1), 0);
    ASSERT_TRUE(w != nullptr && r != nullptr && keep != nullptr);
    cPruvoNode* y = PRUVO::ReaderGetNode(keep);
    EXPECT_TRUE(PRUVO::IsOnAncestorNode(keep, r));
    EXPECT_FALSE(PRUVO::IsOnAncestorNode(r, keep));
    EXPECT_FALSE(PRUVO::IsOnSameNode(keep, r));
    PRUVO::WriterDestroy(w, T(1));
    EXPECT_NE(y->mpChild, nullptr) << "the reader still holds the variable";
    PRUVO::ReaderDestroy(r, T(1));
    EXPECT_EQ(y->mpChild, nullptr) << "variable, data group and z are gone";
    EXPECT_EQ(PRUVO::NodeFind(nullptr, "x", T(1))->mpChild, y) << "y still holds a variable";
    PRUVO::ReaderDestroy(keep, T(1)); // y and x go; the root stays
    EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr);
}

// Hundreds of children under one node (as every placed object's node sits
// under its type's) are found by path in any case, also after siblings around
// them have gone; without memory for the bridge's child index the siblings
// are walked, with the same answers.
TEST_F(Bridge, ManySiblingsAreFoundWithOrWithoutTheChildIndex)
{
    for (const bool refused : {false, true})
    {
        // In the second round the next request to the host heap fails. The check of the index's
        // block below confirms that this was the index's request.
        m_Heap.m_FailCountdown = refused ? 1 : 0;
        std::vector<cPruvoWriter*> writers;
        for (u32 i = 0; i < 300; ++i)
        {
            char node[40];
            // For i = 43 the name ends in "80100ac0"; the look-up below spells it "80100AC0" and
            // uses one separator instead of two.
            std::snprintf(node, sizeof node, "Objects//%08x", 0x80100000u + 0x40u * i);
            writers.push_back(PRUVO::WriterCreate(nullptr, node, "position", "U32", T(1), 0, true, false));
            ASSERT_NE(writers.back(), nullptr) << i;
        }
        // The search runs from the newest request back, so in the refused round no later request
        // for the index may have got a block.
        const HostAllocator::Request* index = m_Heap.LastNamed("Pruvo::ChildIndex::");
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->block == nullptr, refused);
        const auto expectFound = [&](u32 i)
        {
            char node[40];
            std::snprintf(node, sizeof node, "OBJECTS/%08X", 0x80100000u + 0x40u * i);
            EXPECT_EQ(PRUVO::NodeFind(nullptr, node, T(1)), writers[i]->mpVar->mpGroup->mpNode) << i;
        };
        for (u32 i = 0; i < writers.size(); ++i)
            expectFound(i);
        // Each node that stays loses the siblings made just before and after it, so an entry left
        // behind for a dead node could spoil the next look-ups.
        for (u32 i = 0; i < writers.size(); i += 2)
        {
            PRUVO::WriterDestroy(writers[i], T(1));
            writers[i] = nullptr;
        }
        for (u32 i = 1; i < writers.size(); i += 2)
            expectFound(i);
        for (cPruvoWriter* w : writers)
            PRUVO::WriterDestroy(w, T(1));
        EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr);
        m_Heap.m_Requests.clear();
    }
}

// The node a path names, found by walking the children by their names in any
// case, as the bridge defines paths; null when some node on the way is
// missing. Makes nothing.
cPruvoNode* WalkByNames(cPruvoNode* node, const std::string& path)
{
    size_t at = 0;
    const auto separator = [&](size_t i) { return i < path.size() && (path[i] == '/' || path[i] == '\\'); };
    // Set once a name has been taken. Only then can separators at the end stand for an empty name:
    // "/" alone is the start node, "a/" a child of a.
    bool named = false;
    for (;;)
    {
        // Looks ahead without moving at. In "a/b/" the separators after b run to the end, so the
        // empty-named child is wanted; in "a//b" the run stops at b and the walk goes on. Without
        // the size test, plain "a/b" would ask for an empty name too.
        if (named && at < path.size())
        {
            size_t rest = at;
            while (separator(rest))
                ++rest;
            if (rest == path.size())
            {
                for (cPruvoNode* c = node->mpChild; c != nullptr; c = c->mpNext)
                    if (c->mpLocalName[0] == 0)
                        return c;
                return nullptr;
            }
        }
        while (separator(at))
            ++at;
        if (at == path.size())
            return node;
        size_t end = at;
        while (end < path.size() && !separator(end))
            ++end;
        const std::string name = path.substr(at, end - at);
        cPruvoNode* next = nullptr;
        for (cPruvoNode* c = node->mpChild; c != nullptr && next == nullptr; c = c->mpNext)
            if (strcasecmp(c->mpLocalName, name.c_str()) == 0)
                next = c;
        if (next == nullptr)
            return nullptr;
        node = next;
        at = end;
        named = true;
    }
}

// Look-ups one after the other, each following the one before it as the
// bridge's repeated look-ups do (the same path again, a longer or shorter
// one, one sharing its first names or only the first letters of a name, a
// path ending in a separator, another case, another start), with the nodes
// they name made and pruned between: every answer is the node the path names.
TEST_F(Bridge, RepeatedLookUpsFindTheNodesThePathsName)
{
    struct Step
    {
        const char* start; // path of the start node; null: the root
        const char* path;
        bool hold;    // a writer keeps the node found
        bool release; // every writer goes after the look-up
    };
    // The order matters, as each entry meets the nodes and writers left by those before it. "a/bx"
    // shares the letters of "a/b" but not its node. "x/y/z/w" is held and released in one step, so
    // "x/y/q" has to make x and y anew.
    const Step steps[] = {
        {nullptr, "a/b/c", true, false},
        {nullptr, "a/b/c", false, false},
        {nullptr, "A/B/C", false, false},
        {nullptr, "a/b/d", true, false},
        {nullptr, "a/bx", true, false},
        {nullptr, "a/b", false, false},
        {nullptr, "a/b/", true, false},
        {nullptr, "a/b/c/", true, false},
        {nullptr, "a/b/c//", false, false},
        {nullptr, "a", false, false},
        {nullptr, "a//b\\c", false, false},
        {"a", "b/c", false, false},
        {"a/b", "c", false, false},
        {nullptr, "c", true, false},
        {nullptr, "a/b/c", false, true},
        {nullptr, "a/b/c", true, false},
        {nullptr, "x/y/z/w", true, true},
        {nullptr, "x/y/q", true, false},
        {nullptr, "x/y/z/w", false, false},
        {nullptr, "x/y", false, true},
        {nullptr, "", false, false},
        {nullptr, "/", false, false},
        {nullptr, "a/b/c/d/e/f/g/h/i/j/k", true, false},
        {nullptr, "a/b/c/d/e/f/g/h/i/j/k", false, false},
        {nullptr, "a/b/c/d/e/f/g/h/i/j/l", true, false},
        {nullptr, "a/b/c/d/e/f/g/h/i/j", false, true},
    };
    std::vector<cPruvoWriter*> held;
    // The writers go, then the nodes look-ups made that nothing holds (the
    // next holder's pruning would take them).
    const auto releaseAll = [&held]
    {
        for (cPruvoWriter* w : held)
            PRUVO::WriterDestroy(w, T(1));
        held.clear();
        // The root's child is read afresh each time, because pruning a leaf may take its parents
        // along and leave n dangling. The writers must be gone by now: a node still held would
        // stay, and the loop would not end.
        for (cPruvoNode* n = PRUVO::GetRoot()->mpChild; n != nullptr; n = PRUVO::GetRoot()->mpChild)
        {
            while (n->mpChild != nullptr)
                n = n->mpChild;
            PRUVO::NodeDestroyAttempt(n, T(1));
        }
    };
    const std::string longName(120, 'n'); // past the look-up's memory of paths
    for (const bool longPaths : {false, true})
    {
        for (size_t i = 0; i < std::size(steps); ++i)
        {
            const Step& step = steps[i];
            // The long name also goes in front of the empty path, which then ends in a separator
            // and asks for the long node's empty-named child instead of the start node.
            const std::string path = longPaths ? longName + "/" + step.path : std::string(step.path);
            const std::string startPath =
                step.start == nullptr ? "" : (longPaths ? longName + "/" : "") + step.start;
            cPruvoNode* start =
                step.start == nullptr ? nullptr : PRUVO::NodeFind(nullptr, startPath.c_str(), T(1));
            cPruvoNode* node = PRUVO::NodeFind(start, path.c_str(), T(1));
            ASSERT_NE(node, nullptr) << i;
            // The walk comes after NodeFind, which has made whatever was missing. A remembered
            // pointer to a pruned node would differ from what the walk reaches.
            EXPECT_EQ(node, WalkByNames(start != nullptr ? start : PRUVO::GetRoot(), path))
                << i << " " << path;
            if (step.hold)
            {
                held.push_back(PRUVO::WriterCreate(node, nullptr, "v", "U32", T(1), 0, false, false));
                ASSERT_NE(held.back(), nullptr) << i;
            }
            if (step.release)
            {
                releaseAll();
                ASSERT_EQ(PRUVO::GetRoot()->mpChild, nullptr) << i;
            }
        }
        releaseAll();
    }
}

// A node's and a variable's name share the record's small block when both
// fit it, else the name takes a block of its own: either way the name reads
// back whole and goes with its record.
TEST_F(Bridge, NamesOfEveryLengthReadBackWhole)
{
    // 247 characters and the terminator take 248 bytes; a name one character longer is refused, as
    // FailedCreationsLeaveNothingHalfMade shows.
    for (const u32 length : {0u, 1u, 7u, 100u, 150u, 170u, 180u, 200u, 247u})
    {
        const std::string node = length == 0 ? std::string("n/") : "n/" + std::string(length, 'k');
        const std::string var(length == 0 ? 1 : length, 'v');
        cPruvoWriter* w =
            PRUVO::WriterCreate(nullptr, node.c_str(), var.c_str(), "U32", T(1), 0, true, false);
        ASSERT_NE(w, nullptr) << length;
        EXPECT_EQ(std::string(w->mpVar->mpGroup->mpNode->mpLocalName), node.substr(2)) << length;
        EXPECT_EQ(std::string(w->mpVar->mpName), var) << length;
        PRUVO::WriterDestroy(w, T(1));
        EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr) << length;
    }
}

// Turns each event into a text such as "create w x": the call, the watched node's name, and x for
// a node other than m_pWatched. Comparing whole lists of these checks order and number as well. Of
// the node an event concerns only the address is used, since it may be gone by the time the event
// is delivered.
class RecordingHandler final : public iPruvoEventHandler
{
public:
    void OnChildNodeCreate(cPruvoNode* watched, cPruvoNode* child) override { Add("create", watched, child); }
    void OnChildNodeDestroy(cPruvoNode* watched, cPruvoNode* child) override
    {
        Add("destroy", watched, child);
    }
    void OnVarCreate(cPruvoNode* watched, cPruvoNode* node, cPruvoVar*) override
    {
        Add("var+", watched, node);
    }
    void OnVarDestroy(cPruvoNode* watched, cPruvoNode* node, cPruvoVar*) override
    {
        Add("var-", watched, node);
    }

    void Add(const char* what, cPruvoNode* watched, cPruvoNode* node)
    {
        m_Calls.push_back(std::string(what) + " " + watched->mpLocalName + " " +
                          (node == m_pWatched ? "self" : "x"));
    }
    std::vector<std::string> m_Calls;
    cPruvoNode* m_pWatched = nullptr;
};

// An event waits in the queue of each watcher above its node until NodeWatcherUpdate is called
// with a time not before the event's. The watchers are attached after w was made, so its creation
// is in neither queue.
TEST_F(Bridge, EventsQueueOnEveryStrictAncestorAndArriveWhenDue)
{
    // Keep "w" alive with a reference so that it can be watched.
    cPruvoNode* watched = PRUVO::NodeFind(nullptr, "w", T(1));
    ASSERT_NE(watched, nullptr);
    watched->mRefCount = 1;
    RecordingHandler handler;
    cPruvoNodeWatcher rootWatcher{PRUVO::GetRoot(), &handler, nullptr, nullptr};
    cPruvoNodeWatcher nodeWatcher{watched, &handler, nullptr, nullptr};
    PRUVO::GetRoot()->mpWatchers = &rootWatcher;
    watched->mpWatchers = &nodeWatcher;

    cPruvoWriter* w = PRUVO::WriterCreate(watched, "c", "v", "U32", T(10), 0, true, false);
    ASSERT_NE(w, nullptr);
    PRUVO::WriterDestroy(w, T(30));
    // Root: c created, v created on c (both at 10), v destroyed, c destroyed (30).
    // The watcher on w sees the same four; neither sees events about itself.
    PRUVO::NodeWatcherUpdate(&nodeWatcher, T(20));
    EXPECT_EQ(handler.m_Calls, (std::vector<std::string>{"var+ w x", "create w x"})) << "newest first";
    handler.m_Calls.clear();
    PRUVO::NodeWatcherUpdate(&nodeWatcher, T(30));
    // The variable is destroyed before its node, so newest first puts the node's event in front.
    EXPECT_EQ(handler.m_Calls, (std::vector<std::string>{"destroy w x", "var- w x"}));
    EXPECT_EQ(nodeWatcher.mpEvents, nullptr);
    handler.m_Calls.clear();
    // This queue still holds all four events: updating one watcher leaves the others' queues
    // alone.
    PRUVO::NodeWatcherUpdate(&rootWatcher, T(30));
    EXPECT_EQ(handler.m_Calls.size(), 4u);
    PRUVO::NodeWatcherUpdate(nullptr, T(30));

    // The watchers are locals, so the nodes must let go of them before the test ends. Doing it
    // before w is destroyed also keeps that event out of the root's queue. The count returns to 0
    // first, as a counted node is not pruned.
    PRUVO::GetRoot()->mpWatchers = nullptr;
    watched->mpWatchers = nullptr;
    watched->mRefCount = 0;
    PRUVO::NodeDestroyAttempt(watched, T(40));
}

// Times wrap after about six days: an event is due by the short way round.
TEST_F(Bridge, EventsFallDueAcrossTheClocksWrap)
{
    cPruvoNode* watched = PRUVO::NodeFind(nullptr, "w", T(1));
    ASSERT_NE(watched, nullptr);
    watched->mRefCount = 1;
    RecordingHandler handler;
    cPruvoNodeWatcher watcher{watched, &handler, nullptr, nullptr};
    watched->mpWatchers = &watcher;
    // The times are 0x20 ticks apart, but read as signed 32-bit numbers the second is negative and
    // would seem the earlier one. The sign of their difference, +32, gives the right order.
    const u32 beforeWrap = 0x7FFFFFF0u;
    const u32 afterWrap = 0x80000010u;
    (void)PRUVO::NodeFind(watched, "early", T(beforeWrap));
    (void)PRUVO::NodeFind(watched, "late", T(afterWrap));
    PRUVO::NodeWatcherUpdate(&watcher, T(beforeWrap));
    EXPECT_EQ(handler.m_Calls, (std::vector<std::string>{"create w x"})) << "the later one waits";
    handler.m_Calls.clear();
    PRUVO::NodeWatcherUpdate(&watcher, T(afterWrap));
    EXPECT_EQ(handler.m_Calls, (std::vector<std::string>{"create w x"}));
    EXPECT_EQ(watcher.mpEvents, nullptr);

    watched->mpWatchers = nullptr;
    for (const char* child : {"early", "late"})
    {
        // The count of w stays at 1 until both children are gone. At 0, pruning the second would
        // take w along, and the last call would get a dead pointer.
        PRUVO::NodeDestroyAttempt(PRUVO::NodeFind(watched, child, T(afterWrap)), T(afterWrap));
    }
    watched->mRefCount = 0;
    PRUVO::NodeDestroyAttempt(watched, T(afterWrap));
}

// A name the small heap cannot hold, or no memory at any step of a creating
// call: null, and the tree and both heaps are as they were.
TEST_F(Bridge, FailedCreationsLeaveNothingHalfMade)
{
    // One character more than the longest name that fits, tried as node, variable and type name.
    // In the first call, a node made for "a" before the refusal has to go again.
    const std::string longName(248, 'n');
    EXPECT_EQ(PRUVO::WriterCreate(nullptr, ("a/" + longName).c_str(), "v", "U32", T(1), 0, true, false),
              nullptr);
    EXPECT_EQ(PRUVO::ReaderCreate(nullptr, "a", longName.c_str(), "U32", T(1), 0), nullptr);
    EXPECT_EQ(PRUVO::WriterCreate(nullptr, "a", "v", longName.c_str(), T(1), 0, true, false), nullptr);
    EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr);
    cPruvoWriter* fits =
        PRUVO::WriterCreate(nullptr, "a", std::string(247, 'v').c_str(), "U32", T(1), 0, true, false);
    EXPECT_NE(fits, nullptr);
    PRUVO::WriterDestroy(fits, T(1));

    const s32 small = TarskSmallAlloc::GetAllocCount();
    const size_t big = m_Heap.m_Live.size();
    // Each n moves the failure one request further on: in the small-block heap while the writer is
    // made, in the host heap while the reader is made. The loop stops at the first n with which
    // both calls succeed.
    for (u32 n = 1; n < 40; ++n)
    {
        TarskSmallAlloc::SetFailCountdown(n);
        cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "p/q/r", "v", "NewType", T(1), 0, true, false);
        // Cleared right after the call it is meant for, or a countdown still running would hit
        // some later request.
        TarskSmallAlloc::SetFailCountdown(0);
        m_Heap.m_FailCountdown = n;
        cPruvoReader* r = PRUVO::ReaderCreate(nullptr, "p/q/r", "v.x.y", "OtherType", T(1), 0);
        m_Heap.m_FailCountdown = 0;
        // One of the two may have been made. Destroying both, null or not, must restore the
        // counts, including whatever was allocated for the two type names.
        if (w == nullptr || r == nullptr)
        {
            PRUVO::ReaderDestroy(r, T(1));
            PRUVO::WriterDestroy(w, T(1));
            EXPECT_EQ(PRUVO::GetRoot()->mpChild, nullptr) << n;
            EXPECT_EQ(TarskSmallAlloc::GetAllocCount(), small) << n;
            EXPECT_EQ(m_Heap.m_Live.size(), big) << n;
            continue;
        }
        PRUVO::ReaderDestroy(r, T(1));
        PRUVO::WriterDestroy(w, T(1));
        break;
    }
}

TEST_F(Bridge, EveryOperationTakesNull)
{
    // The pointers and the index start out other than null and 0, so the checks below show that
    // the calls reset them.
    void* a = &a;
    void* b = &b;
    u32 index = 7;
    EXPECT_EQ(PRUVO::WriterCreate(nullptr, "a", nullptr, "U32", T(1), 0, true, false), nullptr);
    EXPECT_EQ(PRUVO::WriterCreate(nullptr, "a", "v", nullptr, T(1), 0, true, false), nullptr);
    EXPECT_EQ(PRUVO::ReaderCreate(nullptr, "a", nullptr, "U32", T(1), 0), nullptr);
    EXPECT_EQ(PRUVO::ReaderCreate(nullptr, "a", "v", nullptr, T(1), 0), nullptr);
    EXPECT_EQ(PRUVO::ReaderCreate(static_cast<cPruvoReader*>(nullptr), "U32", T(1)), nullptr);
    PRUVO::WriterDestroy(nullptr, T(1));
    PRUVO::WriterUpdate(nullptr, &index, T(1));
    PRUVO::WriterUpdateForTeleport(nullptr, &index, T(1));
    PRUVO::WriterUpdateGetPtrs(nullptr, a, b, T(1));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    PRUVO::WriterDefineArray(nullptr, "A", 1, "U32", nullptr);
    PRUVO::ReaderDestroy(nullptr, T(1));
    EXPECT_FALSE(PRUVO::ReaderUpdate(nullptr, &index, T(1)));
    EXPECT_EQ(PRUVO::ReaderUpdateGetpIdata(nullptr, T(1)), nullptr);
    EXPECT_FALSE(PRUVO::ReaderGetArrayIndex(nullptr, "A", "B", index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(PRUVO::ReaderGetNode(nullptr), nullptr);
    // Two null readers are equal but stand on no node, so the answer is false.
    EXPECT_FALSE(PRUVO::IsOnSameNode(nullptr, nullptr));
    EXPECT_FALSE(PRUVO::IsOnAncestorNode(nullptr, nullptr));
    EXPECT_EQ(PRUVO::TypeRegister(nullptr), nullptr);
    PRUVO::TypeUnRegister(nullptr);
    EXPECT_FALSE(PRUVO::TypeConverterAttach("A", "B", nullptr));
    PRUVO::TypeConverterDetach(nullptr);
    EXPECT_EQ(PRUVO::VarCreate(nullptr), nullptr);
    PRUVO::VarDestroy(nullptr, T(1));
    PRUVO::DataGroupDestroy(nullptr, T(1));
    PRUVO::NodeDestroyAttempt(nullptr, T(1));
    PRUVO::NodeSendEvent(nullptr, 0, T(1));

    cPruvoWriter* w = PRUVO::WriterCreate(nullptr, "a", "v", "U32", T(1), 0, true, false);
    PRUVO::WriterUpdate(w, nullptr, T(1));
    EXPECT_EQ(w->mpVar->mpData[0], nullptr) << "a null sample stores nothing";
    PRUVO::WriterDestroy(w, T(1));
}

} // namespace

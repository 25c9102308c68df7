// A full collection of the UI runtime (CleanUnreachable) over 10^5 objects in
// binary trees, chains and rings, half of them reachable, against Lua 5.4's
// collectgarbage("collect") over tables of the same shape. Each object links
// two others (left/next and right/self) and each structure's head is held, so
// counting alone frees none of the garbage. Building is not timed; the garbage half is rebuilt before each
// run.
#include <cstdio>

#include <lua.hpp>

#include "bench/BenchReporters.h"
#include "tests/uiruntime/RecordingHost.h"
#include "uiruntime/KyvValue/KyvGC.h"
#include "uiruntime/KyvValue/KyvObject.h"

namespace
{
constexpr int kObjects = 100000;
constexpr int kTree = 1023;  // nodes per tree
constexpr int kChain = 1000; // nodes per chain
constexpr int kRing = 100;   // nodes per ring

// Shapes by a pair of link setters, for both sides.
template <class Make, class Link> void Build(int count, Make make, Link link, std::vector<void*>& heads)
{
    std::vector<void*> nodes;
    int made = 0;
    int shape = 0;
    while (made < count)
    {
        nodes.clear();
        const int n = shape == 0 ? kTree : shape == 1 ? kChain : kRing;
        for (int i = 0; i < n && made < count; ++i, ++made)
            nodes.push_back(make());
        const int size = static_cast<int>(nodes.size());
        for (int i = 0; i < size; ++i)
        {
            void* a = nullptr;
            void* b = nodes[static_cast<size_t>(i)]; // self by default
            if (shape == 0)
            {
                if (2 * i + 1 < size)
                    a = nodes[static_cast<size_t>(2 * i + 1)];
                if (2 * i + 2 < size)
                    b = nodes[static_cast<size_t>(2 * i + 2)];
            }
            else if (i + 1 < size)
                a = nodes[static_cast<size_t>(i + 1)];
            else if (shape == 2)
                a = nodes[0];
            link(nodes[static_cast<size_t>(i)], a, b);
        }
        heads.push_back(nodes[0]);
        shape = (shape + 1) % 3;
    }
}

KyvObject* MakeKyv()
{
    return KyvObject::Create();
}
void LinkKyv(void* node, void* a, void* b)
{
    auto* o = static_cast<KyvObject*>(node);
    o->mNativeHash.Set__Proto__(static_cast<KyvObject*>(a));
    o->mNativeHash.SetPrototype(static_cast<KyvObject*>(b));
}

void BM_CleanUnreachable(benchmark::State& state)
{
    std::vector<void*> live;
    Build(
        kObjects / 2, [] { return static_cast<void*>(MakeKyv()); }, LinkKyv, live);
    // Each structure's head is held (a count the drain respects); the live
    // half is also a collector root.
    for (void* h : live)
    {
        static_cast<KyvObject*>(h)->AddRef();
        static_cast<KyvObject*>(h)->setGCRoot(1);
    }
    KyvReleaseDeferredValues();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<void*> garbage;
        Build(
            kObjects / 2, [] { return static_cast<void*>(MakeKyv()); }, LinkKyv, garbage);
        for (void* h : garbage)
            static_cast<KyvObject*>(h)->AddRef();
        KyvReleaseDeferredValues();
        state.ResumeTiming();
        KyvGC::CleanUnreachable();
    }
    for (void* h : live)
        static_cast<KyvObject*>(h)->setGCRoot(0);
    KyvGC::CleanUnreachable();
    KyvGC::Shutdown();
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BuildLua(lua_State* L, int count, bool keep)
{
    // Nodes live in a registry array while linking; the reachable half stays
    // referenced from the global "live".
    lua_createtable(L, count, 0);
    const int all = lua_gettop(L);
    int index = 0;
    std::vector<void*> heads;
    Build(
        count,
        [&]
        {
            lua_newtable(L);
            lua_rawseti(L, all, ++index);
            return reinterpret_cast<void*>(static_cast<std::intptr_t>(index));
        },
        [&](void* node, void* a, void* b)
        {
            lua_rawgeti(L, all, static_cast<lua_Integer>(reinterpret_cast<std::intptr_t>(node)));
            if (a)
            {
                lua_rawgeti(L, all, static_cast<lua_Integer>(reinterpret_cast<std::intptr_t>(a)));
                lua_setfield(L, -2, "a");
            }
            lua_rawgeti(L, all, static_cast<lua_Integer>(reinterpret_cast<std::intptr_t>(b)));
            lua_setfield(L, -2, "b");
            lua_pop(L, 1);
        },
        heads);
    if (keep)
    {
        lua_createtable(L, static_cast<int>(heads.size()), 0);
        int i = 0;
        for (void* h : heads)
        {
            lua_rawgeti(L, all, static_cast<lua_Integer>(reinterpret_cast<std::intptr_t>(h)));
            lua_rawseti(L, -2, ++i);
        }
        lua_setglobal(L, "live");
    }
    lua_pop(L, 1);
}

void BM_LuaCollect(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    BuildLua(L, kObjects / 2, true);
    lua_gc(L, LUA_GCSTOP);
    for (auto _ : state)
    {
        state.PauseTiming();
        BuildLua(L, kObjects / 2, false);
        luaL_loadstring(L, "collectgarbage(\"collect\")");
        state.ResumeTiming();
        lua_call(L, 0, 0);
    }
    lua_close(L);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(BM_CleanUnreachable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaCollect)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (!StartRuntime())
        return 1;
    RecordingHost::Get().bKeepLogs = false;
    RecordingReporter reporter;
    if (!RunRegisteredBenchmarks(argc, argv, reporter))
        return 1;
    const double ours = reporter.Time("BM_CleanUnreachable");
    if (ours > 0)
        std::printf("speedup gc-vs-lua %.3f\n", reporter.Time("BM_LuaCollect") / ours);
    StopRuntime();
    return 0;
}

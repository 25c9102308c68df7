// A recording UI host for the runtime's tests, fuzz targets and benchmarks.
//
// Fills all 60 callback slots: memory comes from a console-memory arena with a
// byte budget (the fault knob), pfnDebugPrint lines are captured, the drawing
// callbacks go to the draw log and every other call to the call log, with
// their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "uiruntime/KyvRuntime.h"

class RecordingHost
{
public:
    static RecordingHost& Get();

    // Clears the logs and the budget and fills gKyvFuncs.
    void Install();
    // Bytes the host may have out at once; 0 = no limit.
    void SetBudget(std::uint64_t bytes) { m_Budget = bytes; }

    std::uint64_t LiveBytes() const { return m_LiveBytes; }
    std::size_t LiveBlocks() const { return m_Blocks.size(); }
    std::uint64_t Allocations() const { return m_nAllocations; }
    std::uint64_t RefusedAllocations() const { return m_nRefused; }

    std::vector<std::uint32_t> requests;  // pfnMemAlloc sizes, in order
    std::vector<std::uint32_t> freeSizes; // pfnMemFreeSize sizes, in order
    std::vector<std::string> prints;      // pfnDebugPrint texts
    std::vector<std::string> calls;       // every other call, "name(args)"
    // The drawing callbacks in order, with their arguments: "cx mul= add=",
    // "matrix [16 floats]", "draw unit=N level= mask=depth/op mul= add= m=[...]",
    // "string", "custom", "flags+"/"flags-", "effect+"/"effect-".
    std::vector<std::string> draws;
    std::uint32_t nMemFreeCalls = 0;
    // What pfnGetRealTimeClock answers (1 January 2000, 00:00, both alike).
    KyvSysClock clockLocal{0, 0, 0, 6, 1, 0, 2000, 0};
    KyvSysClock clockUtc{0, 0, 0, 6, 1, 0, 2000, 0};
    // Benchmarks and fuzz targets turn the size and call logs off (a long run
    // would grow them without end).
    bool bKeepLogs = true;
    // Fuzz targets that only need the drawing callbacks reached turn the draw
    // log off (its lines are then not even formatted).
    bool bKeepDraws = true;

    void* Alloc(std::uint32_t size);
    void Free(void* p);
    void Log(const std::string& line)
    {
        if (bKeepLogs)
            calls.push_back(line);
    }
    template <class Line> void Draw(Line&& line)
    {
        if (bKeepDraws)
            draws.push_back(line());
    }
    // pfnAllocateString: logs "pfnAllocateString(text,flags)" and lays the
    // text out with fixed metrics (8 pixels a character, 12 a line); the
    // handles count up from 1, or are 0 while bRefuseStrings.
    KyvHandle AllocateString(KyvAllocateStringParameters& params);
    bool bRefuseStrings = false;

private:
    std::unordered_map<void*, std::uint32_t> m_Blocks;
    std::uint64_t m_LiveBytes = 0;
    std::uint64_t m_Budget = 0;
    std::uint64_t m_nAllocations = 0;
    std::uint64_t m_nRefused = 0;
    KyvHandle m_LastString = 0;
};

// Pools of 16384 bytes (the game's sizes) and a runtime started with the
// defaults (stack raised to 400, as the game does).
[[nodiscard]] bool StartRuntime(const KyvInitParmsT* parms = nullptr, std::uint32_t poolSize = 16384);
void StopRuntime();

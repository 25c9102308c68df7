// Load updates from request to loaded for a bundle that fills a chapter slot,
// read from a host disc folder, unpacked at most 0x40000 bytes per update.
// One run; prints the count against its floor (the unpacked bytes over the
// per-update budget) and the wall time of the whole load; the "speedup" line is
// the floor over the updates that did work.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "filesys/FileSys.h"
#include "filesys/Voq.h"
#include "filesys/VrelSystem.h"
#include "foundation/core/cTime.h"
#include "platform/dvd/DVD.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/GlobalSlotManager.h"
#include "streaming/Stream.h"
#include "streaming/VOQModule.h"
#include "streaming/YXStreamSetup.h"
#include "tests/streaming/BundlePacker.h"

namespace
{

// The bundle's buffers are larger than the program's heaps hold beside the
// chapter slot: they come from host memory.
using HostBytes = std::vector<u8, BundlePack::HostAllocator<u8>>;

void PutBig32(HostBytes& out, u32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<u8>(v >> shift));
    }
}

// STRM{ PADD{ n bytes } }, packed with literal runs only.
HostBytes Bundle(u32 padding)
{
    HostBytes plain;
    plain.insert(plain.end(), {'S', 'T', 'R', 'M'});
    PutBig32(plain, padding + 16);
    plain.insert(plain.end(), {'P', 'A', 'D', 'D'});
    PutBig32(plain, padding + 8);
    for (u32 i = 0; i < padding; ++i)
    {
        plain.push_back(static_cast<u8>(i * 131 + (i >> 9)));
    }
    HostBytes packed = {0x15, 0xFB};
    PutBig32(packed, static_cast<u32>(plain.size()));
    size_t at = 0;
    while (plain.size() - at >= 4)
    {
        const size_t n = std::min<size_t>(112, (plain.size() - at) & ~size_t{3});
        packed.push_back(static_cast<u8>(0xE0 | (n / 4 - 1)));
        packed.insert(packed.end(), plain.begin() + static_cast<long>(at),
                      plain.begin() + static_cast<long>(at + n));
        at += n;
    }
    packed.push_back(static_cast<u8>(0xFC | (plain.size() - at)));
    packed.insert(packed.end(), plain.begin() + static_cast<long>(at), plain.end());
    return packed;
}

} // namespace

int main()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tenura-streambench-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string disc = name.data();
    constexpr u32 kBudget = 0x9C5000;
    const u32 unpacked = kBudget / 113 * 112 - 1024;
    const HostBytes file = Bundle(unpacked - 16);
    std::filesystem::create_directories(disc + "/chapters");
    std::ofstream(disc + "/chapters/full.rpk", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    DVDInit();
    if (!DVDTestSetDiscRoot(disc.c_str()))
    {
        std::fprintf(stderr, "cannot mount %s\n", disc.c_str());
        return 1;
    }
    VOQ_init("", 0, Location_Disc, DiscType_DVD, nullptr);
    YXStreamSlotSetup();
    VOQ::VOQModule* module = VOQ::VOQModule::GetSingleton();
    module->PreInit(nullptr);
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    VOQ::Slot* slot =
        slots->GetSlotFromGroup(slots->GetSlotGroup(VOQ::SlotGroupId("SSGChapter"), VOQ::eSST_NORMAL), 0);

    const auto start = std::chrono::steady_clock::now();
    VOQ::SlotLoad(slot->GetSlotId(), "Chapters/Full.str", nullptr, nullptr);
    int updates = 0;
    int waiting = 0; // updates that found the disc still busy
    while (slot->GetState() != VOQ::Slot::ssReady && updates < 1000000)
    {
        const VOQ::StreamState s = VOQ::Stream::GetSingleton()->GetState();
        const bool onDisc = s == VOQ::STREAMSTATE_OPENING || s == VOQ::STREAMSTATE_SIZE ||
                            s == VOQ::STREAMSTATE_READING || s == VOQ::STREAMSTATE_CLOSING;
        module->LoadUpdate(cTime());
        waiting += onDisc && VOQ::Stream::GetSingleton()->GetState() == s ? 1 : 0;
        ++updates;
        if (slot->GetState() != VOQ::Slot::ssReady)
        {
            std::this_thread::yield();
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const u32 floor = (unpacked + 0x40000 - 1) / 0x40000;
    std::printf("file %zu bytes, unpacked %u bytes into a %u-byte chapter slot\n", file.size(), unpacked,
                kBudget);
    std::printf("load updates from request to loaded: %d, of which %d found the disc busy (floor %u)\n",
                updates, waiting, floor);
    std::printf("ratio working updates/floor %.2f\n", static_cast<double>(updates - waiting) / floor);
    std::printf("wall time %.1f ms, %.1f MB/s unpacked\n", ms, unpacked / 1e6 / (ms / 1e3));
    // The floor is the fewest updates the per-update budget allows.
    if (updates > waiting)
        std::printf("speedup working_updates_vs_floor %.3f\n",
                    static_cast<double>(floor) / (updates - waiting));

    FILE_restore();
    TIMER_restore();
    std::error_code ignored;
    std::filesystem::remove_all(disc, ignored);
    return slot->GetState() == VOQ::Slot::ssReady ? 0 : 1;
}

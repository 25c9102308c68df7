// Arbitrary bytes as the save file "VORLAINE0" on the simulated flash, read
// through the driver as a load does: the length from a scan, the prefix, the
// header, and the parts only within the game's 56- and 24,576-byte buffers. The
// same bytes, cut at their first zero bytes into a name and a pattern, go
// through Wildcard. Nothing may read outside its buffers or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "storage/lib/cmn/VrelmcUtils.h"
#include "storage/lib/rev/REVDriver.h"
#include "storage/lib/rev/VrelmcMemory.h"
#include "tests/storage/lib/SaveFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<u8> file(data, data + size);
    {
        NANDHost::SimFileOps sim;
        NANDHostUseFileOps(&sim);
        NANDTestSetFolder("/fuzz/flash");
        sim.PutFile("VORLAINE0", file);
        SaveFixture::TestAllocator allocator(131072);
        Vrelmc::SetMemAllocator(&allocator);
        Vrelmc::SystemInterface system;
        system.mAllocator = &allocator;
        {
            Vrelmc::REVDriver driver(&system);
            const u32 length = SaveFixture::ScanLength(driver, "VORLAINE0");
            const SaveFixture::Load load = SaveFixture::LoadThroughDriver(driver, "VORLAINE0", length);
            if (load.outcome == SaveFixture::LoadOutcome::Loaded &&
                (load.userHeader.size() > SaveFixture::kProfileHeader ||
                 load.body.size() > SaveFixture::kProfileBody))
                std::abort();
        }
        if (allocator.LiveBlocks() != 0)
            std::abort();
        Vrelmc::SetMemAllocator(nullptr);
        NANDHostUseFileOps(nullptr);
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = text.find('\0');
    const std::string name = text.substr(0, std::min<std::size_t>(cut, 4096));
    const std::string rest = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    const std::string pattern = rest.substr(0, std::min<std::size_t>(rest.find('\0'), 4096));
    const std::string before = pattern;
    VrelmcUtils::Wildcard(name.c_str(), pattern.c_str());
    if (pattern != before)
        std::abort();
    return 0;
}

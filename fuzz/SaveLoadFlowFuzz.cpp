// Arbitrary bytes as the save file "VORLAINE0" on the simulated flash, read by
// one load flow of the save library on the manual thread, every question
// answered the same way; the flow must reach its done message within its
// passes, and read nothing outside the driver's and the game's buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/SaveFileMutator.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDFileOps.h"
#include "storage/lib/rev/REVInterface.h"
#include "tests/storage/lib/FlowDriver.h"
#include "tests/storage/lib/TestLibrary.h"

namespace
{

const char16_t* Text(int)
{
    return u"%1 %2 %3 %4";
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return SaveFileMutator::Mutate(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vrelmc;
    static TestLibrary* s_Library = []
    {
        NANDTestSetFolder("/fuzz/flash");
        return new TestLibrary(false, &Text);
    }();
    if (s_Library->core == nullptr)
        return 0;
    // The library lives for the whole run: its heap's record of blocks stays one input's.
    s_Library->allocator.ForgetHistory();
    auto sim = std::make_unique<NANDHost::SimFileOps>();
    sim->PutFile("VORLAINE0", std::vector<u8>(data, data + size));
    NANDHostUseFileOps(sim.get());
    NANDInit();

    FlowDriver driver(s_Library->core);
    driver.flashLength = FlowDriver::LengthOnFlash("VORLAINE0");
    driver.replies = {UMSG_OPTION1, UMSG_OPTION2, UMSG_OPTION2, UMSG_OPTION2, UMSG_OPTION2};
    s_Library->core->TrcLoadFile(CardID{}, driver.SaveInfo());
    const std::vector<FlowDriver::Event> events = driver.Run(400);
    if (events.empty() || events.back().msg != LMSG_TRC_LOADFILE_DONE)
        std::abort();
    s_Library->core->ClearTask();
    NANDHostUseFileOps(nullptr);
    return 0;
}

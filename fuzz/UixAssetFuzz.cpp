// The "uix" asset handler over untrusted bytes: a container it takes lies in
// one slot found by its image and title, its movie parts lie inside the image
// (or are the slot's own copies), its units answer only for what they hold,
// and its unload leaves the table as it was; a container it refuses takes no
// slot.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "fuzz/FuzzCheck.h"
#include "ui/KyvAnimationManager.h"
#include "ui/KyvRenderingUnits.h"

namespace
{
bool Inside(std::span<const u8> part, const u8* file, size_t size)
{
    return part.empty() || (part.data() >= file && part.data() + part.size() <= file + size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Mirel::Kyv;
    if (size > (1u << 20))
        return 0;
    // A copy of exactly the input in console memory, so a read past it is caught.
    KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
    auto* file = static_cast<u8*>(heap.Alloc(static_cast<u32>(size == 0 ? 1 : size), "fuzz", 0, 32, 0));
    FUZZ_CHECK(file != nullptr);
    std::copy(data, data + size, file);
    KyvResourceHandler& handler = KyvResourceHandler::Get();
    const bool taken = handler.Init(file, static_cast<u32>(size), nullptr);
    KyvAnimationInfo* slot = AnimationManager::GetAnimation(static_cast<const void*>(file));
    FUZZ_CHECK(taken == (slot != nullptr));
    if (slot != nullptr)
    {
        FUZZ_CHECK(AnimationManager::GetAnimation(slot->kyvFileName) == slot);
        FUZZ_CHECK(AnimationManager::OfHandle(slot->Handle()) == slot);
        FUZZ_CHECK(slot->ownsCopies ||
                   (Inside(slot->kyvData, file, size) && Inside(slot->kyvConst, file, size)));
        for (s32 index : {-1, 0, 1, 7, 65535, 65536})
        {
            const KyvUnitHandle unit = AnimationManager::KyvCallback_LoadRenderingUnit(slot->Handle(), index);
            FUZZ_CHECK(unit == 0 || !KyvRenderingUnits::Fills(unit).empty());
        }
        AnimationManager::KyvCallback_FreeAnimation(slot->Handle());
        FUZZ_CHECK(handler.DeInit(file, 0, nullptr));
        FUZZ_CHECK(AnimationManager::GetAnimation(static_cast<const void*>(file)) == nullptr);
    }
    // Nothing is left taken: the first slot is the next one handed out.
    KyvAnimationInfo* first = AnimationManager::GetUnusedAnimation();
    FUZZ_CHECK(first == &AnimationManager::Slot(0));
    first->SetUsageInfo(NOT_USED);
    FUZZ_CHECK(KyvRenderingUnits::SetCount() == 0);
    heap.Free(file, 0);
    return 0;
}

// Drives the render-data bridge with names from the input (node paths with
// separator runs and case changes, element paths with dots, long names, names
// of unknown types) and arbitrary sequences of create, write, read, array,
// destroy and failure-knob calls at arbitrary times. Both heaps are checked at
// the end: once every reader and writer is gone only the root is left, and
// after the bridge stops nothing at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/memory/TarskSmallAlloc.h"
#include "renderframework/Pruvo/Pruvo.h"
#include "renderframework/Pruvo/PruvoDefaultTypes.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"

namespace
{

// Each run starts the small allocator, the bridge and its types over a host allocator, plays up to
// 399 operations and shuts everything down again. Writers and readers made on the way sit in two
// pools that later operations draw from, and what remains is destroyed before the allocation
// counts are compared with those taken after start-up. The host allocator records live blocks with
// their sizes, and a failed check aborts, so a leak or a mismatched free ends the run.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

class HostAllocator final : public Jx::Allocator::ITaggedAllocator
{
public:
    void* Alloc(u32 size, const char* name, u32 flags) override { return Alloc(size, name, flags, 8, 0); }
    void* Alloc(u32 size, const char*, u32, u32 align, u32) override
    {
        // A countdown of 3 lets two allocations through, fails the third and is then back at 0,
        // which means no failure is armed.
        if (m_FailCountdown != 0 && --m_FailCountdown == 0)
            return nullptr;
        // aligned_alloc needs a size that is a multiple of the alignment: 20 bytes at 16 round up
        // to 32. The record keeps 20, since Free is checked against what was asked for.
        const u32 a = align < 16 ? 16 : align;
        void* block = std::aligned_alloc(a, (size + a - 1) / a * a);
        m_Live[block] = size;
        return block;
    }
    void* Alloc(u32 size, const Jx::TagValuePair&) override { return Alloc(size, nullptr, 0); }
    void Free(void* block, u32 size) override
    {
        auto it = m_Live.find(block);
        Check(it != m_Live.end() && it->second == size);
        m_Live.erase(it);
        std::free(block);
    }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

    std::map<void*, u32> m_Live;
    u32 m_FailCountdown = 0;
};

const char* const kTypes[] = {
    "U32",   "FP32",    "cMatrix", "sCameraUpdate", "cSkinBones", "cSkinBlendShapes",
    "cQuat", "cVector", "S8",      "U16",           "Unknown"};
// Few words make separately drawn paths meet on the same nodes, and the empty one makes separator
// runs: "a", "", "Pos" joined by slashes is "a//Pos".
const char* const kWords[] = {"a",     "B",   "RFW_Cameras", "Camera0", "BONESTACK",
                              "Bones", "Pos", "x",           "Count",   ""};

std::string Name(FuzzedDataProvider& in)
{
    // Raw names may hold zero bytes; they are passed on with c_str(), so they end at the first
    // one.
    if (in.ConsumeBool())
        return in.ConsumeRandomLengthString(300);
    std::string s;
    const int parts = in.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < parts; ++i)
    {
        if (i > 0)
            s += "/\\.."[in.ConsumeIntegralInRange<int>(0, 3)];
        s += kWords[in.ConsumeIntegralInRange<size_t>(0, std::size(kWords) - 1)];
    }
    return s;
}

const char* Type(FuzzedDataProvider& in)
{
    return kTypes[in.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)];
}

// An empty pool gives null, which callers pass straight to the bridge. With take the pointer
// leaves the pool, so a destroyed object is neither picked nor destroyed again.
template <class T> T* Pick(FuzzedDataProvider& in, std::vector<T*>& pool, bool take = false)
{
    if (pool.empty())
        return nullptr;
    const size_t i = in.ConsumeIntegralInRange<size_t>(0, pool.size() - 1);
    T* p = pool[i];
    if (take)
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    return p;
}

// Big enough for any value a variable of at most kMaxVarSize bytes holds.
constexpr u32 kMaxVarSize = 20000;
alignas(64) u8 g_Buffer[32768];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    HostAllocator host;
    Check(TarskSmallAlloc::Init(&host, 65536, 4096));
    Check(PRUVO::AppInit(&host));
    Check(cPruvoDefaultTypes::Init(&host));
    Check(nRenderFrameWorkTypes::Register());
    // Taken after the types are registered, because those stay until shutdown; the later
    // comparison then measures what the operations left behind.
    const s32 startBlocks = TarskSmallAlloc::GetAllocCount();
    const size_t startLive = host.m_Live.size();

    std::vector<cPruvoWriter*> writers;
    std::vector<cPruvoReader*> readers;
    int steps = 0;
    while (in.remaining_bytes() > 0 && ++steps < 400)
    {
        // Times fall in 0 to 63 and come in no order, so an update may repeat a time or go back.
        const cTime time(in.ConsumeIntegral<u32>() % 64);
        switch (in.ConsumeIntegralInRange<int>(0, 12))
        {
        case 0:
        {
            const std::string path = Name(in), var = Name(in);
            const u32 varSize = in.ConsumeIntegralInRange<u32>(0, kMaxVarSize);
            const bool interpolate = in.ConsumeBool(), aligned = in.ConsumeBool();
            if (cPruvoWriter* w = PRUVO::WriterCreate(nullptr, path.c_str(), var.c_str(), Type(in), time,
                                                      varSize, interpolate, aligned))
                writers.push_back(w);
            break;
        }
        case 1:
        {
            const std::string path = Name(in), element = Name(in);
            if (cPruvoReader* r =
                    PRUVO::ReaderCreate(nullptr, path.c_str(), element.c_str(), Type(in), time, 0))
                readers.push_back(r);
            break;
        }
        case 2:
        case 3:
        {
            // At most 256 bytes are new; beyond them the buffer keeps what earlier operations, or
            // earlier inputs, left there.
            in.ConsumeData(g_Buffer, in.ConsumeIntegralInRange<size_t>(0, 256));
            cPruvoWriter* w = Pick(in, writers);
            if (in.ConsumeBool())
                PRUVO::WriterUpdate(w, g_Buffer, time);
            else
                PRUVO::WriterUpdateForTeleport(w, g_Buffer, time);
            break;
        }
        case 4:
        {
            cPruvoWriter* w = Pick(in, writers);
            void* a = nullptr;
            void* b = nullptr;
            PRUVO::WriterUpdateGetPtrs(w, a, b, time);
            // w is read once a pointer has come back, so the call must leave both null when it
            // gets a null writer.
            if (a != nullptr)
                std::memset(a, 0x3F, w->mpVar->mSize);
            if (b != nullptr)
                std::memset(b, 0x3F, w->mpVar->mSize);
            break;
        }
        case 5:
        {
            cPruvoReader* r = Pick(in, readers);
            // A caller's buffer holds one value of the reader's type: nothing
            // lands past it.
            constexpr u32 kReach = kMaxVarSize + 64;
            std::memset(g_Buffer, 0xA5, kReach);
            if (PRUVO::ReaderUpdate(r, g_Buffer, time) && r->mpType->mSize != 0)
            {
                for (u32 i = r->mpType->mSize; i < kReach; ++i)
                    Check(g_Buffer[i] == 0xA5);
            }
            // The value is written in place, so GetSize() must not exceed the storage behind the
            // pointer.
            if (u8* p = static_cast<u8*>(PRUVO::ReaderUpdateGetpIdata(r, time)))
                std::memset(p, 0x11, r->GetSize());
            break;
        }
        case 6:
        {
            std::vector<std::string> names;
            const u32 count = in.ConsumeIntegralInRange<u32>(0, 8);
            for (u32 i = 0; i < count; ++i)
                names.push_back(Name(in));
            // Collected after names is full: a growing vector moves its strings, which could leave
            // earlier pointers dangling.
            std::vector<const char*> pointers;
            for (const std::string& n : names)
                pointers.push_back(n.c_str());
            const std::string array = Name(in);
            const u32 declared = in.ConsumeBool() ? count : in.ConsumeIntegralInRange<u32>(0, 1000);
            // The list goes along when its length matches declared; 500 declared with 3 names
            // passes null, as the bridge could otherwise read past the third pointer.
            PRUVO::WriterDefineArray(Pick(in, writers), array.c_str(), declared, Type(in),
                                     declared == count && count > 0 ? pointers.data() : nullptr);
            break;
        }
        case 7:
            PRUVO::WriterDestroy(Pick(in, writers, true), time);
            break;
        case 8:
            PRUVO::ReaderDestroy(Pick(in, readers, true), time);
            break;
        case 9:
            if (cPruvoReader* r = PRUVO::ReaderCreate(Pick(in, readers), Type(in), time))
                readers.push_back(r);
            break;
        case 10:
        {
            const std::string array = Name(in), element = Name(in);
            u32 index = 0;
            PRUVO::ReaderGetArrayIndex(Pick(in, readers), array.c_str(), element.c_str(), index);
            PRUVO::IsOnAncestorNode(Pick(in, readers), Pick(in, readers));
            break;
        }
        case 11:
            TarskSmallAlloc::SetFailCountdown(in.ConsumeIntegralInRange<u32>(0, 8));
            break;
        default:
            // An armed failure outlasts this operation and strikes a later one that allocates from
            // the host; 0 disarms it.
            host.m_FailCountdown = in.ConsumeIntegralInRange<u32>(0, 8);
            break;
        }
    }
    // Both countdowns are cleared first so that no injected failure falls into the teardown.
    TarskSmallAlloc::SetFailCountdown(0);
    host.m_FailCountdown = 0;
    for (cPruvoReader* r : readers)
        PRUVO::ReaderDestroy(r, cTime());
    for (cPruvoWriter* w : writers)
        PRUVO::WriterDestroy(w, cTime());
    Check(PRUVO::GetRoot()->mpChild == nullptr && PRUVO::GetRoot()->mpDataGroup == nullptr);
    Check(TarskSmallAlloc::GetAllocCount() == startBlocks);
    Check(host.m_Live.size() == startLive);

    // Shutdown mirrors start-up in reverse; GetTypes() must be null once both type sets are gone
    // and before the bridge stops.
    nRenderFrameWorkTypes::UnRegister();
    cPruvoDefaultTypes::DeInit();
    Check(PRUVO::GetTypes() == nullptr);
    PRUVO::AppDeInit();
    // Read before DeInit, while the small allocator is still running; the host's record comes last
    // because the allocator's own blocks have to be back as well.
    Check(TarskSmallAlloc::GetAllocCount() == 0);
    TarskSmallAlloc::DeInit();
    Check(host.m_Live.empty());
    return 0;
}

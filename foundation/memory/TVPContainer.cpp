#include "foundation/memory/TVPContainer.h"

#include "platform/os/OSThread.h"

namespace PELK::Common
{

// TagValuePair has no constant constructor, so the table is filled at dynamic
// initialisation; it goes first so that a container built by another file's
// static initialiser never sees its chains wiped afterwards.
Jx::TagValuePair s_TVP_mem[kTVPTableSize] __attribute__((init_priority(101)));
const Jx::TagValuePair s_nullTVP __attribute__((init_priority(101))){0u, 0u};
u32 s_TVP_count = 0;
u32 s_TVP_calls = 0;
u32 s_TVP_found = 0;
u32 s_TVP_created = 0;
u32 s_TVP_null = 0;
u32 s_TVP_errors = 0;

namespace
{
constinit OSMutex s_TVP_lock;

struct TVPLock
{
    TVPLock() { OSLockMutex(&s_TVP_lock); }
    ~TVPLock() { OSUnlockMutex(&s_TVP_lock); }
    TVPLock(const TVPLock&) = delete;
    TVPLock& operator=(const TVPLock&) = delete;
};

// True when the active pairs of list equal the interned chain at start, pair by
// pair, and the chain ends with them.
bool MatchesChain(const Jx::TagValuePair& list, const Jx::TagValuePair* start)
{
    const Jx::TagValuePair* interned = start;
    for (const Jx::TagValuePair* p = &list; p != nullptr; p = p->mNext)
    {
        if (!ActiveTag(p->mTag))
        {
            continue;
        }
        if (interned == nullptr || !(*interned == *p))
        {
            return false;
        }
        interned = interned->mNext;
    }
    return interned == nullptr;
}
} // namespace

TVPContainer::TVPContainer(const TVPContainer& other)
{
    ConstructHelper(other.m_pTVP ? *other.m_pTVP : s_nullTVP, other.m_pAllocator);
}

TVPContainer& TVPContainer::operator=(const TVPContainer& other)
{
    if (this == &other)
    {
        return *this;
    }
    ReleaseAllocator();
    ConstructHelper(other.m_pTVP ? *other.m_pTVP : s_nullTVP, other.m_pAllocator);
    return *this;
}

TVPContainer::~TVPContainer()
{
    ReleaseAllocator();
}

void TVPContainer::ReleaseAllocator()
{
    if (m_pAllocator != nullptr)
    {
        m_pAllocator->Release();
    }
}

void TVPContainer::ConstructHelper(const Jx::TagValuePair& list, Jx::Allocator::IAllocator* allocator)
{
    m_pAllocator = allocator;
    if (m_pAllocator != nullptr)
    {
        m_pAllocator->AddRef();
    }
    m_pTVP = AddTVP(list, allocator);
}

const Jx::TagValuePair* TVPContainer::AddTVP(const Jx::TagValuePair& list, Jx::Allocator::IAllocator*)
{
    if (list.mTag == Jx::kTagNone && list.mNext == nullptr)
    {
        return nullptr;
    }

    TVPLock lock;
    ++s_TVP_calls;

    // A match may start inside a longer chain.
    for (u32 i = 0; i < s_TVP_count; ++i)
    {
        if (MatchesChain(list, &s_TVP_mem[i]))
        {
            ++s_TVP_found;
            return &s_TVP_mem[i];
        }
    }

    u32 used = 0;
    u32 pos = s_TVP_count;
    for (const Jx::TagValuePair* p = &list; p != nullptr; p = p->mNext)
    {
        if (!ActiveTag(p->mTag))
        {
            continue;
        }
        if (pos < kTVPTableSize)
        {
            s_TVP_mem[pos] = *p;
            s_TVP_mem[pos].mNext = &s_TVP_mem[pos] + 1;
            ++pos;
        }
        ++used;
    }

    if (used == 0)
    {
        ++s_TVP_null;
        return nullptr;
    }
    if (s_TVP_count + used > kTVPTableSize)
    {
        // quirk: the pairs that fitted stay written past s_TVP_count; nothing
        // refers to them and the next list overwrites them.
        ++s_TVP_errors;
        return nullptr;
    }
    s_TVP_mem[pos - 1].mNext = nullptr;
    Jx::TagValuePair* first = &s_TVP_mem[s_TVP_count];
    s_TVP_count += used;
    ++s_TVP_created;
    return first;
}

void TVPContainer::RollbackTableForTest(u32 count)
{
    TVPLock lock;
    if (count < s_TVP_count)
    {
        s_TVP_count = count;
    }
}

} // namespace PELK::Common

// Interned option lists.
//
// A container (a pool, a table, a string set) that allocates through an
// IAllocator keeps the allocator and a one-word pointer to its option list. The
// list itself is interned once in a process-wide table of 256 pairs: equal lists
// share one chain, and a chain is never removed. Only the active options (tags 1
// to 4) are kept; a list without any interns to null, which callers pass on as
// the empty pair s_nullTVP.
//
// Threading: interning is serialised on one lock, so containers may be built on
// any thread. Interned pairs never change once handed out. The counters are
// written under that lock; read them at a quiet moment (tests, reports).
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

namespace PELK::Common
{

inline constexpr u32 kTVPTableSize = 256;

extern Jx::TagValuePair s_TVP_mem[kTVPTableSize];
extern u32 s_TVP_count;                  // pairs of s_TVP_mem in use
extern u32 s_TVP_calls;                  // AddTVP calls with a non-empty list
extern u32 s_TVP_found;                  // lists found already interned
extern u32 s_TVP_created;                // lists interned as new chains
extern u32 s_TVP_null;                   // lists without an active pair
extern u32 s_TVP_errors;                 // lists refused because the table is full
extern const Jx::TagValuePair s_nullTVP; // the empty list {0, 0, null}

// True for the options the allocators understand (tags 1 to 4).
[[nodiscard]] constexpr bool ActiveTag(u32 tag)
{
    return tag >= Jx::kTagName && tag <= Jx::kTagFlags;
}

class TVPContainer
{
public:
    TVPContainer() = default;
    TVPContainer(const Jx::TagValuePair& list, Jx::Allocator::IAllocator* allocator)
    {
        ConstructHelper(list, allocator);
    }
    TVPContainer(const TVPContainer& other);
    TVPContainer& operator=(const TVPContainer& other);
    ~TVPContainer();

    // Takes a reference on the allocator (null allowed) and interns the list.
    void ConstructHelper(const Jx::TagValuePair& list, Jx::Allocator::IAllocator* allocator);

    // The interned chain equal to the active pairs of list (interning them when
    // new), or null: for an empty list, a list without active pairs, or a full
    // table. The allocator is not used.
    static const Jx::TagValuePair* AddTVP(const Jx::TagValuePair& list, Jx::Allocator::IAllocator* allocator);

    // Test only: forgets every pair interned after the table held count pairs.
    // Valid only while no chain interned since then is still referenced and no
    // other thread interns.
    static void RollbackTableForTest(u32 count);

    // The options to pass with a request: the interned chain or the empty pair.
    const Jx::TagValuePair& GetOptions() const { return m_pTVP ? *m_pTVP : s_nullTVP; }
    const Jx::TagValuePair* GetTVP() const { return m_pTVP; }
    Jx::Allocator::IAllocator* GetAllocator() const { return m_pAllocator; }

private:
    void ReleaseAllocator();

    const Jx::TagValuePair* m_pTVP = nullptr;
    Jx::Allocator::IAllocator* m_pAllocator = nullptr;
};

} // namespace PELK::Common

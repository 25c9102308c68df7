// The per-allocation context record of the named heaps.
//
// A block handed out through the context path is 8 bytes larger than asked
// (after rounding the request to 4): the last two words of its usable area hold
// the console address of the block's context name and a serial number taken from
// one process-wide counter. No context registry is installed in this program, so
// the name is always "CONTEXTREGISTRYUNAVAILABLE".
#pragma once

#include "foundation/memory/GeneralAllocator.h"

namespace KESTRA
{

inline constexpr const char* kContextRegistryUnavailable = "CONTEXTREGISTRYUNAVAILABLE";

namespace LightWeightContext
{
void Init();
// Null when the heap could not serve the request (its failure hook has run).
void* Alloc(Jx::Allocator::GeneralAllocator* heap, u32 size, const char* name, u32 align, u32 alignOffset,
            u32 flags);

// The record of a block from the context path.
struct Record
{
    u32 mNameAddress; // console address of the name
    u32 mSerial;
};
Record ReadRecord(Jx::Allocator::GeneralAllocator* heap, const void* block);
// The name a record's address stands for (null when it is not a context name).
const char* NameOf(u32 nameAddress);
} // namespace LightWeightContext

} // namespace KESTRA

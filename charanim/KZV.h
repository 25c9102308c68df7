// The character animation runtime's start-up and its data manager.
//
// Jx::KZV::Initialise starts the runtime over the global allocator (its
// skeleton-filter and frame caches come with the runtime). The data manager
// holds the animation banks of up to `capacity` characters and adds a
// reference to its allocator when it has one. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"

namespace Jx::KZV
{

using InitCallback = void (*)();

void Initialise(InitCallback callback);
bool IsInitialised();
// The runtime's allocator (the global allocator's option-list face), or null
// before Initialise.
Jx::Allocator::IAllocator* GetAllocator();

} // namespace Jx::KZV

namespace PELK::Framework::Animation
{

class KZVDataManager final : public BasicSingleton<KZVDataManager>
{
public:
    // allocator may be null (no character runtime): no reference is taken then.
    KZVDataManager(Jx::Allocator::IAllocator* allocator, unsigned int capacity);
    ~KZVDataManager();

    Jx::Allocator::IAllocator* GetAllocator() const { return m_pAllocator; }
    unsigned int GetCapacity() const { return m_Capacity; }

private:
    Jx::Allocator::IAllocator* m_pAllocator;
    unsigned int m_Capacity;
};

} // namespace PELK::Framework::Animation

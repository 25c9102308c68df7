/*
 * Holds a reference on the given allocator for the system's lifetime and makes sure graph objects
 * have an allocator.
 */
#include "foundation/startup/VrelGraphSystem.h"

#include "foundation/startup/ProgramAllocators.h"
#include "streaming/movies/GraphObject.h"

namespace KESTRA::Framework
{

VrelGraphSystem::VrelGraphSystem(Jx::Allocator::IAllocator* allocator)
    : Singleton<VrelGraphSystem>(this), m_pAllocator(allocator)
{
    if (m_pAllocator)
    {
        m_pAllocator->AddRef();
    }
    // An allocator set earlier stays; the fallback is SAA, not the one passed in.
    if (VrelShape::GraphObject::GetAllocator() == nullptr)
    {
        VrelShape::GraphObject::SetAllocator(&SAA);
    }
}

VrelGraphSystem::~VrelGraphSystem()
{
    if (m_pAllocator)
    {
        m_pAllocator->Release();
    }
}

} // namespace KESTRA::Framework

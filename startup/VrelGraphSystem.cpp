/*
 * Takes one reference on the allocator in the constructor and drops it in the destructor; a null
 * allocator is accepted and skips both.
 */
#include "startup/VrelGraphSystem.h"

#include "movies/GraphObject.h"
#include "startup/ProgramAllocators.h"

namespace KESTRA::Framework
{

VrelGraphSystem::VrelGraphSystem(Jx::Allocator::IAllocator* allocator)
    : Singleton<VrelGraphSystem>(this), m_pAllocator(allocator)
{
    if (m_pAllocator)
    {
        m_pAllocator->AddRef();
    }
    // The destructor leaves this setting in place.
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

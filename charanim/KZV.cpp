#include "charanim/KZV.h"

#include "foundation/memory/GlobalAllocator.h"

namespace Jx::KZV
{
namespace
{
bool s_bInitialised = false;
}

void Initialise(InitCallback callback)
{
    s_bInitialised = true;
    if (callback)
    {
        callback();
    }
}

bool IsInitialised()
{
    return s_bInitialised;
}

Jx::Allocator::IAllocator* GetAllocator()
{
    return s_bInitialised ? KESTRA::GlobalAllocator::GetSingleton().GetIAllocator() : nullptr;
}

ChrCntl_ChrInfo_s* Character_FromLoadedAsset(void*, u32)
{
    return nullptr;
}

} // namespace Jx::KZV

namespace PELK::Framework::Animation
{

KZVDataManager::KZVDataManager(Jx::Allocator::IAllocator* allocator, unsigned int capacity)
    : BasicSingleton<KZVDataManager>(this), m_pAllocator(allocator), m_Capacity(capacity)
{
    // A null allocator is allowed (start-up passes the character runtime's,
    // which may be absent), so the reference is taken only when there is one.
    if (m_pAllocator)
    {
        m_pAllocator->AddRef();
    }
}

KZVDataManager::~KZVDataManager()
{
    if (m_pAllocator)
    {
        m_pAllocator->Release();
    }
}

} // namespace PELK::Framework::Animation

#include "ui/UIScreenManager.h"

#include "foundation/memory/GlobalOperators.h"
#include "ui/KyvManager.h"

namespace Mirel::UI
{

void UIScreenManager::InitializeService(Jx::Allocator::IAllocator* allocator)
{
    if (Kyv::KyvManager::GetSingleton() != nullptr)
    {
        return;
    }
    s_pAllocator = allocator;
    new ("Mirel::Kyv::KyvManager") Kyv::KyvManager();
}

} // namespace Mirel::UI

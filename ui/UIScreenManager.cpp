#include "ui/UIScreenManager.h"

#include "foundation/memory/GlobalOperators.h"
#include "ui/KyvManager.h"

namespace Mirel::UI
{

namespace
{
class CurrentPlayerPresenter final : public Tenz::iTQPresenterScreenManager
{
public:
    void SetCurrentPlayer(s32 player) override { UIScreenManager::m_CurrentPlayerIndex = player; }
};
} // namespace

Tenz::iTQPresenterScreenManager* UIScreenManager::GetPresenter()
{
    static CurrentPlayerPresenter s_Presenter;
    return &s_Presenter;
}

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

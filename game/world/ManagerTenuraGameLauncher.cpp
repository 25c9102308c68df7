#include "game/world/ManagerTenuraGameLauncher.h"

#include "game/Tenura.h"
#include "rules/state/TenuraProfileManager.h"

namespace Entities
{

cTenuraProfileRecords::LoadData* ManagerTenuraGameLauncher::GetGameSetUp()
{
    Tenura& game = *Tenura::GetSingleton();
    if (cTenuraProfile::LoadData* setUp = game.GetProfileLoadOptions())
        return setUp;
    TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    if (profiles == nullptr)
        return nullptr;
    cTenuraProfile::LoadData* setUp = profiles->GetSlot()->mClassicGameSlot.GetLoadData(true);
    game.SetProfileLoadOptions(setUp);
    return setUp;
}

void ManagerTenuraGameLauncher::SetProfilePlayers()
{
    cTenuraProfileRecords::LoadData* setUp = GetGameSetUp();
    if (setUp == nullptr)
        return;
    for (u32 slot = 0; slot < kNumSlots; ++slot)
    {
        const TokenSlotState kind = m_PlayerType[slot];
        setUp->mPlayerTypes[slot] = kind == HUMAN       ? 0
                                    : kind == EASY_AI   ? 1
                                    : kind == MEDIUM_AI ? 2
                                    : kind == HARD_AI   ? 3
                                                        : -1;
        if (m_TokenList[slot] >= 0 && m_TokenList[slot] < cTenuraProfileRecords::LoadData::kMaxTokenIds)
            setUp->SetTokenID(static_cast<s32>(slot), m_TokenList[slot]);
        setUp->SetControllerIndex(slot, m_SlotToControllerMapping[slot]);
    }
}

} // namespace Entities

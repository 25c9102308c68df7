#include "startup/ProgramTenuraWorld.h"

#include "entities/ManagerGameState.h"
#include "entities/modules/FrameworkIntrinsicWorld.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"
#include "input/game/ManagerEntityInput.h"
#include "rules/board/WorldData.h"
#include "rules/state/TQCGameState.h"
#include "startup/GameSessionServices.h"
#include "startup/ProfileServices.h"
#include "startup/TenuraGameShell.h"

namespace QXS::StartUp
{

namespace
{

// The program's world: the classic board, the default rule set, the
// game-state manager's state and the complete presenter.
class ProgramTenuraWorld final : public iTenuraWorld
{
public:
    ProgramTenuraWorld() { m_Rules.SetDefaults(0); }

    bool LoadBoard(Tenz::cTQCGameState& gameState) override
    {
        return gameState.Load(Entities::GetClassicWorldData());
    }
    const cTenuraProfile::ClassicRuleSet* GetRuleSet() override { return &m_Rules; }
    const TenuraSession::sServices& GetSessionServices(TenuraSession& session,
                                                       Tenz::cTQCGameState& gameState) override
    {
        return GameSessionServices(session, gameState);
    }
    s32 GetGameStateManagerState() const override
    {
        const ManagerGameState* manager = ManagerGameState::GetSingleton();
        return manager != nullptr ? static_cast<s32>(manager->GetState()) : 0;
    }

private:
    cTenuraProfile::ClassicRuleSet m_Rules;
};

// The world services of the natives, with the aim and the sticks read from the
// entity input layer (the stand-in's answers while it does not exist).
class ProgramIntrinsicWorld final : public Entities::FrameworkIntrinsicWorld
{
public:
    [[nodiscard]] cVector GetAimVectorFrom2DPointer(f32 x, f32 y) const override
    {
        const Entities::ManagerEntityInput* input = Entities::g_ManagerEntityInput;
        return input != nullptr ? input->GetAimVectorFrom2DPointer(x, y)
                                : FrameworkIntrinsicWorld::GetAimVectorFrom2DPointer(x, y);
    }
    [[nodiscard]] f32 GetAnalogX(s32 player) const override
    {
        const Entities::ManagerEntityInput* input = Entities::g_ManagerEntityInput;
        return input != nullptr ? input->GetAnalogX(player) : FrameworkIntrinsicWorld::GetAnalogX(player);
    }
    [[nodiscard]] f32 GetAnalogY(s32 player) const override
    {
        const Entities::ManagerEntityInput* input = Entities::g_ManagerEntityInput;
        return input != nullptr ? input->GetAnalogY(player) : FrameworkIntrinsicWorld::GetAnalogY(player);
    }
};

} // namespace

void InstallTenuraWorld()
{
    static ProgramTenuraWorld s_World;
    Tenura::GetSingleton()->SetWorld(&s_World);
    InstallGamePresenters();
    Entities::RegisterTenuraModuleTypes();
    static TenuraGameShell s_Shell;
    static ProgramIntrinsicWorld s_IntrinsicWorld;
    Script::SetGameShell(&s_Shell);
    Script::SetIntrinsicWorld(&s_IntrinsicWorld);
    InstallProfileServices();
}

} // namespace QXS::StartUp

#include "startup/ProgramTenuraWorld.h"

#include "entities/ManagerEntity.h"
#include "entities/ManagerGameState.h"
#include "entities/modules/FrameworkIntrinsicWorld.h"
#include "foundation/core/Trace.h"
#include "game/Tenura.h"
#include "game/TenuraModules.h"
#include "game/world/Modules/Shared/BoardWorldData.h"
#include "rules/state/TQCGameState.h"
#include "startup/GameSessionServices.h"
#include "startup/TenuraGameShell.h"

namespace QXS::StartUp
{

namespace
{

// The program's world: the board its disc's board chapter carries (the board
// entities' modules, copied when a game loads its board), the default rule
// set, the game-state manager's state and the complete presenter. A disc
// without board entities starts no game; a board the rules refuse neither,
// and each says why in one "flow" line.
class ProgramTenuraWorld final : public iTenuraWorld
{
public:
    ProgramTenuraWorld() { m_Rules.SetDefaults(0); }

    bool LoadBoard(Tenz::cTQCGameState& gameState) override
    {
        const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
        if (entities == nullptr || !m_Board.Load(*entities))
        {
            Trace::Line(Trace::kFlow, "no game: the disc's board chapter holds no board entities");
            return false;
        }
        if (!gameState.Load(m_Board))
        {
            Trace::Line(Trace::kFlow, "no game: the board is refused: %s", gameState.GetLoadRefusal());
            return false;
        }
        return true;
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
    Entities::BoardWorldData m_Board;
};

} // namespace

void InstallTenuraWorld()
{
    static ProgramTenuraWorld s_World;
    Tenura::GetSingleton()->SetWorld(&s_World);
    InstallGamePresenters();
    static TenuraGameShell s_Shell;
    static Entities::FrameworkIntrinsicWorld s_IntrinsicWorld;
    Script::SetGameShell(&s_Shell);
    Script::SetIntrinsicWorld(&s_IntrinsicWorld);
}

} // namespace QXS::StartUp

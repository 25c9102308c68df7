// The screens' side of the board world's modules: the property-management
// screen exists while a game does and views nothing until its movie does; no
// UI material can be registered on this host yet (the icons are refused), no
// menu sound or deed shows.
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "startup/GameSessionServices.h"

namespace QXS::StartUp
{
namespace
{

class GameBoardScreens final : public Entities::NeutralBoardScreens
{
public:
    bool HasPropertyManagement() const override
    {
        const Tenura* game = Tenura::GetSingleton();
        return game != nullptr && game->GetGameState() != nullptr;
    }
};

} // namespace

void InstallBoardScreens()
{
    static GameBoardScreens s_Screens;
    Entities::SetBoardScreens(&s_Screens);
}

} // namespace QXS::StartUp

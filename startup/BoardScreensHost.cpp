// The screens' side of the board world's modules: the property-management
// portfolio exists while a game does, and the board views what the screen's
// module, when there is one, says; the call-outs and the emoticons the UI
// manager relays go to the heads-up display's module, a previewed square's
// deed to the deed viewer, a player's bonus-die marks to the bonus-die screen
// and a tower's net worth to the headquarters display, each when there is one; the token icons' materials are
// the UI manager's replacement materials (none without the manager); no menu sound plays. The characters look
// at the camera manager's camera.
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "hybrids/CameraManager.h"
#include "startup/GameSessionServices.h"
#include "ui/ModuleHud.h"
#include "ui/ModuleHudDeeds.h"
#include "ui/ModuleHudHQ.h"
#include "ui/ModulePropertyManagement.h"
#include "ui/ModuleSpeedDie.h"

namespace QXS::StartUp
{
namespace
{

class GameBoardScreens final : public Entities::NeutralBoardScreens
{
public:
    bool BuildReplacementMaterial(const char* texture, u16& material, u32& textureHandle) override
    {
        s16 builtMaterial = -1;
        s32 builtTexture = -1;
        if (Entities::ManagerTenuraKyv::GetSingleton() == nullptr ||
            !Entities::ManagerTenuraKyv::BuildReplacementMaterial(texture, builtMaterial, builtTexture))
            return false;
        material = static_cast<u16>(builtMaterial);
        textureHandle = static_cast<u32>(builtTexture);
        return true;
    }
    bool AssignReplacementTexture(s32 slot, u16 material, u32 textureHandle) override
    {
        return Entities::ManagerTenuraKyv::GetSingleton() != nullptr &&
               Entities::ManagerTenuraKyv::AssignReplacementTexture(slot, static_cast<s16>(material),
                                                                    static_cast<s32>(textureHandle));
    }
    void EnableReplacementTextures() override
    {
        if (Entities::ManagerTenuraKyv::GetSingleton() != nullptr)
            Entities::ManagerTenuraKyv::EnableReplacementTextures();
    }
    void DestroyReplacementMaterial(u16 material, u32 textureHandle) override
    {
        if (Entities::ManagerTenuraKyv::GetSingleton() != nullptr)
            static_cast<void>(Entities::ManagerTenuraKyv::DestroyReplacementMaterial(
                static_cast<s16>(material), static_cast<s32>(textureHandle)));
    }
    bool HasPropertyManagement() const override
    {
        const Tenura* game = Tenura::GetSingleton();
        return game != nullptr && game->GetGameState() != nullptr;
    }
    bool IsInPortfolioView() const override
    {
        const Entities::ModulePropertyManagement* screen = Entities::ModulePropertyManagement::GetModule();
        return screen != nullptr && screen->m_IsInPortfolioView;
    }
    s32 GetPropertyIndexToView() const override
    {
        const Entities::ModulePropertyManagement* screen = Entities::ModulePropertyManagement::GetModule();
        return screen != nullptr ? screen->m_PropertyIndexToView : -1;
    }
    void ShowCalloutPopup(s32 kind, const char* textId) override
    {
        if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule(); hud != nullptr && kind > 0)
            hud->ShowCalloutPopup(static_cast<u32>(kind), textId, nullptr, nullptr);
    }
    void ShowHudDeed(s32 square, bool speedDieCallout) override
    {
        if (Entities::ModuleHudDeeds* deeds = Entities::ModuleHudDeeds::GetModule();
            deeds != nullptr && square >= 0)
            deeds->ShowHudDeed(static_cast<u32>(square), speedDieCallout);
    }
    void HideCallouts() override
    {
        if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule())
            hud->HideCallouts();
    }
    void ShowEmoticon(s32 player, s32 kind) override
    {
        if (Entities::ModuleHud* hud = Entities::ModuleHud::GetModule();
            hud != nullptr && player >= 0 && kind >= 0)
            hud->ForceEmoticonSelected(static_cast<u32>(kind), static_cast<u32>(player));
    }
    void HideSpeedDieMarks(s32 player) override
    {
        if (const Entities::ModuleSpeedDie* speedDie = Entities::ModuleSpeedDie::GetModule();
            speedDie != nullptr && player >= 0)
            speedDie->HideAll(static_cast<u32>(player));
    }
    void UpdateHQNetWorth(s32 player, s64 worth) override
    {
        if (const Entities::ModuleHudHQ* hq = Entities::ModuleHudHQ::GetModule())
            hq->UpdatePlayerNetWorth(player, worth);
    }
};

cVector CameraPosition()
{
    const CameraManager* cameras = CameraManager::GetSingleton();
    // The camera stands where its inverse view puts the origin.
    return cameras != nullptr ? cameras->GetInvViewMatrix().wa : cVector(0.0f, 0.0f, 0.0f, 1.0f);
}

} // namespace

void InstallBoardScreens()
{
    static GameBoardScreens s_Screens;
    Entities::SetBoardScreens(&s_Screens);
    Entities::SetCameraPositionSource(&CameraPosition);
}

} // namespace QXS::StartUp

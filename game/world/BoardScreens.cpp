#include "game/world/BoardScreens.h"

namespace Entities
{
namespace
{

class NeutralScreens final : public IBoardScreens
{
public:
    bool BuildReplacementMaterial(const char*, u16&, u32&) override { return false; }
    bool AssignReplacementTexture(s32, u16, u32) override { return false; }
    void EnableReplacementTextures() override {}
    void DestroyReplacementMaterial(u16, u32) override {}
    void PlaySound(s32) override {}
    bool HasPropertyManagement() const override { return false; }
    bool IsInPortfolioView() const override { return false; }
    s32 GetPropertyIndexToView() const override { return -1; }
    void ShowHudDeed(s32, bool) override {}
};

NeutralScreens s_Neutral;
IBoardScreens* s_pScreens = nullptr;

} // namespace

void SetBoardScreens(IBoardScreens* screens)
{
    s_pScreens = screens;
}

IBoardScreens& BoardScreens()
{
    return s_pScreens != nullptr ? *s_pScreens : s_Neutral;
}

} // namespace Entities

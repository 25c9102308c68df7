// What the board world's modules ask of the game's screens, which live above
// this library: the UI manager's replacement materials (the token icons the
// heads-up display shows in its colour-keyed slots) and its menu sounds, the
// property-management screen's viewed property and portfolio view, the
// deeds display, the heads-up display's call-outs and emoticons, the
// bonus-die marks and the headquarters display's net worths. Start-up installs the screens' side; without one
// the neutral screens answer: no material can be built or assigned, no sound plays, there is no
// property-management screen and no deed, call-out, emoticon, mark or net worth shows. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Entities
{

class IBoardScreens
{
public:
    // A UI material of the texture; false when the texture cannot be
    // registered (material and texture are then left as they were).
    virtual bool BuildReplacementMaterial(const char* texture, u16& material, u32& textureHandle) = 0;
    // False for a slot without a colour key.
    virtual bool AssignReplacementTexture(s32 slot, u16 material, u32 textureHandle) = 0;
    virtual void EnableReplacementTextures() = 0;
    virtual void DestroyReplacementMaterial(u16 material, u32 textureHandle) = 0;
    virtual void PlaySound(s32 index) = 0;
    // The property-management screen: whether it exists, whether it shows the
    // portfolio, and the property it views (-1 none).
    [[nodiscard]] virtual bool HasPropertyManagement() const = 0;
    [[nodiscard]] virtual bool IsInPortfolioView() const = 0;
    [[nodiscard]] virtual s32 GetPropertyIndexToView() const = 0;
    virtual void ShowHudDeed(s32 square, bool speedDieCallout) = 0;
    // The heads-up display's call-out popup of the kind with one text.
    virtual void ShowCalloutPopup(s32 kind, const char* textId) = 0;
    virtual void HideCallouts() = 0;
    // A tower's read-out: the player's (0-3) net worth on the headquarters
    // display.
    virtual void UpdateHQNetWorth(s32 player, s64 worth) = 0;
    // The heads-up display shows an emoticon (TenuraHudEmoticonType) beside a
    // player (0-3).
    virtual void ShowEmoticon(s32 player, s32 kind) = 0;
    // The bonus-die screen hides a player's (0-3) marks.
    virtual void HideSpeedDieMarks(s32 player) = 0;

protected:
    ~IBoardScreens() = default;
};

// The neutral screens: nothing can be built or shown. Screens that have some
// of these derive from it and answer what they have.
class NeutralBoardScreens : public IBoardScreens
{
public:
    bool BuildReplacementMaterial(const char*, u16&, u32&) override { return false; }
    bool AssignReplacementTexture(s32, u16, u32) override { return false; }
    void EnableReplacementTextures() override {}
    void DestroyReplacementMaterial(u16, u32) override {}
    void PlaySound(s32) override {}
    [[nodiscard]] bool HasPropertyManagement() const override { return false; }
    [[nodiscard]] bool IsInPortfolioView() const override { return false; }
    [[nodiscard]] s32 GetPropertyIndexToView() const override { return -1; }
    void ShowHudDeed(s32, bool) override {}
    void ShowCalloutPopup(s32, const char*) override {}
    void HideCallouts() override {}
    void UpdateHQNetWorth(s32, s64) override {}
    void ShowEmoticon(s32, s32) override {}
    void HideSpeedDieMarks(s32) override {}
};

// The installed screens, or the neutral ones (null installs those).
void SetBoardScreens(IBoardScreens* screens);
[[nodiscard]] IBoardScreens& BoardScreens();

} // namespace Entities

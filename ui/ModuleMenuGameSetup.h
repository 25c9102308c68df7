// The game set-up menu (screen 16): two movie pages the front end's flow
// scripts open one after the other. The board page is a carousel of the
// launcher's boards (locked ones marked) showing five at a time; the rules
// page lists the current profile's rule sets, the six built-in ones and the
// player's own. Each choice is stored at once where the game reads it: the
// board in the game launcher, the rule set as the rule-set index of the
// profile's classic game slot; the choice's button is queued for the flow
// scripts. Cancelling the rules page blocks editing and deleting the
// player's sets until a board is chosen again. The carousel pictures are the
// boards' previews once streamed; the pictures' replacement materials are
// not built yet, so an entry only records that its preview has come. Main
// thread only.
#pragma once

#include <vector>

#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

struct GameSetupTextureInfo
{
    static constexpr u16 kNoMaterial = 0xFFFF;
    u16 mHandle = kNoMaterial;
    s32 tHandle = -1;
    u32 carouselIndex = 0;
    bool previewLoaded = false;
    // The unlocks and the movie's lock status were brought up to date once
    // its preview counted as loaded.
    bool lockStatusSent = false;
    [[nodiscard]] bool HasMaterial() const { return mHandle != kNoMaterial && tHandle != -1; }
};

class ModuleMenuGameSetup final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 16; // UI_SCREEN_MENUGAMESETUP
    static constexpr u32 kCarouselEntries = 5;
    static constexpr u32 kFirstCarouselSlot = 8;
    static constexpr s32 kBuiltInRuleSets = 6;
    static constexpr s32 kListedRuleSets = 19;

    ModuleMenuGameSetup(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleMenuGameSetup() override;
    [[nodiscard]] static ModuleMenuGameSetup* GetModule();

    // A player signing in (MESSAGE_PLAYER_SIGNIN) on the rules page closes it
    // to be rebuilt.
    bool HandleMessage(const Message& message, u32 sender) override;
    void LoadPostProcess() override;
    // The carousel's previews as they arrive; updated every frame.
    s32 Update(const cTime& time) override;
    // "ModuleMenuGameSetupGet/Set" answer nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    bool InitialMapSetup();
    bool InitialRulesSetup();
    [[nodiscard]] bool IsMapScreenClosed() const { return m_MapScreenClosed; }
    void MapSelected(s32 board);
    // The set (0 to 18) becomes the profile's; another index is ignored.
    void ContinueButtonPressed(s32 index);
    // False while the rules page's cancel blocks it.
    bool MakeCustomRules(s32 index);
    // False while a rule set is being deleted.
    bool CancelButtonPressed();
    // Custom sets only (6 and up), not after a cancel: the later sets move
    // down one, the last one is freed.
    void DeleteRuleSet(s32 index);
    void MapSetupCancelled() {}
    void MapScreenIsClosed();
    void ScreenIsFinishedClosing();
    // direction 0 scrolls the carousel back one board, any other forward.
    void ShiftBoardCarouselTextures(s32 direction);
    void LoadInitialTextures(u32 center);
    void ReplaceTextures();
    void PurgeAllTextures();

    bool m_WaitingToReopenRulesList = false;
    u32 m_CurrentBoardIndex = 0;
    u32 m_NumBoards = 0;
    bool m_CancelRulesPressed = false;
    bool m_InDeleteRules = false;
    bool m_MapScreenClosed = false;
    std::vector<GameSetupTextureInfo> m_TextureInfo;

private:
    [[nodiscard]] GameSetupTextureInfo Entry(u32 board) const;
};

class BlueprintModuleMenuGameSetup final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleMenuGameSetup() { SetKindOf(KindOf::KINDOF_MENUGAMESETUP); }
    KILNOR_MODULE_FACTORY_DECL;
};

} // namespace Entities

namespace Mirel::UI
{

// The set-up menu movie's object, "UIMenuGameSetup": its natives reach the
// screen's module (nothing without one) and queue the choices' buttons.
class UIMenuGameSetup final : public KyvExtObject
{
public:
    UIMenuGameSetup() : KyvExtObject(10) {}
    const char* GetName() override { return "UIMenuGameSetup"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI

// The store (screen 17): the current profile spends the money earned in play
// on extra tokens, extra boards and the avatar item (the right to play as a
// console avatar). The movie draws the lists, scrolling, popups and prices;
// the module sends the rows of a category, the player panel and the popups'
// texts, checks the purse (enough when it holds the price or has wrapped
// twice or more), unlocks what is bought through the unlock manager and
// takes the money; leaving saves the profile when something was bought.
// Preview pictures are tracked for the six rows around the visible window
// as their streams arrive; their replacement materials are not built yet.
// Main thread only.
#pragma once

#include <vector>

#include "ui/ModuleKyvScreenBase.h"
#include "uiruntime/SDK/KyvExtObject.h"

namespace Entities
{

enum KyvStoreCategory : s32
{
    KYV_STORE_CATEGORY_TOKENS = 0,
    KYV_STORE_CATEGORY_BOARDS = 1,
    KYV_STORE_CATEGORY_AVATARS = 2,
    NUM_KYV_STORE_CATEGORIES = 3,
};
enum KyvStoreItemStatus : s32
{
    KYV_STORE_ITEMSTATUS_AVAILABLE_FOR_PURCHASE = 0,
    KYV_STORE_ITEMSTATUS_LOCKED = 1,
    KYV_STORE_ITEMSTATUS_PURCHASED = 2,
};
enum KyvStorePurchaseMethod : s32
{
    KYV_STORE_PURCHASE_POINTS = 0,
    KYV_STORE_PURCHASE_TENZ_MONEY = 1,
};
enum KyvItemPopupStatus : s32
{
    KYV_ITEMPOPUP_OFFER = 0,
    KYV_ITEMPOPUP_NOT_ENOUGH_MONEY = 1,
    KYV_ITEMPOPUP_OWNED = 2,
};

struct MenuStoreTextureInfo
{
    s16 mHandle = -1;
    s32 tHandle = -1;
    s32 itemIndex = -1;
    bool previewLoaded = false;
};

class ModuleMenuStore final : public ModuleKyvScreenBase
{
public:
    static constexpr s32 kScreenId = 17; // UI_SCREEN_MENUSTORE
    static constexpr s32 kForceRedraw = -9999;
    static constexpr u32 kRedrawFrames = 30;
    static constexpr u32 kPreviewEntries = 6;
    static constexpr u32 kVisibleRows = 4;
    static constexpr u32 kPopupChars = 500;

    ModuleMenuStore(BlueprintModuleBase* blueprint, Entity& entity);
    ~ModuleMenuStore() override;
    [[nodiscard]] static ModuleMenuStore* GetModule();

    // MESSAGE_PLAYER_SIGNIN and MESSAGE_MU_PULLED while the store shows
    // repeat the set-up.
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void LoadPostProcess() override;
    // "ModuleMenuStoreGet" attribute 0 is the avatar item's price;
    // "ModuleMenuStoreSet" is accepted and changes nothing.
    KILNOR_SCRIPT_ACCESS_DECL;

    bool InitialMenuStoreSetup(bool clearTextures);
    void UpdateCategory(s32 category);
    void NewStartItem(u32 direction, u32 startItemIndex);
    void SetActiveItem(u32 row);
    void ItemSelected(u32 row);
    void PurchaseConfirmed();
    void PurchaseCanceled() { m_InItemSelection = false; }
    // Refused while a purchase popup is open.
    bool ExitScreen();
    void ScreenIsClosed() { ClearTextureList(); }
    void MenuItemSelected(u32) {}
    // Whether the row can still be bought.
    [[nodiscard]] bool IsItemUnlocked(s32 row) const;
    // The row's money and points prices, -1 for none; false outside the
    // categories.
    bool GetItemCost(s32 row, s32& tenuraCost, f32& pointCost) const;
    void UnlockSelectedItem(s32 row, KyvStorePurchaseMethod method);
    void UpdateStatus(KyvStoreItemStatus status, s32 row);
    void MarkItemAsPurchased(u32 row);
    bool SetPlayerData();
    // Destroys the list's pictures and empties it.
    void ClearTextureList();
    // The four visible rows' pictures in replacement slots 14 to 17, the
    // highlighted row's in slot 13.
    void ReplaceTextures();
    void SetActiveItemTexture();
    static constexpr s32 kActiveItemSlot = 13;
    static constexpr s32 kFirstRowSlot = 14;
    void SetInitialCategoryTextures();
    [[nodiscard]] bool IsPreviewReady(u32 row) const;

    s32 m_StorePlayerIdx = -1;
    u32 m_StoreDollars = 0;
    u32 m_StorePoints = 0;
    u32 m_CategoryStartPosition = 0;
    u32 m_NumCategoryItems = 0;
    u32 m_HighlightedItemIndex = 0;
    u32 m_SelectedItem = 0;
    KyvStoreCategory m_CurrentCategory = NUM_KYV_STORE_CATEGORIES;
    bool m_NeedToSave = false;
    bool m_PurchasePending = false;
    bool m_InItemSelection = false;
    bool m_ExitingStore = false;
    u32 m_frameCount = 0;
    std::vector<MenuStoreTextureInfo> m_TextureInfo;

private:
    [[nodiscard]] u32 PersonaCost() const;
    void SendRow(const char* name, const char* description, s32 row);
    void PopupState(KyvItemPopupStatus status, const char* textId);
    [[nodiscard]] MenuStoreTextureInfo Entry(s32 row, bool filo, u32 direction) const;
    // The texture of the row's picture in the current category; null for none.
    [[nodiscard]] const char* PreviewTextureName(u32 row) const;
    // The price of the row's register module; 0 without one.
    [[nodiscard]] s32 RegisterCost(s32 row, u32& entityId) const;
    void Bought(s32 row, u32 price);
};

class BlueprintModuleMenuStore final : public BlueprintModuleKyvScreenBase
{
public:
    BlueprintModuleMenuStore() { SetKindOf(KindOf::KINDOF_MENUSTORE); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_PersonaCost = 5000;
};

} // namespace Entities

namespace Mirel::UI
{

// The store movie's object, "UIMenuStore": its natives reach the screen's
// module (nothing without one); leaving queues MENUSTORE_EXIT_STORE.
class UIMenuStore final : public KyvExtObject
{
public:
    UIMenuStore() : KyvExtObject(10) {}
    const char* GetName() override { return "UIMenuStore"; }
    void Initialize() override;
    static bool RegisterExtension();
};

} // namespace Mirel::UI

// The store: the rows of each category with their prices, the purse checks
// and popups, buying the avatar item and tokens, scrolling the preview
// window, and leaving through the movie's natives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/ManagerEntityUnlock.h"
#include "foundation/core/ElfHash.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/ManagerTenuraVrelMemCard.h"
#include "game/world/Modules/Shared/ModuleRegister.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/foundation/core/SceneLogRecorder.h"
#include "tests/storage/FakeStorageGame.h"
#include "tests/ui/LauncherPacksStandIn.h"
#include "tests/ui/ScreenCalls.h"
#include "tests/ui/UiHostTestSupport.h"
#include "ui/ModuleMenuStore.h"
#include "ui/MoneyText.h"
#include "ui/UIScreenManager.h"

using namespace Entities;

namespace
{

using Mirel::UI::UIScreenManager;
using Store = ModuleMenuStore;

constexpr s32 kScreen = Store::kScreenId;

// The tests call the store's methods directly, then read back the calls it sent to its movie
// (picked out of the recorded log), the live profile and the button queue. The managers are
// members, so each test starts with its own. The store is built by hand from its blueprint module
// and not through a world entity, which is why the fixture must also destroy it by hand.
class MenuStore : public EntityTest::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Profiles.SetDefaults();
        m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        // Covers the avatar item at 5000 or a token at 1000 or 1500, so the test that wants a
        // refusal lowers the purse first.
        Profile().mTenuraMoney = 6000;
        m_Launcher.SetPacks(&m_Packs);
        // Six tokens of 1000 each, registered by their register modules.
        for (s32 i = 0; i < 6; ++i)
        {
            const std::string name = "Token" + std::to_string(i);
            // The name lives in a string local to this pass of the loop, so it is not passed as
            // STRING_STATIC the way the literals elsewhere are.
            auto blueprint =
                std::make_unique<Blueprint>(SmallString(name.c_str(), SmallString::STRING_DYNAMIC));
            auto* token = new BlueprintModuleRegisterToken();
            token->m_TokenEntityName = name;
            token->m_DisplayName = "T_" + name;
            token->m_DisplayDescription = "T_" + name + "_Desc";
            token->m_TenuraCost = 1000;
            blueprint->AddBlueprintModule(token);
            Blueprints().AddBlueprint(std::move(blueprint));
            // Creating the entity is what registers its token with the launcher; the count of six
            // below checks that each one arrived.
            ASSERT_NE(Create(name.c_str(), name.c_str()), kNoEntity);
        }
        ASSERT_EQ(m_Launcher.m_TokenInfos.size(), 6u);
        ASSERT_EQ(Store::GetModule(), m_Store.get());
    }
    void TearDown() override
    {
        // The store goes first, while the launcher, the world and the button manager it works with
        // still stand. A test may have reset it already; resetting an empty pointer does nothing.
        m_Store.reset();
        m_Launcher.m_TokenInfos.clear();
        World::TearDown();
    }
    // A reference to the live profile, so a test can set the purse through it and see the store's
    // charges in it.
    cTenuraProfile& Profile() { return *m_Profiles.GetSlot(); }
    // Only filters the log and leaves it as it is: calls from earlier steps are still found, so a
    // test that wants just the new ones clears m_Log.lines first.
    std::vector<std::string> Calls(const std::string& start) const
    {
        return UiTest::ScreenCalls(m_Log.lines, kScreen, start);
    }
    // The row number of each preview entry, in window order; -1 stands for the place before the
    // first row.
    std::vector<s32> Window() const
    {
        std::vector<s32> rows;
        for (const MenuStoreTextureInfo& entry : m_Store->m_TextureInfo)
            rows.push_back(entry.itemIndex);
        return rows;
    }

    TenuraProfileManager m_Profiles;
    // No token is among its unlockables: every one is still to be bought.
    ManagerEntityUnlock m_Unlocks;
    ManagerTenuraGameLauncher m_Launcher;
    UiTest::LauncherPacksStandIn m_Packs;
    ManagerTenuraKyv m_Kyv;
    SceneLogTest::Recorder m_Log{false};
    BlueprintModuleMenuStore m_Blueprint;
    Entity m_Entity{SmallString("Store", SmallString::STRING_STATIC), 0, nullptr, 0};
    // Built from m_Blueprint and m_Entity, so it has to stay declared after both: members are
    // built in this order and destroyed in reverse.
    std::unique_ptr<Store> m_Store{static_cast<Store*>(m_Blueprint.InstantiateModule(m_Entity))};
};

TEST_F(MenuStore, EachCategorySendsItsRowsWithTheirPricesAndAWindowOfSixPreviews)
{
    EXPECT_TRUE(m_Store->InitialMenuStoreSetup(true));
    EXPECT_EQ(Calls("ProfileLoaded"), (std::vector<std::string>{"ProfileLoaded 1"}));
    m_Store->UpdateCategory(KYV_STORE_CATEGORY_TOKENS);
    const std::vector<std::string> rows = Calls("SetAssetData");
    ASSERT_EQ(rows.size(), 6u);
    const std::string price = UiTest::Money(1000);
    EXPECT_EQ(rows[0], "SetAssetData T_Token0 " + price + " " + price + " 0 T_Token0_Desc");
    EXPECT_EQ(Calls("InitAssetList").size(), 1u);
    // The window starts one row before the list's start row: for start 0 it runs from -1 to 4, so
    // the entry at index 1 is the first real row.
    EXPECT_EQ(Window(), (std::vector<s32>{-1, 0, 1, 2, 3, 4}));

    // Scrolling forward drops the row behind and adds the one ahead.
    m_Store->NewStartItem(1, 1);
    EXPECT_EQ(Window(), (std::vector<s32>{0, 1, 2, 3, 4, 5}));
    // After the forward step the highlight is row 4, the fifth of the six entries (0 to 5); after
    // the step back below it is row 0, the second entry (-1 to 4).
    EXPECT_EQ(m_Store->m_HighlightedItemIndex, 4u);
    // Back at the first row: the new row is -1, the window still moves.
    m_Store->NewStartItem(0, 0);
    EXPECT_EQ(Window(), (std::vector<s32>{-1, 0, 1, 2, 3, 4}));
    EXPECT_EQ(m_Store->m_HighlightedItemIndex, 0u);

    // Without this the six token rows sent above would be counted with the avatar row.
    m_Log.lines.clear();
    m_Store->UpdateCategory(KYV_STORE_CATEGORY_AVATARS);
    EXPECT_EQ(Calls("SetAssetData"),
              (std::vector<std::string>{"SetAssetData T_PersonaDisplayName " + UiTest::Money(5000) + " " +
                                        UiTest::Money(5000) + " 0 T_PersonaDisplayDesc"}));
    s32 cost = 0;
    // The value is asked for by the hash of a name and comes back through the reference. The cost
    // starts at 0, so the 5000 can only have come from this call.
    EXPECT_TRUE(
        m_Store->GetKilnishModuleData(static_cast<s32>(ELFHASH::BuildHash("ModuleMenuStoreGet")), 0, cost));
    EXPECT_EQ(cost, 5000);
}

TEST_F(MenuStore, TheAvatarPictureShowsInTheRowAndLargeSlotsUntilTheCategoryChanges)
{
    UiHostTest::Start();
    // The material a replacement slot shows at the moment; -1 is an empty slot.
    auto slotMaterial = [](s32 slot) { return ManagerTenuraKyv::GetReplacementInfo(slot)->materialHandle; };
    m_Store->UpdateCategory(KYV_STORE_CATEGORY_AVATARS);
    ASSERT_EQ(Window(), (std::vector<s32>{-1, 0, 1, 2, 3, 4}));
    // Entry 0 is row -1, so the one avatar item, row 0, sits in entry 1, and entry 2 is already
    // past the end of the list.
    const s16 avatar = m_Store->m_TextureInfo[1].mHandle;
    ASSERT_GE(avatar, 0) << "the shared avatar picture is built at once";
    EXPECT_TRUE(m_Store->m_TextureInfo[1].previewLoaded);
    EXPECT_EQ(m_Store->m_TextureInfo[2].mHandle, -1) << "rows past the one avatar item have none";
    // The large slot is filled by the change of category itself; the row slots are looked at after
    // ReplaceTextures has run.
    EXPECT_EQ(slotMaterial(Store::kActiveItemSlot), avatar) << "the highlighted row's large picture";
    m_Store->ReplaceTextures();
    EXPECT_EQ(slotMaterial(Store::kFirstRowSlot), avatar);
    EXPECT_EQ(slotMaterial(Store::kFirstRowSlot + 1), -1);

    // Another category destroys the list's pictures: the slots empty.
    m_Store->UpdateCategory(KYV_STORE_CATEGORY_TOKENS);
    EXPECT_EQ(slotMaterial(Store::kActiveItemSlot), -1);
    EXPECT_EQ(slotMaterial(Store::kFirstRowSlot), -1);
    // The store is destroyed while the host still runs, ahead of the fixture's own reset in
    // TearDown.
    m_Store.reset();
    UiHostTest::Stop();
}

TEST_F(MenuStore, TheAvatarItemIsBoughtOnceAndAWrappedPurseAlwaysPays)
{
    m_Store->UpdateCategory(KYV_STORE_CATEGORY_AVATARS);
    Profile().mTenuraMoney = 100;
    m_Store->ItemSelected(0);
    // The popup's number follows the case: 1 when the purse is too small (100 against 5000), 0
    // when the item can be bought, 2 when it is already owned.
    EXPECT_EQ(Calls("SetPopupState"), (std::vector<std::string>{"SetPopupState 1 T_NO_STORE_PURCHASE"}));
    // A confirmation that arrives although the purchase was refused must not get past the purse
    // check.
    m_Store->PurchaseConfirmed();
    EXPECT_FALSE(Profile().mPersonaPurchased);

    // A purse that wrapped twice holds enough whatever its low word.
    Profile().mTenuraMoneyMux = 2;
    m_Log.lines.clear();
    m_Store->ItemSelected(0);
    EXPECT_EQ(Calls("SetPopupState"), (std::vector<std::string>{"SetPopupState 0 T_STORE_PURCHASE"}));
    EXPECT_TRUE(m_Store->m_InItemSelection);
    m_Store->PurchaseConfirmed();
    EXPECT_TRUE(Profile().mPersonaPurchased);
    EXPECT_TRUE(m_Store->m_NeedToSave);
    EXPECT_EQ(Calls("UpdateStatus"), (std::vector<std::string>{"UpdateStatus 0 2"}));
    EXPECT_EQ(Calls("UpdateItemPrice").size(), 2u);

    // A charge could show in the low word or in the wrap count, so both are kept and compared
    // after the second confirmation.
    const u32 money = Profile().mTenuraMoney;
    const u32 wraps = Profile().mTenuraMoneyMux;
    m_Store->PurchaseConfirmed();
    EXPECT_EQ(Profile().mTenuraMoney, money) << "the second confirmation charges nothing";
    EXPECT_EQ(Profile().mTenuraMoneyMux, wraps);
    m_Log.lines.clear();
    m_Store->ItemSelected(0);
    EXPECT_EQ(Calls("SetPopupState"), (std::vector<std::string>{"SetPopupState 2 T_ALREADY_PURCHASED"}));
}

TEST_F(MenuStore, ATokenWithNoUnlockToGrantIsNeitherChargedNorMarkedOwned)
{
    m_Store->UpdateCategory(KYV_STORE_CATEGORY_TOKENS);
    // Being able to pay is enough for the purchase popup: 6000 against 1000. That nothing can be
    // granted shows only at the confirmation.
    m_Store->ItemSelected(2);
    EXPECT_EQ(Calls("SetPopupState"), (std::vector<std::string>{"SetPopupState 0 T_STORE_PURCHASE"}));
    // PurchaseConfirmed takes no row number, so the row to buy is made the active one beforehand.
    m_Store->SetActiveItem(2);
    m_Store->PurchaseConfirmed();
    EXPECT_EQ(Profile().mTenuraMoney, 6000u);
    EXPECT_TRUE(Calls("UpdateStatus").empty());
    EXPECT_FALSE(m_Store->m_NeedToSave);
    // Rows outside the category are ignored.
    m_Store->UnlockSelectedItem(6, KYV_STORE_PURCHASE_TENZ_MONEY);
    m_Store->UnlockSelectedItem(-1, KYV_STORE_PURCHASE_TENZ_MONEY);
    EXPECT_EQ(Profile().mTenuraMoney, 6000u);
}

TEST_F(MenuStore, ALockedTokenIsUnlockedChargedAndMarkedOwnedOnce)
{
    // A seventh token whose entity is a locked unlockable.
    auto blueprint = std::make_unique<Blueprint>(SmallString("Token6", SmallString::STRING_STATIC));
    // Registered after the six from SetUp, so its index is 6. It costs 1500 and not 1000, which
    // makes its charge easy to tell from another token's.
    auto* token = new BlueprintModuleRegisterToken();
    token->m_TokenEntityName = "Token6";
    token->m_DisplayName = "T_Token6";
    token->m_TenuraCost = 1500;
    blueprint->AddBlueprintModule(token);
    auto* unlock = static_cast<BlueprintModuleUnlockExplicit*>(BlueprintModuleUnlockExplicit::Construct());
    // The lock and the token sit on the same blueprint, so the launcher can find the lock of the
    // entity the token names. It is set before the entity is created.
    unlock->IsLocked = true;
    blueprint->AddBlueprintModule(unlock);
    Blueprints().AddBlueprint(std::move(blueprint));
    ASSERT_NE(Create("Token6", "Token6"), kNoEntity);
    ASSERT_EQ(m_Launcher.m_TokenInfos.size(), 7u);
    ASSERT_TRUE(m_Launcher.IsTokenLocked(6));

    // The category is opened after the seventh token is registered, so that the list includes its
    // row.
    m_Store->UpdateCategory(KYV_STORE_CATEGORY_TOKENS);
    m_Store->ItemSelected(6);
    m_Store->SetActiveItem(6);
    m_Store->PurchaseConfirmed();
    EXPECT_FALSE(m_Launcher.IsTokenLocked(6));
    // 6000 - 1500 = 4500; a second charge further down would leave 3000.
    EXPECT_EQ(Profile().mTenuraMoney, 4500u);
    EXPECT_TRUE(m_Store->m_NeedToSave);
    EXPECT_EQ(Calls("UpdateStatus"), (std::vector<std::string>{"UpdateStatus 6 2"}));

    m_Store->ItemSelected(6);
    m_Store->PurchaseConfirmed();
    EXPECT_EQ(Profile().mTenuraMoney, 4500u) << "bought once";
    // The log was not cleared, so it still starts with the popup of the first selection; the last
    // entry is the one for the owned token.
    EXPECT_EQ(Calls("SetPopupState").back(), "SetPopupState 2 T_ALREADY_PURCHASED");
}

TEST_F(MenuStore, LeavingAfterAPurchaseSavesTheProfileOnlyWhileStorageTasksMayRun)
{
    FakeStorageGame storage;
    ManagerTenuraVrelMemCard memCard;
    // Takes away whatever is queued already, so the first case counts only its own save. Each
    // later call likewise empties the queue for the next.
    static_cast<void>(TakeQueuedSaveTasks());
    struct Case
    {
        bool tasking, loaded;
        u32 saves;
    };
    for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}})
    {
        memCard.m_TaskingEnabled = c.tasking;
        if (c.loaded)
            m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
        else
            m_Profiles.ClearFlag(TenuraProfileManager::PROFILE_VALID, 0);
        // Set by hand in place of a real purchase, since only the way out is tested here.
        m_Store->m_NeedToSave = true;
        // Leaving succeeds in each case, and the flag is dropped even when no save was queued.
        EXPECT_TRUE(m_Store->ExitScreen());
        EXPECT_EQ(TakeQueuedSaveTasks(), c.saves) << c.tasking << c.loaded;
        EXPECT_FALSE(m_Store->m_NeedToSave);
    }
    // Nothing bought, nothing saved.
    memCard.m_TaskingEnabled = true;
    // The last case cleared the profile's flag. With tasks allowed and the profile valid again,
    // only m_NeedToSave being false can hold the save back.
    m_Profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
    EXPECT_TRUE(m_Store->ExitScreen());
    EXPECT_EQ(TakeQueuedSaveTasks(), 0u);
}

class MenuStoreMovie : public UiHostTest::WithUiHost<MenuStore>
{
protected:
    void TearDown() override
    {
        // The screen is unbound while the host and its movie still exist, before the base class
        // takes them down.
        UIScreenManager::BindScreenMovie(kScreen, nullptr);
        WithUiHost<MenuStore>::TearDown();
    }
};

TEST_F(MenuStoreMovie, LeavingIsRefusedWhileAPurchasePopupIsOpen)
{
    const auto call = [](const char* native, std::initializer_list<const char*> arguments = {})
    { return UiHostTest::CallNative("UIMenuStore", native, arguments); };
    // Each script function stands for one act of the player and calls the store's natives, which
    // RegisterExtension makes known to the movie.
    UiHostTest::PlayScriptMovie("store",
                                "DefineFunction \"Pick\" {\n" + call("UpdateCategory", {"2"}) +
                                    call("ItemSelected", {"0"}) + "}\n" + "DefineFunction \"Leave\" {\n" +
                                    call("ExitScreen") + "}\n" + "DefineFunction \"NotNow\" {\n" +
                                    call("PurchaseCanceled") + "}\n",
                                &Mirel::UI::UIMenuStore::RegisterExtension);
    UIScreenManager::BindScreenMovie(kScreen, "_level0");
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "Pick");
    ASSERT_TRUE(m_Store->m_InItemSelection);
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "Leave");
    // kButtonTotal is the queue's answer for nothing pressed: the refused exit neither queued a
    // button nor closed the screen.
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), ManagerTenuraKyv::kButtonTotal);
    EXPECT_TRUE(Calls("CloseScreen").empty());
    // Cancelling ends the item selection, and that is what lets the same "Leave" go through on the
    // second try.
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "NotNow");
    UIScreenManager::CallKyvFunctionNoArg(kScreen, "Leave");
    EXPECT_EQ(m_Kyv.GetLastButtonPressAndClearQueue(), Tenz::MENUSTORE_EXIT_STORE);
    EXPECT_EQ(Calls("CloseScreen").size(), 1u);
    // Once leaving, selections are ignored.
    m_Store->ItemSelected(0);
    EXPECT_FALSE(m_Store->m_InItemSelection);
}

} // namespace

/*
 * Runs the store: it lists the tokens, boards or avatars of a category with their prices, shows
 * their preview pictures and sells them for the profile's money. UpdateCategory sends the rows and
 * builds m_TextureInfo, a window of entries around the visible rows that NewStartItem slides by
 * one. Update then builds the pictures as their previews arrive and keeps the purse current. A
 * purchase goes from ItemSelected, which picks the popup, through PurchaseConfirmed to
 * UnlockSelectedItem and Bought. ExitScreen starts the save for whatever was bought.
 */
#include "ui/ModuleMenuStore.h"

#include <string>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/ManagerEntityUnlock.h"
#include "game/TQGameSceneMessageBox.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/ManagerTenuraKyv.h"
#include "game/world/Modules/Shared/ModuleRegister.h"
#include "input/InputManManager.h"
#include "rules/state/Locale.h"
#include "rules/state/TenuraProfileManager.h"
#include "text/StringManager.h"
#include "ui/MoneyText.h"
#include "ui/ScreenModuleSupport.h"
#include "ui/ScreenNatives.h"
#include "ui/UIScreenManager.h"

namespace Entities
{

namespace
{

using Mirel::UI::UIScreenManager;

cTenuraProfile* Profile()
{
    TenuraProfileManager* profiles = TenuraProfileManager::GetSingleton();
    return profiles != nullptr ? profiles->GetSlot() : nullptr;
}

// The purse holds n: the money or a purse that wrapped twice or more.
bool CanPay(const cTenuraProfile& profile, u32 n)
{
    // With 100 in mTenuraMoney and a price of 500, a mTenuraMoneyMux of 2 still pays, while 1 does
    // not.
    return profile.mTenuraMoney >= n || profile.mTenuraMoneyMux >= 2;
}

ManagerTenuraGameLauncher* Launcher()
{
    return ManagerTenuraGameLauncher::GetSingleton();
}

const char16_t* OwnedText()
{
    const char16_t* text = StringManager::Manager::GetMe()->GetString("T_ItemOwned");
    // An empty text stands in for a missing one, because SendRow walks the result character by
    // character.
    return text != nullptr ? text : u"";
}

// The popup's message: format with the parameters, stored as dynamic text id.
void StoreText(const char* format, std::initializer_list<Tenz::Locale::Param> parameters, const char* id)
{
    StringManager::Manager& strings = *StringManager::Manager::GetMe();
    char16_t text[ModuleMenuStore::kPopupChars];
    // If formatting fails, an empty message is stored, which still replaces the one kept under
    // this id from an earlier popup.
    if (!Tenz::Locale::Format(text, ModuleMenuStore::kPopupChars, strings.GetString(format), parameters))
        text[0] = 0;
    static_cast<void>(strings.AddOrUpdateDynamicString(id, text));
}

} // namespace

KILNOR_MODULE_FACTORY(BlueprintModuleMenuStore, ModuleMenuStore)

ModuleMenuStore::ModuleMenuStore(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleKyvScreenBase(blueprint, entity)
{
    SetUiScreen(kScreenId);
}

ModuleMenuStore::~ModuleMenuStore()
{
    // The entries hold plain handles that free nothing by themselves, so the materials still in
    // the list must be destroyed here.
    ClearTextureList();
}

ModuleMenuStore* ModuleMenuStore::GetModule()
{
    return dynamic_cast<ModuleMenuStore*>(ManagerTenuraKyv::GetScreenModule(kScreenId));
}

u32 ModuleMenuStore::PersonaCost() const
{
    // The cast is unchecked and relies on the factory above pairing this module with its own
    // blueprint class.
    return static_cast<const BlueprintModuleMenuStore*>(m_pBlueprint)->m_PersonaCost;
}

void ModuleMenuStore::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PLAYER_SIGNIN, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_MU_PULLED, this);
}

bool ModuleMenuStore::HandleMessage(const Message& message, u32)
{
    if ((message.GetId() == KilnorMessage::MESSAGE_PLAYER_SIGNIN ||
         message.GetId() == KilnorMessage::MESSAGE_MU_PULLED) &&
        IsActivated() && IsScreenShowing())
        static_cast<void>(InitialMenuStoreSetup(false));
    return true;
}

bool ModuleMenuStore::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    // Another type's hash goes on to the base. Under its own name the module answers attribute 0
    // alone, with the avatar price.
    if (!ScreenModules::IsOwnScriptData(typeHash, "ModuleMenuStoreGet"))
        return ModuleKyvScreenBase::GetKilnishModuleData(typeHash, attribute, out);
    if (attribute != 0)
        return false;
    out = static_cast<s32>(PersonaCost());
    return true;
}

bool ModuleMenuStore::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    // A write under the module's own name is accepted and dropped, so scripts cannot change the
    // avatar price this way.
    if (ScreenModules::IsOwnScriptData(typeHash, "ModuleMenuStoreSet"))
        return true;
    return ModuleKyvScreenBase::SetKilnishModuleData(typeHash, attribute, value);
}

bool ModuleMenuStore::InitialMenuStoreSetup(bool clearTextures)
{
    if (clearTextures)
        ClearTextureList();
    // A player index that differs from the real one makes the next Update send the purse again,
    // and the frame count repeats that for some frames.
    m_StorePlayerIdx = kForceRedraw;
    m_frameCount = kRedrawFrames;
    // A selection left open would keep ExitScreen refusing, and a set m_ExitingStore would make
    // ItemSelected ignore the player.
    m_InItemSelection = false;
    m_ExitingStore = false;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "ProfileLoaded", "%d",
                                                   Tenura::IsCurrentProfileValid() ? 1 : 0);
    return true;
}

// True means the item is still to be bought: the launcher reports it locked, or the avatars are
// not yet purchased. A missing launcher or profile, a negative row or an unknown category gives
// false, which SendRow and ItemSelected treat as owned.
bool ModuleMenuStore::IsItemUnlocked(s32 row) const
{
    const ManagerTenuraGameLauncher* launcher = Launcher();
    const cTenuraProfile* profile = Profile();
    switch (m_CurrentCategory)
    {
    case KYV_STORE_CATEGORY_TOKENS:
        return launcher != nullptr && row >= 0 && launcher->IsTokenLocked(static_cast<u32>(row));
    case KYV_STORE_CATEGORY_BOARDS:
        return launcher != nullptr && row >= 0 && launcher->IsBoardLocked(static_cast<u32>(row));
    case KYV_STORE_CATEGORY_AVATARS:
        return profile != nullptr && !profile->mPersonaPurchased;
    default:
        return false;
    }
}

// Reads the price from the register module of the item's preview entity. An entityId left at
// kNoEntity tells the caller that there is no price; a 0 with a real id is an entity whose cost is
// 0 or which has no such module.
s32 ModuleMenuStore::RegisterCost(s32 row, u32& entityId) const
{
    entityId = kNoEntity;
    const ManagerTenuraGameLauncher* launcher = Launcher();
    if (launcher == nullptr || row < 0)
        return 0;
    const EntityRef* ref = nullptr;
    if (m_CurrentCategory == KYV_STORE_CATEGORY_TOKENS &&
        static_cast<size_t>(row) < launcher->m_TokenInfos.size())
        ref = &launcher->m_TokenInfos[row].previewEntity;
    else if (m_CurrentCategory == KYV_STORE_CATEGORY_BOARDS &&
             static_cast<size_t>(row) < launcher->m_BoardInfos.size())
        ref = &launcher->m_BoardInfos[row].previewEntity;
    // The reference stays null for a row past the end and for any category but tokens and boards,
    // so what is not a token below is a board.
    const Entity* entity = ref != nullptr ? ref->GetEntity() : nullptr;
    if (entity == nullptr)
        return 0;
    entityId = ref->GetId();
    if (m_CurrentCategory == KYV_STORE_CATEGORY_TOKENS)
    {
        const auto* module = dynamic_cast<const ModuleRegisterToken*>(entity->FindModuleOfType(
            KindOf::KINDOF_REGISTERTOKEN, ModuleSearchType::MS_FIRST_OF_TYPE, kAnySeed));
        return module != nullptr ? module->GetData().m_TenuraCost : 0;
    }
    const auto* module = dynamic_cast<const ModuleRegisterBoard*>(
        entity->FindModuleOfType(KindOf::KINDOF_REGISTERBOARD, ModuleSearchType::MS_FIRST_OF_TYPE, kAnySeed));
    return module != nullptr ? module->GetData().m_TenuraCost : 0;
}

bool ModuleMenuStore::GetItemCost(s32 row, s32& tenuraCost, f32& pointCost) const
{
    // -1 means no price, as distinct from a price of 0.
    tenuraCost = -1;
    pointCost = -1.0f;
    if (m_CurrentCategory == KYV_STORE_CATEGORY_AVATARS)
    {
        tenuraCost = static_cast<s32>(PersonaCost());
        return true;
    }
    if (m_CurrentCategory != KYV_STORE_CATEGORY_TOKENS && m_CurrentCategory != KYV_STORE_CATEGORY_BOARDS)
        return false;
    u32 entityId = kNoEntity;
    const s32 cost = RegisterCost(row, entityId);
    // For an item whose entity is not there, the cost stays -1 although the method returns true,
    // so callers must look at the cost and not just at the result.
    if (entityId != kNoEntity)
        tenuraCost = cost;
    return true;
}

void ModuleMenuStore::SendRow(const char* name, const char* description, s32 row)
{
    s32 cost = -1;
    f32 points = -1.0f;
    static_cast<void>(GetItemCost(row, cost, points));
    const bool owned = !IsItemUnlocked(row);
    // Holds one of three things: the owned text, the formatted cost, or the default text when the
    // item has no price.
    MoneyText price;
    if (owned)
    {
        const char16_t* text = OwnedText();
        // The copy stops one short of the buffer's size to leave room for the terminator; a longer
        // text is cut.
        u32 i = 0;
        for (; text[i] != 0 && i + 1 < MoneyText::kChars; ++i)
            price.text[i] = text[i];
        price.text[i] = 0;
    }
    else if (points <= 0.0f && cost >= 0)
        price = FormatMoney(cost);
    // The same text is sent for both price fields. The format must keep the order and types of the
    // arguments.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreenId, "SetAssetData", "%s%L%L%d%s", name, price.text, price.text,
        static_cast<int>(owned ? KYV_STORE_ITEMSTATUS_PURCHASED
                               : KYV_STORE_ITEMSTATUS_AVAILABLE_FOR_PURCHASE),
        description);
}

void ModuleMenuStore::UpdateCategory(s32 category)
{
    // The old category's materials go first, and the counters are reset before any row is sent, so
    // nothing of the former list is left when the new window is built.
    ClearTextureList();
    m_NumCategoryItems = 0;
    m_CategoryStartPosition = 0;
    m_HighlightedItemIndex = 0;
    m_CurrentCategory = static_cast<KyvStoreCategory>(category);
    ManagerTenuraGameLauncher* launcher = Launcher();
    switch (category)
    {
    case KYV_STORE_CATEGORY_TOKENS:
        if (launcher == nullptr)
            break;
        m_NumCategoryItems = static_cast<u32>(launcher->m_TokenInfos.size());
        for (u32 row = 0; row < m_NumCategoryItems; ++row)
            SendRow(launcher->m_TokenInfos[row].displayName.c_str(),
                    launcher->m_TokenInfos[row].displayDescription.c_str(), static_cast<s32>(row));
        UIScreenManager::CallKyvFunctionNoArg(kScreenId, "InitAssetList");
        // Done before SetInitialCategoryTextures asks for this category's previews.
        launcher->UnloadTokenStreams();
        break;
    case KYV_STORE_CATEGORY_BOARDS:
        if (launcher == nullptr)
            break;
        m_NumCategoryItems = static_cast<u32>(launcher->m_BoardInfos.size());
        for (u32 row = 0; row < m_NumCategoryItems; ++row)
            SendRow(launcher->m_BoardInfos[row].displayName.c_str(),
                    launcher->m_BoardInfos[row].displayDescription.c_str(), static_cast<s32>(row));
        UIScreenManager::CallKyvFunctionNoArg(kScreenId, "InitAssetList");
        break;
    case KYV_STORE_CATEGORY_AVATARS:
        // The avatars are sold as a single row with fixed text ids, so this category works without
        // the launcher.
        m_NumCategoryItems = 1;
        SendRow("T_PersonaDisplayName", "T_PersonaDisplayDesc", 0);
        UIScreenManager::CallKyvFunctionNoArg(kScreenId, "InitAssetList");
        break;
    default:
        // An unknown category leaves the list empty and builds no window; NewStartItem then
        // returns early on the empty list.
        return;
    }
    // Needs the category, start position and item count set above. Without a launcher the count is
    // 0, and the window is made of blank entries.
    SetInitialCategoryTextures();
    SetActiveItemTexture();
}

bool ModuleMenuStore::IsPreviewReady(u32 row) const
{
    const ManagerTenuraGameLauncher* launcher = Launcher();
    switch (m_CurrentCategory)
    {
    case KYV_STORE_CATEGORY_TOKENS:
        return launcher != nullptr && launcher->IsTokenPreviewReady(row);
    case KYV_STORE_CATEGORY_BOARDS:
        return launcher != nullptr && launcher->IsBoardPreviewReady(row);
    case KYV_STORE_CATEGORY_AVATARS:
        // The avatar picture is not streamed, so there is nothing to wait for.
        return true;
    default:
        return false;
    }
}

// Makes the window entry for a row and, if its preview is not ready, asks the launcher to load it.
// It does not wait: the entry comes back without a picture, and Update builds that later.
MenuStoreTextureInfo ModuleMenuStore::Entry(s32 row, bool filo, u32 direction) const
{
    MenuStoreTextureInfo entry;
    entry.itemIndex = row;
    // Rows beyond either end of the list get a blank entry rather than none, which keeps the
    // window's length and positions constant.
    if (row < 0 || static_cast<u32>(row) >= m_NumCategoryItems)
        return entry;
    ManagerTenuraGameLauncher* launcher = Launcher();
    entry.previewLoaded = IsPreviewReady(static_cast<u32>(row));
    if (entry.previewLoaded || launcher == nullptr)
        return entry;
    if (m_CurrentCategory == KYV_STORE_CATEGORY_TOKENS)
    {
        // The direction matters just for tokens met while scrolling; the first fill and the boards
        // use a plain request.
        if (filo)
            launcher->LoadTokenPreviewStreamFilo(static_cast<u32>(row), static_cast<int>(direction));
        else
            launcher->LoadTokenPreviewStream(0, static_cast<u32>(row));
    }
    else if (m_CurrentCategory == KYV_STORE_CATEGORY_BOARDS)
        launcher->LoadBoardPreviewStream(row);
    return entry;
}

namespace
{
bool HasMaterial(const MenuStoreTextureInfo& entry)
{
    // Both handles must be set for the entry to count as having a picture.
    return entry.mHandle >= 0 && entry.tHandle != -1;
}

// An entry without a picture is refused, and nothing happens.
void DestroyMaterial(const MenuStoreTextureInfo& entry)
{
    static_cast<void>(ManagerTenuraKyv::DestroyReplacementMaterial(entry.mHandle, entry.tHandle));
}

constexpr const char* kAvatarPreviewTexture = "GenericPersona";
} // namespace

// The pointer leads into the launcher's own string, so use it at once and do not keep it. Null for
// a row outside the list or without a launcher.
const char* ModuleMenuStore::PreviewTextureName(u32 row) const
{
    const ManagerTenuraGameLauncher* launcher = Launcher();
    switch (m_CurrentCategory)
    {
    case KYV_STORE_CATEGORY_TOKENS:
        return launcher != nullptr && row < launcher->m_TokenInfos.size()
                   ? launcher->m_TokenInfos[row].previewTextureName.c_str()
                   : nullptr;
    case KYV_STORE_CATEGORY_BOARDS:
        return launcher != nullptr && row < launcher->m_BoardInfos.size()
                   ? launcher->m_BoardInfos[row].previewTextureName.c_str()
                   : nullptr;
    case KYV_STORE_CATEGORY_AVATARS:
        return kAvatarPreviewTexture;
    default:
        return nullptr;
    }
}

void ModuleMenuStore::ClearTextureList()
{
    // Must come before the list is emptied, as the handles are kept nowhere else in this module.
    for (const MenuStoreTextureInfo& entry : m_TextureInfo)
        DestroyMaterial(entry);
    m_TextureInfo.clear();
}

void ModuleMenuStore::SetInitialCategoryTextures()
{
    ClearTextureList();
    const s32 start = static_cast<s32>(m_CategoryStartPosition);
    // The window begins one row above the first visible one. With a start of 0 the rows run from
    // -1: entry 0 is blank and entry 1 is row 0, the order ReplaceTextures counts on.
    for (s32 row = start - 1; row < start - 1 + static_cast<s32>(kPreviewEntries); ++row)
    {
        MenuStoreTextureInfo entry = Entry(row, false, 0);
        // The avatars share one picture, built at once.
        if (m_CurrentCategory == KYV_STORE_CATEGORY_AVATARS && row >= 0 &&
            static_cast<u32>(row) < m_NumCategoryItems &&
            ManagerTenuraKyv::BuildReplacementMaterial(kAvatarPreviewTexture, entry.mHandle, entry.tHandle))
            entry.previewLoaded = true;
        m_TextureInfo.push_back(entry);
    }
}

void ModuleMenuStore::ReplaceTextures()
{
    // Entry 0 is the row above the visible ones and is skipped, so entry 1 goes to kFirstRowSlot,
    // entry 2 to the slot after it, and so on. An entry without a picture passes -1 as its
    // material.
    for (u32 k = 1; k <= kVisibleRows && k < m_TextureInfo.size(); ++k)
    {
        const MenuStoreTextureInfo& entry = m_TextureInfo[k];
        static_cast<void>(ManagerTenuraKyv::AssignReplacementTexture(
            kFirstRowSlot + static_cast<s32>(k - 1), HasMaterial(entry) ? entry.mHandle : s16{-1},
            entry.tHandle));
    }
}

void ModuleMenuStore::SetActiveItemTexture()
{
    // Also covers an empty category, where the highlight 0 is not below the count 0. A highlighted
    // row outside the window finds no entry, and the slot is left as it was.
    if (m_HighlightedItemIndex >= m_NumCategoryItems)
        return;
    for (const MenuStoreTextureInfo& entry : m_TextureInfo)
        if (entry.itemIndex == static_cast<s32>(m_HighlightedItemIndex))
        {
            static_cast<void>(ManagerTenuraKyv::AssignReplacementTexture(
                kActiveItemSlot, HasMaterial(entry) ? entry.mHandle : s16{-1}, entry.tHandle));
            return;
        }
}

// Slides the window by one entry after the movie has scrolled. The start may differ from the
// former one by just one row; after a larger jump the remaining entries would no longer line up
// with the visible rows.
void ModuleMenuStore::NewStartItem(u32 direction, u32 startItemIndex)
{
    m_CategoryStartPosition = startItemIndex;
    // Before any category the list is empty and stays so.
    if ((direction != 0 && direction != 1) || m_TextureInfo.empty())
        return;
    const s32 start = static_cast<s32>(startItemIndex);
    // With a start of 4, direction 0 brings in row 3, just above the visible rows, and direction 1
    // brings in row 4 + kVisibleRows, just below them.
    const s32 row = direction == 0 ? start - 1 : start + static_cast<s32>(kVisibleRows);
    const MenuStoreTextureInfo entry = Entry(row, true, direction);
    if (direction == 0)
    {
        // The entry that leaves at the far end gives up its material before it is removed, so the
        // list keeps its length and no handle is lost.
        DestroyMaterial(m_TextureInfo.back());
        m_TextureInfo.pop_back();
        m_TextureInfo.insert(m_TextureInfo.begin(), entry);
        m_HighlightedItemIndex = startItemIndex;
    }
    else
    {
        DestroyMaterial(m_TextureInfo.front());
        m_TextureInfo.erase(m_TextureInfo.begin());
        m_TextureInfo.push_back(entry);
        // Scrolling down highlights the last visible row; scrolling up highlights the first.
        m_HighlightedItemIndex = startItemIndex + kVisibleRows - 1;
    }
    SetActiveItemTexture();
}

void ModuleMenuStore::SetActiveItem(u32 row)
{
    m_HighlightedItemIndex = row;
    SetActiveItemTexture();
}

s32 ModuleMenuStore::Update(const cTime& time)
{
    // The base's return value is not passed on; this method answers 0 whether or not the screen
    // shows.
    static_cast<void>(ModuleKyvScreenBase::Update(time));
    if (!IsActivated() || !IsScreenShowing())
        return 0;
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    const s32 player =
        input != nullptr
            ? input->GetPlayerIndexFromControllerIndex(Jx::Input::InputManManager::mActiveController)
            : -1;
    const cTenuraProfile* profile = Profile();
    const u32 purse = profile != nullptr ? profile->mTenuraMoney : 0;
    // The count drops before it is tested, so a count of 3 forces a redraw on two frames, at 2 and
    // at 1.
    if (m_frameCount != 0)
        --m_frameCount;
    if (player != m_StorePlayerIdx || purse != m_StoreDollars || m_StorePoints != 0 || m_frameCount != 0)
    {
        // The values are noted even if SetPlayerData sends nothing for want of a valid profile, so
        // after the counted frames it is not tried again until one of them changes.
        m_StorePlayerIdx = player;
        m_StoreDollars = purse;
        m_StorePoints = 0;
        static_cast<void>(SetPlayerData());
    }
    // The pictures: at most one built a frame, once its preview is there.
    bool built = false;
    for (MenuStoreTextureInfo& entry : m_TextureInfo)
    {
        // Passes over finished entries, the blank ones at the ends of the list and those whose
        // preview is still loading.
        if ((HasMaterial(entry) && entry.previewLoaded) || entry.itemIndex < 0 ||
            static_cast<u32>(entry.itemIndex) >= m_NumCategoryItems ||
            !IsPreviewReady(static_cast<u32>(entry.itemIndex)))
            continue;
        entry.previewLoaded = true;
        // An entry passed over because another was built keeps its empty handles and gets its turn
        // on a later frame. A failed build leaves the flag false, so the next ready entry may
        // still be tried on this one.
        if (!built && !HasMaterial(entry))
            built = ManagerTenuraKyv::BuildReplacementMaterial(
                PreviewTextureName(static_cast<u32>(entry.itemIndex)), entry.mHandle, entry.tHandle);
    }
    // Assigned after the loop, so a picture built on this frame is shown at once.
    ReplaceTextures();
    SetActiveItemTexture();
    return 0;
}

bool ModuleMenuStore::SetPlayerData()
{
    const cTenuraProfile* profile = Profile();
    // Nothing is sent without a valid profile, and the movie keeps the purse it has.
    if (!Tenura::IsCurrentProfileValid() || profile == nullptr)
        return false;
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    m_StorePlayerIdx =
        input != nullptr
            ? input->GetPlayerIndexFromControllerIndex(Jx::Input::InputManManager::mActiveController)
            : -1;
    m_StoreDollars = profile->mTenuraMoney;
    const MoneyText purse = FormatMoney(m_StoreDollars);
    // The last argument is a fixed "0", beside the formatted money.
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPlayerData", "%s%L%L", "T_ProfileMoney",
                                                   purse.text, u"0");
    return true;
}

void ModuleMenuStore::PopupState(KyvItemPopupStatus status, const char* textId)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "SetPopupState", "%d%s",
                                                   static_cast<int>(status), textId);
}

void ModuleMenuStore::ItemSelected(u32 row)
{
    if (m_ExitingStore)
        return;
    // Makes ExitScreen refuse while a popup is open; PurchaseConfirmed and InitialMenuStoreSetup
    // are among those that clear it.
    m_InItemSelection = true;
    m_SelectedItem = row;
    const ManagerTenuraGameLauncher* launcher = Launcher();
    const char* nameId = "";
    if (m_CurrentCategory == KYV_STORE_CATEGORY_AVATARS)
        nameId = "T_PersonaDisplayName";
    else if (launcher != nullptr && m_CurrentCategory == KYV_STORE_CATEGORY_TOKENS &&
             row < launcher->m_TokenInfos.size())
        nameId = launcher->m_TokenInfos[row].displayName.c_str();
    else if (launcher != nullptr && m_CurrentCategory == KYV_STORE_CATEGORY_BOARDS &&
             row < launcher->m_BoardInfos.size())
        nameId = launcher->m_BoardInfos[row].displayName.c_str();
    const char16_t* found = StringManager::Manager::GetMe()->GetString(nameId);
    const Tenz::Locale::Param name = Tenz::Locale::StringParam(found != nullptr ? found : u"");
    if (!IsItemUnlocked(static_cast<s32>(row)))
    {
        // The message is stored before the popup is called up, because the movie is given just its
        // id.
        StoreText("T_AlreadyPurchased", {name}, "T_ALREADY_PURCHASED");
        PopupState(KYV_ITEMPOPUP_OWNED, "T_ALREADY_PURCHASED");
        return;
    }
    s32 cost = -1;
    f32 points = -1.0f;
    static_cast<void>(GetItemCost(static_cast<s32>(row), cost, points));
    const cTenuraProfile* profile = Profile();
    if (cost >= 0)
    {
        // This test merely picks the popup; UnlockSelectedItem checks the purse again before any
        // money is taken.
        const MoneyText price = FormatMoney(cost);
        if (profile != nullptr &&
            (static_cast<s32>(profile->mTenuraMoney) >= cost || profile->mTenuraMoneyMux >= 2))
        {
            StoreText("T_PurchaseItem", {name, Tenz::Locale::StringParam(price.text)}, "T_STORE_PURCHASE");
            PopupState(KYV_ITEMPOPUP_OFFER, "T_STORE_PURCHASE");
        }
        else
        {
            StoreText("T_NotEnoughCashToPurchase", {name}, "T_NO_STORE_PURCHASE");
            PopupState(KYV_ITEMPOPUP_NOT_ENOUGH_MONEY, "T_NO_STORE_PURCHASE");
        }
        return;
    }
    if (points >= 0.0f && !m_PurchasePending)
        UnlockSelectedItem(static_cast<s32>(row), KYV_STORE_PURCHASE_POINTS);
    // No popup was opened for an item without a price, such as a token whose preview entity is
    // missing, so the selection ends here and the store can be left.
    m_InItemSelection = false;
}

void ModuleMenuStore::PurchaseConfirmed()
{
    UnlockSelectedItem(static_cast<s32>(m_HighlightedItemIndex), KYV_STORE_PURCHASE_TENZ_MONEY);
    // Cleared even if the purchase was refused, or ExitScreen would go on refusing.
    m_InItemSelection = false;
}

// Expects the item to be granted and the purse checked already. The save is merely noted here, so
// several purchases in one visit lead to a single save in ExitScreen.
void ModuleMenuStore::Bought(s32 row, u32 price)
{
    if (cTenuraProfile* profile = Profile())
        static_cast<void>(profile->WithdrawTenuraMoney(price));
    m_NeedToSave = true;
    UpdateStatus(KYV_STORE_ITEMSTATUS_PURCHASED, row);
    MarkItemAsPurchased(static_cast<u32>(row));
}

// Makes all its checks before it changes anything and returns silently when one fails, so a
// refused purchase costs nothing.
void ModuleMenuStore::UnlockSelectedItem(s32 row, KyvStorePurchaseMethod method)
{
    cTenuraProfile* profile = Profile();
    if (row < 0 || static_cast<u32>(row) >= m_NumCategoryItems || profile == nullptr)
        return;
    if (m_CurrentCategory == KYV_STORE_CATEGORY_AVATARS)
    {
        // The first test stops the avatars from being paid for twice; IsItemUnlocked does the same
        // for tokens and boards below.
        if (profile->mPersonaPurchased || !CanPay(*profile, PersonaCost()))
            return;
        profile->mPersonaPurchased = true;
        Bought(row, PersonaCost());
        return;
    }
    if (m_CurrentCategory != KYV_STORE_CATEGORY_TOKENS && m_CurrentCategory != KYV_STORE_CATEGORY_BOARDS)
        return;
    if (!IsItemUnlocked(row))
        return;
    u32 entityId = kNoEntity;
    const u32 price = static_cast<u32>(RegisterCost(row, entityId));
    // The price counts only if an entity was found, since RegisterCost also returns 0 when there
    // is none. Without this test such an item would go on as free.
    if (entityId == kNoEntity || method != KYV_STORE_PURCHASE_TENZ_MONEY || !CanPay(*profile, price))
        return;
    ManagerEntityUnlock* unlocks = ManagerEntityUnlock::GetSingleton();
    if (unlocks == nullptr || !unlocks->QueryUnlock(KindOf::KINDOF_UNLOCK, entityId))
        return;
    // The last pending index is read right after QueryUnlock has accepted the entity, so no other
    // unlock should be queried between the two calls. The money is taken after the award.
    static_cast<void>(unlocks->AwardUnlock(unlocks->GetLastPendingIdx()));
    Bought(row, price);
}

void ModuleMenuStore::UpdateStatus(KyvStoreItemStatus status, s32 row)
{
    if (row < 0 || static_cast<u32>(row) >= m_NumCategoryItems)
        return;
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateStatus", "%d%d", static_cast<int>(row),
                                                   static_cast<int>(status));
    // A bought row changes its price text as well as its status, without the whole list being sent
    // again.
    if (status == KYV_STORE_ITEMSTATUS_PURCHASED)
        MarkItemAsPurchased(static_cast<u32>(row));
}

void ModuleMenuStore::MarkItemAsPurchased(u32 row)
{
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreenId, "UpdateItemPrice", "%d%L",
                                                   static_cast<int>(row), OwnedText());
}

bool ModuleMenuStore::ExitScreen()
{
    // False tells the native that the store stays open, and no exit button is queued.
    if (m_InItemSelection)
        return false;
    // From here on ItemSelected ignores the player, so nothing can be picked while the movie
    // closes. InitialMenuStoreSetup lifts this again.
    m_ExitingStore = true;
    if (m_NeedToSave)
        ScreenModules::StartProfileAutoSave();
    m_NeedToSave = false;
    UIScreenManager::CallKyvFunctionNoArg(kScreenId, "CloseScreen");
    return true;
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Store = Entities::ModuleMenuStore;

KyvValue* ScreenClosed(KyvValue*, int)
{
    UIScreenManager::SetUiScreenFinishedClosing(Store::kScreenId);
    if (Store* store = Store::GetModule())
        store->ScreenIsClosed();
    return ScreenNatives::Undefined();
}

KyvValue* ExitScreen(KyvValue*, int)
{
    Store* store = Store::GetModule();
    Entities::ManagerTenuraKyv* kyv = Entities::ManagerTenuraKyv::GetSingleton();
    // The store is asked before the UI manager is tested, so the screen closes even without one,
    // and the exit button is queued just when the store agreed.
    if (store != nullptr && store->ExitScreen() && kyv != nullptr)
        static_cast<void>(kyv->SetLastButtonPressed(Tenz::MENUSTORE_EXIT_STORE));
    return ScreenNatives::Undefined();
}

KyvValue* NewStartItem(KyvValue*, int)
{
    if (Store* store = Store::GetModule())
        store->NewStartItem(static_cast<u32>(ScreenNatives::IntArgument(0)),
                            static_cast<u32>(ScreenNatives::IntArgument(1)));
    return ScreenNatives::Undefined();
}

// Calls the module's Member with the first argument as an unsigned row.
template <void (Store::*Member)(u32)> KyvValue* RowNative(KyvValue*, int)
{
    if (Store* store = Store::GetModule())
        (store->*Member)(static_cast<u32>(ScreenNatives::IntArgument(0)));
    return ScreenNatives::Undefined();
}

} // namespace

void UIMenuStore::Initialize()
{
    // RowNative serves the members that take an unsigned row; Forward serves those with a signed
    // number or no argument. ExitScreen and ScreenIsClosed have natives of their own because they
    // also report to the UI manager.
    static constexpr ScreenNatives::Native kStoreNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"ScreenIsClosed", &ScreenClosed},
        {"MenuItemSelected", &RowNative<&Store::MenuItemSelected>},
        {"ExitScreen", &ExitScreen},
        {"UpdateCategory", &ScreenNatives::Forward<Store, &Store::UpdateCategory, 1>},
        {"SetActiveItem", &RowNative<&Store::SetActiveItem>},
        {"NewStartItem", &NewStartItem},
        {"ItemSelected", &RowNative<&Store::ItemSelected>},
        {"PurchaseConfirmed", &ScreenNatives::Forward<Store, &Store::PurchaseConfirmed, 0>},
        {"PurchaseCanceled", &ScreenNatives::Forward<Store, &Store::PurchaseCanceled, 0>},
    };
    ScreenNatives::SetFunctions(*this, kStoreNatives);
}

bool UIMenuStore::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuStore>();
}

} // namespace Mirel::UI

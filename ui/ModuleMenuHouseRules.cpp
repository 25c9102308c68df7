/*
 * Carries the house rules editor between its movie and the current rule set of the profile's
 * classic game slot. A launch message opens the screen; the movie then asks for a set's values and
 * the money texts, and sends its pages back through setters that store a page only if the whole
 * set stays valid. Naming goes out to the keyboard screen by message and returns by message, and
 * it picks the set that becomes current. Leaving the screen chooses the button at once but queues
 * it only when the movie reports that it has closed. Two flags keep naming and leaving apart: each
 * is refused while the other is under way.
 */
#include "ui/ModuleMenuHouseRules.h"

#include <cstring>

#include "entities/Enums/InfoBlueprintModule.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/core/DigitValue.h"
#include "game/KyvText.h"
#include "game/Tenura.h"
#include "game/TenuraUIMessage.h"
#include "game/world/ManagerTenuraKyv.h"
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
using RuleSet = cTenuraProfile::ClassicRuleSet;

constexpr s32 kScreen = ModuleMenuHouseRules::kScreenId;
// Indexes below this are built-in sets, whose name field holds a text id; from here up are the
// player's sets with names as typed.
constexpr s32 kBuiltInSets = static_cast<s32>(RuleSet::kNumTemplates);
constexpr const char* kDefaultNameId = "T_CustomRuleName";
// The names the movie and the rule sets hold: at most this many bytes with
// the terminator.
constexpr u32 kNameBytes = RuleSet::kNameLength;

void Call(const char* function)
{
    UIScreenManager::CallKyvFunctionNoArg(kScreen, function);
}

ManagerTenuraKyv* Kyv()
{
    return ManagerTenuraKyv::GetSingleton();
}

std::string Narrow(const char16_t* text)
{
    char narrow[kNameBytes];
    // A failed conversion gives an empty string, which NameReturned takes as no name and replaces
    // with the default one.
    return ConvertWideToAscii(text, narrow, sizeof narrow) ? std::string(narrow) : std::string();
}

std::string Localised(const char* id)
{
    return Narrow(StringManager::Manager::GetMe()->GetString(id));
}

// A stored name as wide text: each "\X" and four hexadecimal digits (however
// many backslashes lead it: storing doubles them) is the character it
// names; a pair of backslashes is one.
std::u16string Widen(const char* text)
{
    // A negative result marks a character that is no hexadecimal digit; zero is a valid digit,
    // hence the tests for >= 0 below.
    const auto hex = [](char c) { return HexDigitValue(static_cast<unsigned char>(c)); };
    std::u16string wide;
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length;)
    {
        if (text[i] != '\\')
        {
            // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9
            // becomes 0x00E9 and not 0xFFE9.
            wide += static_cast<char16_t>(static_cast<unsigned char>(text[i++]));
            continue;
        }
        std::size_t slashes = 0;
        while (i + slashes < length && text[i + slashes] == '\\')
            ++slashes;
        const std::size_t at = i + slashes;
        // The length test comes first, so the digits are not read past the end of the text.
        if (at + 4 < length && text[at] == 'X' && hex(text[at + 1]) >= 0 && hex(text[at + 2]) >= 0 &&
            hex(text[at + 3]) >= 0 && hex(text[at + 4]) >= 0)
        {
            // Two backslashes followed by X0041 give slashes = 2 and at = 2; the digits 0, 0, 4, 1
            // make 0x41, the letter A, and reading goes on at index 7.
            wide += static_cast<char16_t>(hex(text[at + 1]) << 12 | hex(text[at + 2]) << 8 |
                                          hex(text[at + 3]) << 4 | hex(text[at + 4]));
            i = at + 5;
            continue;
        }
        // No character code follows, so the run is halved and rounded up: one or two backslashes
        // give one, three give two.
        wide.append((slashes + 1) / 2, u'\\');
        i = at;
    }
    return wide;
}

// The name as a rule set stores it (the set's own conversion).
std::string StoredName(const std::string& name)
{
    // Sending a typed name through a scratch set gives it the form that stored names have, so the
    // two can be compared byte for byte.
    RuleSet set;
    set.SetRulesName(name.c_str());
    return set.mRulesName;
}

// Applies store to a copy of the current rule set and keeps the copy when
// the profile's check of a rule set passes it.
template <class Store> bool StoreIntoCurrentSet(Store store)
{
    cTenuraProfile::ClassicGameSlot* slot = Tenura::GetClassicGameSlot();
    if (slot == nullptr)
        return false;
    // The work is done on a copy, so a page with one invalid field changes nothing in the profile,
    // not even its valid fields. The profile is not saved here; ExitHouseRules starts that.
    RuleSet changed = *slot->GetRuleSet();
    store(changed);
    if (changed.FindInvalidField(nullptr) != nullptr)
        return false;
    *slot->GetRuleSet() = changed;
    return true;
}

s16 Low16(s32 v)
{
    // Keeps the low 16 bits: 70000 becomes 4464. The validity check sees the value after this
    // step.
    return static_cast<s16>(v);
}

u8 Low8(s32 v)
{
    // Keeps the low 8 bits: 300 becomes 44, and -1 becomes 255.
    return static_cast<u8>(v);
}

int Flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

ModuleMenuHouseRules::ModuleMenuHouseRules(BlueprintModuleBase* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    // The latest module created takes the shared pointer.
    s_pModule = this;
}

ModuleMenuHouseRules::~ModuleMenuHouseRules()
{
    // Cleared only if it still points here; a newer module may have taken it over, and that one
    // must stay reachable.
    if (s_pModule == this)
        s_pModule = nullptr;
}

ModuleBase* BlueprintModuleMenuHouseRules::InstantiateModule(Entity& entity)
{
    return new ModuleMenuHouseRules(this, entity);
}

BlueprintModuleBase* BlueprintModuleMenuHouseRules::Construct()
{
    return ConstructBlueprintModule<BlueprintModuleMenuHouseRules>("GeneratedBlueprintModuleMenuHouseRules");
}

void ModuleMenuHouseRules::LoadPostProcess()
{
    // Both messages are asked for here: one opens the screen, the other brings the typed name
    // back. HandleMessage acts on no others.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_LAUNCH_MENUHOUSERULES, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_RETURN, this);
}

bool ModuleMenuHouseRules::HandleMessage(const Message& message, u32)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_LAUNCH_MENUHOUSERULES:
        // A message without the expected payload is ignored, yet still counts as handled.
        if (const KyvPopupData* launch = GetPayload<KyvPopupData>(message))
            OpenHouseRulesScreen(launch->mButtonId);
        break;
    case KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_RETURN:
        if (const KyvReturnWideKeyboardData* name = GetPayload<KyvReturnWideKeyboardData>(message))
            NameReturned(name->mKeyboardString, name->mReturnValue == KYVRETURNVALUE_ABORTED);
        break;
    default:
        break;
    }
    return true;
}

s32 ModuleMenuHouseRules::Update(const cTime& time)
{
    static_cast<void>(ModuleBase::Update(time));
    return 0;
}

bool ModuleMenuHouseRules::GetKilnishModuleData(s32 typeHash, s32 attribute, s32& out)
{
    return ScreenModules::GetBaseScriptData<ModuleBase>(*this, "ModuleMenuHouseRulesGet", typeHash, attribute,
                                                        out);
}

bool ModuleMenuHouseRules::SetKilnishModuleData(s32 typeHash, s32 attribute, s32 value)
{
    return ScreenModules::SetBaseScriptData<ModuleBase>(*this, "ModuleMenuHouseRulesSet", typeHash, attribute,
                                                        value);
}

void ModuleMenuHouseRules::OpenHouseRulesScreen(s32 screen)
{
    static_cast<void>(screen);
    // The module outlives one visit, and ExitHouseRules leaves m_Exiting set. Without this reset,
    // naming would be refused on the next visit.
    m_Exiting = false;
    m_NamingRules = false;
    m_IsActive = true;
    const cTenuraProfile::ClassicGameSlot* slot = Tenura::GetClassicGameSlot();
    // The movie gets the current set's index to start from, or 0 when there is no game slot.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "OpenHouseRulesMenu", "%d", slot != nullptr ? static_cast<int>(slot->GetRuleSetIdx()) : 0);
}

void ModuleMenuHouseRules::CloseHouseRulesScreen()
{
    m_IsActive = false;
    Call("CloseHouseRulesMenu");
}

void ModuleMenuHouseRules::GetCustomRules(s32 index)
{
    const cTenuraProfile::ClassicGameSlot* slot = Tenura::GetClassicGameSlot();
    if (slot == nullptr)
        return;
    // The index comes from the movie and need not be the current set, whereas the setters below
    // write to the current one.
    const RuleSet& r = *slot->GetRuleSet(index);
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetCustomGameStart", "%d%d%d%d%d", static_cast<int>(r.mStartCash),
        static_cast<int>(r.mPropertiesDealtAtStart), Flag(r.mPropertiesDistribution),
        static_cast<int>(r.mAuctionTimer), static_cast<int>(r.mUseSpeedDie));
    // The movie counts the hotel lock level one lower than the rule set does: a stored 4 goes out
    // as 3, and SetGamePlayHouseRules adds the one again. The values travel by position, so this
    // order and that of the setter's array must change together.
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetCustomGamePlay", "%d%d%d%d%d%d%d%d%d", static_cast<int>(r.mEvenlyBuildHouses),
        Flag(r.mTradeImproved), static_cast<int>(r.mTotalNumHouses), static_cast<int>(r.mTotalNumHotels),
        static_cast<int>(r.mHotelLockLevel) - 1, static_cast<int>(r.mPropertiesOnBankrupt),
        Flag(r.mForceAuctions), static_cast<int>(r.mSellHouseRate), static_cast<int>(r.mMortgageRate));
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetCustomBoardProp", "%d%d%d%d%d%d%d%d%d", static_cast<int>(r.mSalary),
        static_cast<int>(r.mSalaryMultiplierOnGo), static_cast<int>(r.mIncomeTaxAmount),
        static_cast<int>(r.mIncomeTaxRule), static_cast<int>(r.mLuxuryTaxAmount),
        static_cast<int>(r.mFreeParkingPayout), static_cast<int>(r.mMaxNumTurnsInJail),
        static_cast<int>(r.mBailAmount), Flag(r.mCollectRentInJail));
    UIScreenManager::CallKyvFunctionMultiArgFormat(
        kScreen, "SetCustomGameEnd", "%d%d%d%d%d", static_cast<int>(r.mWinCondition),
        static_cast<int>(r.mNumBankrupt), static_cast<int>(r.mMaxNumTurns), static_cast<int>(r.mNumTenuries),
        static_cast<int>(r.mNumTotalWorth));
}

void ModuleMenuHouseRules::GetMoneyValues()
{
    struct MoneyList
    {
        // Entry k of a list has the amount first + step * k, for k from 0 to count - 1.
        s32 page, position, first, step, count;
    };
    // The first list gives 500, 1000, 1500, 2000 and 2500; the last runs from 3000 to 10000 in
    // steps of 1000.
    static constexpr MoneyList kLists[] = {
        {0, 0, 500, 500, 5}, {2, 0, 100, 100, 5}, {2, 2, 0, 50, 11},     {2, 4, 0, 25, 11},
        {2, 5, 0, 100, 6},   {2, 7, 0, 25, 9},    {3, 4, 3000, 1000, 8},
    };
    // The formatted text is a temporary that lives until the end of the call it is passed to, so
    // it must not be held beyond that.
    for (const MoneyList& list : kLists)
        for (s32 k = 0; k < list.count; ++k)
            UIScreenManager::CallKyvFunctionMultiArgFormat(
                kScreen, "SetMoneyValue", "%d%d%d%L", static_cast<int>(list.page),
                static_cast<int>(list.position), static_cast<int>(k),
                FormatMoney(list.first + list.step * k).text);
}

bool ModuleMenuHouseRules::SetGameStartHouseRules(const std::array<s32, kStartValues>& v)
{
    const bool stored = StoreIntoCurrentSet(
        [&v](RuleSet& r)
        {
            r.mStartCash = v[0];
            r.mPropertiesDealtAtStart = Low16(v[1]);
            r.mPropertiesDistribution = v[2] != 0;
            r.mAuctionTimer = Low16(v[3]);
            r.mUseSpeedDie = static_cast<eSpeedDieOptions>(v[4]);
        });
    // The players in the slot's save data carry their own money, so the new starting cash is
    // copied to them as well. This is done only after the set was accepted, which also proves that
    // the slot exists.
    if (stored)
        for (Tenz::cTQBoardSaveData::cPlayerInfo& player :
             Tenura::GetClassicGameSlot()->GetSaveData()->m_pPlayers)
            player.m_Money = v[0];
    return stored;
}

bool ModuleMenuHouseRules::SetGamePlayHouseRules(const std::array<s32, kPlayValues>& v)
{
    return StoreIntoCurrentSet(
        [&v](RuleSet& r)
        {
            r.mEvenlyBuildHouses = static_cast<eBuildRules>(v[0]);
            r.mTradeImproved = v[1] != 0;
            r.mTotalNumHouses = Low8(v[2]);
            r.mTotalNumHotels = Low8(v[3]);
            // The result is cut to a byte again: 3 is stored as 4, while 255 wraps to 0.
            r.mHotelLockLevel = static_cast<u8>(Low8(v[4]) + 1); // the low byte, one up
            r.mPropertiesOnBankrupt = static_cast<ePropertiesOnBankrupt>(v[5]);
            r.mForceAuctions = v[6] != 0;
            r.mSellHouseRate = static_cast<u16>(v[7]);
            r.mMortgageRate = Low16(v[8]);
        });
}

bool ModuleMenuHouseRules::SetBoardPropertyHouseRules(const std::array<s32, kBoardValues>& v)
{
    return StoreIntoCurrentSet(
        [&v](RuleSet& r)
        {
            r.mSalary = v[0];
            r.mSalaryMultiplierOnGo = v[1] == 0 ? 1 : 2;
            r.mIncomeTaxAmount = v[2];
            r.mIncomeTaxRule = Low16(v[3]);
            r.mLuxuryTaxAmount = v[4];
            r.mFreeParkingPayout = v[5];
            r.mMaxNumTurnsInJail = Low8(v[6]);
            r.mBailAmount = v[7];
            r.mCollectRentInJail = v[8] != 0;
        });
}

bool ModuleMenuHouseRules::SetGameEndHouseRules(const std::array<s32, kEndValues>& v)
{
    return StoreIntoCurrentSet(
        [&v](RuleSet& r)
        {
            // Must be stored before the turn limit, which is chosen by this value two lines down.
            r.mWinCondition = static_cast<eWinConditions>(v[0]);
            r.mNumBankrupt = Low16(v[1]);
            // When the game runs until one player is left, the turn limit from the movie is
            // ignored and -1 is stored instead.
            r.mMaxNumTurns = r.mWinCondition == WIN_ONLYPLAYERLEFT ? s16{-1} : Low16(v[2]);
            r.mNumTenuries = Low16(v[3]);
            r.mNumTotalWorth = v[4];
            // The movie sends no value for this field, so each accepted page sets it to -1.
            r.mNumJailElimination = -1;
        });
}

void ModuleMenuHouseRules::NameCustomHouseRules()
{
    cTenuraProfile::ClassicGameSlot* slot = Tenura::GetClassicGameSlot();
    if (m_Exiting || slot == nullptr)
        return;
    // Space is checked before the keyboard opens. A free set is required even if the player would
    // go on to reuse an existing name.
    if (slot->GetNextEmptyRulesSet() < 0)
    {
        Call("ShowNoSpacePopup");
        return;
    }
    // Set before the keyboard starts; from now on ExitHouseRules is refused until NameReturned
    // settles the name.
    m_NamingRules = true;
    MessageGeneric<KyvStartWideKeyboardData, KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN> start;
    start.m_Data.mParentEntityId = m_Entity.GetId();
    // A built-in set cannot lend its name, so the keyboard starts with the default one. A custom
    // set's name is turned back from its stored form into the characters the player typed.
    start.m_Data.mDefaultKeyboardText =
        slot->GetRuleSetIdx() < kBuiltInSets
            ? std::u16string(StringManager::Manager::GetMe()->GetString(kDefaultNameId))
            : Widen(slot->GetRuleSet()->mRulesName);
    start.m_Data.mMaxCharacters = kNameCharacters;
    if (ManagerEntity* entities = ManagerEntity::GetSingleton())
        if (const Entity* keyboard =
                entities->FindFirstEntityByKindOf(MakeKindOfBits({KindOf::KINDOF_MENUKEYBOARD})))
            static_cast<void>(entities->SendMessageToEntity(keyboard->GetId(), start, m_Entity.GetId()));
    // The listener is switched off and the menu state pushed as a pair; endNaming in NameReturned
    // undoes both when the keyboard is done.
    Call("TurnOffListener");
    if (ManagerTenuraKyv* kyv = Kyv())
        kyv->PushMenuState(ManagerTenuraKyv::kEnterRulesetNameMenu);
}

void ModuleMenuHouseRules::NameReturned(const std::u16string& typed, bool aborted)
{
    cTenuraProfile::ClassicGameSlot* slot = Tenura::GetClassicGameSlot();
    ManagerTenuraKyv* kyv = Kyv();
    const auto endNaming = [kyv]()
    {
        Call("TurnOnListener");
        if (kyv != nullptr)
            static_cast<void>(kyv->PopMenuState(ManagerTenuraKyv::kEnterRulesetNameMenu));
    };
    s32 result = 0;
    if (!aborted && slot != nullptr)
    {
        customHouseRulesName = Narrow(typed.c_str());
        // An empty entry and a failed conversion both end up with the default name.
        if (customHouseRulesName.empty())
            customHouseRulesName = Localised(kDefaultNameId);
        // The listed sets end at the first without a name.
        const std::string stored = StoredName(customHouseRulesName);
        s32 match = -1;
        // The search stops at the first match or the first unnamed set.
        for (s32 i = 0; i <= cTenuraProfile::kLastCustomRuleSet && match < 0; ++i)
        {
            const RuleSet& set = *slot->GetRuleSet(i);
            if (set.mRulesName[0] == 0)
                break;
            // Built-in sets are compared by their translated name, as their field holds only a
            // text id. Custom sets are compared in stored form, where both sides went through the
            // same conversion.
            if (i < kBuiltInSets ? Localised(set.mRulesName) == customHouseRulesName
                                 : stored == set.mRulesName)
                match = i;
        }
        if (match >= 0 && match < kBuiltInSets)
        {
            // A built-in set's name: the movie asks for another.
            endNaming();
            Call("ChooseNewName");
            // No set is chosen and no OkayToSave is sent. m_NamingRules stays set, so leaving is
            // still refused while the player is asked for another name.
            return;
        }
        const s32 current = slot->GetRuleSetIdx();
        // A copy, not a reference: when the typed name is that of the current set, target and
        // current are the same, and the memcpy below needs separate memory.
        const RuleSet was = *slot->GetRuleSet();
        // A known custom name reuses its set; a new name takes the first free one. With none free
        // the target is negative and result stays 0.
        const s32 target = match >= 0 ? match : slot->GetNextEmptyRulesSet();
        if (target >= 0)
        {
            RuleSet& set = *slot->GetRuleSet(target);
            if (match < 0)
                set.SetRulesName(customHouseRulesName.c_str());
            // A new set made from a built-in one starts a new origin: the first player name
            // becomes its creator and the built-in index its template. Starting from set 3 stores
            // template 3.
            if (match < 0 && current < kBuiltInSets)
            {
                const cTenuraProfile::LoadData* setup = Tenura::GetProfileLoadOptions();
                set.SetCreator(setup != nullptr ? Narrow(setup->mPlayerNames[0]).c_str() : "");
                set.mTemplateSet = static_cast<s16>(current);
            }
            else
            {
                // The creator's text is copied as it is stored.
                std::memcpy(set.mCreator, was.mCreator, sizeof set.mCreator);
                set.mTemplateSet = was.mTemplateSet;
            }
            // Only name, creator and template are written here. The page setters store into the
            // current set, so the new set has to be current before OkayToSave lets the movie go
            // on.
            slot->SetRuleSetIdx(target);
            result = 1;
        }
    }
    endNaming();
    m_NamingRules = false;
    // Sends 1 when a set was chosen; 0 after an abort, without a game slot or with no free set.
    UIScreenManager::CallKyvFunctionMultiArgFormat(kScreen, "OkayToSave", "%d", static_cast<int>(result));
}

void ModuleMenuHouseRules::ExitHouseRules(s32 save)
{
    if (m_NamingRules)
        return;
    // Set before the close is asked for, so a name request that arrives while the movie is closing
    // is refused.
    m_Exiting = true;
    if (save != 0)
    {
        // The button is only remembered here. ScreenIsClosed queues it once the movie reports its
        // end, so the menus do not move on while the page is still up.
        m_CloseScreenButton = kAcceptButton;
        ScreenModules::StartProfileAutoSave();
    }
    else
    {
        m_CloseScreenButton = kBackButton;
    }
    CloseHouseRulesScreen();
}

void ModuleMenuHouseRules::ScreenIsClosed()
{
    if (ManagerTenuraKyv* kyv = Kyv())
        static_cast<void>(kyv->SetLastButtonPressed(m_CloseScreenButton));
}

} // namespace Entities

namespace Mirel::UI
{

namespace
{

using Entities::ModuleMenuHouseRules;
using ScreenNatives::IntArgument;
using ScreenNatives::Undefined;

// A page native: its N integer arguments to the module's setter.
template <std::size_t N, bool (ModuleMenuHouseRules::*Setter)(const std::array<s32, N>&)>
KyvValue* SetPage(KyvValue*, int)
{
    // N comes from the setter's own array type, so a page with the wrong number of values does not
    // compile.
    if (ModuleMenuHouseRules* module = ModuleMenuHouseRules::GetModule())
    {
        std::array<s32, N> values{};
        for (std::size_t i = 0; i < N; ++i)
            values[i] = IntArgument(static_cast<long>(i));
        // The result is dropped: the movie is not told when a page was refused.
        static_cast<void>((module->*Setter)(values));
    }
    return Undefined();
}

KyvValue* ScreenIsClosed(KyvValue*, int)
{
    // The remembered button is queued first and the UI manager is told after it; the second step
    // takes place even without a module.
    if (ModuleMenuHouseRules* module = ModuleMenuHouseRules::GetModule())
        module->ScreenIsClosed();
    UIScreenManager::SetUiScreenFinishedClosing(ModuleMenuHouseRules::kScreenId);
    return Undefined();
}

} // namespace

void UIMenuHouseRules::Initialize()
{
    using M = ModuleMenuHouseRules;
    // The number given to Forward is how many integer arguments the module's method takes, and
    // must follow its signature. The page natives go through SetPage instead, as their methods
    // take one array.
    static constexpr ScreenNatives::Native kNatives[] = {
        {"PlaySound", &ScreenNatives::PlaySound},
        {"GetCustomRules", &ScreenNatives::Forward<M, &M::GetCustomRules, 1>},
        {"GetMoneyValues", &ScreenNatives::Forward<M, &M::GetMoneyValues, 0>},
        {"SetGameStartHouseRules", &SetPage<M::kStartValues, &M::SetGameStartHouseRules>},
        {"SetGamePlayHouseRules", &SetPage<M::kPlayValues, &M::SetGamePlayHouseRules>},
        {"SetBoardPropertyHouseRules", &SetPage<M::kBoardValues, &M::SetBoardPropertyHouseRules>},
        {"SetGameEndHouseRules", &SetPage<M::kEndValues, &M::SetGameEndHouseRules>},
        {"NameCustomHouseRules", &ScreenNatives::Forward<M, &M::NameCustomHouseRules, 0>},
        {"ExitHouseRules", &ScreenNatives::Forward<M, &M::ExitHouseRules, 1>},
        {"ScreenIsClosed", &ScreenIsClosed},
    };
    ScreenNatives::SetFunctions(*this, kNatives);
}

bool UIMenuHouseRules::RegisterExtension()
{
    return ScreenNatives::RegisterExtension<UIMenuHouseRules>();
}

} // namespace Mirel::UI

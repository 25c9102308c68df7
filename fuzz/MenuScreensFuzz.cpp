// The on-screen keyboard, the house-rules menu and the language menu driven
// from arbitrary bytes, as their movies and a damaged profile could drive
// them: the keyboard opened with any starting text, limit and parent, any key
// pressed, spaces, deletions, keyboard and shift changes, done and cancel; the
// house rules' four pages stored with any integers, sets of any index sent,
// custom sets given any stored name (a profile's names are read from its
// save) and named through the keyboard, the menu opened and left; the
// language menu started, fed any stick and buttons and any choice, with game
// time passing. The keyboard's text never outgrows its limit (or its starting
// text), its keyboard and shift stay 0 or 1, the current rule set stays one
// of the profile's twenty and always passes the profile's own check, so the
// profile still loads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/loop/Clocks.h"
#include "fuzz/EntityManagerFuzzSupport.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "game/world/ManagerTenuraKyv.h"
#include "input/InputManManager.h"
#include "rules/state/TenuraProfileManager.h"
#include "tests/game/world/BoardEntities.h"
#include "text/Locale.h"
#include "ui/ModuleMenuHouseRules.h"
#include "ui/ModuleMenuKeyboard.h"
#include "ui/ModuleMenuLanguage.h"

namespace
{

using Entities::ModuleMenuHouseRules;
using Entities::ModuleMenuKeyboard;
using Entities::ModuleMenuLanguage;

// Small values most of the time, any value now and then.
s32 Argument(FuzzInput& in)
{
    const u8 b = in.Byte();
    return b < 0xF0 ? static_cast<s32>(b % 48) - 4 : static_cast<s32>(in.Word());
}

// A character: a key's most of the time, any unit now and then.
char16_t Character(FuzzInput& in)
{
    const u8 b = in.Byte();
    if (b < 0xC0)
        return ModuleMenuKeyboard::KeyText(b & 1, (b >> 1) & 1, (b >> 2) % ModuleMenuKeyboard::kKeys)[0];
    return static_cast<char16_t>(in.Word());
}

struct World
{
    std::unique_ptr<Entities::ManagerEntity> manager;
    TenuraProfileManager profiles;
    Entities::ManagerTenuraKyv kyv;
    Jx::Input::InputManManager input;
    KESTRA::Modules::Locale locale;
    u32 menus = Entities::kNoEntity;

    World() : manager(StartEntityManager())
    {
        locale.m_Language.Initialise();
        menus = BoardEntities::PlaceOne(*manager, "Menus",
                                        {new Entities::BlueprintModuleMenuHouseRules(),
                                         new Entities::BlueprintModuleMenuKeyboard(),
                                         new Entities::BlueprintModuleMenuLanguage()});
        if (ModuleMenuHouseRules::GetModule() == nullptr || ModuleMenuKeyboard::GetModule() == nullptr ||
            ModuleMenuLanguage::GetModule() == nullptr)
            std::abort();
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

void Reset(World& world)
{
    world.profiles.SetDefaults();
    world.profiles.SetFlag(TenuraProfileManager::PROFILE_VALID, 0);
    world.kyv.ClearButtonQueue();
    world.input.SetControllerState(0, Jx::Input::ControllerState{});
    ModuleMenuKeyboard& keys = *ModuleMenuKeyboard::GetModule();
    keys.CancelScreen();
    keys.m_ActiveKeyboard = 0;
    keys.m_CurrentShiftState = 0;
    ModuleMenuHouseRules& rules = *ModuleMenuHouseRules::GetModule();
    rules.m_Exiting = false;
    rules.m_NamingRules = false;
    ModuleMenuLanguage::GetModule()->m_IsActive = false;
}

template <std::size_t N> std::array<s32, N> Values(FuzzInput& in)
{
    std::array<s32, N> values{};
    for (s32& v : values)
        v = Argument(in);
    return values;
}

void Check(World& world)
{
    const ModuleMenuKeyboard& keys = *ModuleMenuKeyboard::GetModule();
    const std::size_t limit = std::max<std::size_t>(keys.m_MaxCharacters, keys.m_DefaultTextString.size());
    FUZZ_CHECK(keys.m_WideKeyboardString.size() <= limit);
    FUZZ_CHECK(keys.m_ActiveKeyboard < ModuleMenuKeyboard::kKeyboards);
    FUZZ_CHECK(keys.m_CurrentShiftState < ModuleMenuKeyboard::kShiftStates);
    const cTenuraProfile::ClassicGameSlot& slot = world.profiles.GetSlot()->mClassicGameSlot;
    FUZZ_CHECK(slot.GetRuleSetIdx() >= 0 &&
               slot.GetRuleSetIdx() < static_cast<s32>(cTenuraProfile::kNumRuleSets));
    for (u32 i = 0; i < cTenuraProfile::kNumRuleSets; ++i)
        FUZZ_CHECK(slot.GetRuleSet(static_cast<s32>(i))->FindInvalidField(nullptr) == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    Reset(world);
    FuzzInput in(data, size);
    ModuleMenuKeyboard& keys = *ModuleMenuKeyboard::GetModule();
    ModuleMenuHouseRules& rules = *ModuleMenuHouseRules::GetModule();
    ModuleMenuLanguage& language = *ModuleMenuLanguage::GetModule();
    cTenuraProfile::ClassicGameSlot& slot = world.profiles.GetSlot()->mClassicGameSlot;
    for (int step = 0; step < 256 && in.More(); ++step)
    {
        switch (in.Byte() % 20)
        {
        case 0:
        {
            Entities::MessageGeneric<Entities::KyvStartWideKeyboardData,
                                     Entities::KilnorMessage::MESSAGE_KYV_WIDEKEYBOARD_STARTSCREEN>
                start;
            for (u32 n = in.Byte() % 16; n > 0; --n)
                start.m_Data.mDefaultKeyboardText += Character(in);
            start.m_Data.mMaxCharacters = static_cast<u32>(Argument(in));
            start.m_Data.mParentEntityId = in.Byte() < 0x80 ? world.menus : ModuleMenuKeyboard::kNoParent;
            static_cast<void>(world.manager->BroadcastMessage(start, Entities::kNoEntity));
            break;
        }
        case 1:
            keys.AddToKeyboardString(Argument(in));
            break;
        case 2:
            keys.AddSpaceToKeyboardString();
            break;
        case 3:
            keys.DeleteFromKeyboardString();
            break;
        case 4:
            keys.ChangeToNextKeyboard();
            break;
        case 5:
            keys.ToggleKeyboardShift();
            break;
        case 6:
            keys.ExitScreen();
            break;
        case 7:
            keys.CancelScreen();
            break;
        case 8:
            static_cast<void>(rules.SetGameStartHouseRules(Values<ModuleMenuHouseRules::kStartValues>(in)));
            break;
        case 9:
            static_cast<void>(rules.SetGamePlayHouseRules(Values<ModuleMenuHouseRules::kPlayValues>(in)));
            break;
        case 10:
            static_cast<void>(
                rules.SetBoardPropertyHouseRules(Values<ModuleMenuHouseRules::kBoardValues>(in)));
            break;
        case 11:
            static_cast<void>(rules.SetGameEndHouseRules(Values<ModuleMenuHouseRules::kEndValues>(in)));
            break;
        case 12:
            rules.GetCustomRules(Argument(in));
            break;
        case 13:
            rules.NameCustomHouseRules();
            break;
        case 14:
            rules.ExitHouseRules(Argument(in));
            break;
        case 15:
            rules.OpenHouseRulesScreen(Argument(in));
            break;
        case 16:
        {
            // A stored name as a profile's save could hold it (terminated, as
            // the profile's check makes sure).
            const s32 index = cTenuraProfile::kFirstCustomRuleSet + in.Byte() % 13;
            char* name = slot.GetRuleSet(index)->mRulesName;
            const u32 length = in.Byte() % cTenuraProfile::ClassicRuleSet::kNameLength;
            for (u32 i = 0; i < length; ++i)
                name[i] = static_cast<char>(in.Byte());
            name[length] = 0;
            if (in.Byte() < 0x80)
                slot.SetRuleSetIdx(index);
            break;
        }
        case 17:
            static_cast<void>(world.manager->BroadcastMessage(
                Entities::MessageGenericNoData<
                    Entities::KilnorMessage::MESSAGE_LANGUAGESELECT_SCREENISREADY>(),
                Entities::kNoEntity));
            break;
        case 18:
        {
            Jx::Input::ControllerState state;
            for (const u32 slotIndex : {ModuleMenuLanguage::INPUT_UP, ModuleMenuLanguage::INPUT_DOWN,
                                        ModuleMenuLanguage::INPUT_ACCEPT})
            {
                state.mState[slotIndex] = in.Byte() & 1 ? 1.0f : 0.0f;
                state.mChangedOn[slotIndex] = in.Byte() & 1;
            }
            state.mState[ModuleMenuLanguage::INPUT_STICK_Y] = in.Raw();
            world.input.SetControllerState(0, state);
            KESTRA::Clocks::m_GameClock[0] =
                cTime(static_cast<u32>(KESTRA::Clocks::m_GameClock[0].m_Ticks) + (in.Byte() % 64) * 40);
            static_cast<void>(language.Update(KESTRA::Clocks::m_GameClock[0]));
            break;
        }
        default:
            ModuleMenuLanguage::SetSelectedLanguage(Argument(in));
            break;
        }
        Check(world);
    }
    return 0;
}

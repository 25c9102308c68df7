/*
 * Gives entities three kinds of input module: one that subscribes its entity to input messages for
 * the players it watches, one that pushes a blueprint's button and sensor mapping to the input
 * manager, and one that moves a player's cursor sprites. The variable tables and type rows at the
 * top describe the blueprints to the module registration, and each module is then built from its
 * blueprint. The first two work through the global g_ManagerEntityInput and do nothing with it
 * while it is null. The cursor modules share static visibility flags indexed by player, which
 * Update and SetVisible write and Visible reads. Scripts reach the modules through get and set
 * tables picked by name hash, and what a module does not handle itself goes to ModuleBase.
 */
#include "input/game/InputModules.h"

#include <bit>
#include <cmath>

#include "entities/Entity.h"
#include "entities/Message.h"
#include "entities/modules/ModuleRows.h"
#include "entities/modules/ModuleSupport.h"
#include "entities/modules/Render/ModuleRender2DSprite.h"
#include "foundation/loop/Clocks.h"
#include "input/InputManManager.h"
#include "input/InputNeighbours.h"

namespace Entities
{
namespace
{

using BI = BlueprintModuleInput;
using BR = BlueprintModuleInputRemap;
using BC = BlueprintModuleGUICursor;

KILNOR_ROWS_BEGIN
MetaBlueprintModuleVar s_VarsInput[] = {
    KILNOR_BASE_ROWS(BI),
    KILNOR_ROW(BI, "WatchPlayer1", m_WatchPlayer1, "bool"),
    KILNOR_ROW(BI, "WatchPlayer2", m_WatchPlayer2, "bool"),
    KILNOR_ROW(BI, "WatchPlayer3", m_WatchPlayer3, "bool"),
    KILNOR_ROW(BI, "WatchPlayer4", m_WatchPlayer4, "bool"),
    KILNOR_END_ROW,
};
// The row order here is also the numbering that ModuleInputRemap::GetKilnishModuleData uses: 0 to
// 7 the use flags, 8 to 27 the buttons and gestures, 28 to 31 the player flags, 32 the smoothing
// and 33 to 36 the thresholds. A row added or moved here needs the same change in that method's
// arrays and ranges.
MetaBlueprintModuleVar s_VarsInputRemap[] = {
    KILNOR_BASE_ROWS(BR),
    KILNOR_ROW(BR, "UsePointer", m_UsePointer, "bool"),
    KILNOR_ROW(BR, "UseAnalog", m_UseAnalog, "bool"),
    KILNOR_ROW(BR, "UseAccelerometer1", m_UseAccelerometer1, "bool"),
    KILNOR_ROW(BR, "UseAccelerometer2", m_UseAccelerometer2, "bool"),
    KILNOR_ROW(BR, "UseGesture1", m_UseGesture1, "bool"),
    KILNOR_ROW(BR, "UseGesture2", m_UseGesture2, "bool"),
    KILNOR_ROW(BR, "UseGesture3", m_UseGesture3, "bool"),
    KILNOR_ROW(BR, "UseGesture4", m_UseGesture4, "bool"),
    KILNOR_ROW(BR, "ButtonUp", m_ButtonUp, "S32"),
    KILNOR_ROW(BR, "ButtonLeft", m_ButtonLeft, "S32"),
    KILNOR_ROW(BR, "ButtonDown", m_ButtonDown, "S32"),
    KILNOR_ROW(BR, "ButtonRight", m_ButtonRight, "S32"),
    KILNOR_ROW(BR, "ButtonA", m_ButtonA, "S32"),
    KILNOR_ROW(BR, "ButtonB", m_ButtonB, "S32"),
    KILNOR_ROW(BR, "ButtonPlus", m_ButtonPlus, "S32"),
    KILNOR_ROW(BR, "ButtonMinus", m_ButtonMinus, "S32"),
    KILNOR_ROW(BR, "ButtonHome", m_ButtonHome, "S32"),
    KILNOR_ROW(BR, "ButtonOne", m_ButtonOne, "S32"),
    KILNOR_ROW(BR, "ButtonTwo", m_ButtonTwo, "S32"),
    KILNOR_ROW(BR, "ButtonC", m_ButtonC, "S32"),
    KILNOR_ROW(BR, "ButtonZ", m_ButtonZ, "S32"),
    KILNOR_ROW(BR, "Button10", m_Button10, "S32"),
    KILNOR_ROW(BR, "Button11", m_Button11, "S32"),
    KILNOR_ROW(BR, "Button12", m_Button12, "S32"),
    KILNOR_ROW(BR, "Gesture1", m_Gesture1, "S32"),
    KILNOR_ROW(BR, "Gesture2", m_Gesture2, "S32"),
    KILNOR_ROW(BR, "Gesture3", m_Gesture3, "S32"),
    KILNOR_ROW(BR, "Gesture4", m_Gesture4, "S32"),
    KILNOR_ROW(BR, "Player1HasInput", m_Player1HasInput, "bool"),
    KILNOR_ROW(BR, "Player2HasInput", m_Player2HasInput, "bool"),
    KILNOR_ROW(BR, "Player3HasInput", m_Player3HasInput, "bool"),
    KILNOR_ROW(BR, "Player4HasInput", m_Player4HasInput, "bool"),
    KILNOR_ROW(BR, "AccelerometerSmoothing", m_AccelerometerSmoothing, "U32"),
    KILNOR_ROW(BR, "Gesture1Threshold", m_Gesture1Threshold, "FP32"),
    KILNOR_ROW(BR, "Gesture2Threshold", m_Gesture2Threshold, "FP32"),
    KILNOR_ROW(BR, "Gesture3Threshold", m_Gesture3Threshold, "FP32"),
    KILNOR_ROW(BR, "Gesture4Threshold", m_Gesture4Threshold, "FP32"),
    KILNOR_END_ROW,
};
MetaBlueprintModuleVar s_VarsGUICursor[] = {
    KILNOR_BASE_ROWS(BC),
    KILNOR_ROW(BC, "PlayerIndex", m_PlayerIndex, "S32"),
    KILNOR_ROW(BC, "ActivatedByController", m_ActivatedByController, "bool"),
    KILNOR_ROW(BC, "Backup", m_Backup, "bool"),
    KILNOR_END_ROW,
};
KILNOR_ROWS_END

InfoBlueprintModule s_InfoInput;
InfoBlueprintModule s_InfoInputRemap;
InfoBlueprintModule s_InfoGUICursor;

// Ties each blueprint's name to its info object, its construct function and its variable table.
// The tables and info objects have static storage, so the pointers held here stay valid for the
// whole run.
const Registration::ModuleTypeRow kInputTypes[] = {
    {1, 5, "BlueprintModuleInputRemap", &s_InfoInputRemap, &BR::Construct, nullptr, s_VarsInputRemap},
    {6, 11, "BlueprintModuleGUICursor", &s_InfoGUICursor, &BC::Construct, nullptr, s_VarsGUICursor},
    {9, 5, "BlueprintModuleInput", &s_InfoInput, &BI::Construct, nullptr, s_VarsInput},
};

// The script tables, by the name hashes of their texts.
const u32 kInputGet = ELFHASH::BuildHash("ModuleInputGet");
const u32 kInputSet = ELFHASH::BuildHash("ModuleInputSet");
const u32 kInputRemapGet = ELFHASH::BuildHash("ModuleInputRemapGet");
const u32 kInputRemapSet = ELFHASH::BuildHash("ModuleInputRemapSet");
const u32 kGUICursorGet = ELFHASH::BuildHash("ModuleGUICursorGet");
const u32 kGUICursorSet = ELFHASH::BuildHash("ModuleGUICursorSet");

// The input messages an input module registers for, in order.
constexpr s32 kInputMessages[] = {
    KilnorMessage::MESSAGE_POINTER,
    KilnorMessage::MESSAGE_REMOTE_ACCEL,
    KilnorMessage::MESSAGE_NUNCHUCK_ACCEL,
    KilnorMessage::MESSAGE_GESTURE_REMOTE_DOWN,
    KilnorMessage::MESSAGE_GESTURE_REMOTE_FORWARDBACK,
    KilnorMessage::MESSAGE_GESTURE_REMOTE_ANYFLICK,
    KilnorMessage::MESSAGE_GESTURE_NUNCHUCK_ANYFLICK,
    KilnorMessage::MESSAGE_ANALOG,
    KilnorMessage::MESSAGE_BUTTONPRESS_PAUSEGAME,
    KilnorMessage::MESSAGE_SPECIAL_ABILITY_1,
    KilnorMessage::MESSAGE_SPECIAL_ABILITY_2,
};

// Script parameters are s32, so a flag is handed out as exactly 1 or 0.
s32 Word(bool value)
{
    return value ? 1 : 0;
}

} // namespace

std::span<const Registration::ModuleTypeRow> InputModuleTypes()
{
    // The span refers to the static array, so it may be kept after the call returns.
    return kInputTypes;
}

void InstallInputModuleTypes()
{
    (void)Registration::AddModuleTypes(InputModuleTypes());
}

// ---- input

KILNOR_MODULE_FACTORY(BlueprintModuleInput, ModuleInput)

ModuleInput::ModuleInput(BlueprintModuleInput* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_Watch{blueprint->m_WatchPlayer1, blueprint->m_WatchPlayer2,
                                             blueprint->m_WatchPlayer3, blueprint->m_WatchPlayer4}
{
}

// Covers a module destroyed while still active, whose entity would otherwise stay registered with
// the manager. After a Deactivate the m_bRegistered flag turns this into a no-op.
ModuleInput::~ModuleInput()
{
    UnRegisterForEntityInputMessages();
}

void ModuleInput::Activate(bool deactivateOthers)
{
    ModuleBase::Activate(deactivateOthers);
    RegisterForEntityInputMessages();
}

void ModuleInput::Deactivate()
{
    // Undoes Activate in the reverse order: the messages stop first, then the base deactivates.
    UnRegisterForEntityInputMessages();
    ModuleBase::Deactivate();
}

void ModuleInput::RegisterForEntityInputMessages()
{
    // A second Activate must not register the entity twice. With no manager the flag stays false,
    // so a later Activate can still register.
    if (m_bRegistered || g_ManagerEntityInput == nullptr)
        return;
    DoRegistrationForAll(&ManagerEntityInput::RegisterEntity);
    m_bRegistered = true;
}

void ModuleInput::UnRegisterForEntityInputMessages()
{
    if (!m_bRegistered)
        return;
    // Cleared before the manager is looked at, so the module counts as unregistered even when the
    // manager is already gone, and a later Activate registers afresh.
    m_bRegistered = false;
    if (g_ManagerEntityInput != nullptr)
        DoRegistrationForAll(&ManagerEntityInput::UnRegisterEntity);
}

// One walk serves both directions, because f is either the register or the unregister member
// function. The two match only as long as the entity's message bits and m_Watch are the same at
// both times.
void ModuleInput::DoRegistrationForAll(ManagerEntityInput::RegistrationFunction f)
{
    for (const s32 id : kInputMessages)
        DoRegistration(f, id);
    // The manager gets the same f, so its own part of the work goes in the same direction as the
    // loop above.
    if (g_ManagerEntityInput != nullptr)
        g_ManagerEntityInput->ModuleInputRegistrations(this, f);
}

void ModuleInput::DoRegistration(ManagerEntityInput::RegistrationFunction f, s32 messageId)
{
    ManagerEntityInput* manager = g_ManagerEntityInput;
    // Only messages whose bit is set in the entity's message set are passed on. The range checks
    // come before the test because a negative id would turn into a huge index once cast to size_t.
    if (manager == nullptr || f == nullptr || messageId < 0 ||
        messageId >= static_cast<s32>(m_Entity.GetMessageBitSet().size()) ||
        !m_Entity.GetMessageBitSet().test(static_cast<size_t>(messageId)))
        return;
    for (s32 p = 0; p < PLAYER_MAX; ++p)
    {
        // One call per watched player: with players 1 and 3 watched, f runs with player numbers 0
        // and 2 for this message.
        if (m_Watch[p])
            (manager->*f)(messageId, m_Entity, static_cast<PlayerNum>(p));
    }
}

bool ModuleInput::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                       s32& kilnishParam)
{
    if (IsTable(variableEnumTypeHash, kInputGet))
    {
        const bool watch[] = {Data().m_WatchPlayer1, Data().m_WatchPlayer2, Data().m_WatchPlayer3,
                              Data().m_WatchPlayer4};
        // The attribute number is the player index, so 2 reads m_WatchPlayer3. PLAYER_MAX must not
        // exceed the four entries of watch; other numbers fall through to the base.
        if (variableEnumAttributeId >= 0 && variableEnumAttributeId < PLAYER_MAX)
        {
            kilnishParam = Word(watch[variableEnumAttributeId]);
            return true;
        }
    }
    return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

bool ModuleInput::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                       s32 kilnishParam)
{
    // The watch flags cannot be changed from a script: this table is refused outright, without
    // asking the base.
    if (IsTable(variableEnumTypeHash, kInputSet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

// ---- remap

KILNOR_MODULE_FACTORY(BlueprintModuleInputRemap, ModuleInputRemap)

ModuleInputRemap::ModuleInputRemap(BlueprintModuleInputRemap* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity)
{
    ManagerEntityInput* manager = g_ManagerEntityInput;
    // The mapping is transferred only here, at construction, so the manager has to exist before
    // the module is built.
    if (manager == nullptr)
        return;
    const BlueprintModuleInputRemap& b = *blueprint;
    const bool hasInput[] = {b.m_Player1HasInput, b.m_Player2HasInput, b.m_Player3HasInput,
                             b.m_Player4HasInput};
    // The order must follow RemapEnumBool from REMAP_USEPOINTER on, since the loop below adds the
    // array index to that value: entry 2, m_UseAccelerometer1, goes to REMAP_USEPOINTER + 2.
    const bool flags[] = {b.m_UsePointer,  b.m_UseAnalog,   b.m_UseAccelerometer1, b.m_UseAccelerometer2,
                          b.m_UseGesture1, b.m_UseGesture2, b.m_UseGesture3,       b.m_UseGesture4};
    // Remap index order: the pad's four directions, minus, plus, one, two, A,
    // B, home, C, Z; 13-15 stay none.
    const s32 buttons[] = {b.m_ButtonLeft, b.m_ButtonUp,  b.m_ButtonRight, b.m_ButtonDown, b.m_ButtonMinus,
                           b.m_ButtonPlus, b.m_ButtonOne, b.m_ButtonTwo,   b.m_ButtonA,    b.m_ButtonB,
                           b.m_ButtonHome, b.m_ButtonC,   b.m_ButtonZ};
    const f32 thresholds[] = {b.m_Gesture1Threshold, b.m_Gesture2Threshold, b.m_Gesture3Threshold,
                              b.m_Gesture4Threshold};
    for (s32 i = 0; i < PLAYER_MAX; ++i)
    {
        const PlayerNum p = static_cast<PlayerNum>(i);
        manager->SetRemapEntityID(entity.GetId());
        manager->SetRemapData(p, REMAP_CANUSEMAINTRIGGER, true);
        // The player flag only decides REMAP_CANMESSAGE. The rest of the mapping is written for
        // every player, whether or not this flag is set.
        manager->SetRemapData(p, REMAP_CANMESSAGE, hasInput[i]);
        for (s32 k = 0; k < 8; ++k)
            manager->SetRemapData(p, static_cast<RemapEnumBool>(REMAP_USEPOINTER + k), flags[k]);
        for (s32 k = 0; k <= REMAP_BUTTON15; ++k)
        {
            // The indices past the 13 listed buttons are written as INPUT_NONE rather than
            // skipped, so no earlier mapping survives in them.
            const s32 type = k < static_cast<s32>(std::size(buttons)) ? buttons[k] : InputType::INPUT_NONE;
            manager->SetRemapData(p, static_cast<RemapEnumInputType>(k), InputType::Checked(type));
        }
        // quirk: the two gestures change places, and Button10-12 and
        // gestures 3 and 4 are not transferred.
        manager->SetRemapData(p, REMAP_GESTURE1, InputType::Checked(b.m_Gesture2));
        manager->SetRemapData(p, REMAP_GESTURE2, InputType::Checked(b.m_Gesture1));
        manager->SetRemapData(p, REMAP_ACCELEROMETERSMOOTHING, b.m_AccelerometerSmoothing);
        // The enum type in the cast selects which setting is written: index 0 as RemapEnumFP32 is
        // the first threshold, while index 0 as RemapEnumInputType above is the left button.
        for (s32 k = 0; k < 4; ++k)
            manager->SetRemapData(p, static_cast<RemapEnumFP32>(k), thresholds[k]);
    }
}

// Writes to the manager's live mapping and leaves the blueprint alone, so the script getter below
// does not see the change. PLAYER_ALL applies the value to each player in turn.
void ModuleInputRemap::SetFlag(PlayerNum player, RemapEnumBool k, bool value)
{
    ManagerEntityInput* manager = g_ManagerEntityInput;
    if (manager == nullptr)
        return;
    if (player != PLAYER_ALL)
    {
        manager->SetRemapData(player, k, value);
        return;
    }
    for (s32 p = 0; p < PLAYER_MAX; ++p)
        manager->SetRemapData(static_cast<PlayerNum>(p), k, value);
}

bool ModuleInputRemap::GetFlag(PlayerNum player, RemapEnumBool k) const
{
    const ManagerEntityInput* manager = g_ManagerEntityInput;
    if (manager == nullptr)
        return false;
    if (player != PLAYER_ALL)
        return manager->GetRemapData(player, k);
    // For PLAYER_ALL the answer is true only if the flag is set for every player: on for players 0
    // to 2 and off for 3 gives false.
    for (s32 p = 0; p < PLAYER_MAX; ++p)
    {
        if (!manager->GetRemapData(static_cast<PlayerNum>(p), k))
            return false;
    }
    return true;
}

bool ModuleInputRemap::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32& kilnishParam)
{
    // kFields bounds the attribute number and must not exceed 37, the number of values the arrays
    // below can supply.
    if (IsTable(variableEnumTypeHash, kInputRemapGet) && variableEnumAttributeId >= 0 &&
        variableEnumAttributeId < static_cast<s32>(BlueprintModuleInputRemap::kFields))
    {
        const BlueprintModuleInputRemap& b = *static_cast<BlueprintModuleInputRemap*>(m_pBlueprint);
        const s32 i = variableEnumAttributeId;
        // Holds two separate id ranges: entries 0 to 7 answer ids 0 to 7, and entries 8 to 11
        // answer ids 28 to 31. Id 30 gives 8 + 30 - 28 = 10, which is m_Player3HasInput.
        const bool flags[] = {b.m_UsePointer,        b.m_UseAnalog,       b.m_UseAccelerometer1,
                              b.m_UseAccelerometer2, b.m_UseGesture1,     b.m_UseGesture2,
                              b.m_UseGesture3,       b.m_UseGesture4,     b.m_Player1HasInput,
                              b.m_Player2HasInput,   b.m_Player3HasInput, b.m_Player4HasInput};
        // In the order of the variable table, not the remap index order used in the constructor.
        // Id 12 reads entry 12 - 8 = 4, m_ButtonA.
        const s32 types[] = {b.m_ButtonUp,  b.m_ButtonLeft, b.m_ButtonDown,  b.m_ButtonRight, b.m_ButtonA,
                             b.m_ButtonB,   b.m_ButtonPlus, b.m_ButtonMinus, b.m_ButtonHome,  b.m_ButtonOne,
                             b.m_ButtonTwo, b.m_ButtonC,    b.m_ButtonZ,     b.m_Button10,    b.m_Button11,
                             b.m_Button12,  b.m_Gesture1,   b.m_Gesture2,    b.m_Gesture3,    b.m_Gesture4};
        // Thresholds go out as their raw float bits, not converted to an integer: 1.0f arrives as
        // 0x3F800000, and the receiver has to reinterpret it as a float.
        const f32 thresholds[] = {b.m_Gesture1Threshold, b.m_Gesture2Threshold, b.m_Gesture3Threshold,
                                  b.m_Gesture4Threshold};
        if (i < 8)
            kilnishParam = Word(flags[i]);
        else if (i < 28)
            kilnishParam = types[i - 8];
        else if (i < 32)
            kilnishParam = Word(flags[8 + i - 28]);
        else if (i == 32)
            kilnishParam = static_cast<s32>(b.m_AccelerometerSmoothing);
        else
            kilnishParam = std::bit_cast<s32>(thresholds[i - 33]);
        return true;
    }
    return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

bool ModuleInputRemap::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                            s32 kilnishParam)
{
    // Scripts may read the mapping but not write it through this table.
    if (IsTable(variableEnumTypeHash, kInputRemapSet))
        return false;
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

// ---- cursor

bool ModuleGUICursor::m_LoadingScreenActivated = false;
// Shared by all cursor modules, one entry per player, so two cursors for the same player read and
// write the same flag.
bool ModuleGUICursor::s_Visible[PLAYER_MAX] = {};
s32 ModuleGUICursor::s_ActivePlayer = 0;

KILNOR_MODULE_FACTORY(BlueprintModuleGUICursor, ModuleGUICursor)

ModuleGUICursor::ModuleGUICursor(BlueprintModuleGUICursor* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_PlayerIndex(blueprint->m_PlayerIndex),
      m_ActivatedByController(blueprint->m_ActivatedByController), m_Backup(blueprint->m_Backup)
{
}

// The static state outlives the module instances, so without this reset the flags of earlier
// cursors would carry over to new ones.
void ModuleGUICursor::ResetClassState()
{
    for (bool& visible : s_Visible)
        visible = false;
    s_ActivePlayer = 0;
    m_LoadingScreenActivated = false;
}

void ModuleGUICursor::LoadPostProcess()
{
    // HandleMessage depends on these two registrations: the pointer message moves the sprites, and
    // both messages refresh the visibility.
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_POINTER, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PAUSE_UPDATE, this);
}

void ModuleGUICursor::RegisterUpdate(s32& sleepFrames, UpdateChannelId::UpdateChannelId& channel)
{
    // Asks for no sleep frames, in line with Update, which returns 0 on every path.
    sleepFrames = 0;
    channel = UpdateChannelId::CHANNEL_UPDATE_RENDER;
}

bool ModuleGUICursor::HandleMessage(const Message& message, u32)
{
    const s32 id = message.GetId();
    if (id == KilnorMessage::MESSAGE_POINTER)
    {
        const PointerData* pointer = GetPayload<PointerData>(message);
        // A cursor follows only its own player's pointer; a message without a payload moves
        // nothing.
        if (pointer != nullptr && HasPlayer() && pointer->mEventData.playerIndex == m_PlayerIndex)
        {
            // An entity can carry several 2D sprites, and each is moved. The cast holds because
            // the range contains only modules filed under the 2D sprite kind.
            for (auto it = m_Entity.GetModuleMapLowerBound(KindOf::KINDOF_RENDER_2D_SPRITE);
                 it != m_Entity.GetModuleMapUpperBound(KindOf::KINDOF_RENDER_2D_SPRITE); ++it)
                static_cast<ModuleRender2DSprite*>(it->second)
                    ->DoMoveXY(pointer->x, pointer->y, pointer->rotation, pointer->visible);
        }
    }
    // Runs for any pointer message, including one for another player, and for pause updates, so
    // the visibility flag is also refreshed outside the regular update.
    if (id == KilnorMessage::MESSAGE_POINTER || id == KilnorMessage::MESSAGE_PAUSE_UPDATE)
        (void)Update(KESTRA::Clocks::GetActiveGameClock());
    return true;
}

s32 ModuleGUICursor::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // A cursor not tied to a controller leaves s_Visible untouched, so there the value given to
    // SetVisible stays in force. With the tie, the next Update overwrites it.
    if (!IsActivated() || !m_ActivatedByController || !HasPlayer())
        return 0;
    // Player 0 is shown without asking whether a controller is connected.
    if (m_PlayerIndex == 0)
    {
        s_Visible[0] = true;
        return 0;
    }
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    // The other players' cursors follow the connection state, and count as hidden when there is no
    // input manager.
    s_Visible[m_PlayerIndex] = input != nullptr && input->IsControllerConnected(m_PlayerIndex);
    return 0;
}

void ModuleGUICursor::SetVisible(bool visible)
{
    if (HasPlayer())
        s_Visible[m_PlayerIndex] = visible;
}

bool ModuleGUICursor::Visible() const
{
    // Hidden while the home-button menu is open and while the loading screen shows.
    if (m_LoadingScreenActivated || !HasPlayer() || Jx::Input::InputNeighbours().InHomeButtonMenu())
        return false;
    // The conditions above only mask the stored flag, so the cursor comes back in its former state
    // once the menu or loading screen is gone. The HasPlayer check there also guards this index.
    return s_Visible[m_PlayerIndex];
}

bool ModuleGUICursor::GetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                           s32& kilnishParam)
{
    // These values come from the module's own copies rather than the blueprint, so a get returns
    // what an earlier set stored.
    if (IsTable(variableEnumTypeHash, kGUICursorGet))
    {
        switch (variableEnumAttributeId)
        {
        case 0:
            kilnishParam = m_PlayerIndex;
            return true;
        case 1:
            kilnishParam = Word(m_ActivatedByController);
            return true;
        case 2:
            kilnishParam = Word(m_Backup);
            return true;
        default:
            break;
        }
    }
    return ModuleBase::GetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

bool ModuleGUICursor::SetKilnishModuleData(s32 variableEnumTypeHash, s32 variableEnumAttributeId,
                                           s32 kilnishParam)
{
    if (IsTable(variableEnumTypeHash, kGUICursorSet))
    {
        switch (variableEnumAttributeId)
        {
        case 0:
            // Stored as given, without a range check. The methods that index s_Visible ask
            // HasPlayer first, so they rely on it to reject an index that has no player.
            m_PlayerIndex = kilnishParam;
            return true;
        case 1:
            // Any nonzero value counts as true, so setting 5 reads back as 1.
            m_ActivatedByController = kilnishParam != 0;
            return true;
        case 2:
            m_Backup = kilnishParam != 0;
            return true;
        // An unknown attribute is not refused here but passed on to the base, unlike in the
        // setters of the other two modules.
        default:
            break;
        }
    }
    return ModuleBase::SetKilnishModuleData(variableEnumTypeHash, variableEnumAttributeId, kilnishParam);
}

} // namespace Entities

// The entity input layer: turns the controllers' records into entity messages
// for the entities that asked for them.
//
// Per player a remap table says whether the player's input is delivered at
// all, which continuous messages go out (pointer 97, stick 96, remote and
// extension accelerations 98 and 99) and which game action each of sixteen
// buttons (record slots 8-23) stands for. Input modules register their entity
// for message ids per player; a remap module fills the tables; the game's
// subclass links each game action to the message ids it produces. Every
// registered entity receives its messages through the entity manager's
// SendMessageToEntity (or the delivery a test installs).
//
// The work runs in Render, once per rendered view: a press whose edge flags
// are still set (they change once per simulation step) is reported as started
// by every view rendered before the next step. SimUpdate does nothing. While
// m_AnyControllerDisconnected is set nothing flows and the previous records
// stay as they are. Each pointer message reseeds the non-critical random
// stream from the pointer's bits, so presentation randomness follows the input
// and the number of views: a replay matches when both are recorded.
//
// The game creates its subclass (a static module); g_ManagerEntityInput points
// at the instance while it lives. Main thread only.
#pragma once

#include <vector>

#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "foundation/events/EventHandler.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "input/InputManManager.h"
#include "platform/os/OSTypes.h"
#include "renderframework/RenderScene.h"

namespace Entities
{

class Entity;
class Message;
class ModuleInput;

namespace InputType
{
enum InputType : s32
{
    INPUT_TURN_LEFT = 0,
    INPUT_TURN_RIGHT = 1,
    INPUT_MOVE_FORWARD = 2,
    INPUT_MOVE_REVERSE = 3,
    INPUT_SPECIAL_ABILITY_1 = 4,
    INPUT_SPECIAL_ABILITY_2 = 5,
    INPUT_EZJOIN = 6,
    INPUT_VEHICLE_ATTACK = 7,
    INPUT_GRID_UP = 8,
    INPUT_GRID_DOWN = 9,
    INPUT_GRID_LEFT = 10,
    INPUT_GRID_RIGHT = 11,
    INPUT_INCREASE_ROULETTE_SPIN = 12,
    INPUT_DECREASE_ROULETTE_SPIN = 13,
    INPUT_ROULETTE_PLACETOKEN = 14,
    INPUT_ROULETTE_CANCELPURCHASE = 15,
    INPUT_NONE = 16,
    INPUT_PAUSEGAME = 17,
    INPUT_GESTURE_FLICK = 18,
    INPUT_SCRIPTCONTINUE = 19,
    INPUT_SCRIPTSTEP = 20,
    INPUT_SCROLLDEBUGTEXT_UP = 21,
    INPUT_SCROLLDEBUGTEXT_DOWN = 22,
    INPUT_TOGGLESCRIPTTEXT = 23,
    INPUT_FASTFORWARD = 24,
    InputType_TOTAL = 25,
};

// The value as an action; anything outside 0-24 (data may hold it) is none.
[[nodiscard]] constexpr InputType Checked(s32 value)
{
    return value >= 0 && value < InputType_TOTAL ? static_cast<InputType>(value) : INPUT_NONE;
}
} // namespace InputType

// The switches of a remap table.
enum RemapEnumBool : s32
{
    REMAP_CANUSEMAINTRIGGER = 0,
    REMAP_CANMESSAGE = 1,
    REMAP_USEPOINTER = 2,
    REMAP_USEANALOG = 3,
    REMAP_USEACCELEROMETER1 = 4,
    REMAP_USEACCELEROMETER2 = 5,
    REMAP_USEGESTURE1 = 6,
    REMAP_USEGESTURE2 = 7,
    REMAP_USEGESTURE3 = 8,
    REMAP_USEGESTURE4 = 9,
};

// The actions of a remap table: buttons 0-15, then gestures 1-4.
enum RemapEnumInputType : s32
{
    REMAP_BUTTON0 = 0,
    REMAP_BUTTON15 = 15,
    REMAP_GESTURE1 = 16,
    REMAP_GESTURE2 = 17,
    REMAP_GESTURE3 = 18,
    REMAP_GESTURE4 = 19,
};

enum RemapEnumU32 : s32
{
    REMAP_ACCELEROMETERSMOOTHING = 0,
};

enum RemapEnumFP32 : s32
{
    REMAP_GESTURE1THRESHOLD = 0,
    REMAP_GESTURE4THRESHOLD = 3,
};

struct RemapData
{
    static constexpr u32 kButtons = 16;
    static constexpr u32 kGestures = 4;

    bool canUseMainTrigger = false;
    bool canMessage = false;
    bool usePointer = false;
    bool useAnalog = false;
    bool useAccelerometer1 = false;
    bool useAccelerometer2 = false;
    bool useGesture[kGestures] = {};
    InputType::InputType button[kButtons] = {}; // record slot 8 + index
    InputType::InputType gesture[kGestures] = {};
    u32 accelerometerSmoothing = 0; // history samples summed, 1-64 once set
    f32 gestureThreshold[kGestures] = {};
};

// Where the layer hands its messages: the entity manager's SendMessageToEntity
// unless a delivery is installed.
class IEntityInputDelivery
{
public:
    virtual void SendMessageToEntity(u32 entityId, const Message& message, u32 senderId) = 0;

protected:
    ~IEntityInputDelivery() = default;
};

class ManagerEntityInput : public iModule, public QXS::CEventHandler
{
public:
    static constexpr u32 kMaxPlayers = 4;
    static constexpr u32 kMaxSmoothing = 64;
    static constexpr u32 kAllPlayers = 255; // registers players 0-3
    static constexpr f32 kChangedThreshold = 0.05f;

    struct Registration
    {
        s32 messageId;
        u32 entityId;
        u8 player;
        bool operator==(const Registration&) const = default;
    };
    using RegistrationFunction = void (ManagerEntityInput::*)(s32 messageId, const Entity& entity,
                                                              PlayerNum player);

    ~ManagerEntityInput() override;

    // Module calls.
    const char* GetpModuleName() const override { return "ManagerEntityInput"; }
    eCallResult PreInit(Jx::Allocator::ITaggedAllocator*) override { return eCALL_SUCCESS; }
    // Links the paused tick (priority 0x8000; nothing to do there) and moves
    // the module to the continuous timeline.
    eCallResult Init() override;
    eCallResult DeInit() override;
    eCallResult SimUpdate(const cTime&) override { return eCALL_SUCCESS; }
    // Keeps the view (the aim vector's camera) and runs UpdateInput.
    eCallResult Render(sRenderView& view, const cTime& time) override;
    void HandleEvents(QXS::CMsg& msg) override;

    // Registrations: {message, entity, player}, kept once each. Player 255
    // stands for players 0-3; other players outside 0-3 are refused.
    void RegisterEntity(s32 messageId, const Entity& entity, PlayerNum player);
    void UnRegisterEntity(s32 messageId, const Entity& entity, PlayerNum player);
    void UnRegisterAllEntities()
    {
        m_MessagingList.clear();
        m_bCacheStale = true;
    }
    [[nodiscard]] const std::vector<Registration>& GetRegistrations() const { return m_MessagingList; }
    // Input events of the action go out under the message id as well.
    void LinkMessage(InputType::InputType type, KilnorMessage::KilnorMessage message);

    // To every entity registered for the message's id and that player, in
    // registration order.
    void SendMessagesToRegisteredEntities(const Message& message, PlayerNum player);
    virtual void SendEventToRegisteredEntities(EventState state, InputType::InputType type, PlayerNum player);
    // The game's own registrations of an input module's entity (none here).
    virtual void ModuleInputRegistrations(ModuleInput* module, RegistrationFunction f)
    {
        (void)module, (void)f;
    }

    // Remap tables (players 0-3; false or INPUT_NONE for any other player and
    // for an index a table lacks).
    // 0 also sends 254 (true) or 255 (false) to the player's entities.
    bool SetRemapData(PlayerNum player, RemapEnumBool k, bool value);
    // quirk: answers switches 0-6 only, so gestures 2-4 read false.
    [[nodiscard]] bool GetRemapData(PlayerNum player, RemapEnumBool k) const;
    // 0-15 buttons, 16 and 17 gestures 1 and 2; an action outside 0-24 is stored as none.
    bool SetRemapData(PlayerNum player, RemapEnumInputType k, InputType::InputType type);
    // 0-12 buttons, 16-19 gestures; 13-15 none.
    [[nodiscard]] InputType::InputType GetRemapDataInputType(PlayerNum player, RemapEnumInputType k) const;
    // Smoothing, held to 1-64.
    bool SetRemapData(PlayerNum player, RemapEnumU32 k, u32 value);
    // Gesture thresholds 0-3, held to 0-1 (not a number: 0), also kept as the
    // last threshold of that gesture.
    bool SetRemapData(PlayerNum player, RemapEnumFP32 k, f32 value);
    [[nodiscard]] const RemapData* GetRemapTable(PlayerNum player) const;
    [[nodiscard]] f32 GetOrigGestureThreshold(u32 gesture) const
    {
        return gesture < RemapData::kGestures ? m_OrigGestureThreshold[gesture] : 0.0f;
    }

    // What UpdateInput keeps (0 for a player outside 0-3).
    [[nodiscard]] f32 GetAnalogX(s32 player) const { return IsPlayer(player) ? m_AnalogX[player] : 0.0f; }
    [[nodiscard]] f32 GetAnalogY(s32 player) const { return IsPlayer(player) ? m_AnalogY[player] : 0.0f; }
    [[nodiscard]] cVector GetAccelerator1(s32 player) const;
    [[nodiscard]] cVector GetAccelerator2(s32 player) const;
    [[nodiscard]] f32 GetPointerDiffX(s32 player) const
    {
        return IsPlayer(player) ? m_PointerDiffX[player] : 0.0f;
    }
    [[nodiscard]] f32 GetPointerDiffY(s32 player) const
    {
        return IsPlayer(player) ? m_PointerDiffY[player] : 0.0f;
    }
    // The previous record of a controller (above 3: the last one).
    [[nodiscard]] const Jx::Input::ControllerState& GetOldControllerState(u32 controller) const
    {
        return m_OldControllerState[controller < kMaxPlayers ? controller : kMaxPlayers - 1];
    }
    [[nodiscard]] u32 GetInputCounter() const { return m_InputCounter; }
    [[nodiscard]] u32 GetRandomSeed() const { return m_RandomSeed; }

    // The world direction through a screen point, from the camera of the last
    // view: u = 1 - x / width (quirk: mirrored), v = y / height of the active
    // render region. Zero without a region of positive size.
    [[nodiscard]] cVector GetAimVectorFrom2DPointer(f32 x, f32 y) const;

    void SetRemapEntityID(u32 entityId) { m_RemapEntityId = entityId; }
    [[nodiscard]] u32 GetRemapEntityID() const { return m_RemapEntityId; }
    void SetDisablePause(bool disable) { m_DisablePause = disable; }
    [[nodiscard]] bool DisablePause() const { return m_DisablePause; }
    void SetAnyControllerDisconnected(bool any) { m_AnyControllerDisconnected = any; }
    [[nodiscard]] bool AnyControllerDisconnected() const { return m_AnyControllerDisconnected; }
    [[nodiscard]] static u32 GetMaxNumberOfPlayers() { return kMaxPlayers; }

    // One pass over the four players (the render call's work).
    void UpdateInput(const cTime& time);
    // New pointer position of a player (255: every player).
    void UpdatePointer(u32 player, f32 x, f32 y);

    // Installs a delivery (null: the entity manager again); it must outlive its use.
    static void SetDelivery(IEntityInputDelivery* delivery);

protected:
    ManagerEntityInput();

private:
    [[nodiscard]] static bool IsPlayer(s32 player)
    {
        return player >= 0 && player < static_cast<s32>(kMaxPlayers);
    }
    void Deliver(u32 entityId, const Message& message);
    [[nodiscard]] InputEventData EventData(EventState state, PlayerNum player) const;
    void UpdatePlayer(PlayerNum player, const Jx::Input::InputManManager& input);
    void SumAccelerations(const Jx::Input::cVector* history, u32 count, cVector& sum);
    void RebuildCache();

    // The registrations by message id (below kCachedIds) and player, in list
    // order, rebuilt from the list when an outermost send finds it stale. A
    // send inside a delivery (a receiver sending) with a stale cache walks the
    // list itself, so the cache never changes under a send in progress.
    static constexpr u32 kCachedIds = KilnorMessage::KilnorMessage_TOTAL;
    struct Bucket
    {
        u32 first = 0;
        u32 count = 0;
    };

    RemapData m_RemapData[kMaxPlayers];
    f32 m_AnalogX[kMaxPlayers] = {};
    f32 m_AnalogY[kMaxPlayers] = {};
    f32 m_PointerX[kMaxPlayers] = {};
    f32 m_PointerY[kMaxPlayers] = {};
    f32 m_PointerRot[kMaxPlayers] = {};
    bool m_PointerOnScreen[kMaxPlayers] = {};
    f32 m_OldPointerX[kMaxPlayers] = {};
    f32 m_OldPointerY[kMaxPlayers] = {};
    f32 m_PointerDiffX[kMaxPlayers] = {};
    f32 m_PointerDiffY[kMaxPlayers] = {};
    cVector m_Accelerator1[kMaxPlayers];
    cVector m_Accelerator2[kMaxPlayers];
    // quirk: one pair of running sums for every player, never cleared, so a
    // player's direction leans on the players before.
    cVector m_Accelerator1Vec{0.0f, 0.0f, 0.0f, 0.0f};
    cVector m_Accelerator2Vec{0.0f, 0.0f, 0.0f, 0.0f};
    cTime m_CurrTime;
    u32 m_RandomSeed = 0;
    std::vector<Registration> m_MessagingList;
    std::vector<Bucket> m_Buckets; // kCachedIds x kMaxPlayers
    std::vector<u32> m_BucketEntities;
    bool m_bCacheStale = true;
    u32 m_SendDepth = 0;
    sRenderView m_LastView;
    u32 m_InputCounter = 0;
    u32 m_RemapEntityId = 0xFFFFFFFFu;
    f32 m_OrigGestureThreshold[RemapData::kGestures] = {};
    bool m_DisablePause = false;
    bool m_AnyControllerDisconnected = false;
    bool m_RestoreAfterDisconnect = false;
    std::vector<s32> m_InputMessageList[InputType::InputType_TOTAL];
    Jx::Input::ControllerState m_OldControllerState[kMaxPlayers];
    bool m_bLinked = false;
};

// The game's instance while it lives, else null.
extern ManagerEntityInput* g_ManagerEntityInput;

} // namespace Entities

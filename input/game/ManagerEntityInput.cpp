/*
 * Turns the controllers' records into messages for the entities registered for them. Render keeps
 * the view and runs UpdateInput, which calls UpdatePlayer for each player; that stores the
 * pointer, stick and acceleration values, sends them as continuous messages, then turns the button
 * slots into events. The player's remap table decides which continuous messages go out and which
 * action a button stands for. SendEventToRegisteredEntities maps an action to message ids, and
 * SendMessagesToRegisteredEntities finds the receivers in buckets built from m_MessagingList. A
 * receiver may change registrations or remap tables in the middle of an update.
 */
#include "input/game/ManagerEntityInput.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "foundation/events/FrameworkMessages.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/RandomNumberManager.h"
#include "input/game/ManagerController.h"
#include "shadercore/RenderRegionManager.h"

namespace Entities
{

// Set by the constructor, so the instance built last is the one seen here; the destructor clears
// it only if it still points to itself.
ManagerEntityInput* g_ManagerEntityInput = nullptr;

namespace
{
// Takes the place of ManagerEntity for all sends while it is set; null goes back to ManagerEntity.
// It is not owned here, so it must stay alive until it is replaced.
IEntityInputDelivery* s_Delivery = nullptr;

// Entry i of a remap table's button array belongs to record slot 8 + i: button[4] is driven by
// slot 12.
constexpr u32 kFirstButtonSlot = 8;

// The active render region's virtual size, or false without one of positive size.
bool ActiveRegionSize(f32& width, f32& height)
{
    // On false the outputs keep their old values, so a caller must test the result before it
    // divides by them.
    const RenderRegion* region = RenderRegionManager::GetRegion(RenderRegionManager::active_RenderRegion);
    if (region == nullptr || region->VirtualWidth <= 0 || region->VirtualHeight <= 0)
        return false;
    width = static_cast<f32>(region->VirtualWidth);
    height = static_cast<f32>(region->VirtualHeight);
    return true;
}

// The player's registrations to touch: 0-3 alone, or all four for 255.
bool PlayerRange(PlayerNum player, u32& first, u32& last)
{
    // As an unsigned number a negative player becomes a huge one, so the single upper-bound test
    // at the end rejects it too.
    const u32 p = static_cast<u32>(player);
    if (p == ManagerEntityInput::kAllPlayers)
    {
        first = 0, last = ManagerEntityInput::kMaxPlayers - 1;
        return true;
    }
    first = last = p;
    return p < ManagerEntityInput::kMaxPlayers;
}
} // namespace

ManagerEntityInput::ManagerEntityInput()
{
    g_ManagerEntityInput = this;
}

ManagerEntityInput::~ManagerEntityInput()
{
    if (m_bLinked)
        UnLinkMsg(QXS::iMsgPausedTick);
    if (g_ManagerEntityInput == this)
        g_ManagerEntityInput = nullptr;
}

eCallResult ManagerEntityInput::Init()
{
    // m_bLinked pairs each link with one unlink: a second Init does not link again, and after
    // DeInit the destructor has nothing left to undo.
    if (!m_bLinked)
    {
        LinkMsg(QXS::iMsgPausedTick, nullptr, 0x8000);
        m_bLinked = true;
    }
    SetTimeline(KESTRA::Clocks::eTIMELINE_CONTINUOUS);
    return eCALL_SUCCESS;
}

eCallResult ManagerEntityInput::DeInit()
{
    if (m_bLinked)
    {
        UnLinkMsg(QXS::iMsgPausedTick);
        m_bLinked = false;
    }
    return eCALL_SUCCESS;
}

eCallResult ManagerEntityInput::Render(sRenderView& view, const cTime& time)
{
    // The view is stored before the update so that a receiver calling GetAimVectorFrom2DPointer
    // during it aims through this frame's camera.
    m_LastView = view;
    UpdateInput(time);
    return eCALL_SUCCESS;
}

void ManagerEntityInput::HandleEvents(QXS::CMsg&) {}

void ManagerEntityInput::SetDelivery(IEntityInputDelivery* delivery)
{
    s_Delivery = delivery;
}

// ---- registrations

void ManagerEntityInput::RegisterEntity(s32 messageId, const Entity& entity, PlayerNum player)
{
    u32 first = 0, last = 0;
    if (!PlayerRange(player, first, last))
        return;
    for (u32 p = first; p <= last; ++p)
    {
        // Registering for 255 stores four separate records, one per player, so a single player can
        // be dropped later: unregistering player 2 leaves 0, 1 and 3. A record already in the list
        // is not added again, or the entity would get the message twice.
        const Registration entry{messageId, entity.GetId(), static_cast<u8>(p)};
        if (std::find(m_MessagingList.begin(), m_MessagingList.end(), entry) == m_MessagingList.end())
        {
            m_MessagingList.push_back(entry);
            m_bCacheStale = true;
        }
    }
}

void ManagerEntityInput::UnRegisterEntity(s32 messageId, const Entity& entity, PlayerNum player)
{
    u32 first = 0, last = 0;
    if (!PlayerRange(player, first, last))
        return;
    // Only a real removal marks the cache stale; unregistering something that was never registered
    // costs no rebuild.
    if (std::erase_if(m_MessagingList,
                      [&](const Registration& r)
                      {
                          return r.messageId == messageId && r.entityId == entity.GetId() &&
                                 r.player >= first && r.player <= last;
                      }) != 0)
        m_bCacheStale = true;
}

void ManagerEntityInput::LinkMessage(InputType::InputType type, KilnorMessage::KilnorMessage message)
{
    // Messages go out in the order they were linked, and linking the same one twice sends it
    // twice. SendEventToRegisteredEntities reads these lists only for actions without a case of
    // their own.
    if (type >= 0 && type < InputType::InputType_TOTAL)
        m_InputMessageList[type].push_back(message);
}

void ManagerEntityInput::Deliver(u32 entityId, const Message& message)
{
    if (s_Delivery != nullptr)
    {
        s_Delivery->SendMessageToEntity(entityId, message, kNoEntity);
        return;
    }
    if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        manager->SendMessageToEntity(entityId, message, kNoEntity);
}

// Sorts the registrations into one bucket per message id and player, by counting. The first pass
// counts, the second turns counts into start offsets, the third fills in the entities in
// registration order. Message 10 for player 2 uses bucket 10 * 4 + 2 = 42. Ids outside the cached
// range get no bucket and are found by the list walk when sent.
void ManagerEntityInput::RebuildCache()
{
    m_Buckets.assign(static_cast<size_t>(kCachedIds) * kMaxPlayers, Bucket{});
    m_BucketEntities.assign(m_MessagingList.size(), kNoEntity);
    auto index = [](const Registration& r)
    { return static_cast<size_t>(r.messageId) * kMaxPlayers + r.player; };
    auto cached = [](const Registration& r)
    { return r.messageId >= 0 && static_cast<u32>(r.messageId) < kCachedIds; };
    for (const Registration& r : m_MessagingList)
        if (cached(r))
            ++m_Buckets[index(r)].count;
    u32 next = 0;
    // Counts 2, 0, 3 give starts 0, 2, 2. Each count goes back to zero because the next pass uses
    // it as the write position and so restores it.
    for (Bucket& bucket : m_Buckets)
        bucket.first = next, next += bucket.count, bucket.count = 0;
    for (const Registration& r : m_MessagingList)
    {
        if (!cached(r))
            continue;
        Bucket& bucket = m_Buckets[index(r)];
        m_BucketEntities[bucket.first + bucket.count++] = r.entityId;
    }
    m_bCacheStale = false;
}

void ManagerEntityInput::SendMessagesToRegisteredEntities(const Message& message, PlayerNum player)
{
    const s32 id = message.GetId();
    const u32 p = static_cast<u32>(player);
    // This return must stay above the depth increment, otherwise the depth would never come back
    // to zero and the cache would no longer be rebuilt.
    if (p >= kMaxPlayers)
        return;
    ++m_SendDepth;
    // Only the outermost send may rebuild, because an outer one may still be walking
    // m_BucketEntities. A nested send that finds the cache stale walks the list instead and so
    // sees the changed registrations at once, while the outer send finishes its bucket with the
    // entities it began with.
    if (m_bCacheStale && m_SendDepth == 1)
        RebuildCache();
    if (!m_bCacheStale && id >= 0 && static_cast<u32>(id) < kCachedIds)
    {
        // The bucket stays as it is until this send ends (see RebuildCache).
        const Bucket bucket = m_Buckets[static_cast<size_t>(id) * kMaxPlayers + p];
        for (u32 i = 0; i < bucket.count; ++i)
            Deliver(m_BucketEntities[bucket.first + i], message);
    }
    else
    {
        // By index: a receiver may register or unregister while it is told.
        for (size_t i = 0; i < m_MessagingList.size(); ++i)
        {
            const Registration entry = m_MessagingList[i];
            if (entry.messageId == id && entry.player == p)
                Deliver(entry.entityId, message);
        }
    }
    --m_SendDepth;
}

InputEventData ManagerEntityInput::EventData(EventState state, PlayerNum player) const
{
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    // The pause flag is read afresh for each event, so events sent after a receiver has paused the
    // game already carry it. Without an entity manager it is false.
    return {state, player, manager != nullptr && manager->GamePaused()};
}

void ManagerEntityInput::SendEventToRegisteredEntities(EventState state, InputType::InputType type,
                                                       PlayerNum player)
{
    // Must come first: the action may be any number from blueprint data, and further down it
    // indexes m_InputMessageList.
    type = InputType::Checked(type);
    switch (type)
    {
    case InputType::INPUT_NONE:
        return;
    case InputType::INPUT_PAUSEGAME:
        // Only the press itself asks for a pause; holding or releasing the button sends nothing.
        if (!m_DisablePause && state == EVENTSTATE_START)
            SendMessagesToRegisteredEntities(
                MessageGeneric<InputEventData, KilnorMessage::MESSAGE_BUTTONPRESS_PAUSEGAME>(
                    EventData(state, player)),
                player);
        return;
    case InputType::INPUT_GESTURE_FLICK:
    {
        SendMessagesToRegisteredEntities(
            MessageGeneric<InputEventData, KilnorMessage::MESSAGE_GESTURE_REMOTE_ANYFLICK>(
                EventData(state, player)),
            player);
        if (!IsPlayer(player))
            return;
        // A flick also triggers the action mapped to gesture 2, as a START whatever state came in.
        // As that action cannot be the flick again, the recursion goes one level deep at most.
        const InputType::InputType next = m_RemapData[player].gesture[1];
        // A gesture 2 that is itself the flick would never end.
        if (next != InputType::INPUT_GESTURE_FLICK)
            SendEventToRegisteredEntities(EVENTSTATE_START, next, player);
        return;
    }
    default:
        for (const s32 id : m_InputMessageList[type])
            SendMessagesToRegisteredEntities(MessageDynamic<InputEventData>(id, EventData(state, player)),
                                             player);
        return;
    }
}

// ---- remap tables

const RemapData* ManagerEntityInput::GetRemapTable(PlayerNum player) const
{
    return IsPlayer(player) ? &m_RemapData[player] : nullptr;
}

bool ManagerEntityInput::SetRemapData(PlayerNum player, RemapEnumBool k, bool value)
{
    if (!IsPlayer(player))
        return false;
    RemapData& data = m_RemapData[player];
    switch (k)
    {
    case REMAP_CANUSEMAINTRIGGER:
        // The flag is stored before the message goes out, so a receiver that asks for it gets the
        // new value. The message is sent on every call, even when the value stays the same.
        // UpdatePlayer does not test this flag; holding back the trigger is up to the receivers.
        data.canUseMainTrigger = value;
        if (value)
            SendMessagesToRegisteredEntities(MessageGenericNoData<KilnorMessage::MESSAGE_FIREWEAPON_ENABLE>(),
                                             player);
        else
            SendMessagesToRegisteredEntities(
                MessageGenericNoData<KilnorMessage::MESSAGE_FIREWEAPON_DISABLE>(), player);
        return true;
    case REMAP_CANMESSAGE:
        data.canMessage = value;
        return true;
    case REMAP_USEPOINTER:
        data.usePointer = value;
        return true;
    case REMAP_USEANALOG:
        data.useAnalog = value;
        return true;
    case REMAP_USEACCELEROMETER1:
        data.useAccelerometer1 = value;
        return true;
    case REMAP_USEACCELEROMETER2:
        data.useAccelerometer2 = value;
        return true;
    case REMAP_USEGESTURE1:
    case REMAP_USEGESTURE2:
    case REMAP_USEGESTURE3:
    case REMAP_USEGESTURE4:
        // Relies on the four gesture keys having consecutive values.
        data.useGesture[k - REMAP_USEGESTURE1] = value;
        return true;
    default:
        return false;
    }
}

bool ManagerEntityInput::GetRemapData(PlayerNum player, RemapEnumBool k) const
{
    if (!IsPlayer(player))
        return false;
    const RemapData& data = m_RemapData[player];
    switch (k)
    {
    case REMAP_CANUSEMAINTRIGGER:
        return data.canUseMainTrigger;
    case REMAP_CANMESSAGE:
        return data.canMessage;
    case REMAP_USEPOINTER:
        return data.usePointer;
    case REMAP_USEANALOG:
        return data.useAnalog;
    case REMAP_USEACCELEROMETER1:
        return data.useAccelerometer1;
    case REMAP_USEACCELEROMETER2:
        return data.useAccelerometer2;
    case REMAP_USEGESTURE1:
        return data.useGesture[0];
    default:
        return false;
    }
}

bool ManagerEntityInput::SetRemapData(PlayerNum player, RemapEnumInputType k, InputType::InputType type)
{
    if (!IsPlayer(player) || k < REMAP_BUTTON0 || k > REMAP_GESTURE2)
        return false;
    RemapData& data = m_RemapData[player];
    // Storing the checked action means the table holds no number that came straight from the data.
    const InputType::InputType checked = InputType::Checked(type);
    if (k <= REMAP_BUTTON15)
        data.button[k] = checked;
    else
        data.gesture[k - REMAP_GESTURE1] = checked;
    return true;
}

InputType::InputType ManagerEntityInput::GetRemapDataInputType(PlayerNum player, RemapEnumInputType k) const
{
    if (!IsPlayer(player))
        return InputType::INPUT_NONE;
    const RemapData& data = m_RemapData[player];
    if (k >= REMAP_BUTTON0 && k <= 12)
        return data.button[k];
    if (k >= REMAP_GESTURE1 && k <= REMAP_GESTURE4)
        return data.gesture[k - REMAP_GESTURE1];
    return InputType::INPUT_NONE;
}

bool ManagerEntityInput::SetRemapData(PlayerNum player, RemapEnumU32 k, u32 value)
{
    if (!IsPlayer(player) || k != REMAP_ACCELEROMETERSMOOTHING)
        return false;
    // At least one sample is kept, since zero would leave SumAccelerations nothing to add. A value
    // out of range is adjusted and still answers true.
    m_RemapData[player].accelerometerSmoothing = std::clamp<u32>(value, 1, kMaxSmoothing);
    return true;
}

bool ManagerEntityInput::SetRemapData(PlayerNum player, RemapEnumFP32 k, f32 value)
{
    if (!IsPlayer(player) || k < REMAP_GESTURE1THRESHOLD || k > REMAP_GESTURE4THRESHOLD)
        return false;
    // The NaN test has to come before the clamp, as clamp's comparisons are false for NaN and
    // would let it through. Otherwise -0.2 becomes 0 and 1.5 becomes 1.
    const f32 held = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    m_RemapData[player].gestureThreshold[k] = held;
    // This copy is kept per gesture and not per player, so the last player written sets it.
    m_OrigGestureThreshold[k] = held;
    return true;
}

cVector ManagerEntityInput::GetAccelerator1(s32 player) const
{
    return IsPlayer(player) ? m_Accelerator1[player] : VectorZero;
}

cVector ManagerEntityInput::GetAccelerator2(s32 player) const
{
    return IsPlayer(player) ? m_Accelerator2[player] : VectorZero;
}

// ---- the update

void ManagerEntityInput::UpdatePointer(u32 player, f32 x, f32 y)
{
    u32 first = 0, last = 0;
    if (!PlayerRange(static_cast<PlayerNum>(player), first, last))
        return;
    f32 width = 0.0f, height = 0.0f;
    const bool sized = ActiveRegionSize(width, height);
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    const f32 roll =
        input != nullptr
            ? input->GetPointerRotation(static_cast<u32>(Jx::Input::InputManManager::mActiveController))
            : 0.0f;
    for (u32 p = first; p <= last; ++p)
    {
        // The old position must be saved before the new one overwrites it, because the differences
        // below use it. They are fractions of the region: moving from x 100 to 164 in a width of
        // 640 gives 0.1. Without a sized region they are 0, which avoids a division by zero.
        m_OldPointerX[p] = m_PointerX[p];
        m_OldPointerY[p] = m_PointerY[p];
        m_PointerX[p] = x;
        m_PointerY[p] = y;
        m_PointerOnScreen[p] = true;
        m_PointerRot[p] = roll;
        m_PointerDiffX[p] = sized ? (x - m_OldPointerX[p]) / width : 0.0f;
        m_PointerDiffY[p] = sized ? (y - m_OldPointerY[p]) / height : 0.0f;
    }
}

// Adds the first count samples to sum and scales the result to unit length. The sum is not cleared
// first, so what it holds from the last call counts as one more sample: (1, 0, 0) plus a single
// sample (0, 1, 0) ends near (0.71, 0.71, 0).
void ManagerEntityInput::SumAccelerations(const Jx::Input::cVector* history, u32 count, cVector& sum)
{
    for (u32 k = 0; k < count; ++k)
        sum += cVector(history[k].x(), history[k].y(), history[k].z());
    // A zero sum stays zero.
    (void)SafeNormalise(sum);
}

void ManagerEntityInput::UpdatePlayer(PlayerNum p, const Jx::Input::InputManManager& input)
{
    const ManagerController* controllers = ManagerController::GetSingleton();
    const ControllerNum c =
        controllers != nullptr ? controllers->GetControllerNum(p) : static_cast<ControllerNum>(p);
    // CONTROLLER_NONE (5) ends here, before it could index the controller records.
    if (c < 0 || c >= static_cast<s32>(kMaxPlayers))
        return;
    const Jx::Input::ControllerState& record = input.GetControllerState(static_cast<u32>(c));
    Jx::Input::ControllerState& old = m_OldControllerState[c];
    f32 x = 0.0f, y = 0.0f;
    input.GetPointerPosition(static_cast<u32>(c), x, y);

    // This is a reference to the live table, so a receiver that changes a setting affects the
    // sends still to come in this update. canMessage is tested just once, so switching it off
    // takes effect at the next update.
    const RemapData& remap = m_RemapData[p];
    if (!remap.canMessage)
    {
        // A muted player's record is still copied, so that the first update after messages return
        // compares with the latest state and not with one from before the mute.
        old = record;
        return;
    }

    m_AnalogX[p] = record.mState[0];
    m_AnalogY[p] = record.mState[1];
    // quirk: the changed flags compare the pointer slots (2, 3), not the stick's.
    const bool xChanged = std::fabs(old.mState[2] - record.mState[2]) > kChangedThreshold;
    const bool yChanged = std::fabs(old.mState[3] - record.mState[3]) > kChangedThreshold;

    UpdatePointer(static_cast<u32>(p), x, y);

    const u32 count = std::min(remap.accelerometerSmoothing, kMaxSmoothing);
    SumAccelerations(input.GetAccelHistory(static_cast<u32>(c), 0), count, m_Accelerator1Vec);
    SumAccelerations(input.GetAccelHistory(static_cast<u32>(c), 1), count, m_Accelerator2Vec);
    m_Accelerator1[p] = m_Accelerator1Vec;
    m_Accelerator2[p] = m_Accelerator2Vec;

    // Built once, so all continuous messages of this update share one pause flag. The stored
    // values above are complete by now, and a receiver that reads them back gets this update's
    // numbers.
    const InputEventData continuous = EventData(EVENTSTATE_UNKNOWN, p);
    if (remap.usePointer)
    {
        SendMessagesToRegisteredEntities(
            MessageGeneric<PointerData, KilnorMessage::MESSAGE_POINTER>(
                PointerData{m_PointerX[p], m_PointerY[p], m_PointerRot[p], m_PointerOnScreen[p], continuous}),
            p);
        const u32 xBits = std::bit_cast<u32>(m_PointerX[p]);
        const u32 yBits = std::bit_cast<u32>(m_PointerY[p]);
        // Pointer movement stirs the non-critical random numbers: the raw bits of both coordinates
        // are added up, with unsigned wrap-around, and mixed with a fresh draw to form the next
        // seed. A pointer at exactly (0, 0) leaves the generator alone.
        m_RandomSeed += xBits + yBits;
        RandomNumberManager* random = RandomNumberManager::GetSingleton();
        if ((xBits != 0 || yBits != 0) && random != nullptr)
            random->SetNonCriticalSeed(
                static_cast<s32>(m_RandomSeed + static_cast<u32>(random->NonCriticalRand(0, 65535))));
    }
    if (remap.useAnalog)
        SendMessagesToRegisteredEntities(
            MessageGeneric<AnalogData, KilnorMessage::MESSAGE_ANALOG>(
                AnalogData{record.mState[0], record.mState[1], xChanged, yChanged, continuous}),
            p);
    if (remap.useAccelerometer1)
        SendMessagesToRegisteredEntities(MessageGeneric<AccelData, KilnorMessage::MESSAGE_REMOTE_ACCEL>(
                                             AccelData{m_Accelerator1[p], continuous}),
                                         p);
    if (remap.useAccelerometer2)
        SendMessagesToRegisteredEntities(MessageGeneric<AccelData, KilnorMessage::MESSAGE_NUNCHUCK_ACCEL>(
                                             AccelData{m_Accelerator2[p], continuous}),
                                         p);

    for (u32 i = 0; i < RemapData::kButtons; ++i)
    {
        const u32 slot = kFirstButtonSlot + i;
        // The order of the tests gives each button one event at most per update: a press sends
        // START without a CONTINUE, and CONTINUE follows only on later updates while the slot
        // stays non-zero. A button pressed during a mute and still held afterwards therefore
        // starts with CONTINUE.
        if (record.mChangedOn[slot])
            SendEventToRegisteredEntities(EVENTSTATE_START, remap.button[i], p);
        else if (record.mChangedOff[slot])
            SendEventToRegisteredEntities(EVENTSTATE_STOP, remap.button[i], p);
        else if (record.mState[slot] != 0.0f)
            SendEventToRegisteredEntities(EVENTSTATE_CONTINUE, remap.button[i], p);
    }
    // The record is the input manager's live one: a receiver cannot change it.
    old = record;
}

void ManagerEntityInput::UpdateInput(const cTime&)
{
    // One missing controller stops input for all players. The restore flag stays set through the
    // gap and is cleared by the first update that runs again.
    if (m_AnyControllerDisconnected)
    {
        m_RestoreAfterDisconnect = true;
        return;
    }
    m_RestoreAfterDisconnect = false;
    m_CurrTime = KESTRA::Clocks::GetActiveGameClock();
    ++m_InputCounter;
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return;
    for (u32 p = 0; p < kMaxPlayers; ++p)
        UpdatePlayer(static_cast<PlayerNum>(p), *input);
}

cVector ManagerEntityInput::GetAimVectorFrom2DPointer(f32 x, f32 y) const
{
    f32 width = 0.0f, height = 0.0f;
    if (!ActiveRegionSize(width, height))
        return VectorZero;
    cVector pos, tl, tr, bl, br;
    m_LastView.mCam.GetViewcone(pos, tl, tr, bl, br);
    // x runs against the view cone's corners: x = 0 gives u = 1, the tr side, and x = width gives
    // the tl side. In a 640 by 480 region, (160, 120) gives u = 0.75 and v = 0.25. Three corners
    // are enough, as the two edges from tl span the whole plane.
    const f32 u = 1.0f - x / width;
    const f32 v = y / height;
    cVector aim = tl + (tr - tl) * u + (bl - tl) * v;
    (void)SafeNormalise(aim);
    return aim;
}

} // namespace Entities

/*
 * Turns the owner's placement into a volume and reports the objects that enter it, stay in it and
 * leave it. A trigger step refreshes the frame, runs the two timers, clears the inside marks,
 * marks the objects it finds and then gives an exit to those left unmarked. The item list carries
 * the state between steps: an object already listed gets a stay notice, an unlisted one an enter.
 * A notice goes by mail to the owner and by direct call to the chained handlers.
 */
#include "hybrids/PluginRegion.h"

#include <cmath>

#include "foundation/core/Trace.h"
#include "foundation/services/CharacterIdentifierManager.h"
#include "foundation/services/PostOffice.h"
#include "hybrids/SpatialIndex.h"
#include "platform/os/OSMemory.h"

// Registered in the game's unit order: the trigger's class first, so the audio
// class, registered last, is numbered 1 and "TriggerMessage" 2.
u32 cTriggerMessage::suMailMessageClassID = 0;
u32 cKZVAudioMailMessage::suMailMessageClassID = 0;
namespace
{
// Objects of one source file are constructed in the order written, and the ID variables hold their
// 0 before that, so no later initialisation wipes out a number stored through the pointer.
// Swapping the two objects would swap their registration.
cMailMessageClassInfo s_TriggerMessageClass("TriggerMessage", &cTriggerMessage::suMailMessageClassID,
                                            cTriggerMessage::kSize);
cMailMessageClassInfo s_AudioMailMessageClass("KZVAudioMailMessage",
                                              &cKZVAudioMailMessage::suMailMessageClassID,
                                              cKZVAudioMailMessage::kSize);

f32 Length(const cVector& v)
{
    return std::sqrt(v % v);
}

// local^2 / half^2, with a flat axis (half 0) holding only local 0.
f32 Ratio(f32 local, f32 half)
{
    // With half 2, a local offset of 1 gives 0.25 and one of 2 gives 1, the surface. Off a flat
    // axis the infinity pushes the callers' sums past 1, with no division by zero.
    if (half == 0.0f)
        return local == 0.0f ? 0.0f : INFINITY;
    return local * local / (half * half);
}

bool SameMatrix(const cMatrix& a, const cMatrix& b)
{
    return a.xa == b.xa && a.ya == b.ya && a.za == b.za && a.wa == b.wa && a.xa.w == b.xa.w &&
           a.ya.w == b.ya.w && a.za.w == b.za.w && a.wa.w == b.wa.w;
}

} // namespace

// The message holds a bare address and not a HybridRef, so it does not follow the object's
// lifetime: read it while the object still exists.
Hybrid* cTriggerMessage::GetHybrid() const
{
    return m_HybridRef != 0 ? static_cast<Hybrid*>(OSConsoleToHost(m_HybridRef)) : nullptr;
}

cTriggerMessage* cTriggerMessage::CreateNewMessage()
{
    auto* message = static_cast<cTriggerMessage*>(gPostOffice.AllocateMessageData(kSize));
    if (message == nullptr)
        return nullptr;
    message->mHeader.muID = suMailMessageClassID;
    message->mHeader.muSize = kSize;
    // Defaults, which Notify replaces before it sends the message.
    message->m_MessageType = ENTER;
    message->m_HybridRef = 0;
    return message;
}

void PluginRegion::BuildFrame()
{
    m_WorldFrame = mpHybrid->mPosition;
    cVector* axes[3] = {&m_WorldFrame.xa, &m_WorldFrame.ya, &m_WorldFrame.za};
    f32 lengths[3];
    for (u32 i = 0; i < 3; ++i)
        lengths[i] = Length(*axes[i]);
    m_LocalScale.Set(lengths[0], lengths[1], lengths[2], 0.0f);
    // An axis of length 4 has half 2, which gives 1 / 4 = 0.25; a flat axis gets 0.
    const auto recip = [](f32 s) { return s != 0.0f ? 1.0f / ((0.5f * s) * (0.5f * s)) : 0.0f; };
    m_RecipHalfLocalScaleSq.Set(recip(lengths[0]), recip(lengths[1]), recip(lengths[2]), 0.0f);
    for (u32 i = 0; i < 3; ++i)
    {
        // The lengths are already kept in m_LocalScale, so the axes can shrink to length 1.
        // Contains relies on that: its dot products then come out in the same units as the half
        // sizes.
        if (lengths[i] != 0.0f)
            *axes[i] = *axes[i] / lengths[i];
        axes[i]->w = 0.0f;
    }
    // A flat axis still needs a direction to measure offsets along: the
    // normal of the other two (zero when they are flat too).
    for (u32 i = 0; i < 3; ++i)
    {
        if (lengths[i] != 0.0f)
            continue;
        // The cyclic order (y by z for x, z by x for y, x by y for z) keeps the rebuilt axis
        // consistent with the handedness of the other two.
        cVector normal = *axes[(i + 1) % 3] * *axes[(i + 2) % 3];
        const f32 l = Length(normal);
        *axes[i] = l != 0.0f ? normal / l : VectorZero;
    }
}

void PluginRegion::Init(HybridPluginSeed* seed)
{
    if (mpHybrid == nullptr)
        return;
    mpHybrid->mbDontSleep = 1;
    BuildFrame();
    m_LastPosition = mpHybrid->mPosition;
    // PluginSeedTrigger begins with the same two members as PluginSeedRegion, so a trigger's seed
    // can be read here too. Keep the two layouts in step.
    const auto* s = reinterpret_cast<const PluginSeedRegion*>(seed);
    m_RegionType = s != nullptr ? s->mRegionType : Box;
}

void PluginRegion::SimUpdate(const cTime& time)
{
    (void)time;
    if (mpHybrid == nullptr || SameMatrix(mpHybrid->mPosition, m_LastPosition))
        return;
    BuildFrame();
    m_LastPosition = mpHybrid->mPosition;
}

bool PluginRegion::Contains(const cVector& point) const
{
    const cVector half = m_LocalScale * 0.5f;
    const cVector offset = point - m_WorldFrame.wa;
    // Cheap rejection by squared distance, before any projection: half sizes 1, 2 and 2 give 9, so
    // a point more than 3 from the centre is out.
    if (offset % offset > half % half)
        return false;
    const f32 lx = offset % m_WorldFrame.xa;
    const f32 ly = offset % m_WorldFrame.ya;
    const f32 lz = offset % m_WorldFrame.za;
    switch (m_RegionType)
    {
    case Box:
        return std::fabs(lx) <= half.x && std::fabs(ly) <= half.y && std::fabs(lz) <= half.z;
    case Cylinder:
        return std::fabs(ly) <= half.y && Ratio(lx, half.x) + Ratio(lz, half.z) <= 1.0f;
    case Sphere:
        return Ratio(lx, half.x) + Ratio(ly, half.y) + Ratio(lz, half.z) <= 1.0f;
    default:
        return false;
    }
}

bool PluginRegion::Contains(const HybridRef& ref) const
{
    return ref.mpHybrid != nullptr && Contains(ref.mpHybrid->mPosition.wa);
}

void PluginTrigger::Init(HybridPluginSeed* seed)
{
    PluginRegion::Init(seed);
    const auto* s = reinterpret_cast<const PluginSeedTrigger*>(seed);
    if (s == nullptr)
        return;
    m_FilterFlags = s->mFilterFlags;
    m_CharacterId = static_cast<s32>(s->mCharacterId);
    m_OneShot = s->mOneShot != 0;
    // The times must be stored and the timers stopped before SetActive, which may start one of
    // them at once.
    m_EnableTime = s->mEnableTime;
    m_DisableTime = s->mDisableTime;
    m_EnableTimer.Stop();
    m_DisableTimer.Stop();
    SetActive(s->mActive != 0);
    u32 items = m_CharacterId != 0 ? 1u : s->mMaxObjects;
    if (items > kMaxItems)
    {
        Trace::Line(Trace::kHybrids, "trigger \"%s\": Max Objects %u cut to %u",
                    mpHybrid != nullptr && mpHybrid->mpEntityName != nullptr ? mpHybrid->mpEntityName : "",
                    items, kMaxItems);
        items = kMaxItems;
    }
    // "Max Objects" 0 gives no item: every object inside enters again each step.
    m_ItemList.Resize(static_cast<s32>(items));
    m_pTriggerHandlers = nullptr;
}

// A time of 0 starts no timer, so the trigger then keeps its state until something else switches
// it. Switching off first empties the list through the exit path, so tracked objects get their
// exit notice.
void PluginTrigger::SetActive(bool active)
{
    m_Active = active;
    if (!active)
    {
        ClearList();
        HandleExits();
    }
    if (active && m_DisableTime > 0.0f)
        m_DisableTimer.Start(m_DisableTime);
    if (!active && m_EnableTime > 0.0f)
        m_EnableTimer.Start(m_EnableTime);
}

void PluginTrigger::SimUpdate(const cTime& time)
{
    PluginRegion::SimUpdate(time);
    if (m_Active && m_DisableTime > 0.0f)
    {
        m_DisableTimer.Update();
        if (!m_DisableTimer.IsRunning())
            SetActive(false);
    }
    // Tested after the disable block, so a trigger that has just timed out has its enable timer
    // updated in the same step. One switched on here also runs Process in this step.
    if (!m_Active && m_EnableTime > 0.0f)
    {
        m_EnableTimer.Update();
        if (!m_EnableTimer.IsRunning())
            SetActive(true);
    }
    if (m_Active)
        Process();
}

// m_Active is left alone: a trigger that was active goes on when it is next stepped, and objects
// still in the volume then enter anew.
void PluginTrigger::HybridTurnedOff()
{
    ClearList();
    HandleExits();
}

void PluginTrigger::Process()
{
    ClearList();
    if (m_CharacterId != 0)
    {
        const CharacterIdentifierManager* characters = CharacterIdentifierManager::GetSingleton();
        Hybrid* character = characters != nullptr ? characters->FindCharacter(m_CharacterId) : nullptr;
        if (character != nullptr && Contains(character->mPosition.wa))
            ProcessEntity(character);
    }
    else
    {
        BoxSpatialIterator it(m_WorldFrame, m_LocalScale, -1, -1);
        // m_Active is tested at each object because a handler called from ProcessEntity may switch
        // the trigger off in mid-walk.
        for (Hybrid* object = it.Get(); object != nullptr && m_Active; object = it.Next())
        {
            if (object != mpHybrid)
                ProcessEntity(object);
        }
    }
    HandleExits();
}

PluginTrigger::TriggerItem* PluginTrigger::ItemOf(const Hybrid* object) const
{
    for (auto* node = m_ItemList.Begin(); node != nullptr; node = node->m_pNext)
    {
        if (node->m_Data.m_Hybrid.mpHybrid == object)
            return &node->m_Data;
    }
    return nullptr;
}

PluginTrigger::TriggerItem* PluginTrigger::GetItemFromList(const HybridRef& ref) const
{
    // The null test matters: ItemOf(nullptr) would match an item whose own reference is unbound.
    return ref.mpHybrid != nullptr ? ItemOf(ref.mpHybrid) : nullptr;
}

void PluginTrigger::ProcessEntity(Hybrid* object)
{
    if (object == nullptr)
        return;
    // All filter bits are required: filter 6 refuses flags 2 (2 & 6 is 2) and accepts flags 7.
    // Filter 0 accepts every object.
    if (m_FilterFlags != 0 && (object->mFlags & m_FilterFlags) != m_FilterFlags)
        return;
    if (TriggerItem* item = ItemOf(object))
    {
        OnThingInside(item->m_Hybrid);
        item->m_Inside = true;
        return;
    }
    if (auto* node = m_ItemList.NewAtStart())
    {
        node->m_Data.m_Hybrid.Register(object);
        // Marked before the notice, so a handler that asks NumInside already counts the newcomer.
        node->m_Data.m_Inside = true;
        OnThingEnter(node->m_Data.m_Hybrid);
        return;
    }
    HybridRef untracked;
    untracked.Register(object);
    OnThingEnter(untracked);
}

void PluginTrigger::ClearList()
{
    for (auto* node = m_ItemList.Begin(); node != nullptr; node = node->m_pNext)
        node->m_Data.m_Inside = false;
}

void PluginTrigger::HandleExits()
{
    // A one-shot trigger switches itself off from inside an exit notice, which
    // asks for the walk again: the outer walk takes every item marked to
    // leave, so that each object gets exactly one exit.
    if (m_InExitWalk)
    {
        m_ExitWalkAgain = true;
        return;
    }
    m_InExitWalk = true;
    do
    {
        m_ExitWalkAgain = false;
        for (auto* node = m_ItemList.Begin(); node != nullptr;)
        {
            // Read before Remove unlinks the node. The guard above also protects it: a nested walk
            // could otherwise remove the very node held here.
            auto* next = node->m_pNext;
            if (!node->m_Data.m_Inside)
            {
                m_ItemList.Remove(node);
                OnThingExit(node->m_Data.m_Hybrid);
                node->m_Data.m_Hybrid.UnRegister();
            }
            node = next;
        }
    } while (m_ExitWalkAgain);
    m_InExitWalk = false;
}

u32 PluginTrigger::NumInside() const
{
    u32 n = 0;
    for (auto* node = m_ItemList.Begin(); node != nullptr; node = node->m_pNext)
        n += node->m_Data.m_Inside ? 1 : 0;
    return n;
}

u32 PluginTrigger::NumTracked() const
{
    u32 n = 0;
    for (auto* node = m_ItemList.Begin(); node != nullptr; node = node->m_pNext)
        ++n;
    return n;
}

void PluginTrigger::Notify(ETriggerState state, Hybrid* object)
{
    if (mpHybrid != nullptr)
    {
        cTriggerMessage* message = cTriggerMessage::CreateNewMessage();
        if (message != nullptr)
        {
            message->m_MessageType = state;
            message->m_HybridRef = object != nullptr && OSIsHostInConsoleMemory(object, sizeof(Hybrid))
                                       ? OSHostToConsole(object)
                                       : 0;
        }
        // A dropped mail does not stop the notice: the handlers below are still called.
        if (message == nullptr || mpHybrid->mMailBox.SendMail(&message->mHeader) == nullptr)
            Trace::Line(Trace::kHybrids, "trigger notice %u dropped: the post office has no room",
                        static_cast<u32>(state));
    }
    // mpNext is read after OnTrigger returns, so a handler must still exist at that point.
    for (ITriggerHandler* handler = m_pTriggerHandlers; handler != nullptr; handler = handler->mpNext)
        handler->OnTrigger(state, object);
}

void PluginTrigger::OnThingEnter(const HybridRef& ref)
{
    Notify(ENTER, ref.mpHybrid);
}

void PluginTrigger::OnThingInside(const HybridRef& ref)
{
    Notify(INSIDE, ref.mpHybrid);
}

void PluginTrigger::OnThingExit(const HybridRef& ref)
{
    // The leaving item is already off the list, so NumInside counts only the others. SetActive
    // clears m_Active first, which keeps later exits of the same walk from switching off again.
    if (m_OneShot && m_Active && NumInside() == 0)
        SetActive(false);
    Notify(EXIT, ref.mpHybrid);
}

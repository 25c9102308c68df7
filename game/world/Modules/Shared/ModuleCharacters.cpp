/*
 * Drives the board's characters: where heads look, how avatars show boredom, mood and payment or
 * skip a walk, how pedestrians react, and how a demo game's record is filled. Once the streams are
 * loaded, an active character's Update picks a target, turns it into yaw and pitch, damps both and
 * writes them to two monitors of the animation module. Avatars and pedestrians are linked by
 * messages: a mood is broadcast with a position, and each pedestrian then halts on a timer that
 * its own Update runs down. The helpers at the top look up game, token and cameo anew on each
 * call.
 */
#include "game/world/Modules/Shared/ModuleCharacters.h"

#include <cmath>
#include <cstring>

#include "entities/Entity.h"
#include "entities/KilnorMessage.h"
#include "entities/ManagerEntity.h"
#include "entities/Message.h"
#include "entities/MessagePayloads.h"
#include "entities/ScriptHost.h"
#include "entities/modules/Locomotor/ModuleLocomotorGeneric.h"
#include "entities/modules/ModuleSupport.h"
#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalOperators.h"
#include "foundation/services/CommandLine.h"
#include "game/TQGameSceneBoard.h"
#include "game/Tenura.h"
#include "game/world/BoardScreens.h"
#include "game/world/ManagerHQTowers.h"
#include "game/world/ManagerMrTenzCameo.h"
#include "game/world/ManagerSequenceSkipper.h"
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"
#include "rules/state/TQCGameState.h"
#include "rules/state/TQPlayerState.h"
#include "rules/state/TQPropertyTile.h"
#include "rules/state/TQTenura.h"

namespace Entities
{

namespace
{

constexpr f32 kDegreesPerRadian = 57.29577951308232f;
// Null until SetCameraPositionSource is given a function; BoardCameraPosition then answers the
// world origin.
CameraPositionSource s_CameraSource = nullptr;

cVector Normalised(const cVector& v)
{
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A length this close to zero cannot be divided by. The zero vector gives heading 0 and pitch
    // 0 further on, because atan2(0, 0) is 0.
    if (length <= 1.1920929e-7f)
        return cVector(0.0f, 0.0f, 0.0f, 0.0f);
    return cVector(v.x / length, v.y / length, v.z / length, 0.0f);
}

// The running game's state (the board scene's), or null outside a game.
Tenz::cTQCGameState* RunningGame()
{
    return cTQGameSceneBoard::GetSingleton()->GetGameState();
}

// Takes a reference, so the caller has to test the state first. The player returned is tested for
// null by the callers too.
Tenz::cTQPlayerState* CurrentPlayer(Tenz::cTQCGameState& state)
{
    return state.GetPlayer(state.GetCurrentPlayerIdx());
}

// The current player while still in the game (not bankrupt, not inactive), or
// null: the one whose avatar is the active one.
Tenz::cTQPlayerState* ActiveCurrentPlayer(Tenz::cTQCGameState* state)
{
    Tenz::cTQPlayerState* player = state != nullptr ? CurrentPlayer(*state) : nullptr;
    if (player == nullptr || player->GetPlayerStatus() == ePS_Bankrupt ||
        player->GetPlayerStatus() == ePS_Inactive)
        return nullptr;
    return player;
}

// The property the player stands on, or null.
cTQPropertyTile* PropertyUnder(const Tenz::cTQPlayerState& player)
{
    cTQTile* tile = player.GetCurrentTile();
    if (tile == nullptr || tile->GetType() != eTT_Property)
        return nullptr;
    return static_cast<cTQPropertyTile*>(tile);
}

// The seat that owns the property; null when none does (the bank holds it).
const Tenz::cTQPlayerState* SeatOwner(const cTQPropertyTile& property)
{
    const Tenz::cTQPlayerState* owner = property.GetOwner();
    return owner != nullptr && !owner->IsBanker() ? owner : nullptr;
}

// The character standing for the token of the rules' token id, or null.
Entity* AvatarOfToken(s32 tokenId)
{
    const cTQGameSceneToken* token = cTQGameSceneBoard::GetSingleton()->GetToken(tokenId);
    return token != nullptr ? token->GetAvatarEntity() : nullptr;
}

// The current cameo's machine, or null when no cameo runs.
const ModuleHFStateMachineMrTenzCameo* CurrentCameo()
{
    // Goes from the manager to the entity's id, to the entity, to its machine; a gap at one of
    // these steps counts as no cameo.
    const ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton();
    const Entity* entity = cameo != nullptr ? FindEntity(cameo->mCurrentCameoEntity) : nullptr;
    return entity != nullptr
               ? static_cast<const ModuleHFStateMachineMrTenzCameo*>(entity->FindModuleOfType(
                     KindOf::KINDOF_HFSTATEMACHINEMRTENZCAMEO, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
               : nullptr;
}

bool InTowerCameo()
{
    const ManagerHQTowers* towers = ManagerHQTowers::GetSingleton();
    return towers != nullptr && towers->mInTowerCameo;
}

const ModuleAnimateTenuraCharacter* CharacterAnimation(const Entity& entity)
{
    return static_cast<const ModuleAnimateTenuraCharacter*>(entity.FindModuleOfType(
        KindOf::KINDOF_ANIMATETENURACHARACTER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
}

// The world point of the named bone of the entity's skeleton (an unknown
// bone, as on a host without the animation runtime, is the root, as for the
// eye point); false when the entity has no character animation.
bool BonePoint(const Entity& entity, const std::string& bone, cVector& out)
{
    const ModuleAnimateTenuraCharacter* animation = CharacterAnimation(entity);
    if (animation == nullptr)
        return false;
    // The offset is in the entity's own axes, so it is turned by the world matrix and added to the
    // entity's position. For an entity at (10, 0, 5), turned so that its own z runs along world x,
    // an offset of (0, 2, 1) gives (11, 2, 5).
    const cVector offset = animation->GetRootToBoneMatrix(animation->GetBoneIdFromName(bone.c_str())).wa;
    const cMatrix& world = entity.GetWorldMatrix();
    out = world.wa;
    out.x += offset.x * world.xa.x + offset.y * world.ya.x + offset.z * world.za.x;
    out.y += offset.x * world.xa.y + offset.y * world.ya.y + offset.z * world.za.y;
    out.z += offset.x * world.xa.z + offset.y * world.ya.z + offset.z * world.za.z;
    out.w = 1.0f;
    return true;
}

f32 Distance(const cVector& a, const cVector& b)
{
    const f32 x = a.x - b.x;
    const f32 y = a.y - b.y;
    const f32 z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// While a cameo runs and the host speaks (or the towers' cameo is on), the
// host's point named by bone, when it is on screen.
bool HostLookTarget(const std::string& bone, cVector& out)
{
    const ModuleHFStateMachineMrTenzCameo* cameo = CurrentCameo();
    if (cameo == nullptr || !(InTowerCameo() || cameo->m_WaitingOnVoiceOver))
        return false; // the cheap answer first: no look while the host is silent
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    const Entity* host =
        manager != nullptr
            ? manager->FindFirstEntityByKindOf(MakeKindOfBits({KindOf::KINDOF_AI_CHARACTERMRTENURA}))
            : nullptr;
    const auto* ai = host != nullptr
                         ? static_cast<const ModuleAICharacterBase*>(host->FindModuleOfType(
                               KindOf::KINDOF_AI_CHARACTERMRTENURA, ModuleSearchType::MS_FIRST_OF_TYPE, 0))
                         : nullptr;
    // A local point is used so that out changes only on success. UpdateCameraLookAt passes in its
    // camera target and goes on using it when the answer is false.
    cVector point;
    if (ai == nullptr || !BonePoint(*host, bone, point))
        return false;
    if (!ai->IsOnScreen(point, 0.9f))
        return false;
    out = point;
    return true;
}

} // namespace

cVector BoardCameraPosition()
{
    return s_CameraSource != nullptr ? s_CameraSource() : cVector(0.0f, 0.0f, 0.0f, 1.0f);
}

// Does not test the player's status, so unlike ActiveCurrentPlayer it also answers for one who is
// bankrupt or inactive.
Entity* CurrentPlayersAvatar()
{
    Tenz::cTQCGameState* state = RunningGame();
    Tenz::cTQPlayerState* player = state != nullptr ? CurrentPlayer(*state) : nullptr;
    return player != nullptr ? AvatarOfToken(player->GetTokenID()) : nullptr;
}

namespace CharacterHeadings
{

// Measures from +z towards +x and ignores the height: (0, 0, 1) gives 0, (1, 0, 0) gives 90, and
// (-1, 0, 0) gives -90, which is lifted to 270.
f32 CompassHeadingDegrees(const cVector& direction)
{
    f32 heading = std::atan2(direction.x, direction.z) * kDegreesPerRadian;
    if (heading < 0.0f)
        heading += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360.0f; folding that to 0 keeps the
    // result below 360.
    return heading >= 360.0f ? 0.0f : heading;
}

// Upwards is positive: (0, 1, 1) gives 45. Because atan2 takes the ground length as its second
// argument, a vertical direction needs no division by zero, and (0, 1, 0) gives 90.
f32 PitchDegrees(const cVector& direction)
{
    const f32 ground = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    return std::atan2(direction.y, ground) * kDegreesPerRadian;
}

} // namespace CharacterHeadings

void SetCameraPositionSource(CameraPositionSource source)
{
    s_CameraSource = source;
}

// ---- ModuleAICharacterBase

void ModuleAICharacterBase::OnStreamLoadFinished()
{
    ModuleHFStateMachineAI::OnStreamLoadFinished();
    m_bStreamsLoaded = true;
}

s32 ModuleAICharacterBase::Update(const cTime& time)
{
    (void)ModuleHFStateMachineAI::Update(time);
    // Aiming reads bones and monitors, so it waits until OnStreamLoadFinished has set the flag.
    if (IsActivated() && m_bStreamsLoaded)
    {
        if (m_Entity.IsKindOf(KindOf::KINDOF_MRTENURA_ENTITY_CAMEO))
            UpdateCameraLookAt_MrTenz();
        else
            UpdateCameraLookAt();
    }
    return 0;
}

// Without an active animation module there is nothing to wait for, so the answer is true; false
// would keep a caller that waits for the end waiting for good.
bool ModuleAICharacterBase::IsAnimationComplete() const
{
    const auto* animation = static_cast<const ModuleAnimateGeneric*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_ANIMATE, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    return animation == nullptr || animation->IsAnimationComplete();
}

void ModuleAICharacterBase::SynchLastPosition()
{
    auto* locomotor = static_cast<ModuleLocomotorGeneric*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_LOCOMOTOR, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    if (locomotor != nullptr)
        locomotor->m_LastPosition = m_Entity.GetPosition();
}

// Moves current part of the way to target, k being the share of the gap that remains. A gap of 100
// keeps 0.95, so 0 becomes 5; a gap of 10 keeps 0.4, so 0 becomes 6. Wide swings thus close slowly
// and small ones settle fast. The limits are strict, so a gap of exactly 90 uses 0.8. The step is
// per call and takes no account of elapsed time.
f32 ModuleAICharacterBase::DampenAngles(f32 current, f32 target)
{
    const f32 d = std::fabs(target - current);
    const f32 k = d > 90.0f ? 0.95f : d > 45.0f ? 0.8f : d > 22.5f ? 0.6f : 0.4f;
    return target + k * (current - target);
}

// Own heading minus target heading, in degrees. The first case handles a target just past north:
// 350 and 10 give 350 - 370 = -20 instead of 340.
f32 ModuleAICharacterBase::HeadYaw(f32 ownHeading, f32 targetHeading)
{
    // quirk: only this wrap; an own heading of 10 and a target of 350 give -340.
    if (ownHeading >= 270.0f && ownHeading <= 360.0f && targetHeading >= 0.0f && targetHeading <= 90.0f)
        return ownHeading - (360.0f + targetHeading);
    return ownHeading - targetHeading;
}

// The terms reduce to bone + own - target - 360. A bone heading of 30, an own heading of 90 and a
// target of 80 give -320, and the added turn makes that 40. At most one full turn is added or
// taken away.
f32 ModuleAICharacterBase::HostHeadYaw(f32 boneHeading, f32 ownHeading, f32 targetHeading)
{
    f32 yaw = (boneHeading - (180.0f - ownHeading)) - (180.0f + targetHeading);
    if (yaw <= -180.0f)
        yaw += 360.0f;
    else if (yaw >= 180.0f)
        yaw -= 360.0f;
    return yaw;
}

// Adds the head bone's offset, turned into world axes, to the entity's position. Without an active
// character animation the entity's position itself serves as the eye.
cVector ModuleAICharacterBase::EyePoint() const
{
    const auto* animation = static_cast<const ModuleAnimateTenuraCharacter*>(m_Entity.FindModuleOfType(
        KindOf::KINDOF_ANIMATETENURACHARACTER, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    const cMatrix& world = m_Entity.GetWorldMatrix();
    cVector eye = world.wa;
    if (animation != nullptr)
    {
        const cVector offset = animation
                                   ->GetRootToBoneMatrix(animation->GetBoneIdFromName(
                                       CharacterData().m_HeadTrackingBoneName.c_str()))
                                   .wa;
        eye.x += offset.x * world.xa.x + offset.y * world.ya.x + offset.z * world.za.x;
        eye.y += offset.x * world.xa.y + offset.y * world.ya.y + offset.z * world.za.y;
        eye.z += offset.x * world.xa.z + offset.y * world.ya.z + offset.z * world.za.z;
    }
    eye.w = 1.0f;
    return eye;
}

// Turns the look from eye to target into two damped angles and publishes them. When the animation
// or either monitor is lacking it returns false before touching the stored angles, so one axis is
// not moved without the other.
bool ModuleAICharacterBase::AimHead(const cVector& eye, const cVector& target, bool host)
{
    auto* animation = static_cast<ModuleAnimateTenuraCharacter*>(m_Entity.FindModuleOfType(
        KindOf::KINDOF_ANIMATETENURACHARACTER, ModuleSearchType::MS_ACTIVE_ONLY, 0));
    if (animation == nullptr)
        return false;
    ModulePropertyMonitor* pitchMonitor = animation->FindMonitor("aim_pitch");
    ModulePropertyMonitor* yawMonitor = animation->FindMonitor("aim_yaw");
    if (pitchMonitor == nullptr || yawMonitor == nullptr)
        return false;
    const f32 own = CharacterHeadings::CompassHeadingDegrees(Normalised(m_Entity.GetWorldMatrix().za));
    // The direction runs from the target back to the eye, so its pitch has the opposite sign and
    // is negated below. For a target one unit up and one unit away, the direction's pitch is -45
    // and the aim is 45. The heading is passed on reversed, as it is.
    const cVector d = Normalised(cVector(eye.x - target.x, eye.y - target.y, eye.z - target.z, 0.0f));
    const f32 pitch = -CharacterHeadings::PitchDegrees(d);
    const f32 heading = CharacterHeadings::CompassHeadingDegrees(d);
    f32 yaw = HeadYaw(own, heading);
    if (host)
    {
        // For the host the present heading of the tracked bone counts too, and the plain yaw
        // computed above is replaced.
        const cMatrix bone = animation->GetRootToBoneMatrix(
            animation->GetBoneIdFromName(CharacterData().m_HeadTrackingBoneName.c_str()));
        yaw = HostHeadYaw(CharacterHeadings::CompassHeadingDegrees(Normalised(bone.za)), own, heading);
    }
    // The two members carry the angles from one call to the next, and the damping starts from
    // them. Publishing the raw yaw and pitch would make the head jump whenever the target changes.
    m_CurrentHeadYaw = DampenAngles(m_CurrentHeadYaw, yaw);
    m_CurrentHeadPitch = DampenAngles(m_CurrentHeadPitch, pitch);
    (void)yawMonitor->SetDataChannel(PropertyMonitorData{"aim_yaw", m_CurrentHeadYaw});
    (void)pitchMonitor->SetDataChannel(PropertyMonitorData{"aim_pitch", m_CurrentHeadPitch});
    return true;
}

void ModuleAICharacterBase::UpdateCameraLookAt()
{
    const cVector eye = EyePoint();
    // The camera is the fallback and stays the target unless a case below puts another in its
    // place.
    cVector target = BoardCameraPosition();
    // The host while he speaks; else, during the opening roll, the current
    // player's avatar when it is near.
    if (HostLookTarget(CharacterData().m_LookAtBoneName, target))
    {
        (void)AimHead(eye, target, false);
        return;
    }
    Tenz::cTQCGameState* state = RunningGame();
    const ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton();
    Tenz::cTQPlayerState* player = ActiveCurrentPlayer(state);
    // A player that is not null implies a state that is not null, so state can be read here
    // without a test of its own.
    if (player != nullptr && !InTowerCameo() && cameo != nullptr && cameo->m_InIntroRoll &&
        state->m_State == eTQCState::INTRO_ROLLDICE)
    {
        const Entity* avatar = AvatarOfToken(player->GetTokenID());
        // The current player's own avatar is left out by its name, since it would otherwise be
        // told to look at itself; it keeps the camera as its target.
        if (avatar != nullptr && std::strcmp(avatar->GetName().c_str(), m_Entity.GetName().c_str()) != 0)
        {
            const cVector at = avatar->GetPosition();
            const cVector d(at.x - eye.x, at.y - eye.y, at.z - eye.z, 0.0f);
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < m_MaxLookDist)
            {
                // The avatar's position plus this character's own head offset.
                const cVector own = m_Entity.GetPosition();
                // With this character at the origin, its eye at (0, 1.6, 0) and the avatar at (4,
                // 0, 0), the target is (4, 1.6, 0), level with the eye.
                target = cVector(at.x + eye.x - own.x, at.y + eye.y - own.y, at.z + eye.z - own.z, 1.0f);
            }
        }
    }
    (void)AimHead(eye, target, false);
}

// Has three outcomes: the current player's avatar, the camera, or no aim. In the last case AimHead
// is not called and the monitors keep the angles they were last given from here.
void ModuleAICharacterBase::UpdateCameraLookAt_MrTenz()
{
    const ManagerMrTenzCameo* cameo = ManagerMrTenzCameo::GetSingleton();
    const bool inRoll = cameo != nullptr && (cameo->m_InIntroRoll || cameo->m_InEndgameRoll);
    const cVector eye = EyePoint();
    // While he speaks in a cameo (no roll, no towers' cameo): the current
    // player's avatar, when it is near.
    const ModuleHFStateMachineMrTenzCameo* running = CurrentCameo();
    const Entity* avatar = running != nullptr && running->m_WaitingOnVoiceOver && !InTowerCameo() && !inRoll
                               ? CurrentPlayersAvatar()
                               : nullptr;
    cVector point;
    // Nearness is measured to the avatar's position, while the aim goes to its bone. An avatar is
    // looked up only outside a roll and the towers' cameo, so one that fails this test leads to
    // the plain return below and not to the camera.
    if (avatar != nullptr && BonePoint(*avatar, CharacterData().m_LookAtBoneName, point) &&
        Distance(avatar->GetPosition(), eye) < m_MaxLookDist)
    {
        (void)AimHead(eye, point, true);
        return;
    }
    // Else towards the camera, only during the towers' cameo or a roll of the
    // opening or the end.
    if (!inRoll && !InTowerCameo())
        return;
    (void)AimHead(eye, BoardCameraPosition(), true);
}

// ---- ModuleAICharacterAvatar

void ModuleAICharacterAvatar::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_AVATAR_COLLECT, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_SKIP_SEQUENCE, this);
    ModuleAICharacterBase::LoadPostProcess();
}

bool ModuleAICharacterAvatar::HandleMessage(const Message& message, u32 senderId)
{
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_AVATAR_COLLECT:
        if (ManagerEntity* manager = ManagerEntity::GetSingleton())
        {
            // Addressed to the avatar's own entity, with itself as the sender. The flag below is
            // set even when there is no manager to send this.
            const MessageGeneric<const char*, KilnorMessage::MESSAGE_ANIMATION_SETSTATE> state(
                "Collect_Node");
            (void)manager->SendMessageToEntity(m_Entity.GetId(), state, m_Entity.GetId());
        }
        m_IsCollecting = true;
        return true;
    case KilnorMessage::MESSAGE_SKIP_SEQUENCE:
        BoardScreens().PlaySound(1);
        // Only noted here. CheckToSkipMovement acts on it from Update, and only between
        // StartMovementSequence and EndMovementSequence.
        m_ReceivedSkipRequest = true;
        return true;
    default:
        return ModuleAICharacterBase::HandleMessage(message, senderId);
    }
}

s32 ModuleAICharacterAvatar::Update(const cTime& time)
{
    (void)ModuleAICharacterBase::Update(time);
    if (!IsActivated())
        return 0;
    // Only the avatar of the player on turn grows bored.
    if (cTQGameSceneBoard::GetSingleton()->FindAvatar(-1) == &m_Entity)
    {
        bool bored = false;
        const ManagerEntity* manager = ManagerEntity::GetSingleton();
        const KilnorArray<u32>& timers = AvatarData().m_BoredDecisionTimers;
        const auto* ids = static_cast<const u32*>(timers.GetData());
        // One timer close to its end is enough, so the search stops there. Missing entities and
        // modules without a timer view are passed over.
        for (u32 i = 0; manager != nullptr && ids != nullptr && i < timers.GetCount() && !bored; ++i)
        {
            // The ids come from data: looked up again on every use.
            const Entity* entity = manager->FindEntity(ids[i]);
            const ModuleBase* module = entity != nullptr
                                           ? entity->FindModuleOfType(KindOf::KINDOF_DECISIONTIMER,
                                                                      ModuleSearchType::MS_ACTIVE_ONLY, 0)
                                           : nullptr;
            const auto* timer = dynamic_cast<const IDecisionTimerView*>(module);
            if (timer == nullptr)
                continue;
            const s32 left = timer->GetTimeLeft();
            // A time left of -1 does not count as short. With m_TimeLeftForBored at 10, 9 makes
            // the avatar bored and 10 does not.
            bored = left != -1 && left < AvatarData().m_TimeLeftForBored;
        }
        if (bored || m_IsBored)
        {
            // The input is switched only when the state turns over. Sending it on each update
            // would also repeat the emote that SetKZVBooleanVariable can set off.
            const bool changed = bored != m_IsBored;
            m_IsBored = bored;
            auto* animation = static_cast<ModuleAnimateTenuraCharacter*>(m_Entity.FindModuleOfType(
                KindOf::KINDOF_ANIMATETENURACHARACTER, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
            if (changed && animation != nullptr)
                animation->SetKZVBooleanVariable(AvatarData().m_BoredAnimationName, bored);
        }
    }
    if (m_CheckToSkip)
        CheckToSkipMovement();
    return 0;
}

// Opens the span in which a skip request counts. An old request is dropped before the check is
// switched on, or a skip asked for earlier could cut this walk short.
void ModuleAICharacterAvatar::StartMovementSequence()
{
    if (ManagerSequenceSkipper* skipper = ManagerSequenceSkipper::GetSingleton())
        skipper->RegisterSkippable(m_Entity.GetId());
    m_ReceivedSkipRequest = false;
    m_CheckToSkip = true;
}

// Needed after a skipped walk as well: CheckToSkipMovement lowers both flags but leaves the entity
// registered with the skipper.
void ModuleAICharacterAvatar::EndMovementSequence()
{
    if (ManagerSequenceSkipper* skipper = ManagerSequenceSkipper::GetSingleton())
        skipper->UnregisterSkippable(m_Entity.GetId());
    m_ReceivedSkipRequest = false;
    m_CheckToSkip = false;
}

void ModuleAICharacterAvatar::CheckToSkipMovement()
{
    Tenz::cTQCGameState* state = RunningGame();
    if (!m_ReceivedSkipRequest || state == nullptr)
        return;
    Tenz::cTQPlayerState* player = CurrentPlayer(*state);
    if (player == nullptr)
        return;
    const cTQTile* tile = player->GetCurrentTile();
    const s32 square = tile != nullptr ? static_cast<s32>(tile->GetTileID()) : -1;
    // Until the pending state is the end of the move, the request is kept and tested again on the
    // next update.
    if (player->m_ePendingPlayerState != eTQPlayerTurnState::MOVE_END)
        return;
    // Both flags go down before the teleport, so that one request leads to one jump.
    m_ReceivedSkipRequest = false;
    m_CheckToSkip = false;
    SkipMovement(player->GetTokenID(), square);
}

// The first argument is a token id, as CheckToSkipMovement passes it, and not a seat index.
void ModuleAICharacterAvatar::SkipMovement(s32 player, s32 square)
{
    cTQGameSceneBoard::GetSingleton()->Teleport(player, square);
}

// Sets m_Emotion to 0, 1 or 2 and tells the pedestrians of the last two. Property of another seat
// gives 2, sad. The player's own gives 1, happy, and so does an unowned one if the player holds at
// least one property of the same cTQTenura. Anything else leaves 0 and sends nothing.
void ModuleAICharacterAvatar::SetAvatarMood()
{
    m_Emotion = 0;
    Tenz::cTQCGameState* state = RunningGame();
    Tenz::cTQPlayerState* player = state != nullptr ? CurrentPlayer(*state) : nullptr;
    cTQPropertyTile* property = player != nullptr ? PropertyUnder(*player) : nullptr;
    if (property == nullptr)
        return;
    const Tenz::cTQPlayerState* owner = SeatOwner(*property);
    s32 message = -1;
    // SeatOwner answers null for the bank, and player cannot be null at this point, so the
    // comparison with player in the next branch holds only for a real owner.
    if (owner != nullptr && owner != player)
    {
        m_Emotion = 2;
        message = KilnorMessage::MESSAGE_PEDESTRIAN_SAD;
    }
    else if (owner == player || (property->GetTenura() != nullptr &&
                                 property->GetTenura()->GetNumPropertiesHeldByPlayer(player) > 0))
    {
        m_Emotion = 1;
        message = KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY;
    }
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (message == -1 || manager == nullptr)
        return;
    // Pedestrians measure their distance from this position and turn towards the entity with this
    // id.
    const PedestrianMessageData data{m_Entity.GetPosition(), m_Entity.GetId()};
    (void)manager->BroadcastMessage(MessageDynamic<PedestrianMessageData>(message, data), 0xFFFFFFFFu);
}

// While m_IsPaying is set, further calls return at once, so one payment sends one message. Paying
// tax sets the flag too, but the collect message needs a property owned by another seat.
void ModuleAICharacterAvatar::SetAvatarPayStatus()
{
    Tenz::cTQCGameState* state = RunningGame();
    if (m_IsPaying || state == nullptr)
        return;
    Tenz::cTQPlayerState* player = CurrentPlayer(*state);
    if (player == nullptr || (player->m_ePlayerState != eTQPlayerTurnState::PAY_RENT &&
                              player->m_ePlayerState != eTQPlayerTurnState::PAY_TAX))
        return;
    m_IsPaying = true;
    const cTQPropertyTile* property = PropertyUnder(*player);
    const Tenz::cTQPlayerState* owner = property != nullptr ? SeatOwner(*property) : nullptr;
    if (owner == nullptr || owner == player)
        return;
    Entity* avatar = AvatarOfToken(owner->GetTokenID());
    ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (avatar != nullptr && manager != nullptr)
        (void)manager->SendMessageToEntity(
            avatar->GetId(), MessageGenericNoData<KilnorMessage::MESSAGE_AVATAR_COLLECT>(), 0xFFFFFFFFu);
}

// ---- the pedestrians

void ModuleAIPedestrian::LoadPostProcess()
{
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PEDESTRIAN_SAD, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PEDESTRIAN_STOP, this);
    m_Entity.DoRegisterForMessage(KilnorMessage::MESSAGE_PEDESTRIAN_START, this);
}

void ModuleAIPedestrian::OnStreamLoadFinished()
{
    if (ModuleAnimateTenuraCharacter* animation = Animation(ModuleSearchType::MS_FIRST_OF_TYPE))
    {
        animation->SetKZVBooleanVariable("Forward", true);
        animation->JumpCurrentAnimationForward();
    }
}

ModuleAnimateTenuraCharacter* ModuleAIPedestrian::Animation(ModuleSearchType::ModuleSearchType search) const
{
    return static_cast<ModuleAnimateTenuraCharacter*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_ANIMATETENURACHARACTER, search, 0));
}

// Any message other than the stop is sent as a continue, so callers should pass only these two.
// The rail module is called directly, and an entity without one is left alone.
void ModuleAIPedestrian::SendToRail(s32 message, ModuleSearchType::ModuleSearchType search)
{
    ModuleBase* rail = m_Entity.FindModuleOfType(KindOf::KINDOF_LOCOMOTOR_RAIL, search, 0);
    if (rail == nullptr)
        return;
    if (message == KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION)
        (void)rail->HandleMessage(MessageGeneric<s32, KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION>(0),
                                  kNoEntity);
    else
        (void)rail->HandleMessage(
            MessageGeneric<s32, KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION>(0), kNoEntity);
}

// Starts the countdown that Update runs. While it is above zero HandleMessage lets nothing
// through, so a halted pedestrian does not react anew.
void ModuleAIPedestrian::Halt()
{
    m_fCurReactionTime = kHaltSeconds;
    m_bUpdateReactionTime = true;
}

void ModuleAIPedestrian::WalkOn()
{
    SendToRail(KilnorMessage::MESSAGE_LOCOMOTION_RAILCONTINUEMOTION, ModuleSearchType::MS_ACTIVE_ONLY);
    if (ModuleAnimateTenuraCharacter* animation = Animation(ModuleSearchType::MS_ACTIVE_ONLY))
    {
        animation->SetKZVBooleanVariable("Forward", true);
        animation->JumpCurrentAnimationForward();
    }
}

// Turns the pedestrian towards the entity named in the message, stops it on its rail and starts
// the countdown. The animation is left to HandleMessage, which knows the mood.
void ModuleAIPedestrian::SetUpEntityToReact(const PedestrianMessageData& data)
{
    if (ModuleBase* orient = m_Entity.FindModuleOfType(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT,
                                                       ModuleSearchType::MS_FIRST_OF_TYPE, 0))
    {
        MessageGeneric<CameraEntityData, KilnorMessage::MESSAGE_ORIENT_TO_TARGET> turn;
        turn.m_Data.entityId = data.dataTargetID;
        turn.m_Data.msecs = kTurnMs;
        (void)orient->HandleMessage(turn, kNoEntity);
    }
    SendToRail(KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION, ModuleSearchType::MS_FIRST_OF_TYPE);
    Halt();
}

// Halts like SetUpEntityToReact, but without the turn, and switches the animation itself, to
// "Idle" instead of a mood.
void ModuleAIPedestrian::StopMeTemporarily()
{
    SendToRail(KilnorMessage::MESSAGE_LOCOMOTION_RAILSTOPMOTION, ModuleSearchType::MS_FIRST_OF_TYPE);
    if (ModuleAnimateTenuraCharacter* animation = Animation(ModuleSearchType::MS_ACTIVE_ONLY))
    {
        animation->SetKZVBooleanVariable("Forward", false);
        animation->SetKZVBooleanVariable("Idle", true);
    }
    Halt();
}

bool ModuleAIPedestrian::HandleMessage(const Message& message, u32)
{
    // During a halt the start message is dropped along with the others; the countdown alone ends
    // it.
    if (m_fCurReactionTime > 0.0f)
        return false;
    switch (message.GetId())
    {
    case KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY:
    case KilnorMessage::MESSAGE_PEDESTRIAN_SAD:
    {
        const auto* data = GetPayload<PedestrianMessageData>(message);
        // Without the expected payload there is no position to measure from, so the message is
        // ignored.
        if (data == nullptr)
            break;
        const cVector at = m_Entity.GetPosition();
        // The squared distance is compared with m_ReactionRange directly, so the range is in
        // squared units: a value of 25 reaches just under 5 units.
        const f32 x = at.x - data->dataPosition.x;
        const f32 y = at.y - data->dataPosition.y;
        const f32 z = at.z - data->dataPosition.z;
        // Written as "within reach" so that a range that is not a number
        // reaches nobody.
        if (!(x * x + y * y + z * z < PedestrianData().m_ReactionRange))
        {
            // Pedestrians out of reach halt as well, without turning and without a mood.
            StopMeTemporarily();
            break;
        }
        SetUpEntityToReact(*data);
        if (ModuleAnimateTenuraCharacter* animation = Animation(ModuleSearchType::MS_ACTIVE_ONLY))
        {
            // This must come before the mood. While the default of "Forward" is on,
            // SetDefaultDataInputValueByName refuses other names, and "Happy" or "Sad" would be
            // lost.
            animation->SetKZVBooleanVariable("Forward", false);
            animation->SetKZVBooleanVariable(
                message.GetId() == KilnorMessage::MESSAGE_PEDESTRIAN_HAPPY ? "Happy" : "Sad", true);
        }
        break;
    }
    case KilnorMessage::MESSAGE_PEDESTRIAN_STOP:
        StopMeTemporarily();
        break;
    case KilnorMessage::MESSAGE_PEDESTRIAN_START:
        WalkOn();
        break;
    default:
        break;
    }
    // The answer is false for each message, whether it was acted on or not.
    return false;
}

s32 ModuleAIPedestrian::Update(const cTime& time)
{
    (void)ModuleBase::Update(time);
    // The first update has no earlier time to subtract from, so the countdown can begin only with
    // the second.
    if (IsActivated() && m_bUpdateReactionTime && m_bHasLastTime)
    {
        m_fCurReactionTime -= time.GetTimeDiffSeconds(m_fLastTime);
        // The last step can overshoot: 0.01 seconds left and a step of 0.016 leave -0.006.
        // HandleMessage tests for above zero, so the pedestrian listens again.
        if (m_fCurReactionTime <= 0.0f)
        {
            m_bUpdateReactionTime = false;
            // Through the orientation's own script row (its target): 0 lets
            // go of the character, and it turns back to the rail's facing.
            static const u32 kOrientSet = ELFHASH::BuildHash("ModuleLocomotorPostProcessOrientSet");
            if (ModuleBase* orient = m_Entity.FindModuleOfType(KindOf::KINDOF_LOCOMOTOR_POSTPROCESS_ORIENT,
                                                               ModuleSearchType::MS_ACTIVE_ONLY, 0))
                (void)orient->SetKilnishModuleData(static_cast<s32>(kOrientSet), 0, 0);
            WalkOn();
        }
    }
    // Stored on inactive updates too. Otherwise the whole inactive stretch would be taken off the
    // countdown in one step.
    m_fLastTime = time;
    m_bHasLastTime = true;
    return 0;
}

// ---- the demo game

ModuleAIDemoGame::ModuleAIDemoGame(BlueprintModuleAIDemoGame* blueprint, Entity& entity)
    : ModuleBase(blueprint, entity), m_pSaveData(new ("cTQBoardSaveData") Tenz::cTQBoardSaveData())
{
    // The record starts all zeros, not with a saved game's defaults.
    std::memset(static_cast<void*>(m_pSaveData.get()), 0, sizeof(Tenz::cTQBoardSaveData));
}

ModuleAIDemoGame::~ModuleAIDemoGame() = default;

void ModuleAIDemoGame::OnStreamLoadFinished()
{
    // A second pass would reset the owners below and wipe what the demo script had entered.
    if (m_Initialized)
        return;
    // The record starts as zeros, and owner 0 is a valid seat, so each property is first set to
    // -1. This comes before the script runs, or it would overwrite what the script enters through
    // SetDemoOwnership. The loop stops at the smaller of the game's and the record's property
    // counts.
    if (const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState())
        for (u32 p = 0; p < state->GetNumProperties() && p < Tenz::cTQBoardSaveData::kNumProperties; ++p)
            m_pSaveData->m_pPropertyTiles[p].m_PlayerOwnerIdx = -1;
    IScriptHost& scripts = GetScriptHost();
    const auto& data = *static_cast<const BlueprintModuleAIDemoGame*>(m_pBlueprint);
    const s32 script = scripts.GetScriptIdByName(data.m_DemoScriptName.c_str());
    const char* value = nullptr;
    // The demo runs only if the script was found and the option is given on the command line. The
    // option's value is fetched but not read.
    if (script != -1 && KESTRA::Framework::CommandLine::GetSingleton().FindOption("tenzdemo", &value))
    {
        s32 self = static_cast<s32>(m_Entity.GetId());
        static_cast<void>(scripts.ExecuteScript(script, KESTRA::Clocks::GetActiveGameClock(), &self, 1));
    }
    // Set even when no script ran, so a later stream load does not try again.
    m_Initialized = true;
}

// Fills one seat of the record; a seat out of range is dropped before anything is written. Each
// accepted call also adds a starting space and raises the player count, so one call per seat keeps
// both in step with the record.
void ModuleAIDemoGame::SetDemoPlayer(s32 player, s32 money, s32 startSquare)
{
    if (player < 0 || player >= static_cast<s32>(Tenz::cTQBoardSaveData::kNumPlayers))
        return;
    Tenz::cTQBoardSaveData::cPlayerInfo& info = m_pSaveData->m_pPlayers[player];
    info.m_Money = money;
    info.m_CurrentTileIdx = startSquare;
    m_StartingSpaces.push_back(startSquare);
    ++m_nNumbPlayers;
}

// Needs a running game, whose player count limits owner, while the record's size limits property.
// With four players, owners 0 to 3 are accepted and 4 changes nothing.
void ModuleAIDemoGame::SetDemoOwnership(s32 property, s32 owner, s32 houseStatus, s32 mortgageStatus)
{
    const Tenz::cTQCGameState* state = Tenura::GetSingleton()->GetGameState();
    if (state == nullptr || owner < 0 || owner >= static_cast<s32>(state->GetNumPlayers()) || property < 0 ||
        property >= static_cast<s32>(Tenz::cTQBoardSaveData::kNumProperties))
        return;
    constexpr s32 kNotMortgaged = 0;
    constexpr s32 kIsMortgaged = 1;
    constexpr s16 kNoHouses = 0;
    auto& tile = m_pSaveData->m_pPropertyTiles[property];
    tile.m_PlayerOwnerIdx = owner;
    tile.m_PropertyCondition = static_cast<s16>(houseStatus);
    tile.m_MortgageValue = mortgageStatus != kNotMortgaged ? 1 : 0;
    // A mortgage overrides the houses stored just above: houseStatus 3 with mortgageStatus 1 ends
    // as condition 0 and mortgage value 1, while mortgageStatus 0 keeps the 3.
    if (mortgageStatus == kIsMortgaged)
        tile.m_PropertyCondition = kNoHouses;
}

} // namespace Entities

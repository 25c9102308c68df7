/*
 * Copies seeds into the interaction, reaction and information plugins, and changes single settings
 * by numeric code afterwards. The reaction plugin also works each step: finished casters are let
 * go first, the reaction ends when no active caster is left, and only then is the state that
 * depends on the reaction refreshed. The information plugin keeps one entry in the character
 * registry in step with its character id. Both of these use their owner in Init, so mpHybrid has
 * to be set before that.
 */
#include "hybrids/PluginInteraction.h"

#include "foundation/services/CharacterIdentifierManager.h"
#include "hybrids/HybridManager.h"
#include "hybrids/PluginAudio.h"
#include "hybrids/detail/TweakValue.h"

using HybridDetail::TweakFloat;
using HybridDetail::TweakVector;
using HybridDetail::TweakWord;

// ---- interaction -----------------------------------------------------------------------

void PluginInteractable::Init(HybridPluginSeed* seed)
{
    // The cast relies on the seed being the type that belongs to this plugin, with the common seed
    // as its first member; nothing here checks it. The seed is dereferenced at once, so it must
    // not be null.
    const auto& s = *reinterpret_cast<const PluginSeedInteractable*>(seed);
    m_Targetable = s.mInteractionTargetable != 0;
    m_TargetableFromInFrontOnly = s.mOnlyTargetableFromInFront != 0;
    m_TargetOffset = s.mTargetOffset;
    m_TargetMoveOffset = s.mTargetMoveOffset;
    m_CameraOffset = s.mCameraOffset;
    m_CameraMoveOffset = s.mCameraMoveOffset;
    m_FieldOfView = s.mFieldOfView;
    m_Timer = s.mTimer;
    mpInteractWith[0] = mpInteractWith[1] = nullptr;
}

void PluginInteractable::Tweak(u32 attribute, const void* value)
{
    // Indexed by code less one, so the order of this table is part of the tweak codes: code 3
    // picks offsets[2], the camera offset. Code 0 has to be handled before the lookup, since 0 - 1
    // would wrap round in u32.
    cVector* const offsets[] = {&m_TargetOffset, &m_TargetMoveOffset, &m_CameraOffset, &m_CameraMoveOffset};
    if (attribute == 0)
        m_Targetable = TweakWord(value) != 0;
    else if (attribute <= 4)
        *offsets[attribute - 1] = TweakVector(value);
    else if (attribute == 5)
        m_FieldOfView = TweakFloat(value);
    else if (attribute == 6)
        m_Timer = TweakFloat(value);
}

// ---- reactions -------------------------------------------------------------------------

using namespace NonCombatReactions;

void PluginNonCombat::Init(HybridPluginSeed* seed)
{
    const auto& s = *reinterpret_cast<const PluginSeedNonCombat*>(seed);
    // Marks the owner itself, not just this plugin, so the owner must already be attached.
    mpHybrid->SetTargetingRelated();
    m_CastersRequired = static_cast<s32>(s.mCastersRequired);
    m_SpellReactions = s.mSpellsToReactWith;
    m_CurrentReaction = NONE;
    // The sound pointers start empty and are borrowed: this plugin neither creates nor deletes
    // what they point to. SetCurrentReaction skips a slot that is null.
    for (PluginAudio*& audio : m_pAudio)
        audio = nullptr;
    m_pCollisionAudio = nullptr;
    m_LastFrameVel = 0.0f;
    m_Targetable = s.mTargetable != 0;
    m_TargetableFromInFrontOnly = s.mOnlyTargetableFromInFront != 0;
    m_QuendalHeight = s.mQuendalHeight;
    m_TargetRangeOverride = s.mTargetRangeOverride;
    m_UseAbsoluteHeight = s.mUseAbsoluteHeight != 0;
    m_PharrowelLandReorientForce = s.mPharrowelLandReorientForce;
    m_UsePharrowelSnapto = s.mUsePharrowelSnapto != 0;
    m_SnapToRadius = s.mSnapToRadius;
    m_EnableVerticalSnapping = s.mEnableVerticalSnapping != 0;
    m_EnablePharrowelVertical = s.mEnablePharrowelVertical != 0;
    m_MaxVerticalSnapHeight = s.mMaximumVerticalHeightSnap;
    m_PharrowelSnapToType = s.mPharrowelSnapToType;
    m_UsePharrowelGravityWell = s.mUsePharrowelGravityWell != 0;
    m_bSixaxisQuendal = false;
    m_PharrowelLand = false;
    m_PharrowelSnapTo = false;
    m_PharrowelSnapToLevitate = false;
    m_PharrowelSnapToYOnlyReorient = false;
    m_SnapToOffset = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    m_PharrowelCasterPreviousPosition = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    m_HitNormal = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    m_WallFound = true;
    m_bCanBeShotByCombatSpell = true;
}

void PluginNonCombat::SetCurrentReaction(ENonCombatReactions reaction)
{
    // Setting the same reaction again is a no-op, so UpdateCasters may ask for NONE on every idle
    // step without touching the sounds.
    if (reaction == m_CurrentReaction)
        return;
    // The sounds of two reactions: audio plugin 0 and 2 when there are any.
    const auto play = [this](u32 slot, bool start)
    {
        if (PluginAudio* audio = m_pAudio[slot])
            start ? audio->Play() : audio->Stop();
    };
    // The starting cases look at the new reaction alone, while the stopping cases also need the
    // old one to know which slot to stop.
    if (reaction == QUENDAL)
        play(0, true);
    else if (reaction == OLBREN)
        play(2, true);
    else if (reaction == NONE && m_CurrentReaction == QUENDAL)
        play(0, false);
    else if (reaction == NONE && m_CurrentReaction == OLBREN)
        play(2, false);
    // Stored last because the tests above still compare against the reaction being left.
    m_CurrentReaction = reaction;
}

void PluginNonCombat::UpdateCasters()
{
    // Release has two stages. A caster marked for removal stops counting at once, but its
    // reference is held until its timer stops running; clearing the mark then keeps later steps
    // from handling the slot again.
    for (CasterInfo& caster : m_Casters)
    {
        if (!caster.m_ToBeRemoved)
            continue;
        caster.m_TimeSinceCastFinished.Update();
        if (!caster.m_TimeSinceCastFinished.IsRunning())
        {
            caster.m_Character.UnRegister();
            caster.m_ToBeRemoved = false;
        }
    }
    // Casters waiting for their timer are not counted. With two casters, one finished, the count
    // is 1 and the reaction goes on; when the second finishes the count is 0 and the reaction
    // ends, though both references may still be bound.
    if (GetCurrentNumberOfCasters() == 0)
        SetCurrentReaction(NONE);
}

u32 PluginNonCombat::GetCurrentNumberOfCasters() const
{
    u32 count = 0;
    // The conditional covers the whole test, so a slot adds 1 only when it is bound and not
    // marked. The result runs from 0 to kCasters.
    for (const CasterInfo& caster : m_Casters)
        count += caster.m_Character.mpHybrid != nullptr && !caster.m_ToBeRemoved ? 1u : 0u;
    return count;
}

void PluginNonCombat::SimUpdate(const cTime&)
{
    // Runs first so that a reaction ending in this step is already NONE for the tests below.
    UpdateCasters();
    if (m_CurrentReaction == QUENDAL)
    {
        if (auto* physics =
                static_cast<PluginPhysics*>(gHybridManager.GetpPlugin(mpHybrid, PluginPhysics::kEnum)))
        {
            // Has to start at zero: GetLinearVelocity leaves the vector as given, so this value is
            // what gets measured and the speed comes out as 0. Without a physics plugin the
            // previous speed stays.
            cVector velocity(0.0f, 0.0f, 0.0f, 0.0f);
            physics->GetLinearVelocity(velocity);
            m_LastFrameVel = velocity.Length();
        }
    }
    if (m_CurrentReaction != NONE)
        m_PharrowelSnapTo = false;
}

void PluginNonCombat::Tweak(u32 attribute, const void* value)
{
    // Reads the value only when a case calls it, so an unknown code never touches the pointer. Any
    // non-zero word counts as true.
    const auto flag = [value] { return TweakWord(value) != 0; };
    switch (attribute)
    {
    case 0:
        m_SpellReactions = TweakWord(value);
        break;
    case 1:
        m_CastersRequired = static_cast<s32>(TweakWord(value));
        break;
    case 2:
        m_Targetable = flag();
        break;
    case 3:
        m_TargetRangeOverride = TweakFloat(value);
        break;
    case 4:
        m_QuendalHeight = TweakFloat(value);
        break;
    case 5:
        m_UseAbsoluteHeight = flag();
        break;
    case 6:
        m_PharrowelLandReorientForce = TweakFloat(value);
        break;
    case 7:
        m_UsePharrowelSnapto = flag();
        break;
    case 8:
        m_SnapToRadius = TweakFloat(value);
        break;
    case 9:
        m_EnableVerticalSnapping = flag();
        break;
    case 10:
        m_EnablePharrowelVertical = flag();
        break;
    case 11:
        m_MaxVerticalSnapHeight = TweakFloat(value);
        break;
    case 12:
        m_PharrowelSnapToType = TweakWord(value);
        break;
    case 13:
        m_UsePharrowelGravityWell = flag();
        break;
    default:
        break;
    }
}

// ---- information -----------------------------------------------------------------------

namespace
{
void Register(s32 id, Hybrid* owner)
{
    // Without a registry the call is skipped, so the plugin can be initialised and torn down when
    // the singleton does not exist.
    if (CharacterIdentifierManager* characters = CharacterIdentifierManager::GetSingleton())
        characters->RegisterCharacter(id, owner->mpEntityName, owner);
}

void Unregister(s32 id, Hybrid* owner)
{
    if (CharacterIdentifierManager* characters = CharacterIdentifierManager::GetSingleton())
        characters->UnregisterCharacter(id, owner);
}
} // namespace

void PluginInformation::Init(HybridPluginSeed* seed)
{
    m_CharId = static_cast<s32>(reinterpret_cast<const PluginSeedInformation*>(seed)->mCharId);
    // Stays true until the first SimUpdate clears it.
    m_FirstUpdate = true;
    Register(m_CharId, mpHybrid);
}

void PluginInformation::DeInit()
{
    // Uses the id held now, which after a Tweak is the new one and not the seed's.
    Unregister(m_CharId, mpHybrid);
}

void PluginInformation::Tweak(u32 attribute, const void* value)
{
    if (attribute != 0)
        return;
    // Under its new id only: the registry keeps no entry of an object that
    // has gone.
    Unregister(m_CharId, mpHybrid);
    // The old id must be unregistered before this line overwrites it, as it is kept nowhere else.
    // The word is taken as signed, so 0xFFFFFFFF becomes -1.
    m_CharId = static_cast<s32>(TweakWord(value));
    Register(m_CharId, mpHybrid);
}

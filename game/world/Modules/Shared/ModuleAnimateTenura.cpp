/*
 * Answers the animation runtime's value requests and switches the characters' named inputs.
 * Loading fills one shared list of variable and channel name pairs, or reuses it, and binds each
 * module to its own entity's monitors. The static callback then turns a request into a position of
 * that list, and the position into a monitor's value or the module's own default. The character
 * module sends a named switch to a monitor or to the defaults and repeats it on the token entity.
 * The list, its index and the instance count are shared, so names resolve only after a first
 * LoadPostProcess. Update ends pulses and publishes the head.
 */
#include "game/world/Modules/Shared/ModuleAnimateTenura.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <strings.h>

#include "entities/Entity.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/Trace.h"
#include "foundation/services/RandomNumberManager.h"
#include "game/world/ManagerAvatarRendererConsole.h"
#include "game/world/ManagerTenuraAudio.h"
#include "game/world/ManagerTenuraGameLauncher.h"
#include "game/world/Modules/Shared/ModuleCharacters.h"
#include "game/world/Modules/Shared/ModulePropertyMonitor.h"
#include "renderframework/Pruvo/Pruvo.h"

namespace Entities
{

namespace KzvVariables
{
// A name's index is its variable's number in the enum, so "Forward" stands at 10 and "Backward" at
// 22. The callback table and the blueprint constructor rely on this; a name moved without its enum
// value would answer for another variable.
const char* const kDefaultChannelNames[KzvVariables_TOTAL] = {
    "",         "true",     "false",    "frame number", "Happy",     "Sad",      "Surprise",
    "Pay",      "Thinking", "DiceRoll", "Forward",      "aim_pitch", "aim_yaw",  "HQ_state",
    "HQ_speed", "Inform",   "Activate", "Give",         "Recieve",   "Skellan",  "endTalking",
    "Exit",     "Backward", "Bored",    "InJail",       "Angry",     "DiceStop", "LineUp",
};
} // namespace KzvVariables

namespace
{

// These are variable numbers used as positions of the shared list. The two agree while pair k
// holds variable k, as the blueprint constructor sets it up.
constexpr s32 kForwardPosition = KzvVariables::KZV_VAR_BOOL_FORWARD;
constexpr s32 kBackwardPosition = KzvVariables::KZV_VAR_BOOL_BACKWARD;

// The runtime's table: built once and kept for the program's life, so a
// runtime that still holds it after the last module went never reads freed
// memory.
struct VariableTable
{
    ChrCntl_VariableFnEntry entries[KzvVariables::KzvVariables_TOTAL];
    VariableTable()
    {
        // Entry 0 has no callback but keeps its place, so that an entry's index equals its
        // variable number.
        entries[0] = {"NULL", nullptr};
        for (s32 i = 1; i < KzvVariables::KzvVariables_TOTAL; ++i)
            entries[i] = {KzvVariables::kDefaultChannelNames[i],
                          &ModuleAnimateGenericTenura::KzvVariableCallbackHandler};
    }
};

const VariableTable& Table()
{
    // Built on the first call, whichever user comes first, so it does not depend on the order in
    // which static objects are set up.
    static const VariableTable table;
    return table;
}

std::vector<KZVVariableData>& SharedVariables()
{
    static std::vector<KZVVariableData> variables;
    return variables;
}

// Counts the live modules, character modules included, since their construction runs the generic
// constructor too. At 0 the callback no longer consults the index.
s32 s_ReferenceCount = 0;
// The first position of the shared list naming each variable, -1 for none:
// what the runtime's requests look up.
s8 s_PositionOfVariable[KzvVariables::KzvVariables_TOTAL];

void IndexSharedVariables()
{
    // Starting from -1 leaves a variable that no pair names without a position, and does the same
    // for all of them when the list is empty.
    std::fill(std::begin(s_PositionOfVariable), std::end(s_PositionOfVariable), static_cast<s8>(-1));
    const std::vector<KZVVariableData>& variables = SharedVariables();
    // Walking from the last position down lets the lowest one write last and win: with variable 6
    // at positions 4 and 9, 9 is stored first and 4 then replaces it. Testing before the decrement
    // ends the unsigned count at 0 and skips an empty list. The bound of 28 keeps each position
    // within an s8.
    for (u32 i = variables.size() < static_cast<u32>(KzvVariables::KzvVariables_TOTAL)
                     ? static_cast<u32>(variables.size())
                     : static_cast<u32>(KzvVariables::KzvVariables_TOTAL);
         i-- > 0;)
    {
        const s32 value = variables[i].variableValue;
        // Blueprint data can hold a number outside 0-27, which would index past the array.
        if (value >= 0 && value < KzvVariables::KzvVariables_TOTAL)
            s_PositionOfVariable[value] = static_cast<s8>(i);
    }
}

bool SameNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

} // namespace

void* CharacterMonitorInfo::Construct(void* place)
{
    if (place != nullptr)
        ConstructStruct<CharacterMonitorInfo>(place);
    return place;
}

BlueprintModuleAnimateGenericTenura::BlueprintModuleAnimateGenericTenura()
{
    SetKindOf(KindOf::KINDOF_ANIMATE_TENURA);
    // Position and variable number agree from here on, unless the blueprint's data changes the
    // pairs.
    for (s32 k = 0; k < kVariables; ++k)
    {
        m_KzvVariable[static_cast<u32>(k)] = k;
        m_KzvVariableDataChannel[static_cast<u32>(k)] = KzvVariables::kDefaultChannelNames[k];
    }
}

// ---- ModuleAnimateGenericTenura

ModuleAnimateGenericTenura::ModuleAnimateGenericTenura(BlueprintModuleAnimateGenericTenura* blueprint,
                                                       Entity& entity)
    : ModuleAnimateGeneric(blueprint, entity)
{
    (void)Table();
    // Later instances find the room already there, because clear() in the destructor keeps the
    // capacity.
    if (SharedVariables().capacity() < static_cast<u32>(kVariables))
        SharedVariables().reserve(kVariables);
    ++s_ReferenceCount;
}

ModuleAnimateGenericTenura::~ModuleAnimateGenericTenura()
{
    // The last module to go empties the list, so that the next one to load fills it from its own
    // blueprint. The index is rebuilt at once, or its old positions would outlive the pairs they
    // point to.
    if (--s_ReferenceCount == 0)
    {
        SharedVariables().clear();
        IndexSharedVariables();
    }
}

const ChrCntl_VariableFnEntry* ModuleAnimateGenericTenura::GetVariableCallbackTable()
{
    return Table().entries;
}

const std::vector<KZVVariableData>& ModuleAnimateGenericTenura::GetSharedVariables()
{
    return SharedVariables();
}

s32 ModuleAnimateGenericTenura::GetReferenceCount()
{
    return s_ReferenceCount;
}

// Fills the shared list if it is empty, then binds this entity's monitors. The list is common but
// the bound pointers are not: at position 4 one entity may read a monitor while another reads its
// own default.
void ModuleAnimateGenericTenura::LoadPostProcess()
{
    ModuleAnimateGeneric::LoadPostProcess();
    std::vector<KZVVariableData>& variables = SharedVariables();
    const BlueprintModuleAnimateGenericTenura& data = TenuraData();
    if (variables.empty())
    {
        for (s32 k = 0; k < kVariables; ++k)
        {
            const s32 value = data.m_KzvVariable[static_cast<u32>(k)];
            if (value < 0 || value >= kVariables)
            {
                // Such a pair can never answer the runtime: it names no variable.
                Trace::Line(Trace::kEntities,
                            "animation: KzvVariable%d of '%s' is %d; the variables are 0-%d, that channel is "
                            "ignored",
                            k + 1, m_Entity.GetName().c_str(), value, kVariables - 1);
            }
            // A pair with a bad number is stored all the same. Dropping it would move the later
            // pairs down by one and break the match between positions, defaults and the two lock
            // constants.
            variables.push_back({value, data.m_KzvVariableDataChannel[static_cast<u32>(k)]});
        }
        IndexSharedVariables();
    }
    // Null means that no monitor was found for the name on this entity; the callback then takes
    // the default at the same position.
    for (u32 i = 0; i < static_cast<u32>(kVariables); ++i)
        m_DataInputValues[i] =
            i < variables.size() ? MonitorHelpers::FindMonitor(m_Entity, variables[i].variableName) : nullptr;
}

void ModuleAnimateGenericTenura::OnAddToWorld()
{
    StartAnimationByName(TenuraData().m_IdleAnimName, true, false);
}

void ModuleAnimateGenericTenura::RegisterKZVGameVariables()
{
    ChrCntl_RegisterVariableFnTable(Table().entries, kVariables);
}

// Goes from view to module, from variable to position and from position to value. A failure on the
// way gives 0.0f, the same value as a boolean that is off. With the default pairs variable 6 has
// position 6, so the answer is the "Surprise" monitor's value, or m_DefaultDataInputValues[6] when
// no monitor is bound.
f32 ModuleAnimateGenericTenura::KzvVariableCallbackHandler(ChrCntl_AnimViewInfo_s* view, s32 variable)
{
    if (view == nullptr || variable < 0 || variable >= kVariables || view->parentObject == nullptr)
        return 0.0f;
    // Placed objects and animated models set views up too, on parents of
    // their own: only an entity animation module's view (its handler says
    // so) has a module as its parent.
    if (dynamic_cast<const KZVEntityEventHandler*>(view->pKZVEventHandler) == nullptr)
        return 0.0f;
    auto* owner = static_cast<ModuleBase*>(view->parentObject);
    // The static_cast to the derived class below checks nothing itself, so the kind has to be
    // tested first.
    if (!owner->GetKindOfBitSet().test(static_cast<size_t>(KindOf::KINDOF_ANIMATE_TENURA)))
        return 0.0f;
    const auto* module = static_cast<const ModuleAnimateGenericTenura*>(owner);
    const s32 i = s_ReferenceCount > 0 ? s_PositionOfVariable[variable] : -1;
    if (i < 0)
        return 0.0f;
    const f32* channel = module->m_DataInputValues[static_cast<u32>(i)];
    return channel != nullptr ? *channel : module->m_DefaultDataInputValues[static_cast<u32>(i)];
}

// Sets the first position whose name matches exactly, case included. With "Forward" at 1.0 a call
// for "Happy" returns -1 and changes nothing, while "Forward" with 0.0 is let through and opens
// the lock. "Backward" is refused while "Forward" is on, and the reverse, so the two cannot both
// be switched on through here.
s32 ModuleAnimateGenericTenura::SetDefaultDataInputValueByName(const std::string& name, f32 value)
{
    const std::vector<KZVVariableData>& variables = SharedVariables();
    if (variables.empty())
        return -1;
    // quirk: while "Forward" (or "Backward") is on, every other name is refused.
    if (m_DefaultDataInputValues[kForwardPosition] != 0.0f &&
        (variables.size() <= kForwardPosition || name != variables[kForwardPosition].variableName))
        return -1;
    if (m_DefaultDataInputValues[kBackwardPosition] != 0.0f &&
        (variables.size() <= kBackwardPosition || name != variables[kBackwardPosition].variableName))
        return -1;
    for (u32 i = 0; i < variables.size() && i < static_cast<u32>(kVariables); ++i)
    {
        if (variables[i].variableName == name)
        {
            m_DefaultDataInputValues[i] = value;
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// Writes past the locks: one call frees a module held on "Forward" or "Backward" without naming
// which.
void ModuleAnimateGenericTenura::ResetDefaultDataInputValues()
{
    m_DefaultDataInputValues.fill(0.0f);
}

// Reads the default even where a monitor is bound to the position. When the name is not found, out
// is left as it was.
bool ModuleAnimateGenericTenura::GetDefaultDataInputValueByName(const std::string& name, f32& out) const
{
    const std::vector<KZVVariableData>& variables = SharedVariables();
    for (u32 i = 0; i < variables.size() && i < static_cast<u32>(kVariables); ++i)
    {
        if (variables[i].variableName == name)
        {
            out = m_DefaultDataInputValues[i];
            return true;
        }
    }
    return false;
}

// ---- ModuleAnimateTenuraCharacter

ModuleAnimateTenuraCharacter::ModuleAnimateTenuraCharacter(BlueprintModuleAnimateTenuraCharacter* blueprint,
                                                           Entity& entity)
    : ModuleAnimateGenericTenura(blueprint, entity)
{
}

// The head and the writer are given up before the generic destructor runs, which may then empty
// the shared list.
ModuleAnimateTenuraCharacter::~ModuleAnimateTenuraCharacter()
{
    if (ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton())
        (void)avatars->DeleteAvatar(m_nPersonaId);
    m_nPersonaId = -1;
    if (m_pPruvoWriter != nullptr)
        PRUVO::WriterDestroy(m_pPruvoWriter, cTime());
    m_pPruvoWriter = nullptr;
}

// The base sees 0xFFFFFFFF in place of the sender and its answer is dropped, so the result is true
// for each message, whether or not it was handled.
bool ModuleAnimateTenuraCharacter::HandleMessage(const Message& message, u32 sender)
{
    (void)sender;
    (void)ModuleAnimateGenericTenura::HandleMessage(message, 0xFFFFFFFFu);
    return true;
}

void ModuleAnimateTenuraCharacter::LoadPostProcess()
{
    // Cleared first, so that a second load does not list the inputs twice.
    m_TenuraCharacterPropertyMonitor.clear();
    const KilnorArray<CharacterMonitorInfo>& records = CharacterData().m_CharacterMonitorInfo;
    const auto* record = static_cast<const CharacterMonitorInfo*>(records.GetData());
    for (u32 i = 0; record != nullptr && i < records.GetCount(); ++i)
    {
        const CharacterMonitorInfo& info = record[i];
        TenuraCharacterPropertyMonitor monitor;
        monitor.monitorName = info.m_Name;
        monitor.monitorAvatarAnimName = info.m_AvatarAnimationName;
        monitor.monitorAvatarAnimTransitionInName = info.m_AvatarTransitionInAnimationName;
        monitor.monitorAvatarAnimTransitionOutName = info.m_AvatarTransitionOutAnimationName;
        monitor.monitorIndex = info.m_Index;
        monitor.monitorAnimState = info.m_AnimationState;
        if (info.m_AnimationState < AnimationState::ANIMATIONSTATE_IDLE ||
            info.m_AnimationState > AnimationState::ANIMATIONSTATE_NONE)
        {
            Trace::Line(Trace::kEntities,
                        "animation: monitored input '%s' of '%s' has AnimationState %d; the states are 0-2, "
                        "it is kept as none",
                        info.m_Name.c_str(), m_Entity.GetName().c_str(), info.m_AnimationState);
            monitor.monitorAnimState = AnimationState::ANIMATIONSTATE_NONE;
        }
        // m_Index is the seed that picks one monitor of the entity. A null result is kept in the
        // record: SetKZVBooleanVariable passes over it, and the name goes on to the defaults.
        monitor.monitorModule = static_cast<ModulePropertyMonitor*>(
            m_Entity.FindModuleOfType(KindOf::KINDOF_PROPERTYMONITOR, ModuleSearchType::MS_FIRST_WITH_SEED,
                                      static_cast<s32>(info.m_Index)));
        m_TenuraCharacterPropertyMonitor.push_back(std::move(monitor));
    }
    ModuleAnimateGenericTenura::LoadPostProcess();
}

Entity* ModuleAnimateTenuraCharacter::FindTokenEntity() const
{
    const auto* avatar = static_cast<const ModuleAICharacterAvatar*>(
        m_Entity.FindModuleOfType(KindOf::KINDOF_AI_CHARACTERAVATAR, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
    const ManagerEntity* manager = ManagerEntity::GetSingleton();
    if (avatar == nullptr || manager == nullptr)
        return nullptr;
    // The id comes from data: it is looked up again on every use.
    return manager->FindEntity(avatar->m_TokenEntity);
}

void ModuleAnimateTenuraCharacter::ForwardToTokenMonitor(Entity* token, u32 seed, const std::string& name,
                                                         f32 value) const
{
    if (token == nullptr)
        return;
    auto* monitor = static_cast<ModulePropertyMonitor*>(token->FindModuleOfType(
        KindOf::KINDOF_PROPERTYMONITOR, ModuleSearchType::MS_FIRST_WITH_SEED, static_cast<s32>(seed)));
    if (monitor != nullptr)
        (void)monitor->SetDataChannel(PropertyMonitorData{name.c_str(), value});
}

// The first record with this name and a module takes the value and ends the call. Only a name that
// no such record takes reaches the defaults and the emote.
void ModuleAnimateTenuraCharacter::SetKZVBooleanVariable(const std::string& name, bool value)
{
    const f32 v = value ? 1.0f : 0.0f;
    // Any call for these two restarts the count, including one that switches them off; Update has
    // to allow for that.
    if (SameNoCase(name, "Surprise") || SameNoCase(name, "Angry"))
        mAnimationRunningFrames = 0;
    for (const TenuraCharacterPropertyMonitor& monitor : m_TenuraCharacterPropertyMonitor)
    {
        if (monitor.monitorName != name || monitor.monitorModule == nullptr)
            continue;
        (void)monitor.monitorModule->SetDataChannel(PropertyMonitorData{name.c_str(), v});
        ForwardToTokenMonitor(FindTokenEntity(), monitor.monitorIndex, name, v);
        return;
    }
    // Both answers are positions of the shared list, or -1. If "Happy" gives 4 here but the token
    // is locked on "Forward", position ends as -1 and no emote follows.
    s32 position = SetDefaultDataInputValueByName(name, v);
    if (Entity* token = FindTokenEntity())
    {
        auto* animation = static_cast<ModuleAnimateGenericTenura*>(
            token->FindModuleOfType(KindOf::KINDOF_ANIMATE_TENURA, ModuleSearchType::MS_FIRST_OF_TYPE, 0));
        // quirk: the token's answer wins, even over a valid own one.
        if (animation != nullptr)
            position = animation->SetDefaultDataInputValueByName(name, v);
    }
    PlayEmoteVO(position);
}

// Switches off the monitored inputs here and on the token, then zeroes both sets of defaults. A
// monitored "LineUp" keeps its value; as a default it is cleared with the rest.
void ModuleAnimateTenuraCharacter::ClearKZVBooleanVariable()
{
    Entity* token = FindTokenEntity();
    for (const TenuraCharacterPropertyMonitor& monitor : m_TenuraCharacterPropertyMonitor)
    {
        if (monitor.monitorModule == nullptr || SameNoCase(monitor.monitorName, "LineUp"))
            continue;
        (void)monitor.monitorModule->SetDataChannel(PropertyMonitorData{monitor.monitorName.c_str(), 0.0f});
        ForwardToTokenMonitor(token, monitor.monitorIndex, monitor.monitorName, 0.0f);
    }
    ResetDefaultDataInputValues();
    if (token != nullptr)
    {
        if (auto* animation = static_cast<ModuleAnimateGenericTenura*>(token->FindModuleOfType(
                KindOf::KINDOF_ANIMATE_TENURA, ModuleSearchType::MS_FIRST_OF_TYPE, 0)))
            animation->ResetDefaultDataInputValues();
    }
}

// The value is passed on in each case, and the result tells something else. It is true for an AI
// character; for others it is true only when the name is "Forward" and the current animation has
// that name as well.
bool ModuleAnimateTenuraCharacter::SetCharacterAnimation(const std::string& name, bool value)
{
    SetKZVBooleanVariable(name, value);
    if (m_Entity.IsKindOf(KindOf::KINDOF_AI_CHARACTERBASE))
        return true;
    if (name == "Forward")
    {
        const char* current = GetCurrentAnimationName();
        return current != nullptr && std::string(current) == "Forward";
    }
    return false;
}

// The first record with the name decides. Its module can be null when no monitor with that seed
// was found at load.
ModulePropertyMonitor* ModuleAnimateTenuraCharacter::FindMonitor(const std::string& name) const
{
    for (const TenuraCharacterPropertyMonitor& monitor : m_TenuraCharacterPropertyMonitor)
    {
        if (monitor.monitorName == name)
            return monitor.monitorModule;
    }
    return nullptr;
}

// Reads the position as a variable number: 4, 5, 8 and 23 give a voice event, any other value, -1
// included, gives none.
void ModuleAnimateTenuraCharacter::PlayEmoteVO(s32 position)
{
    if (m_nPersonaId != -1)
        return;
    TenuraAudioEvent::TenuraAudioEvent event;
    switch (position)
    {
    case KzvVariables::KZV_VAR_BOOL_HAPPY:
        event = TenuraAudioEvent::VO_AVATAR_HAPPY;
        break;
    case KzvVariables::KZV_VAR_BOOL_SAD:
        event = TenuraAudioEvent::VO_AVATAR_SAD;
        break;
    case KzvVariables::KZV_VAR_BOOL_THINKING:
        event = TenuraAudioEvent::VO_AVATAR_THINKING;
        break;
    case KzvVariables::KZV_VAR_BOOL_BORED:
        event = TenuraAudioEvent::VO_AVATAR_BORED;
        break;
    default:
        return;
    }
    if (ManagerTenuraAudio* audio = ManagerTenuraAudio::GetSingleton())
        (void)audio->TriggerTenuraAudioEvent(event, -1);
}

void ModuleAnimateTenuraCharacter::JumpCurrentAnimationForward()
{
    // The draw needs a length above zero. With 40 frames, a draw of 12.5 puts the animation at
    // frame 12.5, so characters started at the same moment can be out of step.
    RandomNumberManager* random = RandomNumberManager::GetSingleton();
    if (random != nullptr && m_pCCTData != nullptr && m_pCCTData->numFrames > 0.0f)
        m_pCCTData->frameNum = random->NonCriticalFRand(0.0f, m_pCCTData->numFrames);
}

void ModuleAnimateTenuraCharacter::OnStreamLoadFinished()
{
    // Once: the animations' initialisation needs a loaded character, so an
    // avatar already made also counts.
    if (!m_bIsInitialized && m_nPersonaId == -1 && IsActivated())
    {
        ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton();
        // The index is read only in the branch that requires avatarToken, so its 0 is never passed
        // on for a token that is no avatar.
        bool avatarToken = false;
        u32 index = 0;
        const auto* avatar = static_cast<const ModuleAICharacterAvatar*>(m_Entity.FindModuleOfType(
            KindOf::KINDOF_AI_CHARACTERAVATAR, ModuleSearchType::MS_ACTIVE_ONLY, 0));
        const ManagerTenuraGameLauncher* launcher = ManagerTenuraGameLauncher::GetSingleton();
        if (avatar != nullptr && launcher != nullptr && launcher->IsTokenAvatar(avatar->m_TokenEntity))
        {
            avatarToken = true;
            index = launcher->GetTokenPersonaDBId(avatar->m_TokenEntity);
        }
        // An entity that is no AI character gets a head without further conditions. An AI
        // character gets one only if its token is an avatar and the blueprint asks for it. Without
        // the renderer m_nPersonaId stays -1, and Update then publishes no head.
        if (!m_Entity.IsKindOf(KindOf::KINDOF_AI_CHARACTERBASE))
        {
            if (avatars != nullptr)
                m_nPersonaId = avatars->CreateAvatar(0, -1);
            SetKZVBooleanVariable("ForwardLoop", true);
        }
        else if (avatarToken && CharacterData().m_CreatePersona && avatars != nullptr)
        {
            m_nPersonaId = avatars->CreateAvatar(0, static_cast<s32>(index));
        }
    }
    ModuleAnimateGenericTenura::OnStreamLoadFinished();
}

s32 ModuleAnimateTenuraCharacter::Update(const cTime& time)
{
    (void)ModuleAnimateGenericTenura::Update(time);
    if (!IsActivated())
        return 0;
    // A pulse starts at 0, counts 1, 2, 3 over the next three updates and is cleared at 3. Updates
    // of an inactive module return above and do not count.
    if (mAnimationRunningFrames >= 0 && ++mAnimationRunningFrames > 2)
    {
        SetKZVBooleanVariable("Surprise", false);
        SetKZVBooleanVariable("Angry", false);
        // This must follow the two calls above, since each of them sets the counter back to 0.
        // With -1 written first, the count would start anew and clear the pair every third update
        // without end.
        mAnimationRunningFrames = -1;
    }
    if (m_nPersonaId != -1)
    {
        cMatrix offset;
        offset.BuildTranslation(cVector(0.0f, kHeadOffsetY, 0.0f, 1.0f));
        const cMatrix neck = GetRootToBoneMatrix(GetBoneIdFromName(kNeckBone));
        // Applied from left to right: the small lift in the bone's own axes, then the bone's place
        // in the skeleton, then the entity's place in the world. In another order the lift would
        // follow the wrong axis.
        const cMatrix head = offset * neck * m_Entity.GetWorldMatrix();
        UpdatePruvoWriter(time, head);
        const ModuleBase* render = m_Entity.FindModuleOfType(KindOf::KINDOF_RENDER_3D_SKINNED,
                                                             ModuleSearchType::MS_FIRST_OF_TYPE, 0);
        // The head is shown only together with the body, which needs an active skinned render
        // module and must be in view.
        const bool visible = render != nullptr && render->IsActivated() && IsInView();
        if (ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton())
            avatars->UpdateAvatarVisibility(m_nPersonaId, visible);
    }
    return 0;
}

std::string ModuleAnimateTenuraCharacter::BuildHeadLocatorNode() const
{
    const u32 identity = m_Entity.GetObjectIdentity();
    const char* blueprint = m_Entity.GetBlueprintName();
    // An identity of 0x1a2b3 appears as 0001a2b3 between the double slashes. snprintf cuts a
    // longer text to 255 characters and still ends the string.
    char node[256];
    (void)std::snprintf(node, sizeof(node), "%s//%08x//%s", blueprint != nullptr ? blueprint : "", identity,
                        m_Entity.GetName().c_str());
    return node;
}

void ModuleAnimateTenuraCharacter::UpdatePruvoWriter(const cTime& time, const cMatrix& matrix)
{
    if (m_pPruvoWriter == nullptr)
    {
        // Stored before either call below, because the writer and the renderer's head locator must
        // be given the same node name.
        m_HeadLocatorNode = BuildHeadLocatorNode();
        m_pPruvoWriter = PRUVO::WriterCreate(nullptr, m_HeadLocatorNode.c_str(), "AvatarLocator", "cMatrix",
                                             time, 64, true, false);
        if (ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton())
            (void)avatars->CreatePersonaHeadLocator(m_nPersonaId, m_HeadLocatorNode.c_str(), "AvatarLocator",
                                                    time);
    }
    if (m_pPruvoWriter != nullptr)
        PRUVO::WriterUpdate(m_pPruvoWriter, &matrix, time);
}

// Only hides the head. The persona id and the writer stay until destruction, so after a return to
// the world Update can show the same head, and OnStreamLoadFinished makes no second one.
void ModuleAnimateTenuraCharacter::OnRemoveFromWorld(Entity* entity, bool destroy)
{
    ModuleAnimateGenericTenura::OnRemoveFromWorld(entity, destroy);
    if (m_nPersonaId == -1)
        return;
    if (ManagerAvatarRendererConsole* avatars = ManagerAvatarRendererConsole::GetSingleton())
        avatars->UpdateAvatarVisibility(m_nPersonaId, false);
}

} // namespace Entities

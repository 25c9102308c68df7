/*
 * Turns script assets into runnable scripts, copies templates for entities, and runs the global
 * scripts and the copies once per simulation step. An asset handler passes each buffer to
 * LoadScripts, and the buffer's address later tells UnloadScripts which scripts to drop. Globals
 * and instances take their ids from one counter, so an id can be looked up in the first set and
 * then the second. Single scripts are removed through Destroy, which first detaches others from
 * the registers of the one that goes. During a step slots are only emptied; they are closed up
 * once no walk is in progress.
 */
#include "script/ManagerScriptKilnish.h"

#include <cstring>

#include "entities/Entity.h"
#include "entities/Enums/InfoEnums.h"
#include "entities/ManagerBlueprint.h"
#include "entities/ManagerEntity.h"
#include "foundation/core/ElfHash.h"
#include "platform/os/OS.h"
#include "streaming/AsyncStreamManager.h"
#include "streaming/PlatformResource.h"
#include "streaming/PloskAssetHandler.h"
#include "streaming/PloskAssetManager.h"

namespace Script
{

namespace
{

// A missing or uninitialised stream manager counts as nothing pending, so scripts are not held
// back for a loader that is not there.
bool StreamManagerPending()
{
    const VOQ::AsyncStreamManager* streams = VOQ::AsyncStreamManager::GetSingleton();
    return streams != nullptr && streams->IsInitialised() && streams->StreamsPending();
}

// Shared by the whole process, not kept per manager. It is never null, because the setter puts the
// default back instead, so StreamsPending calls it without a test.
ManagerScriptKilnish::StreamsPendingQuery s_StreamsPending = &StreamManagerPending;

// The loader of "KilnishScript" assets: the whole buffer goes to the manager,
// which keeps it only as the identity of the asset's scripts.
class HandlerScriptAsset final : public cPloskAssetHandler
{
public:
    bool IsType(void*, u32, const cPloskFileIdentifier*) override { return true; }
    // A missing identifier gives a null asset name, which keeps LoadScripts from printing its
    // messages. The answer is true even when no manager exists to take the scripts.
    bool Init(void* data, u32 size, const cPloskFileIdentifier* id) override
    {
        if (ManagerScriptKilnish* manager = ManagerScriptKilnish::GetSingleton())
            manager->LoadScripts(static_cast<const u8*>(data), size,
                                 id != nullptr ? id->mpFileName : nullptr);
        return true;
    }
    // The pointer must be the one Init received: unloading compares addresses and ignores the
    // size.
    bool DeInit(void* data, u32 size, const cPloskFileIdentifier*) override
    {
        if (ManagerScriptKilnish* manager = ManagerScriptKilnish::GetSingleton())
            manager->UnloadScripts(static_cast<const u8*>(data), size);
        return true;
    }
};

HandlerScriptAsset g_HandlerScriptAsset;

// Uses a range loop, so fn must not add to or erase from the list while it runs.
template <class Fn> void ForEachLive(std::vector<std::unique_ptr<ScriptKilnish>>& list, Fn&& fn)
{
    for (std::unique_ptr<ScriptKilnish>& script : list)
    {
        if (script != nullptr)
            fn(*script);
    }
}

template <class Fn> void ForEachLive(ScriptPlaces& places, Fn&& fn)
{
    for (std::size_t i = 0; i < places.SlotCount(); ++i)
    {
        if (ScriptKilnish* script = places.SlotAt(i).script.get())
            fn(*script);
    }
}

} // namespace

ManagerScriptKilnish::ManagerScriptKilnish() : BasicSingleton<ManagerScriptKilnish>(this) {}

ManagerScriptKilnish::~ManagerScriptKilnish()
{
    ClearScripts();
    gPloskAssetManager.AssetHandlerRemove(&g_HandlerScriptAsset);
}

void ManagerScriptKilnish::SetStreamsPendingQuery(StreamsPendingQuery query)
{
    s_StreamsPending = query != nullptr ? query : &StreamManagerPending;
}

bool ManagerScriptKilnish::StreamsPending()
{
    return s_StreamsPending();
}

eCallResult ManagerScriptKilnish::Init()
{
    // The capacity is only reported through GetScriptCapacity; loading does not consult it. The
    // reserve for globals is likewise no limit, since a further entry simply makes the vector
    // grow.
    m_ScriptCapacity = kMaxScripts;
    m_GlobalVars.reserve(kMaxGlobals);
    gPloskAssetManager.AssetHandlerAdd(&g_HandlerScriptAsset, "KilnishScript");
    return eCALL_SUCCESS;
}

// ---- the step

eCallResult ManagerScriptKilnish::SimUpdate(const cTime& now)
{
    // Only a step after some activation request has pending activations to give.
    if (ScriptKilnishBase::TakeActivationRequests())
    {
        // Runs before the walk below, so an activation requested by a script during the walk is
        // not passed to UpdateActivated before the next step. Templates are left out because they
        // never run.
        ForEachLive(m_GlobalScripts, [](ScriptKilnish& s) { s.UpdateActivated(); });
        ForEachLive(m_ClonedScripts, [](ScriptKilnish& s) { s.UpdateActivated(); });
    }

    // Detects the end of loading from two flags. With streams pending in steps 1 to 3, step 4
    // finds m_Loading still set, marks every global and instance as loaded whatever its stream
    // context, and raises m_JustLoaded once.
    if (s_StreamsPending())
    {
        m_Loading = true;
    }
    else if (m_Loading)
    {
        m_Loading = false;
        m_JustLoaded = true;
        ForEachLive(m_GlobalScripts, [](ScriptKilnish& s) { s.m_StreamLoaded = true; });
        ForEachLive(m_ClonedScripts, [](ScriptKilnish& s) { s.m_StreamLoaded = true; });
    }

    // One state is chosen per step, in the order paused, start-up, load, normal. A pause uses up
    // neither flag, so start-up is still announced after it ends. If start-up and load are both
    // due, the first unpaused step reports start-up and the next one load.
    ScriptRunState state = SRS_NORMAL;
    if (m_SimulationPaused)
        state = SRS_SIMULATIONPAUSED;
    else if (m_StartUp)
    {
        m_StartUp = false;
        state = SRS_STARTUP;
    }
    else if (m_JustLoaded)
    {
        m_JustLoaded = false;
        state = SRS_LOAD;
    }

    // By index: a pass may load, unload or clone scripts (the slots may grow,
    // and places may empty; they are compacted only outside the walk).
    CompactPlaces();
    // A counter rather than a flag, so that a step started inside another leaves the outer walk
    // protected: it goes 1, 2, 1, and compaction stays off until the outer walk ends. The
    // compaction above must come before this line, as it does nothing while the count is non-zero.
    ++m_Walking;
    for (ScriptPlaces* places : {&m_GlobalScripts, &m_ClonedScripts})
    {
        // The count is read again on each turn, so a script added by a running one can still be
        // reached in this step, and a script destroyed earlier in the walk shows up as a null
        // slot.
        for (std::size_t i = 0; i < places->SlotCount(); ++i)
        {
            if (ScriptKilnish* script = places->SlotAt(i).script.get())
                AttemptScriptExecution(*script, now, state);
        }
    }
    --m_Walking;
    return eCALL_SUCCESS;
}

void ManagerScriptKilnish::AttemptScriptExecution(ScriptKilnish& script, const cTime& now,
                                                  ScriptRunState state)
{
    // Testing m_WaitState first saves the IsWaiting call for scripts that do not wait. A script
    // whose stream has not arrived is held back here whatever its other state.
    if ((script.m_WaitState != SWS_NOT_WAITING && script.IsWaiting(now)) || !script.m_StreamLoaded)
        return;
    // A wait that has just ended resumes at once, without asking whether the script is active or
    // due; those tests apply only to a fresh pass.
    if (script.WasWaiting())
    {
        script.Execute(now);
        return;
    }
    // Must precede the frequency test, since CountDownFrames would otherwise advance for scripts
    // that are switched off.
    if (!script.IsActive())
        return;
    // The common case inline: an every-frames script in a normal step.
    const bool due = script.m_Frequency == FREQUENCY_EVERYFRAMES && state == SRS_NORMAL
                         ? script.CountDownFrames()
                         : script.MatchesFrequency(now, state);
    if (!due)
        return;
    // Names are tried again only when the script is due. If one is still unknown the script loses
    // this turn and tries again at its next one.
    if (script.HasPendingLookups())
    {
        script.ResolvePendingLookups();
        if (script.HasPendingLookups())
            return;
    }
    script.Execute(now);
}

// ---- assets

void ManagerScriptKilnish::LoadScripts(const u8* pData, u32 size, const char* asset)
{
    // Set before the null test, so even a null buffer leads to a start-up step. That step reports
    // start-up to all scripts, not only to those loaded here.
    m_StartUp = true;
    if (pData == nullptr)
        return;
    if (size == 0 && asset != nullptr)
        OSReport("scripts: \"%s\" is empty; it holds no script\n", asset);
    u32 at = 0;
    // Scripts lie back to back, and each gets only the bytes that are left. With size 100 and a
    // first script of 60 bytes, the second is offered 40, and the loop ends when at reaches 100.
    while (at < size)
    {
        auto script = std::make_unique<ScriptKilnish>(m_Services);
        const s32 consumed = script->Load(pData + at, size - at);
        // The start of the asset is stored, not pData + at, so all scripts of one asset share the
        // same key and a single unload finds them all.
        script->SetStreamDataPointer(pData);
        script->m_StreamContext = PlatformResource::GetCurrentContext();
        if (!script->m_Valid && asset != nullptr)
            OSReport("scripts: script \"%s\" of \"%s\" is damaged; it runs as far as it was read\n",
                     script->GetName(), asset);
        if (script->IsBlueprintTemplate())
        {
            // Read before the move below, which leaves script null. The same holds for the kind in
            // the next branch and for consumed, which the end of the loop still needs.
            const u32 blueprintId = script->GetTemplateBlueprintId();
            m_BlueprintScripts.push_back(std::move(script));
            // The index passed on is a position in the template list, not a script id. It is meant
            // for use during this call, since a later unload erases entries and shifts the ones
            // behind them.
            if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
                entities->CreateBlueprintScriptForEntities(blueprintId,
                                                           static_cast<s32>(m_BlueprintScripts.size() - 1));
        }
        else if (script->IsKindOfTemplate())
        {
            const s32 kind = script->GetTemplateKindOf();
            m_KindOfScripts.push_back(std::move(script));
            if (Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton())
                entities->CreateKindOfScriptForEntities(static_cast<Entities::KindOf::KindOf>(kind),
                                                        static_cast<s32>(m_KindOfScripts.size() - 1));
        }
        else
        {
            m_GlobalScripts.Add(std::move(script), m_NextPlace++);
        }
        // Without this exit a script that consumed nothing would be read again forever. The script
        // is already stored by now, so a damaged last one is kept.
        if (consumed <= 0)
            break;
        at += static_cast<u32>(consumed);
    }
}

void ManagerScriptKilnish::UnloadScripts(const u8* pData, u32)
{
    // Slots are emptied but not removed here, so the ids of the remaining scripts do not change.
    for (std::size_t i = m_GlobalScripts.SlotCount(); i-- > 0;)
    {
        ScriptPlaces::Slot& slot = m_GlobalScripts.SlotAt(i);
        if (slot.script != nullptr && slot.script->TestStreamDataPointer(pData))
            Destroy(m_GlobalScripts, slot);
    }
    // Templates have no ids: their places are taken back at once.
    for (ScriptList* list : {&m_BlueprintScripts, &m_KindOfScripts})
    {
        // Runs backwards because erase shifts later entries down: removing index 1 of A, B, C
        // moves C to index 1, and C has already been checked.
        for (std::size_t i = list->size(); i-- > 0;)
        {
            if ((*list)[i]->TestStreamDataPointer(pData))
            {
                Destroy((*list)[i]);
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    // Does nothing when a running script caused the unload; the next step compacts before its own
    // walk.
    CompactPlaces();
}

s32 ManagerScriptKilnish::StreamLoaded(u32 streamBufferId)
{
    // One visitor serves both the slot containers and the plain lists through the two ForEachLive
    // overloads. Templates are marked along with the scripts that run.
    const auto mark = [streamBufferId](ScriptKilnish& s)
    {
        if (s.m_StreamContext == streamBufferId)
            s.m_StreamLoaded = true;
    };
    ForEachLive(m_GlobalScripts, mark);
    ForEachLive(m_ClonedScripts, mark);
    ForEachLive(m_BlueprintScripts, mark);
    ForEachLive(m_KindOfScripts, mark);
    return 1;
}

void ManagerScriptKilnish::ClearScripts()
{
    // Every script goes, the borrowers with their lenders: no table is read again.
    m_ClonedScripts.Clear();
    m_GlobalScripts.Clear();
    // Numbering starts again at 0, so an id kept from before this call may name a different script
    // afterwards.
    m_NextPlace = 0;
    m_BlueprintScripts.clear();
    m_KindOfScripts.clear();
    m_GlobalVars.clear();
    m_StringLiteralsVec.clear();
}

void ManagerScriptKilnish::Destroy(std::unique_ptr<ScriptKilnish>& place)
{
    if (place == nullptr)
        return;
    const ScriptKilnish& lender = *place;
    // The lender is still in its list at this point, hence the test that skips it. Borrowers have
    // to be switched over before it is freed, or their tables would point into released registers.
    const auto giveBack = [&lender](ScriptKilnish& s)
    {
        if (&s != &lender && s.BorrowsFrom(lender))
            s.PassByValue();
    };
    ForEachLive(m_GlobalScripts, giveBack);
    ForEachLive(m_ClonedScripts, giveBack);
    ForEachLive(m_BlueprintScripts, giveBack);
    ForEachLive(m_KindOfScripts, giveBack);
    // Ownership moves to a local, so the place is already empty when the script's destructor runs
    // at the end of the function, and a walk over the lists during it meets no half-destroyed
    // script.
    std::unique_ptr<ScriptKilnish> gone = std::move(place);
    place = nullptr;
}

void ManagerScriptKilnish::Destroy(ScriptPlaces& places, ScriptPlaces::Slot& slot)
{
    // Returning early for an empty slot also keeps Emptied from being called twice for the same
    // one.
    if (slot.script == nullptr)
        return;
    Destroy(slot.script);
    places.Emptied();
}

void ManagerScriptKilnish::CompactPlaces()
{
    // Closing gaps under a walk would skip scripts. With the walk at index 3, removing slot 1
    // would move the script at 4 down to 3, and the next turn would look at 4.
    if (m_Walking != 0)
        return;
    m_GlobalScripts.Compact();
    m_ClonedScripts.Compact();
}

// ---- entity instances

void ManagerScriptKilnish::CloneForEntity(const ScriptKilnish& templateScript, const Entities::Entity& entity)
{
    // Prevents a second copy when an entity and template meet both at the entity's creation and at
    // the template's loading. The check finds the entity through ManagerEntity, so it can
    // recognise an existing instance only for a registered entity.
    if (GetBlueprintScriptIdByName(entity.GetId(), templateScript.GetName()) != -1)
        return;
    auto clone = std::make_unique<ScriptKilnish>(m_Services);
    // The id is drawn only after cloning succeeds; a failed clone is freed with its pointer and
    // leaves no gap in the numbering.
    if (templateScript.CloneScript(*clone, entity.GetId(), entity.GetName().c_str()))
        m_ClonedScripts.Add(std::move(clone), m_NextPlace++);
}

void ManagerScriptKilnish::CreateAllScriptsForEntity(Entities::Entity& entity)
{
    // quirk: a template whose look-ups never resolve is cloned all the same; its
    // instances wait for the same names and so never run.
    for (std::size_t i = 0; i < m_BlueprintScripts.size(); ++i)
    {
        ScriptKilnish& t = *m_BlueprintScripts[i];
        if (t.GetTemplateBlueprintId() != entity.GetBlueprintId())
            continue;
        // Tried on the template just before copying, so names that have become known since it was
        // loaded are settled before the clone is made.
        t.ResolvePendingLookups();
        CloneForEntity(t, entity);
    }
    // Kind-of templates come second, so instances made here get higher ids than those from
    // blueprint templates and run after them in a step.
    for (std::size_t i = 0; i < m_KindOfScripts.size(); ++i)
    {
        ScriptKilnish& t = *m_KindOfScripts[i];
        if (!entity.IsKindOf(static_cast<Entities::KindOf::KindOf>(t.GetTemplateKindOf())))
            continue;
        t.ResolvePendingLookups();
        CloneForEntity(t, entity);
    }
}

void ManagerScriptKilnish::CreateScriptForEntity(Entities::Entity& entity, s32 blueprintTemplateId,
                                                 s32 kindOfTemplateId)
{
    // Both arguments are positions in the template lists, and a negative or too large one skips
    // its half. Passing 2 and -1 clones only the third blueprint template. Look-ups are not
    // resolved here; an instance retries its own before it runs.
    if (blueprintTemplateId >= 0 && static_cast<std::size_t>(blueprintTemplateId) < m_BlueprintScripts.size())
        CloneForEntity(*m_BlueprintScripts[static_cast<std::size_t>(blueprintTemplateId)], entity);
    if (kindOfTemplateId >= 0 && static_cast<std::size_t>(kindOfTemplateId) < m_KindOfScripts.size())
        CloneForEntity(*m_KindOfScripts[static_cast<std::size_t>(kindOfTemplateId)], entity);
}

void ManagerScriptKilnish::DestroyAllScriptsForEntity(Entities::Entity& entity)
{
    const u32 id = entity.GetId();
    // Goes through all slots, because one entity may have instances of several templates.
    // Compaction waits until after the loop so that the index stays valid.
    for (std::size_t i = 0; i < m_ClonedScripts.SlotCount(); ++i)
    {
        ScriptPlaces::Slot& slot = m_ClonedScripts.SlotAt(i);
        if (slot.script != nullptr && slot.script->GetAssociatedEntity() == id)
            Destroy(m_ClonedScripts, slot);
    }
    CompactPlaces();
}

// ---- ids and control

s32 ManagerScriptKilnish::GetScriptIdByName(const char* name) const
{
    return name != nullptr ? GetScriptIdByHash(ELFHASH::BuildHash(name)) : -1;
}

s32 ManagerScriptKilnish::GetScriptIdByHash(u32 nameHash) const
{
    // Globals are searched first, so a global wins over an instance with the same name hash. The
    // answer is the slot's place, not i: once place 1 of 0, 1, 2 is gone and compacted, index 1
    // holds place 2.
    for (std::size_t i = 0; i < m_GlobalScripts.SlotCount(); ++i)
    {
        const ScriptPlaces::Slot& slot = m_GlobalScripts.SlotAt(i);
        if (slot.script != nullptr && slot.script->GetNameHash() == nameHash)
            return static_cast<s32>(slot.place);
    }
    return FindInstance(nameHash);
}

s32 ManagerScriptKilnish::GetBlueprintScriptIdByName(u32 entityId, const char* name) const
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    const Entities::Entity* entity = entities != nullptr ? entities->FindEntity(entityId) : nullptr;
    if (entity == nullptr || name == nullptr)
        return -1;
    // The hash of the script name is fed into the hashing of the entity's name, so the result
    // covers both. Instances must carry a name hash combined in this same order, or they would not
    // be found.
    return FindInstance(ELFHASH::BuildHash(entity->GetName().c_str(), 0, ELFHASH::BuildHash(name)));
}

s32 ManagerScriptKilnish::FindInstance(u32 nameHash) const
{
    for (std::size_t i = 0; i < m_ClonedScripts.SlotCount(); ++i)
    {
        const ScriptPlaces::Slot& slot = m_ClonedScripts.SlotAt(i);
        if (slot.script != nullptr && slot.script->GetNameHash() == nameHash)
            return static_cast<s32>(slot.place);
    }
    return -1;
}

ScriptKilnish* ManagerScriptKilnish::GetScript(s32 id) const
{
    // Rejects -1 before the cast, which would turn it into 4294967295. Beyond that the order of
    // the two searches does not affect the result, since a place belongs to either a global or an
    // instance.
    if (id < 0)
        return nullptr;
    if (ScriptKilnish* global = m_GlobalScripts.Find(static_cast<u32>(id)))
        return global;
    return m_ClonedScripts.Find(static_cast<u32>(id));
}

void ManagerScriptKilnish::ActivateScript(s32 id)
{
    if (ScriptKilnish* script = GetScript(id))
        script->Activate();
}

void ManagerScriptKilnish::DeactivateScript(s32 id)
{
    if (ScriptKilnish* script = GetScript(id))
        script->Deactivate();
}

void ManagerScriptKilnish::HaltScriptExecution(s32 id)
{
    if (ScriptKilnish* script = GetScript(id))
        script->HaltExecution();
}

bool ManagerScriptKilnish::ExecuteScript(s32 scriptId, const cTime& now, s32* values, u32 count)
{
    ScriptKilnish* script = GetScript(scriptId);
    if (script == nullptr)
        return false;
    // A direct call bypasses the checks for waiting, activity and frequency, but not the one for
    // names: with any still unresolved the script does not run and the answer is false.
    script->ResolvePendingLookups();
    if (script->HasPendingLookups())
        return false;
    // With a null values pointer the count is forced to 0, whatever the caller passed.
    script->Execute(now, values, values != nullptr ? static_cast<s32>(count) : 0);
    return true;
}

void ManagerScriptKilnish::ExecuteScript(s32 scriptId, const cTime& now, RegisterSlot** args, s32 count,
                                         InstructionType how)
{
    ScriptKilnish* script = GetScript(scriptId);
    if (script == nullptr)
        return;
    // Follows the same rule for names as the overload above, but has no result, so a calling
    // script is not told when nothing ran.
    script->ResolvePendingLookups();
    if (!script->HasPendingLookups())
        script->Execute(now, args, count, how);
}

// ---- globals

void ManagerScriptKilnish::AddGlobalVariable(const char* name, s32 value)
{
    if (name == nullptr)
        return;
    // Entries are identified by hash alone; the name itself is not kept.
    const u32 hash = ELFHASH::BuildHash(name);
    bool found = false;
    for (GlobalVar& var : m_GlobalVars)
    {
        if (var.varHashName == hash)
        {
            var.value = value;
            found = true;
        }
    }
    if (!found)
        m_GlobalVars.push_back({hash, value});
}

void ManagerScriptKilnish::SetGlobalVariable(const char* name, s32 value)
{
    if (name == nullptr)
        return;
    const u32 hash = ELFHASH::BuildHash(name);
    for (GlobalVar& var : m_GlobalVars)
    {
        if (var.varHashName == hash)
            var.value = value;
    }
}

s32 ManagerScriptKilnish::GetGlobalVariable(const char* name) const
{
    if (name == nullptr)
        return -1;
    const u32 hash = ELFHASH::BuildHash(name);
    for (const GlobalVar& var : m_GlobalVars)
    {
        if (var.varHashName == hash)
            return var.value;
    }
    // A variable that holds -1 gives the same answer, so callers cannot tell it from an unknown
    // name.
    return -1;
}

// ---- string literals

s32 ManagerScriptKilnish::RegisterStringLiteral(const char* text)
{
    if (text == nullptr)
        return -1;
    // Equal texts share an index: registering "a", "b", "a" answers 0, 1, 0. Entries are only ever
    // appended until ClearScripts, so an index keeps its meaning until then.
    for (std::size_t i = 0; i < m_StringLiteralsVec.size(); ++i)
    {
        if (std::strcmp(m_StringLiteralsVec[i].c_str(), text) == 0)
            return static_cast<s32>(i);
    }
    // Appending to a deque does not move existing elements, which keeps earlier GetStringLiteral
    // pointers valid. A vector could relocate its strings, and with them the characters of short
    // ones.
    m_StringLiteralsVec.emplace_back(text);
    return static_cast<s32>(m_StringLiteralsVec.size() - 1);
}

const char* ManagerScriptKilnish::GetStringLiteral(s32 index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_StringLiteralsVec.size())
        return "";
    return m_StringLiteralsVec[static_cast<std::size_t>(index)].c_str();
}

// ---- the scripts' look-ups

u32 ManagerScriptKilnish::Services::FindEntityByHash(u32 hash)
{
    const Entities::ManagerEntity* entities = Entities::ManagerEntity::GetSingleton();
    // An entity's id doubles as its name hash here, so the hash itself is returned once the entity
    // is known to exist.
    return entities != nullptr && entities->FindEntity(hash) != nullptr ? hash : kNoEntity;
}

bool ManagerScriptKilnish::Services::BlueprintExists(u32 hash)
{
    const Entities::ManagerBlueprint* blueprints = Entities::ManagerBlueprint::GetSingleton();
    return blueprints != nullptr && blueprints->BlueprintExists(hash);
}

bool ManagerScriptKilnish::Services::GetEnumValue(u32 typeHash, u32 valueHash, s32& value)
{
    const InfoEnums* info = InfoEnums::GetInfoEnum(typeHash);
    if (info == nullptr)
        return false;
    // Negative results count as not found, and value is left untouched in that case, so callers
    // must check the answer before using it.
    const s32 found = info->GetValue(valueHash);
    if (found < 0)
        return false;
    value = found;
    return true;
}

u32 ManagerScriptKilnish::Services::RegisterStringLiteral(const char* text)
{
    // The -1 for a null text becomes 0xFFFFFFFF here and turns back into -1 when cast to s32.
    return static_cast<u32>(m_Manager.RegisterStringLiteral(text));
}

} // namespace Script

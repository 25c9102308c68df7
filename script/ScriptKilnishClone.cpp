// Cloning a template script into an entity's instance.
#include <string>

#include "foundation/core/ElfHash.h"
#include "foundation/core/Trace.h"
#include "script/ScriptKilnish.h"
#include "streaming/AsyncStreamManager.h"

namespace Script
{

// Turns a template into one entity's script by copying its settings, registers, code lines and
// pending look-ups into the clone. The clone is emptied first and the shared element total tested
// next, so a refusal leaves no half-built copy. Registers are then copied in table order, which
// lets lines and look-ups keep their indices. Two things become the instance's own: entity
// registers naming "MyEntity" and look-ups of the template's own name.
bool ScriptKilnish::CloneScript(ScriptKilnish& clone, u32 entityId, const char* entityName) const
{
    if (entityName == nullptr)
        entityName = "";
    clone.ClearRegisters();
    if (s_ElementsHeld + m_ElementCount > kMaxHeldElements)
    {
        Trace::Line(Trace::kScripts,
                    "script %s: no instance for entity %s, its %u elements would pass the %u all scripts may "
                    "hold",
                    GetName(), entityName, m_ElementCount, kMaxHeldElements);
        return false;
    }
    clone.m_AssociatedEntity = entityId;
    // The whole name is kept, and its hash is always the continuation of the
    // template's over the entity's name, as the look-ups of instances hash it.
    const std::string name = std::string(GetName()) + entityName;
    clone.m_Name.assign(name.c_str(), SmallString::STRING_DYNAMIC);
    clone.m_NameHash = ELFHASH::BuildHash(entityName, 0, m_NameHash);

    clone.m_Context = m_Context;
    clone.m_Frequency = m_Frequency;
    clone.m_Activated = m_Activated;
    clone.m_RemainingLoops = m_RemainingLoops;
    clone.m_SporadicLow = m_SporadicLow;
    clone.m_SporadicHigh = m_SporadicHigh;
    clone.m_EveryFrequency = m_EveryFrequency;
    clone.m_NextFrameExecution = m_NextFrameExecution;
    clone.m_NextExecutionTime = m_NextExecutionTime;
    clone.m_ContextRegister = m_ContextRegister;
    clone.m_LevelName = m_LevelName;
    clone.m_StreamContext = m_StreamContext;
    clone.m_StreamLoaded = m_StreamLoaded || !VOQ::AsyncStreamManager::GetSingleton()->StreamsPending();
    clone.m_Valid = m_Valid;
    clone.m_PendingActivated = false;
    clone.m_Loaded = true;
    clone.m_JustLoaded = true;
    clone.m_BlueprintTemplate = false;
    clone.m_KindOfTemplate = false;

    // The owned list is copied, not m_Registers, whose parameter entries may point at a caller's
    // registers during a call by reference.
    for (const std::unique_ptr<RegisterSlot>& reg : m_OwnedRegisters)
    {
        auto copy = std::make_unique<RegisterSlot>(*reg);
        // A register declared with count 0 has no values[0] to read, hence the count test.
        if (copy->regType == RT_ENTITY && copy->count > 0 &&
            static_cast<u32>(copy->values[0]) == MY_ENTITY_HASH)
            copy->values[0] = static_cast<s32>(entityId);
        clone.AddOwnedRegister(std::move(copy));
    }
    clone.m_LineVec = m_LineVec;
    clone.m_PendingLookupsList = m_PendingLookupsList;
    for (PendingLookup& lookup : clone.m_PendingLookupsList)
    {
        // A script that refers to itself by name must reach the instance, not the template.
        if (lookup.instruction == IT_DEFSCR && lookup.lookupHash == m_NameHash)
            lookup.lookupHash = clone.m_NameHash;
    }
    return true;
}

} // namespace Script

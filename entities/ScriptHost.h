// What the entity framework asks of the script manager, as an interface the
// framework declares: the script manager implements it and start-up installs
// it. Until one is installed the neutral host answers as a manager without
// scripts: no script is created or run, every look-up answers -1, string
// literals are not kept (-1, "") and the simulation calls do nothing.
//
// Script ids count the global scripts first, then the entity instances; -1 is
// none. ExecuteScript runs one script with count 32-bit parameters that the
// script may change and answers whether it ran. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class Entity;

class IScriptHost
{
public:
    virtual void CreateAllScriptsForEntity(Entity& entity) = 0;
    virtual void DestroyAllScriptsForEntity(Entity& entity) = 0;
    // One instance of a blueprint template or of a kind template (the other -1).
    virtual void CreateScriptForEntity(Entity& entity, s32 blueprintTemplateId, s32 kindOfTemplateId) = 0;
    [[nodiscard]] virtual s32 GetScriptIdByName(const char* name) const = 0;
    [[nodiscard]] virtual s32 GetScriptIdByHash(u32 nameHash) const = 0;
    virtual bool ExecuteScript(s32 scriptId, const cTime& now, s32* values, u32 count) = 0;
    // The id of the text in the string-literal table (added when absent), or -1.
    virtual s32 RegisterStringLiteral(const char* text) = 0;
    // The text of a string-literal id, "" for an id the table does not hold.
    [[nodiscard]] virtual const char* GetStringLiteral(s32 id) const = 0;
    // Whether the table holds a text under that id (a host that keeps no
    // literals holds none).
    [[nodiscard]] virtual bool HasStringLiteral(s32 id) const
    {
        (void)id;
        return false;
    }
    virtual void BeginSimulation() = 0;
    virtual void StopSimulation() = 0;

protected:
    ~IScriptHost() = default;
};

// The installed host, or the neutral one.
IScriptHost& GetScriptHost();
// Installs a host (null: the neutral one again). The host must outlive its use.
void SetScriptHost(IScriptHost* host);

} // namespace Entities

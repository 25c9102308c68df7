/*
 * Keeps one replaceable pointer to the current script host; the getter dereferences it unchecked,
 * relying on the setter to keep it non-null.
 */
#include "entities/ScriptHost.h"

namespace Entities
{

namespace
{

class NeutralScriptHost final : public IScriptHost
{
public:
    void CreateAllScriptsForEntity(Entity&) override {}
    void DestroyAllScriptsForEntity(Entity&) override {}
    void CreateScriptForEntity(Entity&, s32, s32) override {}
    s32 GetScriptIdByName(const char*) const override { return -1; }
    s32 GetScriptIdByHash(u32) const override { return -1; }
    bool ExecuteScript(s32, const cTime&, s32*, u32) override { return false; }
    s32 RegisterStringLiteral(const char*) override { return -1; }
    // HasStringLiteral keeps its base answer, false, which tells this "" from a stored empty text.
    const char* GetStringLiteral(s32) const override { return ""; }
    void BeginSimulation() override {}
    void StopSimulation() override {}
};

NeutralScriptHost s_NeutralScriptHost;
IScriptHost* s_pScriptHost = &s_NeutralScriptHost;

} // namespace

IScriptHost& GetScriptHost()
{
    return *s_pScriptHost;
}

void SetScriptHost(IScriptHost* host)
{
    // The replaced host is not deleted, and references already handed out still point to it.
    s_pScriptHost = host != nullptr ? host : &s_NeutralScriptHost;
}

} // namespace Entities

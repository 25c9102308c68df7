/*
 * Holds the script host and pause host that the entity code calls through. Each starts as a
 * do-nothing object, so the getters can be used before a real host is set.
 */
#include "entities/PauseHost.h"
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
    const char* GetStringLiteral(s32) const override { return nullptr; }
    void BeginSimulation() override {}
    void StopSimulation() override {}
};

// With this host SetState does nothing and GetState stays 0, so ManagerEntity::UnpauseGame finds 0
// instead of its paused state 2 and skips the audio and state restore.
class NeutralPauseHost final : public IPauseHost
{
public:
    s32 GetState() const override { return 0; }
    void SetState(s32) override {}
    void SetPausedONLYCallFromGameFlowStateController(bool) override {}
    void StopAllRumble() override {}
    void TriggerTenuraAudioEvent(s32, s32) override {}
    bool IsMoviePlaying() override { return false; }
    bool IsMoviePaused() override { return false; }
    void PauseMovie() override {}
    void ResumeMovie() override {}
    void UnRegisterAllEntities() override {}
};

NeutralScriptHost s_NeutralScriptHost;
NeutralPauseHost s_NeutralPauseHost;
IScriptHost* s_pScriptHost = &s_NeutralScriptHost;
IPauseHost* s_pPauseHost = &s_NeutralPauseHost;

} // namespace

IScriptHost& GetScriptHost()
{
    return *s_pScriptHost;
}

void SetScriptHost(IScriptHost* host)
{
    // Only the pointer is kept, so the host must outlive its use here; passing null goes back to
    // the neutral host and keeps GetScriptHost's dereference valid.
    s_pScriptHost = host != nullptr ? host : &s_NeutralScriptHost;
}

IPauseHost& GetPauseHost()
{
    return *s_pPauseHost;
}

void SetPauseHost(IPauseHost* host)
{
    s_pPauseHost = host != nullptr ? host : &s_NeutralPauseHost;
}

} // namespace Entities

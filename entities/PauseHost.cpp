/*
 * Holds the pause host in use behind a pointer that starts at a do-nothing host and returns to it
 * on null, so callers of GetPauseHost need no check.
 */
#include "entities/PauseHost.h"

namespace Entities
{

namespace
{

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

NeutralPauseHost s_NeutralPauseHost;
// Not null at any time: this initialiser and SetPauseHost both fall back to the neutral host.
IPauseHost* s_pPauseHost = &s_NeutralPauseHost;

} // namespace

IPauseHost& GetPauseHost()
{
    return *s_pPauseHost;
}

void SetPauseHost(IPauseHost* host)
{
    s_pPauseHost = host != nullptr ? host : &s_NeutralPauseHost;
}

} // namespace Entities

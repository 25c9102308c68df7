/*
 * Connects the entity code's pause and script interfaces to the game's own managers. The pause
 * host holds no state: apart from the pause flag, which goes to a static GameState function, each
 * call looks up the manager it needs and forwards to it. While that manager does not exist,
 * commands do nothing and queries give a neutral answer. InstallEntityHosts hands both hosts to
 * the entity code.
 */
#include "foundation/startup/EntityHosts.h"

#include "entities/PauseHost.h"
#include "entities/ScriptHost.h"
#include "game/GameFlowStateController.h"
#include "game/GameState.h"
#include "game/world/ManagerTenuraAudio.h"
#include "input/InputManManager.h"
#include "input/ManagerEntityInput.h"
#include "script/ManagerScriptKilnish.h"
#include "streaming/movies/MoviePlayerController.h"

namespace KESTRA
{

namespace
{

class GamePauseHost final : public Entities::IPauseHost
{
public:
    s32 GetState() const override
    {
        const GameFlowStateController* flow = GameFlowStateController::GetSingleton();
        // Without a flow controller the answer is GAMESTATE_NULL, so callers can ask before the
        // controller exists.
        return flow != nullptr ? flow->GetState() : GAMESTATE_NULL;
    }
    void SetState(s32 state) override
    {
        // The number is cast without a range check, so callers must pass a valid GameFlowStateId
        // value.
        if (GameFlowStateController* flow = GameFlowStateController::GetSingleton())
            flow->SetState(static_cast<GameFlowStateId>(state), nullptr);
    }
    void SetPausedONLYCallFromGameFlowStateController(bool paused) override
    {
        GameState::SetPausedONLYCallFromGameFlowStateController(paused);
    }
    void StopAllRumble() override
    {
        if (Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton())
            input->StopAllRumble();
    }
    // The game's audio events carry no player yet: every event is for all.
    void TriggerTenuraAudioEvent(s32 event, s32) override
    {
        if (Entities::ManagerTenuraAudio* audio = Entities::ManagerTenuraAudio::GetSingleton())
            audio->TriggerTenuraAudioEvent(event);
    }
    bool IsMoviePlaying() override
    {
        const KESTRA::FMV::CMoviePlayerController* movies =
            KESTRA::FMV::CMoviePlayerController::GetSingleton();
        // False means either no controller or no started movie; callers cannot tell the two apart.
        return movies != nullptr && movies->IsStarted();
    }
    bool IsMoviePaused() override
    {
        KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton();
        return movies != nullptr && movies->IsPaused();
    }
    void PauseMovie() override
    {
        if (KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton())
            movies->Pause();
    }
    void ResumeMovie() override
    {
        if (KESTRA::FMV::CMoviePlayerController* movies = KESTRA::FMV::CMoviePlayerController::GetSingleton())
            movies->UnPause();
    }
    void UnRegisterAllEntities() override
    {
        if (Entities::ManagerEntityInputProject* input = Entities::ManagerEntityInputProject::GetSingleton())
            input->UnRegisterAllEntities();
    }
};

// Has static storage because SetPauseHost is given its address, which must stay valid after
// InstallEntityHosts returns.
GamePauseHost s_PauseHost;

} // namespace

void InstallEntityHosts()
{
    Entities::SetPauseHost(&s_PauseHost);
    // Unlike the managers behind the pause host, this singleton is read once, here, so the script
    // manager must be created before this call for its pointer to be passed on.
    Entities::SetScriptHost(Script::ManagerScriptKilnish::GetSingleton());
}

} // namespace KESTRA

/*
 * Holds the one pointer through which the scene reaches its audio; a silent object fills in so it
 * is never null.
 */
#include "game/SceneAudio.h"

namespace
{

class SilentSceneAudio final : public ISceneAudio
{
public:
    u32 TriggerAudioEvent(s32, s32) override { return 0; }
    void StopPlayingAll(u32) override {}
};

SilentSceneAudio s_Silent;
ISceneAudio* s_pAudio = &s_Silent;

} // namespace

ISceneAudio& GetSceneAudio()
{
    return *s_pAudio;
}

void SetSceneAudio(ISceneAudio* audio)
{
    s_pAudio = audio != nullptr ? audio : &s_Silent;
}

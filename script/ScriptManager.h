// The older script manager: a static module beside the compiled scripts. What
// is left of it: the world-object scripts by script id, 64 timers and 32 audio
// emitters that nothing in this game arms or starts (the timers are only ever
// freed), and the time of the last step.
// Its module name is a sort key: the static modules' names sort them into the
// framework's call order at pre-initialisation. Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "foundation/math/Vector.h"
#include "foundation/modules/Module.h"
#include "hybrids/HybridRef.h"

namespace ScriptId
{
enum EScriptId : s32
{
    NONE = 0,
    GLOBAL = 1,
    eScriptId_LIMIT = 2,
};
} // namespace ScriptId

enum EChapterId : s32
{
    eChapterId_NONE = 0,
    eChapterId_FRONT_END = 1,
    eChapterId_TENZ_FRONTEND = 2,
    eChapterId_TENZ_STANDARD = 3,
    eChapterId_LIMIT = 4,
};

class ScriptManager final : public iModule
{
public:
    static constexpr s32 kTimerCount = 64;
    static constexpr s32 kAudioEmitterCount = 32;

    using TimerCallback = void (*)(Hybrid* object, s32 data);

    struct TimerInfo
    {
        cTime m_Expiry;
        HybridRef m_Hybrid;
        TimerCallback m_fpCallback = nullptr; // null: the timer is free
        s32 m_Data = 0;
    };

    enum AudioEmitterState : s32
    {
        eAES_NONE = 0,
        eAES_PLAYING = 1,
    };

    struct AudioEmitterInfo
    {
        cVector m_Position;
        HybridRef m_FollowEntity;
        AudioEmitterState m_State = eAES_NONE;
    };

    static ScriptManager* GetSingleton();

    const char* GetpModuleName() const override { return "ScriptManager"; }
    eCallResult Init() override;
    eCallResult DeInit() override { return eCALL_SUCCESS; }
    eCallResult SimUpdate(const cTime& now) override
    {
        m_LastTick = now;
        return eCALL_SUCCESS;
    }

    // The entry of id refers to script from now on (ids outside the table are
    // ignored); Unregister empties it.
    void RegisterScript(Hybrid* script, ScriptId::EScriptId id);
    void UnregisterScript(ScriptId::EScriptId id);
    [[nodiscard]] Hybrid* GetScript(ScriptId::EScriptId id) const;
    // Frees timer index (0..63; other indices are ignored).
    void StopTimer(s32 index);
    void RemoveAllTimerCallbacks();
    void InitialiseCLI() {}

    [[nodiscard]] const TimerInfo& GetTimer(s32 index) const { return m_TimerInfos[index]; }
    [[nodiscard]] cTime GetLastTick() const { return m_LastTick; }

    s32 m_NumberOfMissionsStarted = 0;
    u32 m_ActiveProfile = 0;
    TimerInfo m_TimerInfos[kTimerCount];
    AudioEmitterInfo m_AudioEmitterInfos[kAudioEmitterCount];
    HybridRef m_Scripts[ScriptId::eScriptId_LIMIT];
    ScriptId::EScriptId m_PrimaryScript = ScriptId::NONE;
    cTime m_LastTick;
    EChapterId m_CurrentChapterId = eChapterId_NONE;

    ScriptManager() = default;
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;
};

extern ScriptManager gScriptManager;

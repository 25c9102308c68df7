// The script hybrids: placed objects that stand for a running level script.
//
// cHybridScriptBase registers with the script manager under its script id
// (through ScriptHost, which start-up installs; without one nothing is
// registered) and unregisters at de-initialisation, before its memory goes.
// Its first tick runs PostInit instead of Update; switching it off or
// de-initialising it shuts it down, at most once (switching it on again does
// not undo that). cHybridScriptGlobal ("HybridScriptGlobal", script id 1)
// counts a fade-in of 5 seconds of updates, each update counting at most 0.5
// seconds (a backwards clock counts 0.5 too). Main thread only.
#pragma once

#include "foundation/core/cTime.h"
#include "hybrids/Hybrid.h"

namespace HybridScriptId
{
enum EScriptId : s32
{
    NONE = 0,
    GLOBAL = 1,
};
} // namespace HybridScriptId

namespace HybridChapterId
{
enum EChapterId : s32
{
    NONE = 0,
    FRONT_END = 1,
    TENZ_FRONTEND = 2,
    TENZ_STANDARD = 3,
};
} // namespace HybridChapterId

// What the script hybrids need of the script manager.
struct ScriptHost
{
    void (*mpRegisterScript)(Hybrid* script, s32 scriptId) = nullptr;
    void (*mpUnregisterScript)(s32 scriptId) = nullptr;
    // The current chapter id.
    s32 (*mpCurrentChapter)() = nullptr;
};
// Null: no script manager (nothing registers, the chapter is NONE).
void SetScriptHost(const ScriptHost* host);

enum ScriptState : s32
{
    SCRIPTSTATE_INACTIVE = 0,
    SCRIPTSTATE_PREFADEIN = 1,
    SCRIPTSTATE_FADEIN = 2,
    SCRIPTSTATE_WAITING = 3,
    SCRIPTSTATE_ACTIVE = 4,
};

class cHybridScriptBase : public Hybrid
{
public:
    bool Init(HybridSeed* seed) override;
    bool DeInit() override;
    void TurnedOff() override;
    void SimUpdate(const cTime& time) override;

    [[nodiscard]] virtual s32 GetScriptId() const { return HybridScriptId::NONE; }
    virtual void PostInit() {}
    virtual void Shutdown() {}
    virtual void Update(const cTime& time) { (void)time; }

    void CommonShutdown();
    // The script manager's current chapter (NONE without a script manager).
    [[nodiscard]] static s32 GetCurrentChapter();

    ScriptState m_ScriptState = SCRIPTSTATE_INACTIVE;
    u8 m_FirstUpdate : 1 = 0;
    u8 m_Shutdown : 1 = 0;
};

struct GlobalSaveData
{
    u32 SaveFlags = 0;
};

class cHybridScriptGlobal final : public cHybridScriptBase
{
public:
    static u32 mBaseID;
    static constexpr f32 kFadeInSeconds = 5.0f;
    static constexpr f32 kLongestStep = 0.5f;

    bool Init(HybridSeed* seed) override;
    [[nodiscard]] s32 GetScriptId() const override { return HybridScriptId::GLOBAL; }
    void PostInit() override;
    void Update(const cTime& time) override;

    GlobalSaveData Data;
    bool m_FadedIn = false;
    f32 m_TimeTillFadeIn = 0.0f;
    cTime m_LastProcess;
};

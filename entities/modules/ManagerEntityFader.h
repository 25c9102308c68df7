// The entity fader: a module that fades entities in and out, with 32 fader
// records (numbered 0-31) and a list of 20 entity ids, all invalid at the
// start. Created with the game services; its Init does nothing. The fades come
// with the presentation modules. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Entities
{

enum EntityFaderMethod : s32
{
    EFADE_METHOD_NONE = 0,
    EFADE_METHOD_ALPHAFADING_IN = 1,
    EFADE_METHOD_ALPHAFADING_OUT = 2,
    EFADE_METHOD_FADING_TO_COLOR = 3,
    EFADE_METHOD_FADING_FROM_COLOR = 4,
    EFADE_METHOD_TOTAL = 5,
};

// One fade as the 3-D render modules read it: its method and how far it has
// gone (0 unfaded, 1 fully faded).
class EntityFader
{
public:
    [[nodiscard]] EntityFaderMethod GetFaderMethod() const { return m_FadeMethod; }
    [[nodiscard]] f32 GetFadePercent() const { return m_FadePercentage; }

    EntityFaderMethod m_FadeMethod = EFADE_METHOD_NONE;
    f32 m_FadePercentage = 0.0f;
};

// What a 3-D render module offers the fader manager: the fader it follows (or
// null). RemoveEntityFader drops the link and lets the module put its model's
// fade back as the fade's end requires.
class EntityFadeLink
{
public:
    [[nodiscard]] virtual EntityFader* GetEntityFader() const = 0;
    virtual void SetEntityFader(EntityFader* fader) = 0;
    virtual void RemoveEntityFader() = 0;

protected:
    ~EntityFadeLink() = default;
};

class ManagerEntityFader final : public iModule, public BasicSingleton<ManagerEntityFader>
{
public:
    static constexpr u32 kFaderCount = 32;
    static constexpr u32 kEntityIdCount = 20;
    static constexpr u32 kInvalidEntityId = 0xFFFFFFFFu;

    struct Fader
    {
        u32 mIndex;
        u32 mEntityId;
        f32 mLevel;
        bool mActive;
    };

    ManagerEntityFader();

    const char* GetpModuleName() const override { return "Entities::ManagerEntityFader"; }
    eCallResult Init() override { return eCALL_SUCCESS; }

    const Fader& GetFader(u32 index) const { return m_Faders[index < kFaderCount ? index : 0]; }
    u32 GetEntityId(u32 index) const { return m_EntityIds[index < kEntityIdCount ? index : 0]; }
    // The scene fade a new 3-D render module joins; null while none waits or
    // runs (this manager starts none yet).
    [[nodiscard]] EntityFader* FindSceneFader() { return nullptr; }
    [[nodiscard]] bool IsEntityExcludedFromFade(u32 id) const
    {
        for (u32 held : m_EntityIds)
        {
            if (held == id)
                return true;
        }
        return false;
    }

private:
    Fader m_Faders[kFaderCount];
    u32 m_EntityIds[kEntityIdCount];
};

} // namespace Entities

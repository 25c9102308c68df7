// Streaming a screen's movie in and out. Each UI screen id 0 to 56 has one
// event-stream policy (KyvEventPolicy, held by the event-slot manager in its
// trackers 0-56, built disabled); an enabled policy asks for its stream
// bundle, "Events/<screen's movie name>.str", which carries the screen's UI
// container. ModuleKYVScreen (kind KINDOF_HUD_KYVSCREEN, its blueprint's
// ScreenID naming the screen) enables the screen's policy when activated and,
// when deactivated, closes the screen and, once the screen has stopped
// showing, unloads the stream:
//
//   UNLOADED -(activate)-> LOADED -(deactivate)-> START_WAIT_TO_CLOSE
//   -(update)-> AWAITING_CLOSE -(an update that finds the screen not
//   showing)-> CLOSING -(update)-> UNLOADED
//
// LOADED names the request: the movie is there once IsLoaded answers true.
// Activating while the stream is still loaded or the policy still on starts
// nothing: a running close finishes and the screen ends unloaded. A screen
// id without a policy does nothing and counts as unloaded. The module keeps
// updating in every state. Main thread only.
#pragma once

#include "entities/Entity.h"
#include "entities/Enums/BlueprintModuleBase.h"
#include "entities/ModuleBase.h"
#include "entities/modules/ModuleDeclare.h"
#include "game/world/ManagerTenuraKyv.h"
#include "streaming/NamedEventPolicy.h"

class KyvEventPolicy final : public NamedEventPolicy
{
public:
    // The stream to ask for, cut to kStreamNameSize - 1 characters.
    void SetSlot(const char* name);
};

class KyvEventPolicyManager
{
public:
    static constexpr u32 kNumPolicies = 57;

    static KyvEventPolicyManager* It();
    // The policy of the screen id, null past the last one.
    [[nodiscard]] KyvEventPolicy* GetPolicy(u32 screen);
    // Puts the policies in the event-slot manager's trackers 0-56.
    void Register();

    KyvEventPolicy m_KyvPolicies[kNumPolicies];

private:
    KyvEventPolicyManager() = default;
};

namespace Entities
{

enum KYVStream_State : s32
{
    KYVSTREAM_STATE_LOADING = 0,
    KYVSTREAM_STATE_LOADED = 1,
    KYVSTREAM_STATE_START_WAIT_TO_CLOSE = 2,
    KYVSTREAM_STATE_AWAITING_CLOSE = 3,
    KYVSTREAM_KYV_SHUTTING_DOWN = 4,
    KYVSTREAM_STATE_CLOSING = 5,
    KYVSTREAM_STATE_UNLOADED = 6,
};

class BlueprintModuleKYVScreen;

class ModuleKYVScreen final : public ModuleBase, public IKyvScreenStream
{
public:
    static constexpr u32 kStreamNameSize = 256;

    using ModuleBase::ModuleBase;
    // Unloads the stream.
    ~ModuleKYVScreen() override;

    // Handles no message (answers false).
    bool HandleMessage(const Message& message, u32 sender) override;
    s32 Update(const cTime& time) override;
    void Activate(bool deactivateOthers) override;
    void Deactivate() override;
    // The stream's name from the blueprint's screen.
    void LoadPostProcess() override;
    // "ModuleKYVScreenGet" attribute 0 is the screen id; "ModuleKYVScreenSet"
    // is accepted and ignored.
    KILNOR_SCRIPT_ACCESS_DECL;

    // The blueprint's ScreenID.
    [[nodiscard]] u32 GetScreen() const override;
    void LoadStream();
    void Close();
    void UnloadStream();
    // The stream is loaded as asked and the screen shows its movie.
    [[nodiscard]] bool IsLoaded() const override;
    // Nothing is loaded or asked for and the screen does not show.
    [[nodiscard]] bool IsUnloaded() const override;

    char m_StreamName[kStreamNameSize] = {};
    KYVStream_State m_State = KYVSTREAM_STATE_UNLOADED;

private:
    [[nodiscard]] KyvEventPolicy* Policy() const;
    // The policy's stream is loaded or asked for.
    [[nodiscard]] bool IsStreamInUse() const;
    [[nodiscard]] bool IsShowing() const;
};

class BlueprintModuleKYVScreen final : public BlueprintModuleBase
{
public:
    static constexpr u32 kNoScreen = 0xFFFFFFFFu;

    BlueprintModuleKYVScreen() { SetKindOf(KindOf::KINDOF_HUD_KYVSCREEN); }
    KILNOR_MODULE_FACTORY_DECL;

    u32 m_ScreenID = kNoScreen;
};

} // namespace Entities

// The animation event handler of an entity: bound to the entity and its
// animation module while the module's animations are set up, and attached to
// the module's views. "wwise:audio" plays the named sound on the entity (its
// sound object, or a temporary one at its position), "anim:interruptable"
// marks the entity's active animation module interruptable, "throw_dice" lets
// the thrown dice go (through the hook start-up installs), "fxlist" runs an
// effect blueprint on the entity at a bone; the other names it knows do
// nothing. Names are compared by their case-insensitive hash; an event
// without parameters, with a name hashing to 0 or with fewer parameters than
// it reads is ignored. The handler binds the "kzvaudio" mailbox while it is
// initialised (nothing is posted to it). Main thread only.
#pragma once

#include <deque>
#include <string>

#include "charanim/ChrCntl.h"
#include "foundation/services/Mailbox.h"

namespace Entities
{

class Entity;
class ModuleAnimateGeneric;

class KZVEntityEventHandler final : public IKZVEventHandler
{
public:
    using ThrowDiceHook = void (*)();

    KZVEntityEventHandler() = default;
    ~KZVEntityEventHandler() override { DeInit(); }
    KZVEntityEventHandler(const KZVEntityEventHandler&) = delete;
    KZVEntityEventHandler& operator=(const KZVEntityEventHandler&) = delete;

    void Init(Entity& entity, ModuleAnimateGeneric& animate);
    void DeInit();
    void HandleEvent(char* name, ChrCntl_EventParamBlock* params) override;
    void HandleAudioEvent(const char* name);
    void HandleFxListEvent(const char* fxName, const char* boneName, s32 forcePercent);

    [[nodiscard]] Entity* GetEntity() const { return m_pEntity; }
    [[nodiscard]] ModuleAnimateGeneric* GetAnimate() const { return m_pAnimate; }

    // What lets the dice go (null: nothing); start-up installs it.
    static inline ThrowDiceHook msThrowDice = nullptr;
    // The bone names effects were started at: each name once, kept for the
    // program's life (the effects keep pointers to them).
    static inline std::deque<std::string> msBoneNamesP;

private:
    Entity* m_pEntity = nullptr;
    ModuleAnimateGeneric* m_pAnimate = nullptr;
    cMailboxHandle m_AudioMailboxHandle;
};

} // namespace Entities

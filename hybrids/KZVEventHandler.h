// The animation event handler of a placed object's character-animation plugin:
// a view's events reach it while the view advances. "anim:interrupt" marks
// the object's animation as interruptable, "particle_trigger" starts, lets
// die or kills a bone-attached effect, "seed:audio" does nothing. Names are
// compared by their case-insensitive hash; an event without parameters, with
// a name hashing to 0 or with fewer parameters than it reads is ignored. The
// handler binds the "kzvaudio" mailbox while it is initialised (nothing is
// posted to it). Main thread only.
#pragma once

#include "charanim/ChrCntl.h"
#include "foundation/services/Mailbox.h"

class Hybrid;

class KZVEventHandler final : public IKZVEventHandler
{
public:
    KZVEventHandler() = default;
    ~KZVEventHandler() override { DeInit(); }
    KZVEventHandler(const KZVEventHandler&) = delete;
    KZVEventHandler& operator=(const KZVEventHandler&) = delete;

    void Init(Hybrid& object);
    void DeInit();
    void HandleEvent(char* name, ChrCntl_EventParamBlock* params) override;
    // An effect event: the object's animation plugin starts (action 0), kills
    // (1) or lets die (2) the effect on the bone. A footfall effect ("EL_FF"
    // first) gets a random weight and the suffix of the surface the object's
    // physics last touched (a surface without one drops the event).
    void HandleTarskEvent(const char* effect, s32 action, const char* bone, s32 attached);

    // The effects' random seed and the suffix of a surface (null: none).
    static inline u32 msSeed = 0;
    [[nodiscard]] static const char* SurfaceSuffix(u32 collisionId);

    Hybrid* mpHybrid = nullptr;
    cMailboxHandle mAudioMailboxHandle;
};

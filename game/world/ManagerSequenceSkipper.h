// The skippable sequences: a presentation that may be skipped (a token move, a
// character scene, a host cameo) registers its entity while it runs. Each step
// the skipper watches the controllers: a press of the decline button (slot 15,
// on with its changed-on flag in the same step) by whoever may skip asks the
// rules simulator to send the skip to the presentation; the profile's
// skip-movement option skips without a press. The rules engine can force a
// skip of the sequence registered last. A press-to-skip prompt shows on the
// heads-up display while anything is registered. Created with the game's own
// services; Initialize empties the list. Main thread only.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"
#include "rules/PresenterSequenceSkipper.h"

namespace Entities
{

class ManagerSequenceSkipper final : public iModule,
                                     public BasicSingleton<ManagerSequenceSkipper>,
                                     public Tenz::iTQPresenterSequenceSkipper
{
public:
    static constexpr u32 kMessageSkipSequence = 29;
    static constexpr u32 kSenderNone = 0xffffffffu;
    static constexpr u32 kSkipSlot = 15;
    // A script that registers every step without unregistering would grow the
    // list for ever: registrations past this many are refused with one line.
    static constexpr u32 kMaxRegistrations = 1024;

    ManagerSequenceSkipper() : BasicSingleton<ManagerSequenceSkipper>(this) {}

    const char* GetpModuleName() const override { return "ManagerSequenceSkipper"; }
    eCallResult SimUpdate(const cTime& time) override;
    void Initialize()
    {
        m_RegisteredSkippables.clear();
        m_CapReported = false;
    }

    // The same entity may be registered more than once.
    void RegisterSkippable(u32 entityId);
    // Removes the first registration of the entity; none: nothing changes.
    void UnregisterSkippable(u32 entityId);
    // Sends the skip to the entity registered last and drops that registration.
    void ForceSequenceSkip() override;

    // Whether this step asks for a skip: the current player's (or, on a
    // computer's turn, any player's) press, or the skip-movement option.
    [[nodiscard]] bool CheckToSkip() const;
    [[nodiscard]] bool CheckToSkipAI() const;
    [[nodiscard]] bool CheckToSkipHuman(long player) const;
    [[nodiscard]] bool ShouldShowSkipPopup() const;
    void LaunchPressToSkipPopup();
    void ClosePressToSkipPopup();

    [[nodiscard]] u32 GetSkippableCount() const { return static_cast<u32>(m_RegisteredSkippables.size()); }

    std::vector<u32> m_RegisteredSkippables;
    bool m_SkipDialogVisible = false;

private:
    bool m_CapReported = false;
};

} // namespace Entities

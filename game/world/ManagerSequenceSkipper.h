// The skippable sequences: a presentation that may be skipped (a token move, a
// character scene, a host cameo) registers its entity while it runs, and the
// rules engine can force a skip of the one registered last. Created with the
// game's own services; Initialize empties the list.
//
// The board has no entities yet: the skip message that would go to the
// sequence's entity is written to the scene log and counted. The press-to-skip
// prompt and the controller watch come with the heads-up display. Main thread
// only.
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

    ManagerSequenceSkipper() : BasicSingleton<ManagerSequenceSkipper>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerSequenceSkipper"; }
    void Initialize() { m_RegisteredSkippables.clear(); }

    // The same entity may be registered more than once.
    void RegisterSkippable(u32 entityId) { m_RegisteredSkippables.push_back(entityId); }
    // Removes the first registration of the entity; none: nothing changes.
    void UnregisterSkippable(u32 entityId);
    // Sends the skip to the entity registered last and drops that registration.
    void ForceSequenceSkip() override;

    [[nodiscard]] u32 GetSkippableCount() const { return static_cast<u32>(m_RegisteredSkippables.size()); }
    [[nodiscard]] u32 GetSkipsSent() const { return m_SkipsSent; }

    std::vector<u32> m_RegisteredSkippables;
    bool m_SkipDialogVisible = false;

private:
    u32 m_SkipsSent = 0;
};

} // namespace Entities

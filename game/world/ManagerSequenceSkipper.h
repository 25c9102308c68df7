// The skippable sequences: a module that lets the player skip the sequence that
// is running. Created with the game's own services; Initialize empties the
// list. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/modules/Module.h"

namespace Entities
{

class ManagerSequenceSkipper final : public iModule, public BasicSingleton<ManagerSequenceSkipper>
{
public:
    ManagerSequenceSkipper() : BasicSingleton<ManagerSequenceSkipper>(this) {}

    const char* GetpModuleName() const override { return "Entities::ManagerSequenceSkipper"; }
    void Initialize() { m_SkippableCount = 0; }
    u32 GetSkippableCount() const { return m_SkippableCount; }

private:
    u32 m_SkippableCount = 0;
};

} // namespace Entities

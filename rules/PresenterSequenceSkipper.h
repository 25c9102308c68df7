// The skippable sequences of the board (token moves, character scenes, host
// cameos): the rules engine skips the one that runs. Main thread only.
#pragma once

namespace Tenz
{

class iTQPresenterSequenceSkipper
{
public:
    virtual ~iTQPresenterSequenceSkipper() = default;

    // Skips the sequence registered last; nothing when none runs.
    virtual void ForceSequenceSkip() = 0;
};

} // namespace Tenz

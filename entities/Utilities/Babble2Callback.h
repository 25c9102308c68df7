// What the speech player tells whoever queued a speech line: queued, started
// and finished. The game's scene manager and its scene actions implement it to
// follow the lines they queue; every notice does nothing by default.
#pragma once

class Babble2Element;
struct Babble2CallState;

namespace Entities
{

class Babble2Callback
{
public:
    virtual void BabbleQueued(Babble2Element* /*element*/, Babble2CallState& /*state*/) {}
    virtual void BabblePlayStart(Babble2Element* /*element*/, Babble2CallState& /*state*/) {}
    virtual void BabblePlayEnd(Babble2Element* /*element*/, Babble2CallState& /*state*/) {}

protected:
    ~Babble2Callback() = default;
};

} // namespace Entities

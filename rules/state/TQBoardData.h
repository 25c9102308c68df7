// The board as the rules engine reads it when a game is loaded: every square's
// data in board order, every card of both decks and every computer
// personality, each in walk order. The board world provides it (its data
// entities' modules); a test can present a board of its own. The data belongs to
// the provider and must outlive the games that read it. Read-only; main thread
// only.
#pragma once

#include "platform/os/OSTypes.h"
#include "rules/state/TQCardData.h"
#include "rules/state/TQPersonalityData.h"
#include "rules/state/TQTileData.h"

namespace Tenz
{

class iTQBoardData
{
public:
    [[nodiscard]] virtual u32 GetTileCount() const = 0;
    [[nodiscard]] virtual const sTQTileData& GetTile(u32 index) const = 0;
    [[nodiscard]] virtual u32 GetCardCount() const = 0;
    [[nodiscard]] virtual const sTQCardData& GetCard(u32 index) const = 0;
    [[nodiscard]] virtual u32 GetPersonalityCount() const = 0;
    [[nodiscard]] virtual const sTQPersonalityData& GetPersonality(u32 index) const = 0;

protected:
    ~iTQBoardData() = default;
};

} // namespace Tenz

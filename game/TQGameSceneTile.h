// The board's scene tiles, one per square: each shows an ownership tag with its
// owner and buildings. A purchase switches the square's tag to the buyer, which
// places it at once (there is no tag model to fly in); the bank taking a square
// back empties it. Without a picture each change is only written to the scene
// log. Main thread only.
#pragma once

#include "foundation/core/SceneLog.h"
#include "rules/PresenterPropertyTag.h"
#include "rules/state/TQBoardSize.h"

namespace Tenz
{

class cTQGameSceneTile final : public iTQPresenterPropertyTag
{
public:
    static constexpr s32 kNumSquares = static_cast<s32>(kBoardSquares);
    static constexpr s32 kNoOwner = -1;

    cTQGameSceneTile()
    {
        for (s32& owner : m_Owner)
            owner = kNoOwner;
    }

    void Refresh(s32 property) override
    {
        ++m_Refreshes;
        SceneLog::Write("property-tag refresh %d", static_cast<int>(property));
    }
    void PurchaseProperty(s32 square, s32 player) override
    {
        if (square < 0 || square >= kNumSquares)
            return;
        SceneLog::Write("property-tag switch %d to %d", static_cast<int>(square), static_cast<int>(player));
        m_Owner[square] = player;
        m_State[square] = eTag_Placed;
    }
    void RemoveTagBanker(s32 square) override
    {
        if (square < 0 || square >= kNumSquares)
            return;
        SceneLog::Write("property-tag remove %d", static_cast<int>(square));
        m_Owner[square] = kNoOwner;
        m_State[square] = eTag_Empty;
    }
    [[nodiscard]] eTagState GetTagState(s32 square) const override
    {
        return square >= 0 && square < kNumSquares ? m_State[square] : eTag_Empty;
    }
    // The player whose tag stands on the square, kNoOwner when none.
    [[nodiscard]] s32 GetTagOwner(s32 square) const
    {
        return square >= 0 && square < kNumSquares ? m_Owner[square] : kNoOwner;
    }
    [[nodiscard]] u32 GetRefreshCount() const { return m_Refreshes; }

private:
    u32 m_Refreshes = 0;
    eTagState m_State[kNumSquares] = {};
    s32 m_Owner[kNumSquares] = {}; // set to kNoOwner by the constructor
};

} // namespace Tenz

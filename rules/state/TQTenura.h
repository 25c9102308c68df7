// A colour group: up to four properties that are owned, built and rented as a set.
//
// The classic board has ten: eight groups of sites (group indices 0-7), the
// stations (8) and the utilities (9). The group index comes from a fixed table by
// the board index of the group's first member. The group keeps the banker so that
// a group owned by the bank never counts as held. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "rules/state/TQBoardSize.h"
#include "rules/state/TQPropertyTile.h"

namespace Tenz
{
class cTQPlayerState;
}

class cTQPropertyTile;

class cTQTenura
{
public:
    static constexpr s32 kMaxProperties = 4;
    static constexpr u32 kNoGroup = 255;
    static constexpr u32 kStationsGroup = 8;
    static constexpr u32 kUtilitiesGroup = 9;
    static constexpr u32 kNumGroups = 10;

    s32 m_NumProperties = 0;
    cTQPropertyTile* m_ppaProperties[kMaxProperties] = {}; // members in property order
    const Tenz::cTQPlayerState* m_pBanker = nullptr;

    virtual ~cTQTenura() = default;
    // No members; the banker link set.
    virtual void Create(const Tenz::cTQPlayerState* banker);
    virtual void Destroy();

    // count members, all cleared; false (nothing changed) for a count outside 0-4.
    bool Init(s32 count);
    // Member i = property, and the property is linked to the group; false (nothing
    // changed) for an index outside the members.
    bool SetProperty(s32 i, cTQPropertyTile* property);

    [[nodiscard]] s32 GetNumProperties() const { return m_NumProperties; }
    // Member i, or none outside the members.
    [[nodiscard]] cTQPropertyTile* GetProperty(s32 i) const
    {
        return i >= 0 && i < m_NumProperties ? m_ppaProperties[i] : nullptr;
    }

    // Every member is owned by player (true for a group with no members).
    [[nodiscard]] bool PlayerHoldsTenura(const Tenz::cTQPlayerState* player) const;
    // The group has members, the first member's owner is not the banker, and every
    // member has that owner.
    [[nodiscard]] bool AnyPlayerHoldsTenura() const;
    // Every member is owned by player or by the banker, and every member's
    // occupying player is player.
    [[nodiscard]] bool WillPlayerHoldTenura(const Tenz::cTQPlayerState* player) const;
    [[nodiscard]] s32 GetNumPropertiesHeldByPlayer(const Tenz::cTQPlayerState* player) const;
    // The member's position 0-3, or -1.
    [[nodiscard]] s32 GetPropertyIndex(const cTQPropertyTile* property) const;
    // Every member stands at its hotel level.
    [[nodiscard]] bool FullyBuilt() const;
    // The group index 0-9 by the first member's square; 255 for no members.
    [[nodiscard]] u32 GetTenuraIndex() const
    {
        if (m_NumProperties <= 0 || !m_ppaProperties[0])
            return kNoGroup;
        return GetTenuraIndexOfTile(m_ppaProperties[0]->GetTileID());
    }

    // The group index of a board square, 255 for a square that is no property of
    // the classic layout (and for an index outside 0-39).
    [[nodiscard]] static u32 GetTenuraIndexOfTile(u32 tileIndex)
    {
        return tileIndex < Tenz::kBoardSquares ? kTenuraIndexOfTile[tileIndex] : kNoGroup;
    }

private:
    // Group index by board square; 255 for the squares that are no property.
    static constexpr u8 kTenuraIndexOfTile[Tenz::kBoardSquares] = {
        255, 0, 255, 0, 255, 8, 1, 255, 1, 1, 255, 2, 9, 2,   2, 8, 3,   255, 3,   3,
        255, 4, 255, 4, 4,   8, 5, 5,   9, 5, 255, 6, 6, 255, 6, 8, 255, 7,   255, 7,
    };
};

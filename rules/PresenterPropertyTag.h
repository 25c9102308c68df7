// The tags over the property squares that show their owner and buildings: the
// board's scene tiles, one per square. A purchase switches the square's
// ownership tag to its new owner; the simulator waits until the tag reports it
// is placed before the buyer's turn goes on.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterPropertyTag
{
public:
    // Where a square's ownership tag is.
    enum eTagState : s32
    {
        eTag_Empty = 0,
        eTag_StartRemoving = 1,
        eTag_Removing = 2,
        eTag_StartPlacing = 3,
        eTag_Placing = 4,
        eTag_Placed = 5,
    };

    virtual ~iTQPresenterPropertyTag() = default;

    // Shows a property's owner and buildings again (property index 0-27).
    virtual void Refresh(s32 property) = 0;
    // A property on the square was bought (the scene entity's buy-property
    // message): the tag switches to the buyer and the group rim turns off.
    virtual void PurchaseProperty(s32 square, s32 player) = 0;
    // The bank takes the square back: the tag is hidden and destroyed and the
    // rim turns off.
    virtual void RemoveTagBanker(s32 square) = 0;
    // The square's tag state; eTag_Empty for a square without a tag.
    [[nodiscard]] virtual eTagState GetTagState(s32 square) const = 0;
};

} // namespace Tenz

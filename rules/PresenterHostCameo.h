// The settings of the host character's cameo scenes as the rules engine reads
// them: whether its sequences are skipped and whether its tutorial cameos apply
// to a player. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterHostCameo
{
public:
    virtual ~iTQPresenterHostCameo() = default;

    [[nodiscard]] virtual bool GetSkipMrTenzSequences() const = 0;
    // Whether the tutorial cameos apply (answered for the current player of the
    // live game, whatever player is passed).
    [[nodiscard]] virtual bool GetMrTenzTutorialMode(s32 player) const = 0;
    // Sets the current profile's tutorial setting (the player is not used).
    virtual void SetMrTenzTutorialMode(s32 player, bool on) = 0;
    // The current profile's tutorial setting.
    [[nodiscard]] virtual bool IsTutorialEnabled() const = 0;
};

} // namespace Tenz

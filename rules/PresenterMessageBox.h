// The message box the simulator shows popups in. A modal popup pauses the
// simulator until it is dismissed; a non-modal one does not. The parameters of
// its messages and the places a game message can take are declared here too,
// for the seats' clients, which show their prompts in the same box.
#pragma once

#include <initializer_list>

#include "platform/os/OSTypes.h"
#include "rules/state/Locale.h"

namespace Tenz
{

enum eTQGameMessagePosition : s32
{
    eTQGMPos_DICE_ROLL_SCREEN = 0,
    eTQGMPos_ZOOMED_OUT_BOARD_SCREEN = 1,
};

class iTQPresenterMessageBox
{
public:
    virtual ~iTQPresenterMessageBox() = default;

    virtual void DisplayMessagePopup(const char* textKey, std::initializer_list<Locale::Param> parameters,
                                     bool nonModal) = 0;
    // Paused for a modal message still on screen.
    [[nodiscard]] virtual bool IsPausedForModalMessage() const = 0;
};

} // namespace Tenz

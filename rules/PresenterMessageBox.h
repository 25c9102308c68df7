// The message box the simulator shows popups in. A modal popup pauses the
// simulator until it is dismissed; a non-modal one does not.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{

class iTQPresenterMessageBox
{
public:
    virtual ~iTQPresenterMessageBox() = default;

    virtual void ShowMessage(const char* textKey, const char16_t* param, bool nonModal) = 0;
    // Paused for a modal message still on screen.
    [[nodiscard]] virtual bool IsPausedForModalMessage() const = 0;
};

} // namespace Tenz

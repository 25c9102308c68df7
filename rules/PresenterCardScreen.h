// The card screen: shows the drawn card; the simulator asks when it may go on.
// The screen keeps a card up for at least 3000 ms.
#pragma once

#include "platform/os/OSTypes.h"
#include "rules/PresenterMessageBox.h"

namespace Tenz
{

// Who sees a drawn card.
enum eTQCardViewer : s32
{
    eTQCardViewer_LocalHuman = 0, // a person at this console
    eTQCardViewer_NonLocalHuman = 1,
    eTQCardViewer_AI = 2,
    eTQCardViewer_Invalid = 3, // no player
};

class iTQPresenterCardScreen
{
public:
    virtual ~iTQPresenterCardScreen() = default;

    // The card's set-up (its id, deck 0 or 1 and who sees it) and its text key
    // with the text's two parameters.
    virtual void SetupCard(u8 cardId, s32 deck, eTQCardViewer viewer, const char* textKey,
                           std::initializer_list<Locale::Param> parameters)
    {
        (void)cardId;
        (void)deck;
        (void)viewer;
        (void)textKey;
        (void)parameters;
    }

    virtual void ShowCard(u32 player, u8 cardId, s32 displayedAmount) = 0;
    // True once the card's minimum time is over and the viewer dismissed it.
    [[nodiscard]] virtual bool IsCardDismissed(u32 player) const = 0;
    virtual void HideCard() = 0;
};

} // namespace Tenz

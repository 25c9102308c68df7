// Readable names for the table's story: seats by difficulty and personality,
// squares and cards by what they are. A square or card whose name is still its
// text id (no string table loaded) is named from the board data itself: a
// site by its colour group and its place in the group ("Orange 2"), a station
// or utility by its order on the board, a card by its effect ("Advance to
// Start", "Pay 15"). A name the string table resolved is used as it is.
#pragma once

#include <string>
#include <vector>

#include "platform/os/OSTypes.h"

struct cTQCard;

namespace Tenz
{
class cTQCGameState;
} // namespace Tenz

namespace TableSim
{

class BoardNames
{
public:
    // Names every square of the loaded board.
    void Build(const Tenz::cTQCGameState& gs);

    // The square's name; "square N" outside the board.
    [[nodiscard]] std::string Square(s32 square) const;
    // The property's name (index into the game state's properties).
    [[nodiscard]] std::string Property(const Tenz::cTQCGameState& gs, s32 property) const;
    // What the card says.
    [[nodiscard]] std::string Card(const cTQCard& card) const;

private:
    std::vector<std::string> m_Squares;
};

// "Seat 2, hard computer" or "Seat 4, person".
[[nodiscard]] std::string SeatLabel(s32 seat, const std::string& seatName);
// A personality text id made readable: "T_AIPER_STANDARD3" -> "Standard 3".
[[nodiscard]] std::string PersonalityLabel(const char* textId);

// Narrows a wide text: characters outside 7-bit ASCII become '?'.
[[nodiscard]] std::string Narrow(const char16_t* text);

} // namespace TableSim

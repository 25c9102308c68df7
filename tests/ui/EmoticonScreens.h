// The emoticons the UI manager lets through to the heads-up display, as
// "player:kind", while a test runs (installed as the board world's screens).
#pragma once

#include <string>
#include <vector>

#include "game/world/BoardScreens.h"

namespace UiTest
{

class EmoticonScreens final : public Entities::NeutralBoardScreens
{
public:
    EmoticonScreens() { Entities::SetBoardScreens(this); }
    ~EmoticonScreens() { Entities::SetBoardScreens(nullptr); }
    EmoticonScreens(const EmoticonScreens&) = delete;
    EmoticonScreens& operator=(const EmoticonScreens&) = delete;

    void ShowEmoticon(s32 player, s32 kind) override
    {
        shown.push_back(std::to_string(player) + ":" + std::to_string(kind));
    }
    std::vector<std::string> shown;
};

} // namespace UiTest

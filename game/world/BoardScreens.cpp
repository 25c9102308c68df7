/*
 * Keeps one unowned pointer to the installed screens and answers with a static neutral object
 * while it is null.
 */
#include "game/world/BoardScreens.h"

namespace Entities
{
namespace
{

NeutralBoardScreens s_Neutral;
IBoardScreens* s_pScreens = nullptr;

} // namespace

void SetBoardScreens(IBoardScreens* screens)
{
    s_pScreens = screens;
}

IBoardScreens& BoardScreens()
{
    return s_pScreens != nullptr ? *s_pScreens : s_Neutral;
}

} // namespace Entities

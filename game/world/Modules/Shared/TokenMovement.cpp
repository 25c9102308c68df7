#include "game/world/Modules/Shared/TokenMovement.h"

namespace Entities
{
namespace
{

ITokenMover* s_Mover = nullptr;
u32 s_Unmoved = 0;

} // namespace

void SetTokenMover(ITokenMover* mover)
{
    s_Mover = mover;
}

void RequestTokenOffset(ModuleBase& offsetModule, const cVector& offset, OffsetType::OffsetType type)
{
    if (s_Mover == nullptr)
    {
        ++s_Unmoved;
        return;
    }
    s_Mover->OnOffset(offsetModule, offset, 0, type);
}

void RequestTokenTarget(ModuleBase& orientModule, Entity& target)
{
    if (s_Mover == nullptr)
    {
        ++s_Unmoved;
        return;
    }
    s_Mover->ChangeTarget(orientModule, target);
}

u32 GetUnmovedTokenRequests()
{
    return s_Unmoved;
}

} // namespace Entities

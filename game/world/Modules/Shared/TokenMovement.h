// How the board world's modules move a token that stands still: an offset
// request to the token's offset post-process module (kind 168) and a new
// target for its orientation post-process module (kind 170). The post-process
// modules themselves belong to the entity framework's locomotion; until they
// answer these requests the movement goes through the installed mover, which
// start-up (or a test) sets, and without one nothing moves (the requests are
// only counted). Main thread only.
#pragma once

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class Entity;
class ModuleBase;

namespace OffsetType
{
enum OffsetType : s32
{
    OFFSET_RELATIVE = 0,
    OFFSET_ABSOLUTE = 1,
    MOVE_TO_XYZ = 2,
};
} // namespace OffsetType

class ITokenMover
{
public:
    virtual void OnOffset(ModuleBase& offsetModule, const cVector& offset, u32 ms,
                          OffsetType::OffsetType type) = 0;
    virtual void ChangeTarget(ModuleBase& orientModule, Entity& target) = 0;

protected:
    ~ITokenMover() = default;
};

// Null: none again. The mover must outlive its use.
void SetTokenMover(ITokenMover* mover);

void RequestTokenOffset(ModuleBase& offsetModule, const cVector& offset, OffsetType::OffsetType type);
void RequestTokenTarget(ModuleBase& orientModule, Entity& target);
// Requests made while no mover was installed.
[[nodiscard]] u32 GetUnmovedTokenRequests();

} // namespace Entities

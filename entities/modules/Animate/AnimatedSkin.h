// What the animation module needs of its entity's skinned render module (kind
// KINDOF_RENDER_3D_SKINNED, the same seed): the skin's scale, whether the
// skin has loaded, its model and render-data node names, the binding of an
// animation view to the skin (which makes the bone and blend-shape variables
// under the node), the world frame the bones are placed in and the write of a
// view's bone matrices and blend-shape weights. The skinned render module
// implements it.
#pragma once

#include "charanim/ChrCntl.h"
#include "foundation/math/Matrix.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class AnimatedSkin
{
public:
    virtual void SetScale(f32 scale) = 0;
    [[nodiscard]] virtual bool IsSkinLoaded() const = 0;
    [[nodiscard]] virtual const char* GetSkinModelName() const = 0;
    [[nodiscard]] virtual const char* GetSkinNodeName() const = 0;
    // The view is lent for the call only: the animation module deletes it when
    // its resources go or its character is loaded again, and says nothing, so
    // the skin keeps no pointer to it (nor into it) once the call returns.
    virtual void BindAnimation(ChrCntl_AnimViewInfo_s& view, const char* node) = 0;
    virtual void UpdateWorldFrame(const cMatrix& world) = 0;
    // The view's bones and blend shapes, not in the teleport form; the view is
    // lent for the call only, as in BindAnimation.
    virtual void UpdateAnimation(ChrCntl_AnimViewInfo_s& view) = 0;

protected:
    ~AnimatedSkin() = default;
};

} // namespace Entities

/*
 * Decides whether a position counts as in view by a cheap distance test first and a camera plane
 * test second.
 */
#include "entities/modules/EntityViewTest.h"

#include "entities/ManagerEntity.h"
#include "hybrids/CameraManager.h"
#include "renderframework/RenderScene.h"

namespace Entities
{

bool IsPositionInView(const cVector& position, f32 clippingDistance, bool frustumClipping, f32 frustumRange)
{
    if (CameraManager* cameras = CameraManager::GetSingleton())
    {
        const cVector offset = position - *cameras->GetViewPosition(true);
        // Squared lengths avoid a square root; with a clipping distance of 10 an offset of exactly
        // 10 passes, since 100 is not above 100.
        if (offset.Dot(offset) > clippingDistance * clippingDistance)
            return false;
    }
    if (!frustumClipping)
        return true;
    const ManagerEntity* entities = ManagerEntity::GetSingleton();
    const sRenderView* view = entities != nullptr ? entities->GetCurrentRenderView() : nullptr;
    return view == nullptr || view->mCam.InView2(position, frustumRange * frustumRange);
}

} // namespace Entities

// The scene tiles of the property squares: each shows an ownership tag with its
// owner and buildings. Without a picture a refresh is only written to the scene
// log. Main thread only.
#pragma once

#include "game/TQSceneLog.h"
#include "rules/PresenterPropertyTag.h"

namespace Tenz
{

class cTQGameSceneTile final : public iTQPresenterPropertyTag
{
public:
    void Refresh(s32 property) override
    {
        ++m_Refreshes;
        SceneLog::Write("property-tag refresh %d", static_cast<int>(property));
    }
    [[nodiscard]] u32 GetRefreshCount() const { return m_Refreshes; }

private:
    u32 m_Refreshes = 0;
};

} // namespace Tenz

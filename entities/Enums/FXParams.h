// The parameters of one execution of a blueprint as an effect on an entity.
//
// A new set has every parameter 0 except FORCE_PERCENT (100), PLAYER_INDEX and
// TINT_COLOR (both -1); both vectors are zero and the override position is off.
// Parameters of a type outside the enumeration are neither stored nor read (0).
// The bone name is the caller's and must outlive the execution.
#pragma once

#include <string>

#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

namespace FXParamType
{
enum FXParamType : s32
{
    PIP_SCORE = 0,
    PIP_SCORE_SIGN = 1,
    FORCE_PERCENT = 2,
    PLAYER_INDEX = 3,
    DELAY = 4,
    MAT_TYPE = 5,
    CALLING_SEED = 6,
    COLLIDE_FX_PRIORITY = 7,
    USE_COLLIDE_FX_PRIORITY = 8,
    TINT_COLOR = 9,
    AUDIO_SURFACE = 10,
    FXParamType_TOTAL = 11,
};
} // namespace FXParamType

struct FXParams
{
    explicit FXParams(const std::string* boneName = nullptr) : pBoneName(boneName)
    {
        m_Params[FXParamType::FORCE_PERCENT] = 100;
        m_Params[FXParamType::PLAYER_INDEX] = -1;
        m_Params[FXParamType::TINT_COLOR] = -1;
    }

    void SetParam(FXParamType::FXParamType type, s32 value)
    {
        if (type >= 0 && type < FXParamType::FXParamType_TOTAL)
            m_Params[type] = value;
    }
    void SetParam(FXParamType::FXParamType type, u32 value) { SetParam(type, static_cast<s32>(value)); }
    void SetParam(FXParamType::FXParamType type, bool value) { SetParam(type, value ? s32{1} : s32{0}); }
    [[nodiscard]] s32 GetS32Param(FXParamType::FXParamType type) const
    {
        return type >= 0 && type < FXParamType::FXParamType_TOTAL ? m_Params[type] : 0;
    }

    const std::string* pBoneName = nullptr;
    cVector overridePosition{0.0f, 0.0f, 0.0f, 0.0f};
    bool useOverridePosition = false;
    cVector offsetPosition{0.0f, 0.0f, 0.0f, 0.0f};
    s32 m_Params[FXParamType::FXParamType_TOTAL] = {};
};

} // namespace Entities

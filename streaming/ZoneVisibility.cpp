/*
 * Holds the one pointer through which streaming reaches the visibility system, and a fallback
 * object that answers none. GetZoneVisibility picks between them at each call, so callers use its
 * result without a null test and see a newly installed system at once.
 */
#include "streaming/ZoneVisibility.h"

namespace VOQ
{
namespace
{
// No visibility system: no level is ever current.
class NoVisibility final : public iZoneVisibility
{
public:
    // LoadNamedLevel forwards here by default, so LevelHandler::Init fails as well.
    Visibility::Level* LoadLevel(void*, u32) override { return nullptr; }
    void SetCurrentLevel(Visibility::Level*) override {}
    Visibility::Level* GetCurrentLevel() const override { return nullptr; }
    void SetResidentCells(const Visibility::CellMask&) override {}
    Visibility::Zone* FindZone(const cVector&) const override { return nullptr; }
    Visibility::Zone* FindZone(const char*) const override { return nullptr; }
    s32 FindZoneIndex(const char*) const override { return -1; }
    Visibility::Zone* DynamicCastToZone(const void*) const override { return nullptr; }
    const Visibility::Cell* FindCellInZone(const Visibility::Zone*, const cVector&) const override
    {
        return nullptr;
    }
    s32 GetZoneNum() const override { return 0; }
    Visibility::Zone* GetZone(s32) const override { return nullptr; }
    s32 GetZoneIndex(const Visibility::Zone*) const override { return -1; }
    const char* GetZoneName(const Visibility::Zone*) const override { return nullptr; }
    const char* GetCellName(const Visibility::Cell*) const override { return nullptr; }
    s32 GetZoneCellNum(const Visibility::Zone*) const override { return 0; }
    s32 GetZoneCellIndex(const Visibility::Zone*, s32) const override { return -1; }
    // Null at n = 0 ends a ZoneLoadOrderIterator loop before its first zone.
    Visibility::Zone* GetZoneLoadOrder(const Visibility::Zone*, const Visibility::Zone*, s32) const override
    {
        return nullptr;
    }
};

NoVisibility s_NoVisibility;
iZoneVisibility* s_Visibility = nullptr;
} // namespace

void SetZoneVisibility(iZoneVisibility* visibility)
{
    // Only the pointer is kept: the object must outlive its use here, and null brings the fallback
    // back.
    s_Visibility = visibility;
}

iZoneVisibility* GetZoneVisibility()
{
    return s_Visibility ? s_Visibility : &s_NoVisibility;
}

} // namespace VOQ

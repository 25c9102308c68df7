// The data of one board square as the rules engine reads it: its kind,
// property kind, price, colour group, name, mortgage value, rents and building
// cost, from which it builds its squares. Each square of the board is a data
// entity whose tile module's blueprint carries these attributes
// (Entities::BlueprintModuleTile). Texts are text ids of the string tables.
// Plain data with the blueprint's defaults.
#pragma once

#include "platform/os/OSTypes.h"

namespace TQTileTypes
{
enum TQTileTypes : s32
{
    PROPERTY = 0,
    SKELLAN = 1,
    TOLVANECHEST = 2,
    FREE = 3,
    GOTO = 4,
    JAIL = 5,
    TAX = 6,
    GO = 7,
};
} // namespace TQTileTypes

namespace TQTilePropertyTypes
{
enum TQTilePropertyTypes : s32
{
    SITE = 0,
    UTILITY = 1,
    STATION = 2,
};
} // namespace TQTilePropertyTypes

namespace Tenz
{

struct sTQTileData
{
    s32 m_TQTileIndex = 0; // square index 0-39 in board order
    TQTileTypes::TQTileTypes m_TQTileType = TQTileTypes::PROPERTY;
    TQTilePropertyTypes::TQTilePropertyTypes m_TQTilePropertyTypes = TQTilePropertyTypes::SITE;
    s32 m_TQTileValue = 0; // price, or a tax square's amount
    s32 m_TQTileGroup = 0; // colour group number
    s32 m_TQTileAlternateExit = 0;
    const char* m_TQTileDisplayName = "";
    s32 m_TQTileMortgageValue = 0;
    s32 m_TQTileRentNoHouse = 0;
    s32 m_TQTileRent1House = 0;
    s32 m_TQTileRent2Houses = 0;
    s32 m_TQTileRent3Houses = 0;
    s32 m_TQTileRent4Houses = 0;
    s32 m_TQTileRentHotel = 0;
    s32 m_TQTileUpgradeCost = 0; // cost of one building step
};

} // namespace Tenz

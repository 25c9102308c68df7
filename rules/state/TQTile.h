// The squares of the board: a small class family rooted in cTQTile.
//
// A square is told by its board index 0-39 (0 is the start square). The game
// state owns every square in typed arrays and builds them from the board data;
// properties are cTQPropertyTile (TQPropertyTile.h). Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace Tenz
{
struct sTQTileData;
}

enum eTileType : s32
{
    eTT_Property = 0,
    eTT_Skellan = 1,
    eTT_TolvaneChest = 2,
    eTT_Free = 3,
    eTT_GoTo = 4,
    eTT_Jail = 5,
    eTT_Tax = 6,
    eTT_Go = 7,
    eTT_NumTileTypes = 8,
};

enum eTaxType : s32
{
    eTT_Income = 0,
    eTT_Super = 1,
};

class cTQTile
{
public:
    static constexpr u32 kNameLength = 64;

    eTileType m_TileType = eTT_Free;
    char16_t m_szDisplayName[kNameLength] = {};
    u32 m_TileID = 0; // board index
    // The board data of this square, or none.
    const Tenz::sTQTileData* m_pSceneTile = nullptr;
    s32 m_OccupiedPlayer = -1; // id of a player tied to the square, -1 when none

    virtual ~cTQTile() = default;
    virtual void Create() {}
    virtual void Reset() {}

    // Copies at most 63 characters and a terminating zero; the rest stays zero.
    void SetName(const char16_t* text);
    [[nodiscard]] const char16_t* GetName() const { return m_szDisplayName; }
    [[nodiscard]] eTileType GetType() const { return m_TileType; }
    [[nodiscard]] u32 GetTileID() const { return m_TileID; }
};

class cTQSkellanTile final : public cTQTile
{
public:
    void Create() override { m_TileType = eTT_Skellan; }
};

class cTQTolvaneChestTile final : public cTQTile
{
public:
    void Create() override { m_TileType = eTT_TolvaneChest; }
};

class cTQJailTile final : public cTQTile
{
public:
    void Create() override { m_TileType = eTT_Jail; }
};

class cTQGoToTile final : public cTQTile
{
public:
    cTQTile* m_pDestination = nullptr; // the jail square

    using cTQTile::Create;
    virtual void Create(cTQTile* destination)
    {
        m_TileType = eTT_GoTo;
        m_pDestination = destination;
    }
};

class cTQTaxTile final : public cTQTile
{
public:
    s32 m_TaxableAmount = 0;
    eTaxType m_eTaxType = eTT_Income;

    using cTQTile::Create;
    // Type income; the board loader then sets the type.
    virtual void Create(s32 amount)
    {
        m_TileType = eTT_Tax;
        m_TaxableAmount = amount;
        m_eTaxType = eTT_Income;
    }
};

class cTQGoTile final : public cTQTile
{
public:
    static constexpr s32 kAward = 200;

    s32 m_AwardedAmount = 0;

    using cTQTile::Create;
    virtual void Create(s32 amount)
    {
        m_TileType = eTT_Go;
        m_AwardedAmount = amount;
    }
};

// The sample board's look: what the board chapter shows, written from the
// source folder's look.txt and the board's squares.
//
// look.txt (one statement a line, '#' starts a comment, colours #RRGGBB):
//   sky ZENITH HORIZON            the sky's colours overhead and at the horizon
//   board EDGE CENTRE PAPER       the board's edge, its centre and the squares' paper
//   token SEAT SHAPE COLOUR       a seat's token (SEAT 0..3; SHAPE cube, cone,
//                                 pyramid, cylinder, ring)
//   dice BODY PIPS                the dice's body and pips
//   house COLOUR                  a house
//   hotel COLOUR                  a hotel
//   camera NAME X Y Z TX TY TZ FOV   a camera shot placed at X Y Z looking at
//                                 TX TY TZ with a vertical field of view (degrees)
//
// The board chapter then gets
//   models ("Jx3"): the board (its edge and centre and the forty squares, each
//     with its own texture), the sky, a token per seat, a die, a house and a
//     hotel;
//   textures ("TGA"): one per square ("Square00" ... "Square39"): the paper,
//     a site's group colour band, its name and price in the console's font;
//   the visibility level ("ZDFR"): one zone "Zone_World1" whose one cell holds
//     the board and every camera; the zone's own bundle
//     (chapters/tenurabl/zones/zone_world1.rpk, loaded while the camera is in
//     the zone) holds the sky's model and its placed object;
//   the tokens' rail: the entity "TokenRail" (its blueprint and placement)
//     whose spline data module holds a matrix spline straight through the
//     middle of every square in turn, back to square 0;
//   the turn camera: the entity "TokenCamera", a camera with a generic
//     locomotor, which the board script "SetCameraOnToken" puts behind and
//     above a token and switches to;
//   the token entities "Tenura_Token1" ... "Tenura_Token4": each rides
//     "TokenRail" on a matrix rail, with the variables "Moving", "TargetTile"
//     and "Backwards" and a state machine whose script sets the rail off
//     when the board raises "Moving";
//   placed objects ("Entity"): the board, the tokens on the first
//     square, two dice in the middle (render objects), and a camera object
//     per shot of look.txt and one over each square ("BoardCam0" ...
//     "BoardCam39").
// Everything is the project's own: shapes, colours and the layout of squares
// on a ring (a corner square at each corner, nine squares along each side).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "tools/writers/BundleWriter.h"

namespace MkDisc
{

class Source;
struct DiscFile;

struct Look
{
    enum Shape
    {
        kCube,
        kCone,
        kPyramid,
        kCylinder,
        kRing,
    };
    struct Token
    {
        s32 seat = 0;
        Shape shape = kCube;
        u32 colour = 0;
    };
    struct Shot
    {
        std::string name;
        f32 position[3] = {};
        f32 target[3] = {};
        f32 fov = 45.0f;
    };
    u32 skyZenith = 0x5C8FD0u;
    u32 skyHorizon = 0xD8E6F0u;
    u32 boardEdge = 0x1E4E36u;
    u32 boardCentre = 0xCFE3CFu;
    u32 paper = 0xF4F0E0u;
    std::vector<Token> tokens;
    u32 diceBody = 0xF6F6F0u;
    u32 dicePips = 0x202020u;
    u32 house = 0x2E8B3Au;
    u32 hotel = 0xB02A2Au;
    std::vector<Shot> shots;
    bool read = false; // a look.txt was read
};

// Reads folder/look.txt; false with "look.txt:LINE: problem" in error.
[[nodiscard]] bool ReadLook(const std::filesystem::path& folder, Look& out, std::string& error);

// The groups the board chapter's look adds to its bundle (models, textures,
// the visibility level, placed objects) and the look's own files (the world
// zone's bundle); false with the problem in error.
[[nodiscard]] bool AddBoardLook(const Source& source, std::vector<BundleWrite::Group>& chapter,
                                std::vector<DiscFile>& files, std::string& error);

// The board's measures, in world units: the board lies in the plane y = 0,
// centred on the origin, square 0 in the corner at +x +z, the squares going
// round towards -x first.
inline constexpr f32 kBoardHalf = 12.2f;  // half the board's side
inline constexpr f32 kCornerSize = 3.2f;  // a corner square's side
inline constexpr f32 kSquareWidth = 2.0f; // a side square's width along the side
inline constexpr f32 kSquareDepth = 3.2f; // and its depth into the board

// The centre of square `index` (0..39) on the board's top.
void SquareCentre(s32 index, f32& x, f32& z);

// The names of what the look places and loads.
inline constexpr const char* kBoardModel = "SampleBoard";
inline constexpr const char* kSkyModel = "SampleSky";
inline constexpr const char* kDieModel = "SampleDie";
inline constexpr const char* kHouseModel = "SampleHouse";
inline constexpr const char* kHotelModel = "SampleHotel";
inline constexpr const char* kTokenRail = "TokenRail";
// A square of a token's ride on the game clock: the pace of the rail speed
// the board script "TokenRide" sets (13.3333 units a second in
// data/sample/board.kasm, which must match) and of the board level's own
// carrying of a token without a rail.
inline constexpr f32 kTokenRideSecondsPerSquare = 0.15f;
inline constexpr f32 kRailHeight = 0.02f;                        // the rail's height over the board
inline constexpr f32 kRailCornerSpeed = 1.65f;                   // a corner node's speed factor
inline constexpr const char* kTokenNodeScript = "TokenAtSquare"; // run at each node
inline constexpr const char* kTokenCreateScript = "TokenCreate"; // the tokens' state machine
inline constexpr const char* kTileEntityPrefix = "Tenura_Tile";  // then the square, 0..39
inline constexpr const char* kTurnCamera = "TokenCamera";
inline constexpr f32 kTurnCameraFov = 40.0f;
inline constexpr const char* kTokenEntityPrefix = "Tenura_Token"; // then the seat, 1..4
inline constexpr const char* kWorldZone = "Zone_World1";
inline constexpr const char* kWorldZoneFile = "chapters/tenurabl/zones/zone_world1.rpk";

} // namespace MkDisc

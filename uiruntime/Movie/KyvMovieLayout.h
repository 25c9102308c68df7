// The stored layout of a UI movie: the movie image and its constant file.
//
// Both files are big-endian memory images made by the offline converter. Every
// pointer field holds a byte offset (0 = none) from the start of its file;
// fix-up turns the image's offsets into 32-bit console addresses in place and
// unresolve turns them back, so the buffer holds the file's bytes again. The
// constants below are the byte offsets of the fields inside their records and
// the records' sizes; every record starts on a 4-byte boundary.
#pragma once

#include "platform/os/OSTypes.h"

namespace KyvLayout
{

// Image header: "Kyv Data:1:7:4", 0x1A, 0x00. Byte 10 ':' makes byte 11 the
// script version digit; any other byte 10 means version 6.
inline constexpr u8 kImageMagic[16] = {'K', 'y', 'v', ' ', 'D', 'a', 't',  'a',
                                       ':', '1', ':', '7', ':', '4', 0x1A, 0x00};
inline constexpr u32 kImageHeaderSize = 16;
// Constant file header: "Kyv constant file", 0x1A, 0x00, 0x00.
inline constexpr u8 kConstMagic[20] = {'K', 'y', 'v', ' ', 'c', 'o', 'n', 's',  't',  'a',
                                       'n', 't', ' ', 'f', 'i', 'l', 'e', 0x1A, 0x00, 0x00};
inline constexpr u32 kConstMainCharacter = 20;
inline constexpr u32 kConstCount = 24;
inline constexpr u32 kConstEntries = 28;
inline constexpr u32 kConstHeaderSize = 32;
inline constexpr u32 kConstEntrySize = 8;

// Constant kinds (value kinds of the value model).
enum ConstKind : u32
{
    kConstString = 1,
    kConstNone = 3,
    kConstRegister = 4,
    kConstBoolean = 5,
    kConstFloat = 6,
    kConstInteger = 7,
    kConstLookup = 8,
};

// Character kinds held by files.
enum CharKind : u32
{
    kShape = 1,
    kText = 2,
    kFont = 3,
    kButton = 4,
    kSprite = 5,
    kSound = 6,
    kBitmap = 7,
    kMorph = 8,
    kAnimation = 9,
    kStaticText = 10,
};

// Character header.
inline constexpr u32 kCharType = 0;
inline constexpr u32 kCharParent = 4;
inline constexpr u32 kCharData = 8; // reference count half, then the flag half
inline constexpr u32 kCharFlags = 10;
inline constexpr u32 kCharAnimFile = 12;
inline constexpr u32 kParentPlaceholder = 0x09876543u;
// Flag half-word bits: a shape's texture id is the low 15 bits (the converter
// writes it); 0x8000 marks a shape whose textures are not loaded yet, or a
// bitmap whose texture is loaded; 0x4000 a bound bitmap.
inline constexpr u16 kFlagHigh = 0x8000;
inline constexpr u16 kFlagBound = 0x4000;
inline constexpr u16 kTextureIdMask = 0x7FFF;

// Bodies (offsets from the record's start) and record sizes by kind.
inline constexpr u32 kShapeRenderUnit = 32;
inline constexpr u32 kShapeSize = 36;
inline constexpr u32 kTextBounds = 16; // left, top, right, bottom
inline constexpr u32 kTextFontId = 32;
inline constexpr u32 kTextFontHeight = 44;
inline constexpr u32 kTextInitial = 60;
inline constexpr u32 kTextVariable = 64;
inline constexpr u32 kTextSize = 68;
inline constexpr u32 kFontName = 16;
inline constexpr u32 kFontGlyphCount = 20;
inline constexpr u32 kFontGlyphs = 24;
inline constexpr u32 kFontSize = 28;
inline constexpr u32 kButtonTriangles = 36;
inline constexpr u32 kButtonVertexCount = 40;
inline constexpr u32 kButtonVertices = 44;
inline constexpr u32 kButtonIndices = 48;
inline constexpr u32 kButtonRecordCount = 52;
inline constexpr u32 kButtonRecords = 56;
inline constexpr u32 kButtonConditionCount = 60;
inline constexpr u32 kButtonConditions = 64;
inline constexpr u32 kButtonSound = 68;
inline constexpr u32 kButtonSize = 72;
inline constexpr u32 kButtonRecordCharacter = 4;
inline constexpr u32 kButtonRecordSize = 68;
inline constexpr u32 kConditionStream = 4;
inline constexpr u32 kConditionSize = 8;
inline constexpr u32 kButtonSoundSize = 16;
inline constexpr u32 kMovieFrameCount = 16;
inline constexpr u32 kMovieFrames = 20;
inline constexpr u32 kMovieLabels = 24;
inline constexpr u32 kSpriteSize = 28;
inline constexpr u32 kSoundId = 16;
inline constexpr u32 kSoundSize = 20;
inline constexpr u32 kMorphStart = 16;
inline constexpr u32 kMorphEnd = 20;
inline constexpr u32 kMorphSize = 24;
inline constexpr u32 kAnimCharCount = 28;
inline constexpr u32 kAnimChars = 32;
inline constexpr u32 kAnimWidth = 36;
inline constexpr u32 kAnimHeight = 40;
inline constexpr u32 kAnimFrameTime = 44;
inline constexpr u32 kAnimImportCount = 48;
inline constexpr u32 kAnimImports = 52;
inline constexpr u32 kAnimExportCount = 56;
inline constexpr u32 kAnimExports = 60;
inline constexpr u32 kAnimConstantIndex = 64;
inline constexpr u32 kAnimSize = 68;
inline constexpr u32 kStaticTextRecordCount = 56;
inline constexpr u32 kStaticTextRecords = 60;
inline constexpr u32 kStaticTextSize = 64;
inline constexpr u32 kTextRecordGlyphCount = 48;
inline constexpr u32 kTextRecordGlyphs = 52;
inline constexpr u32 kTextRecordSize = 56;
inline constexpr u32 kGlyphEntrySize = 4;

inline constexpr u32 kImportFile = 0;
inline constexpr u32 kImportName = 4;
inline constexpr u32 kImportId = 8;
inline constexpr u32 kImportRecord = 12;
inline constexpr u32 kImportSize = 16;
inline constexpr u32 kExportName = 0;
inline constexpr u32 kExportId = 4;
inline constexpr u32 kExportSize = 8;

inline constexpr u32 kFrameControlCount = 0;
inline constexpr u32 kFrameControls = 4;
inline constexpr u32 kFrameSize = 8;

enum ControlKind : u32
{
    kDoAction = 1,
    kFrameLabel = 2,
    kPlaceObject2 = 3,
    kRemoveObject2 = 4,
    kBackgroundColour = 5,
    kStartSound = 6,
    kStartSoundStream = 7,
    kDoInitAction = 8,
    kPlaceObject3 = 9,
};
inline constexpr u32 kControlType = 0;
inline constexpr u32 kControlWord = 4; // stream, label, depth, colour or id
inline constexpr u32 kSimpleControlSize = 8;
inline constexpr u32 kInitActionSprite = 4;
inline constexpr u32 kInitActionStream = 8;
inline constexpr u32 kInitActionSize = 12;
inline constexpr u32 kPlaceFlags = 4;
inline constexpr u32 kPlaceDepth = 8;
inline constexpr u32 kPlaceCharacter = 12;
inline constexpr u32 kPlaceName = 52;
inline constexpr u32 kPlaceActions = 60;
inline constexpr u32 kPlace2Size = 64;
inline constexpr u32 kPlaceBlendMode = 64;
inline constexpr u32 kPlaceFilterCount = 68;
inline constexpr u32 kPlaceFilters = 72;
inline constexpr u32 kPlace3Size = 76;
inline constexpr u32 kEventSetCount = 0;
inline constexpr u32 kEventSetBlocks = 4;
inline constexpr u32 kEventSetSize = 8;
inline constexpr u32 kEventBlockStream = 8;
inline constexpr u32 kEventBlockSize = 12;

// Filter records: the kind word, then the kind's fields.
enum FilterKind : u32
{
    kDropShadow = 0,
    kBlur = 1,
    kGlow = 2,
    kBevel = 3,
    kGradientGlow = 4,
    kConvolution = 5,
    kColourMatrix = 6,
    kGradientBevel = 7,
};
inline constexpr u32 kFilterKinds = 8;
// Record sizes by kind; a convolution record holds its kind word only.
inline constexpr u32 kFilterSize[kFilterKinds] = {28, 16, 20, 32, 36, 4, 84, 36};
inline constexpr u32 kGradientCount = 4;
inline constexpr u32 kGradientColours = 8;
inline constexpr u32 kGradientRatios = 12;

} // namespace KyvLayout

// In-memory shape containers: a picture container laid out in one memory
// block as a chain of elements, each a header of big-endian words followed by
// its data, linked by offsets relative to the element itself.
//
// The movie picture is the one shape this system makes: a single texture
// element whose data is shared (it points at the decoder's picture, which must
// lie in console memory so that the 32-bit offset can reach it). Creation lays
// out texture, palette, clip, hot-spot, JxGL and comment elements in that
// order. Textures with pixels of their own (all mip levels) and palettes with
// colours of their own are sized by bits per texel from gTexelTypeToBpp; a
// kind without an entry there is refused (null), as is a shape whose size
// would not fit 32 bits. This program knows the bits of no texel kind yet, so
// the table is empty and only shared textures and palettes are made; the sizing
// functions also take another table.
//
// Shapes allocate through GraphObject's allocator; with none set, Create
// answers null. Main thread only.
#pragma once

#include <array>

#include "movies/GraphObject.h"
#include "platform/os/OSTypes.h"

namespace VrelShape
{

enum TexelType : u32
{
    GSH_YV12 = 28,
    GSH_DXT1 = 30,
};

// Kind bytes of the elements that are not pictures.
enum : u32
{
    SHP_JXGL = 105,
    SHP_COMMENT = 111,
    SHP_CLIP = 122,
    SHP_HOT_SPOTS = 124,
    SHP_HEAD = 129,
};

enum : u32
{
    SHP_SELECT_HEAD = 1,
    SHP_SELECT_TEXTURE = 2,
    SHP_SELECT_PALETTE = 4,
    SHP_SELECT_HOT_SPOTS = 0x10,
    SHP_SELECT_COMMENT = 0x20,
    SHP_SELECT_JXGL = 0x80,
    SHP_SELECT_CLIP = 0x100,
};

enum : u32
{
    SHP_FLAG_CREATED = 1u << 0,
    SHP_FLAG_COMPRESSED = 1u << 1,
    SHP_FLAG_OWNED = 1u << 2,
    SHP_FLAG_OWNED_DATA = 1u << 3,
};

// Texture-element flags.
enum : u32
{
    SHP_FLAG_CUBE_MAP = 1u << 8,
    SHP_FLAG_DOT3 = 1u << 9,
    SHP_FLAG_EMBM = 1u << 10,
    SHP_FLAG_HALF_ALPHA = 1u << 11,
    SHP_FLAG_TRANSPARENT = 1u << 12,
    SHP_FLAG_OPAQUE = 1u << 13,
    SHP_FLAG_SWIZZLED = 1u << 14, // only for 4-, 8-, 15-, 16- and 32-bit texel kinds
    SHP_FLAG_TRANSPOSED = 1u << 15,
    SHP_FLAG_MIPMONT = 1u << 16,
};

inline constexpr u32 kTextureHeaderBytes = 32;
inline constexpr u32 kLongHeaderBytes = 32;  // texture, palette, clip, hot spots
inline constexpr u32 kShortHeaderBytes = 16; // JxGL, comment

// Creation parameters (all 32-bit; flag-like members count as set at 1).
struct CreateStruct
{
    u32 mSignature, mShapeElements, mOwned, mOwnedData, mCompressed, mTextureType, mWidth, mHeight, mShapeX,
        mShapeY, mNumMipmaps, mSwizzledTexture, mMipmont, mCubeMap, mDot3, mEmbm, mHalfAlpha, mTransparent,
        mOpaque, mTransposed, mTextureSharedData, mClutType, mSwizzledClut, mNumClutColours, mClutSharedData,
        mClipX, mClipY, mClipWidth, mClipHeight, mCenterX, mCenterY, mDimension, mNumHotSpots, mJxglBinSize,
        mUserBinSize, mUnicode, mCommentLength;
    u32 mReserved[11];

    void Init();
};

class ShapeElement
{
public:
    ShapeElement() = delete;

    [[nodiscard]] u32 GetKind() const { return Word(0) >> 24; }
    [[nodiscard]] bool GetFlag(u32 mask) const { return (Word(0) & mask) != 0; }
    [[nodiscard]] bool GetOwnedFlag() const { return GetFlag(SHP_FLAG_OWNED); }
    [[nodiscard]] bool GetOwnedDataFlag() const { return GetFlag(SHP_FLAG_OWNED_DATA); }
    [[nodiscard]] ShapeElement* GetNext();
    [[nodiscard]] void* GetData();
    [[nodiscard]] const void* GetData() const;
    [[nodiscard]] u32 GetDataSize() const { return Word(12); }
    // Stores data as an offset from the element and its size (none: both 0).
    // False, and nothing stored, for data outside console memory.
    bool SetData(void* data, u32 size);
    // The kind-specific header word at `offset` (16, 20, 24 or 28).
    [[nodiscard]] u32 GetHeaderWord(u32 offset) const { return Word(offset); }
    // Texture elements.
    [[nodiscard]] u32 GetWidth() const { return Word(24) & 0xFFFFu; }
    [[nodiscard]] u32 GetHeight() const { return Word(28) & 0xFFFFu; }
    void SetWidth(u32 width) { SetWord(24, width & 0xFFFFu); }
    void SetHeight(u32 height) { SetWord(28, height & 0xFFFFu); }

    // Destroys the next element first, then frees owned data and the owned element.
    static void Destroy(ShapeElement* element);

protected:
    [[nodiscard]] u32 Word(u32 offset) const;
    void SetWord(u32 offset, u32 value);
};

// Bits per texel by texel kind (15 for the 15-bit kinds); 0 = not known.
extern const u8 gTexelTypeToBpp[256];

// A colour of the package's table of 256 values, built at start-up. Nothing
// in this program reads it; entry i is the opaque grey of level i.
struct ARGB
{
    u8 a, r, g, b;
};
extern const std::array<ARGB, 256> gARGBTable;

class TextureElement : public ShapeElement
{
public:
    // Header and pixels of every mip level (32 for shared data or an empty
    // texture), 0 when the kind's bits per texel are not in texelBpp.
    [[nodiscard]] static u64 GetCreateSize(const CreateStruct& params, const u8* texelBpp);
};

class Shape : public ShapeElement
{
public:
    // Null when the parameters ask for what is not built or memory runs out.
    [[nodiscard]] static Shape* Create(const CreateStruct& params, s32 memoryDirection);
    // Bytes the shape needs, 0 when the parameters are refused.
    [[nodiscard]] static u32 GetCreateSize(const CreateStruct& params);
    [[nodiscard]] static Shape* CreateAt(const CreateStruct& params, void* memory);
    // The same with another texel table (256 entries).
    [[nodiscard]] static u32 GetCreateSize(const CreateStruct& params, const u8* texelBpp);
    [[nodiscard]] static Shape* CreateAt(const CreateStruct& params, void* memory, const u8* texelBpp);

    // The first element of the selected kind along the chain, or null.
    [[nodiscard]] ShapeElement* GetElement(u32 selector);
    [[nodiscard]] ShapeElement* GetTexture() { return GetElement(SHP_SELECT_TEXTURE); }
};

// Block layout of the GST texel types 8-15.
struct GstTypeInfo
{
    u32 mBlockWidth;
    u32 mBlockHeight;
    u32 mMode; // 0 not a GST type, 1 types 8-11, 2 types 12-15
};

class GstTypeHelper
{
public:
    [[nodiscard]] static GstTypeInfo GetGstTypeInfo(u32 texelType);
    [[nodiscard]] static u32 GetGstBaseSize(u32 texelType, u32 width, u32 height);
};

} // namespace VrelShape

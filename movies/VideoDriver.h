// The movie video driver: turns decoded movie pictures into a texture and a
// material the shader core can draw. The one driver, SHADERCORE_VD_ONE_TEXTURE,
// owns one renderer whose texture holds the decoder's Y, U and V planes in the
// console's tiled 8-bit layout (pixel format 15); the upload runs in the
// scene's pre-flip callback, just before a finished frame goes to the display.
//
// Draw only marks an upload as due (and hands the frame token back to the codec
// at once); the upload copies the picture the shared shape points at when it
// runs, which is the most recent finished decode. The callback runs at the end
// of a scene frame on the thread that ends it (the main thread).
//
// Render draws the uploaded picture as one screen-space quad per texture in
// use, built by the shader core's primitive builder and queued for the
// current frame with the movie material; nothing before the first upload.
#pragma once

#include "movies/AvSubtitle.h"
#include "movies/MovieDecoder.h"
#include "movies/YuvConvert.h"
#include "platform/os/OSTypes.h"

namespace KESTRA::RFW
{
class cVrelFont;
} // namespace KESTRA::RFW

namespace QVLT
{

// The subtitle display object: it holds the current subtitle and has no drawing
// operation.
class SHADERCORESUBTITLE
{
public:
    struct RECT
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    void SetCurrentSubtitle(AV_SUBTITLE* subtitle) { mCurSubtitle = subtitle; }
    [[nodiscard]] AV_SUBTITLE* GetCurrentSubtitle() const { return mCurSubtitle; }

    float mPosX = 0, mPosY = 0;
    float mScaleX = 1.0f, mScaleY = 1.0f;
    KESTRA::RFW::cVrelFont* m_pVrelFont = nullptr;
    bool bdisplaysubtitles = false;
    AV_SUBTITLE_ARRAY mSubtitleArray;
    AV_SUBTITLE* mCurSubtitle = nullptr;
    u32 textcolour = 0;
    s32 stringalignment = 0;
    RECT cliprect;
};

struct VD_CORNER
{
    float x, y;
};

class VIDEO_DRIVER
{
public:
    virtual ~VIDEO_DRIVER() = default;
    virtual void ConstructInplace(DECODER* decoder) { m_pdecoder = decoder; }
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void SetScale(float sx, float sy) = 0;
    virtual void Draw(FRAME* frame) = 0;
    virtual void ReDraw() = 0;
    virtual void CompleteDraw() {}
    virtual void Render(const VD_CORNER&, const VD_CORNER&, const VD_CORNER&, const VD_CORNER&) {}
    virtual short GetMaterialHandle();
    // Four 8-bit channels, 0x80 = full intensity.
    void SetColour(u32 colour) { m_Colour = colour; }
    [[nodiscard]] u32 GetColour() const { return m_Colour; }

protected:
    DECODER* m_pdecoder = nullptr;
    u32 m_Colour = 0x80808080u;
};

struct sFrame
{
    static constexpr int kSlots = 40;
    struct Slot
    {
        void* m_TextureDataUnaligned = nullptr;
        u8* m_TextureData = nullptr;
        long m_Texture = -1;
        short m_Material = -1;
    };
    Slot m_Slots[kSlots];
};

class SHADERCORE_SINGLEDRAW_YUV_RENDERER
{
public:
    SHADERCORE_SINGLEDRAW_YUV_RENDERER(const FRAME* frame, const char* renderGroup, short layerIndex,
                                       int format, bool sortByMaterial);
    ~SHADERCORE_SINGLEDRAW_YUV_RENDERER();
    SHADERCORE_SINGLEDRAW_YUV_RENDERER(const SHADERCORE_SINGLEDRAW_YUV_RENDERER&) = delete;
    SHADERCORE_SINGLEDRAW_YUV_RENDERER& operator=(const SHADERCORE_SINGLEDRAW_YUV_RENDERER&) = delete;

    void Draw() {}
    // Queues one quad per texture in use: corner n gets texture coordinate
    // (U0, V0), (U0, V1), (U1, V1), (U1, V0) for n = 1 to 4, depth 0.1 and the
    // colour (0x80 full intensity). Answers the quads queued.
    u32 Render(const VD_CORNER& c1, const VD_CORNER& c2, const VD_CORNER& c3, const VD_CORNER& c4,
               u32 colour);
    // Uploads the shared shape's picture into the texture; the YUV_convert
    // result, or -1 when there is nothing to upload.
    int Convert(const FRAME* frame);
    void SetPosition(float x, float y, float z);
    void SetScale(float sx, float sy);
    [[nodiscard]] short GetMaterial() const { return m_Frame.m_Slots[0].m_Material; }
    [[nodiscard]] long GetTexture() const { return m_Frame.m_Slots[0].m_Texture; }
    [[nodiscard]] const u8* GetTextureData() const { return m_Frame.m_Slots[0].m_TextureData; }
    [[nodiscard]] int GetWidth() const { return m_Width; }
    [[nodiscard]] int GetHeight() const { return m_Height; }
    [[nodiscard]] s32 GetV0() const { return m_V0; }
    [[nodiscard]] s32 GetV1() const { return m_V1; }
    [[nodiscard]] s32 GetU0() const { return m_U0; }
    [[nodiscard]] s32 GetU1() const { return m_U1; }

private:
    bool m_flipVertical = false;
    float m_x = 0, m_y = 0, m_z = 0, m_sx = 1, m_sy = 1;
    int m_Width = 0;
    int m_Height = 0;
    s32 m_V0 = 0, m_V1 = 4096, m_U0 = 0, m_U1 = 4096;
    int m_ConvertMode = VD_TEX_DEFAULT;
    int m_PitchMult = 2;
    int m_ConvertType = 0;
    int m_BufferToUse = 0;
    sFrame m_Frame;
};

class SHADERCORE_VD_ONE_TEXTURE final : public VIDEO_DRIVER
{
public:
    SHADERCORE_VD_ONE_TEXTURE(DECODER* decoder, const FRAME* firstFrame, const char* renderGroup,
                              short layerIndex, int format, bool sortByMaterial);
    ~SHADERCORE_VD_ONE_TEXTURE() override;
    SHADERCORE_VD_ONE_TEXTURE(const SHADERCORE_VD_ONE_TEXTURE&) = delete;
    SHADERCORE_VD_ONE_TEXTURE& operator=(const SHADERCORE_VD_ONE_TEXTURE&) = delete;

    void SetPosition(float x, float y, float z) override;
    void SetScale(float sx, float sy) override;
    void Draw(FRAME* frame) override;
    void ReDraw() override;
    // Draws the last upload; nothing before the first.
    void Render(const VD_CORNER& c1, const VD_CORNER& c2, const VD_CORNER& c3, const VD_CORNER& c4) override;
    short GetMaterialHandle() override;

    // Runs in interrupt context (the scene's pre-flip hook): it uploads the
    // picture Draw named. What it shares with the main thread (the picture to
    // upload, the upload flag and count, the hook itself) the main thread
    // touches only with interrupts disabled.
    static void PreFlipCallback(void* driver);

    [[nodiscard]] bool HasUploaded() const;
    [[nodiscard]] u32 GetUploadCount() const;
    [[nodiscard]] SHADERCORE_SINGLEDRAW_YUV_RENDERER* GetRenderer() const { return m_YUV_Rend; }

private:
    SHADERCORE_SINGLEDRAW_YUV_RENDERER* m_YUV_Rend = nullptr;
    FRAME* m_CurrentFrame = nullptr;
    bool m_FirstVBlank = false;
    u32 m_Uploads = 0;
};

// Null when memory runs out.
[[nodiscard]] VIDEO_DRIVER* SHADERCORE_VD_create(DECODER* decoder, const FRAME* firstFrame,
                                                 const char* renderGroup, short layerIndex, int format,
                                                 bool sortByMaterial);

} // namespace QVLT

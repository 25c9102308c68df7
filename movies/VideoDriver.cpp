/*
 * Brings movie pictures to the screen in two separate steps, upload and drawing. The renderer's
 * constructor sizes a texture from the shape shared by the frames and gives it a material; the
 * driver's constructor then hooks itself into the scene. Draw stores a frame pointer, the pre-flip
 * callback turns it into one conversion, and Render queues a quad only after that has happened
 * once. The pointer and the upload flags are shared with the callback, so other code touches them
 * with interrupts disabled.
 */
#include "movies/VideoDriver.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/os/OSInterrupt.h"
#include "platform/vp6/VP6.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/Scene.h"

namespace QVLT
{

namespace
{

constexpr unsigned long kMoviePixelFormat = 15;
constexpr unsigned long kMovieTextureFlags = 0x40000;
// Float position, RGBA8 colour, one 16-bit texture set.
constexpr unsigned long kQuadFormat = 0x1A;
constexpr unsigned long kQuadDrawFlags = 0x8030;
constexpr float kQuadDepth = 0.1f;

// Null until a frame has created the shared shape, so callers test the result first.
const VrelShape::ShapeElement* SharedTexture()
{
    return FRAME::m_Shp != nullptr ? FRAME::m_Shp->GetTexture() : nullptr;
}

} // namespace

short VIDEO_DRIVER::GetMaterialHandle()
{
    return EngineMaterialManager::INVALID_MATERIAL_HANDLE;
}

// Fills slot 0 step by step and returns at the first step that fails. What was made until then
// stays in the slot for the destructor to release.
SHADERCORE_SINGLEDRAW_YUV_RENDERER::SHADERCORE_SINGLEDRAW_YUV_RENDERER(const FRAME* frame,
                                                                       const char* renderGroup,
                                                                       short layerIndex, int format,
                                                                       bool sortByMaterial)
{
    m_BufferToUse = 0;
    m_ConvertMode = format;
    if (frame != nullptr && frame->m_FrameType == FRAME_VP6)
        m_flipVertical = false;
    // Without a shared texture the sizes stay 0 and the constructor stops before it allocates.
    if (const VrelShape::ShapeElement* texture = SharedTexture())
    {
        m_Width = static_cast<int>(texture->GetWidth());
        m_Height = static_cast<int>(texture->GetHeight());
    }
    m_U0 = 0;
    m_U1 = 4096;
    // Flipping exchanges the V ends, which turns the picture over without touching the pixels in
    // memory.
    m_V0 = m_flipVertical ? 4096 : 0;
    m_V1 = m_flipVertical ? 0 : 4096;
    m_PitchMult = VD_PitchMultiplier(format);
    m_ConvertType = VD_ConvertType(format);
    if (m_Width <= 0 || m_Height <= 0)
        return;
    sFrame::Slot& slot = m_Frame.m_Slots[0];
    // Four bytes per pixel: 640 x 480 takes 1,228,800 bytes. The 128 added to the request cover
    // the rounding below, which moves the start by at most 127.
    const u32 bytes = u32(m_Width) * u32(m_Height) * 4u;
    slot.m_TextureDataUnaligned = SysAlloc(
        "QVLT::SHADERCORE_SINGLEDRAW_YUV_RENDERER::SHADERCORE_SINGLEDRAW_YUV_RENDERER", bytes + 128u, 0);
    if (slot.m_TextureDataUnaligned == nullptr)
        return;
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(slot.m_TextureDataUnaligned);
    // Rounds up to a multiple of 128: 0x1001 + 0x7F gives 0x1080, while 0x1000 stays 0x1000. The
    // unrounded pointer is kept because SysFree needs it.
    slot.m_TextureData = reinterpret_cast<u8*>((p + 127u) & ~std::uintptr_t(127u));
    std::memset(slot.m_TextureData, 0, bytes);
    char name[32];
    std::snprintf(name, sizeof name, "movietexture%d_%d", m_BufferToUse, 0);
    slot.m_Texture =
        EngineTextureManager::Register_Texture(name, u32(m_Width), u32(m_Height), slot.m_TextureData, nullptr,
                                               kMoviePixelFormat, 0, kMovieTextureFlags, 1);
    if (slot.m_Texture == EngineTextureManager::INVALID_TEXTURE_HANDLE)
        return;
    slot.m_Material = LayerManager::_Register_Material(
        slot.m_Texture, renderGroup, layerIndex,
        static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&slot.m_Material)),
        sortByMaterial ? 0ul : 1ul, LayerManager::LT_TRANSPARENT, nullptr);
    // A refused material becomes -1, which Render and the destructor skip. The texture stays
    // registered until the destructor runs.
    if (EngineMaterialManager::GetMaterial(slot.m_Material) == nullptr ||
        slot.m_Material == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        slot.m_Material = -1;
        return;
    }
    EngineMaterialManager::SetAlphaMode(slot.m_Material, BLENDMODE_SRCALPHA);
    // The quad is depth tested but writes no depth, so it cannot hide later drawing through the
    // depth buffer.
    EngineMaterialManager::SetZCompareEnable(slot.m_Material, true);
    EngineMaterialManager::SetZWriteEnable(slot.m_Material, false);
    EngineMaterialManager::SetIsWrapping(slot.m_Material, 0, 0);
    EngineMaterialManager::SetTextureMode(slot.m_Material, static_cast<TextureMode>(1), 0);
    EngineMaterialManager::SetTextureColourComponent(slot.m_Material, static_cast<TextureColorComponent>(0));
}

SHADERCORE_SINGLEDRAW_YUV_RENDERER::~SHADERCORE_SINGLEDRAW_YUV_RENDERER()
{
    // Releases the user before what it uses: the material refers to the texture, and the texture
    // to the pixel memory.
    for (sFrame::Slot& slot : m_Frame.m_Slots)
    {
        if (slot.m_Material >= 0 && slot.m_Material != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
            LayerManager::UnRegister_Material(slot.m_Material);
        if (slot.m_Texture != EngineTextureManager::INVALID_TEXTURE_HANDLE)
            EngineTextureManager::UnRegister_Texture(slot.m_Texture);
        SysFree(slot.m_TextureDataUnaligned);
        slot = sFrame::Slot{};
    }
}

// The frame only shows that a VP6 picture is due; the pixels come from the shared shape. Each
// early return leaves the texture memory as it was.
int SHADERCORE_SINGLEDRAW_YUV_RENDERER::Convert(const FRAME* frame)
{
    if (frame == nullptr || frame->m_FrameType != FRAME_VP6)
        return -1;
    const VrelShape::ShapeElement* texture = SharedTexture();
    u8* destination = m_Frame.m_Slots[0].m_TextureData;
    if (texture == nullptr || destination == nullptr || texture->GetDataSize() == 0)
        return -1;
    const int w = static_cast<int>(texture->GetWidth());
    const int h = static_cast<int>(texture->GetHeight());
    // The texture was made for the movie's size; a picture of another size is
    // not uploaded.
    if (w != m_Width || h != m_Height || texture->GetDataSize() < VP6_BlockBytes(w, h))
        return -1;
    const YUV_PLANES p = VD_PlaneStarts(static_cast<const u8*>(texture->GetData()), w, h);
    // An odd side is uploaded with the coded column or row beyond it, so that
    // every shown pixel and its chroma pixel reach the texture.
    return YUV_convert(p.m_Y, p.m_U, p.m_V, p.m_YStride, VP6_LayoutSide(w), VP6_LayoutSide(h), destination,
                       VP6_LayoutSide(w) * m_PitchMult, m_ConvertType);
}

// Only slot 0 is ever filled, so the answer is 0 or 1 although the loop visits all the slots.
u32 SHADERCORE_SINGLEDRAW_YUV_RENDERER::Render(const VD_CORNER& c1, const VD_CORNER& c2, const VD_CORNER& c3,
                                               const VD_CORNER& c4, u32 colour)
{
    u32 drawn = 0;
    const u32 gxColour = PS2_To_GXColor(colour);
    for (const sFrame::Slot& slot : m_Frame.m_Slots)
    {
        if (slot.m_Material < 0 || slot.m_Material == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
            continue;
        PRIM_VERTEX v[4] = {};
        const VD_CORNER* corners[4] = {&c1, &c2, &c3, &c4};
        const s16 us[4] = {s16(m_U0), s16(m_U0), s16(m_U1), s16(m_U1)};
        const s16 vs[4] = {s16(m_V0), s16(m_V1), s16(m_V1), s16(m_V0)};
        for (int i = 0; i < 4; ++i)
        {
            v[i].Set_XYZ_32(corners[i]->x, corners[i]->y, kQuadDepth);
            v[i].colour.rgba32 = gxColour;
            v[i].Set_UV_16(us[i], vs[i], 0);
        }
        PRIMITIVE_BUILDER builder;
        builder.Begin(kQuadFormat, 0, PBT_DYNAMIC);
        builder.AddQuad(v);
        const unsigned long* list = builder.End();
        if (list == nullptr)
            continue;
        // Whether the quad was queued is read from the scene's counter: unchanged means it was,
        // while a step from 5 to 6 means it was skipped and is not counted.
        const u32 skipped = Scene::GetSkippedSubmissions();
        Scene::Add2DPrimitive(slot.m_Material, list, kQuadDrawFlags);
        if (Scene::GetSkippedSubmissions() == skipped)
            ++drawn;
    }
    return drawn;
}

void SHADERCORE_SINGLEDRAW_YUV_RENDERER::SetPosition(float x, float y, float z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

void SHADERCORE_SINGLEDRAW_YUV_RENDERER::SetScale(float sx, float sy)
{
    m_sx = sx;
    m_sy = sy;
}

SHADERCORE_VD_ONE_TEXTURE::SHADERCORE_VD_ONE_TEXTURE(DECODER* decoder, const FRAME* firstFrame,
                                                     const char* renderGroup, short layerIndex, int format,
                                                     bool sortByMaterial)
{
    m_pdecoder = decoder;
    m_Colour = 0x80808080u;
    // Made before the hook is set, since the callback uses it. Methods test it for null.
    m_YUV_Rend = SysNew<SHADERCORE_SINGLEDRAW_YUV_RENDERER>(
        "QVLT::SHADERCORE_VD_ONE_TEXTURE::SHADERCORE_SINGLEDRAW_YUV_RENDERER", firstFrame, renderGroup,
        layerIndex, format, sortByMaterial);
    // Argument and function change as a pair with interrupts off, or the callback could run with
    // another driver's pointer. A driver created later takes the hook over.
    const bool level = OSDisableInterrupts();
    Scene::msPreFlipCallbackArg = this;
    Scene::msPreFlipCallback = &PreFlipCallback;
    OSRestoreInterrupts(level);
}

SHADERCORE_VD_ONE_TEXTURE::~SHADERCORE_VD_ONE_TEXTURE()
{
    // The hook goes first: once interrupts are back on, none runs for this
    // driver any more.
    const bool level = OSDisableInterrupts();
    // A newer driver may own the hook by now; clearing it then would end that driver's uploads.
    if (Scene::msPreFlipCallbackArg == this)
    {
        Scene::msPreFlipCallback = nullptr;
        Scene::msPreFlipCallbackArg = nullptr;
    }
    OSRestoreInterrupts(level);
    SysDelete(m_YUV_Rend);
    m_YUV_Rend = nullptr;
}

void SHADERCORE_VD_ONE_TEXTURE::SetPosition(float x, float y, float z)
{
    if (m_YUV_Rend != nullptr)
        m_YUV_Rend->SetPosition(x, y, z);
}

void SHADERCORE_VD_ONE_TEXTURE::SetScale(float sx, float sy)
{
    if (m_YUV_Rend != nullptr)
        m_YUV_Rend->SetScale(sx, sy);
}

// A second Draw before the flip replaces the first, so one upload results; a null frame cancels
// one that is due.
void SHADERCORE_VD_ONE_TEXTURE::Draw(FRAME* frame)
{
    const bool level = OSDisableInterrupts();
    m_CurrentFrame = frame;
    OSRestoreInterrupts(level);
    // The token can go back before the upload because Convert reads only its type. The VP6 codec
    // moves a released frame to its free list and does not delete it.
    if (m_pdecoder != nullptr && m_pdecoder->GetCodec() != nullptr && frame != nullptr)
        m_pdecoder->GetCodec()->ReleaseFrame(frame);
    if (m_YUV_Rend != nullptr)
        m_YUV_Rend->Draw();
}

// Marks no frame as due, so the texture keeps its last picture.
void SHADERCORE_VD_ONE_TEXTURE::ReDraw()
{
    if (m_YUV_Rend != nullptr)
        m_YUV_Rend->Draw();
}

// Before the callback has handled a frame the texture memory holds only the zeros from
// construction.
void SHADERCORE_VD_ONE_TEXTURE::Render(const VD_CORNER& c1, const VD_CORNER& c2, const VD_CORNER& c3,
                                       const VD_CORNER& c4)
{
    if (HasUploaded() && m_YUV_Rend != nullptr)
        (void)m_YUV_Rend->Render(c1, c2, c3, c4, m_Colour);
}

bool SHADERCORE_VD_ONE_TEXTURE::HasUploaded() const
{
    const bool level = OSDisableInterrupts();
    const bool uploaded = m_FirstVBlank;
    OSRestoreInterrupts(level);
    return uploaded;
}

// Counts frames the callback handled, not calls to Draw: two Draws before one flip add 1.
u32 SHADERCORE_VD_ONE_TEXTURE::GetUploadCount() const
{
    const bool level = OSDisableInterrupts();
    const u32 uploads = m_Uploads;
    OSRestoreInterrupts(level);
    return uploads;
}

// Can also be -1, when the renderer exists but got no material.
short SHADERCORE_VD_ONE_TEXTURE::GetMaterialHandle()
{
    return m_YUV_Rend != nullptr ? m_YUV_Rend->GetMaterial() : EngineMaterialManager::INVALID_MATERIAL_HANDLE;
}

// Handles a marked frame once: after one Draw and three flips, the first flip converts and the
// other two return early.
void SHADERCORE_VD_ONE_TEXTURE::PreFlipCallback(void* arg)
{
    SHADERCORE_VD_ONE_TEXTURE* driver = static_cast<SHADERCORE_VD_ONE_TEXTURE*>(arg);
    if (driver == nullptr || driver->m_CurrentFrame == nullptr)
        return;
    if (driver->m_YUV_Rend != nullptr)
        (void)driver->m_YUV_Rend->Convert(driver->m_CurrentFrame);
    driver->m_CurrentFrame = nullptr;
    driver->m_FirstVBlank = true;
    ++driver->m_Uploads;
}

VIDEO_DRIVER* SHADERCORE_VD_create(DECODER* decoder, const FRAME* firstFrame, const char* renderGroup,
                                   short layerIndex, int format, bool sortByMaterial)
{
    return SysNew<SHADERCORE_VD_ONE_TEXTURE>("QVLT::VIDEO_DRIVER::SHADERCORE_VD_ONE_TEXTURE", decoder,
                                             firstFrame, renderGroup, layerIndex, format, sortByMaterial);
}

} // namespace QVLT

// The render service of the UI movies: turns each rendering unit the movie
// runtime hands over (a unit handle, a transform, a colour transform and a mask
// operation) into two-dimensional primitives of the shader core.
//
// Depth is a running render layer: a layer lies at z = 0.5 - 0.001 x layer,
// later layers nearer. A frame (Render) starts at layer -500 with a full-screen
// rectangle that lays depth 1.0, then layer 0; each unit drawn outside a mask
// advances the layer by 1. Masks use the depth buffer: a mask shape (operation
// Add) at layer L, drawn with a material that writes depth only, after a
// full-screen background at L + 2 when no mask is open; the masked units at L +
// 1 show only where the shape was drawn; the mask's end (Subtract) moves the
// layer on by 4. The layer is not limited: past 500 units the depth goes below 0,
// and the shader core's 2D projection keeps depths down to -1 (layer 1,500) in
// view; deeper layers are drawn at depth -1.
//
// A fill's vertex colour: each channel v = min(1, (c x S + 255 x T) / (255 x
// 255)) of the fill byte c and the colour transform's multiplier S and addend T
// (0..255), as 128 x v in the shader core's half-range convention. Textured
// fills map stage coordinates to texels by the fill's mapping over the
// texture's size (a size of 0 counts as 1), in 4.12 fixed point. Strips longer
// than 50 vertices are split into strips of at most 50 that keep the winding.
//
// Primitives go to a sink: by default a primitive builder per fill submitted
// with Scene::Add2DPrimitive (flags 0x8030); tests and benchmarks put their own
// in. Main thread only; one service at a time.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"
#include "shadercore/PrimitiveBuilder.h"
#include "uiruntime/KyvUserFunctions.h"

namespace Mirel::Kyv
{

// Where the service's primitives go: one Begin ... End per fill, strips of at
// most KyvAuxRender::kMaxStripVertices vertices in between.
class IKyvPrimitiveSink
{
public:
    virtual ~IKyvPrimitiveSink() = default;
    virtual void Begin(short material) = 0;
    virtual void Strip(const PRIM_VERTEX* vertices, u32 count) = 0;
    virtual void End() = 0;
};

class KyvAuxRender
{
public:
    static constexpr u32 kMaxStripVertices = 50;
    static constexpr u32 kCloneSlots = 16;
    static constexpr s32 kResetLayer = -500;
    // Vertex format: float position, RGBA8 colour, texture set 0 as 16 bits.
    static constexpr unsigned long kVertexFormat = 0x1A;
    static constexpr u32 kPrimFlags = 0x8030;
    static constexpr u32 kCustomFillHeader = 44;

    // Registers the three fixed materials (with the material manager running).
    KyvAuxRender();
    ~KyvAuxRender();
    KyvAuxRender(const KyvAuxRender&) = delete;
    KyvAuxRender& operator=(const KyvAuxRender&) = delete;

    static KyvAuxRender* Get() { return s_pService; }

    // The sink (null: the scene's); the caller keeps it alive.
    void SetSink(IKyvPrimitiveSink* sink);

    void SetStageDimensions(float width, float height);
    float GetStageWidth() const { return m_StageWidth; }
    float GetStageHeight() const { return m_StageHeight; }
    // Stage units to screen pixels: the scale of a screen of that size.
    void SetScreenSize(s32 width, s32 height);
    // The active render region's size as the screen's, and the television's
    // aspect from the screen's setting.
    void SetScreenViewport();
    // The 4:3-in-16:9 adaptation: on when the television's aspect (16:9 or
    // 4:3) and the stage's (wide when width / height > 1.5) differ. Then a
    // screen x becomes 4/3 (x - offset) for a wide stage (its middle three
    // quarters fill the screen's width) and 3/4 x + offset for a narrow one
    // (it stands in the middle), the offset an eighth of the screen's width;
    // fills, rectangles and text alike (a text's glyphs narrow or widen by the
    // scalar, their height stays).
    void SetWidescreenTelevision(bool widescreen);
    bool Is4x3In16x9Mode() const { return m_Enable4x3In16x9Mode; }
    float Get4x3In16x9XScalar() const { return m_4x3In16x9ModeXScalar; }

    // One frame: the layer reset, then the runtime draws every level.
    void Render();
    void ResetRenderLayer();
    void UpdateRenderLayer(s32 n) { m_RenderLayer += n; }
    float GetRenderLayerZ() const;
    s32 GetRenderLayer() const { return m_RenderLayer; }
    s32 GetActiveMaskCount() const { return m_ActiveMaskCount; }

    // The runtime's drawing callbacks.
    void SetVertexMatrix(const float m[16]);
    void SetColourTransform(u32 scale, u32 translate);
    void DrawUnit(KyvHandle unit, s32 maskOperation);
    // A custom control: parameters "key=name" (47 characters at the most)
    // name a texture, which the unit's first fill takes (its own material,
    // red, green and blue 255, mapping a and d 1); drawn as a unit outside a
    // mask is. No texture of that name (or one without a material): nothing.
    void DrawCustomControl(KyvHandle unit, const char* parameters);
    // The colour rule for one channel (0 alpha, 1 red, 2 green, 3 blue) of a
    // byte c under the current colour transform: v in [0, 1].
    float ChannelValue(u32 channel, u8 c) const
    {
        const u32 k = channel & 3u;
        const float v = (c * m_ColourScale[k] + 255.0f * m_ColourTranslate[k]) / (255.0f * 255.0f);
        return v < 1.0f ? v : 1.0f;
    }
    // An untextured rectangle in stage units under the vertex matrix and the
    // colour rule, at the current layer (the layer is not moved).
    void DrawRect(float x0, float y0, float x1, float y1, u32 argb);
    // The vertex matrix scaled to the screen (and adapted): x row (2), y row
    // (2), translation.
    const float* VertexMatrix() const { return m_Vertex; }
    // A stage point (x, y) under the vertex matrix, in screen pixels.
    void ToScreen(float x, float y, float& sx, float& sy) const
    {
        sx = m_Vertex[0] * x + m_Vertex[2] * y + m_Vertex[4];
        sy = m_Vertex[1] * x + m_Vertex[3] * y + m_Vertex[5];
    }
    s32 GetScreenWidth() const { return m_ScreenWidth; }
    s32 GetScreenHeight() const { return m_ScreenHeight; }
    // Puts the drawing callbacks and the stage size into the runtime's table.
    static void FillCallbacks(KyvUserFunctions& funcs);

    short UntexturedMaterial() const { return m_untexturedMaterialId; }
    short MaskMaterial() const { return m_maskMaterialId; }
    short MaskBackgroundMaterial() const { return m_maskBackGroundId; }
    // The cache of material clones, 16 slots in a ring: a new entry takes the
    // next slot and the clone it evicts is released; the service releases the
    // rest when it ends. Mask clones of textured materials (depth always,
    // written): the clone of a material, -1 when there is none (0 is a
    // material like any other).
    short FindClone(short material) const;
    void AddClone(short source, short clone);
    // The clone of a text material drawing texture that tests depth and writes
    // none (so masks clip text), made on first use; the material itself when
    // it cannot be cloned (a negative material stays as it is).
    short DepthTestedClone(short source, long texture);

private:
    void DrawRenderingUnit(KyvHandle unit);
    void DrawFills(std::span<const u8> fills, bool bound);
    void DrawFullscreenRect(bool useMaskMaterial);
    // The vertex colour of a fill: bytes alpha, red, green, blue.
    u32 FillColour(const u8 bytes[4]) const;
    // Takes the ring's next slot (releasing the clone it held) for a clone.
    void PutClone(short source, short clone, bool depthTested, long texture);
    void UpdateAdaptation();

    static KyvAuxRender* s_pService;

    IKyvPrimitiveSink* m_pSink = nullptr;
    float m_Vertex[6] = {}; // x row, y row, translation (scaled to the screen)
    float m_StageWidth = 800.0f, m_StageHeight = 600.0f;
    float m_StageWidthScale = 1.0f, m_StageHeightScale = 1.0f;
    s32 m_ScreenWidth = 0, m_ScreenHeight = 0;
    bool m_WidescreenTelevision = false;
    bool m_Enable4x3In16x9Mode = false;
    float m_4x3In16x9ModeXScalar = 0.0f;
    float m_4x3In16x9ModeXOffset = 0.0f;
    float m_ColourScale[4] = {}, m_ColourTranslate[4] = {}; // alpha, red, green, blue
    s32 m_RenderLayer = 0;
    s32 m_ActiveMaskCount = 0;
    bool maskText = false;
    short m_untexturedMaterialId = -1;
    short m_maskMaterialId = -1;
    short m_maskBackGroundId = -1;
    // Each slot: the source, its clone, and for a depth-tested clone the
    // texture it was made for.
    short m_clonedIds[kCloneSlots];
    short m_clones[kCloneSlots];
    bool m_cloneDepthTested[kCloneSlots] = {};
    long m_cloneTextures[kCloneSlots] = {};
    s32 m_CurrentHead = 0;
};

} // namespace Mirel::Kyv

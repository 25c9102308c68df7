/*
 * Builds the parts that front-end screens are made of: groups, bitmaps, text, buttons and menus,
 * nested in a tree of transforms. Register fills a component from its info struct, Add links it
 * under a group, and Process and Render then walk down the tree, multiplying each transform by its
 * parent's. Hover is worked out while a button renders, and its Process uses that result to turn
 * button presses into callbacks. Static tokens record which button holds the highlight and which
 * menu processed last, and loaded fonts are shared by resource index. Register must come before
 * Add, because it clears the parent link and a group's child list.
 */
#include "input/frontend_screen_implementation/UIComponents.h"

#include <cmath>

#include "foundation/loop/Clocks.h"
#include "input/InputManManager.h"
#include "input/frontend_screen_implementation/ScreenDraw.h"
#include "input/frontend_screen_implementation/ScreenFlowController.h"
#include "input/frontend_screen_implementation/SharedScreenObjects.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "text/FontDataManager.h"
#include "text/LexmoorDataBase.h"
#include "text/fonts/FontResource.h"
#include "text/fonts/VrelFont.h"

namespace FE
{

namespace
{
constexpr unsigned long kBitmapFormat = 0x0A;
constexpr unsigned long kTexturedBit = 0x10;
constexpr u32 kBitmapFlags = 0x8020;
constexpr unsigned long kTextureFlags = 0xC0000;
// Texture coordinate used for the far edge of a bitmap, with 0 for the near edge.
constexpr s16 kUvOne = 0x1000;
constexpr u32 kButtonA = 16;
// How long a clicked button keeps its children shifted, and itself highlighted, before Process
// puts them back.
constexpr u32 kClickAnimationMs = 200;
// One full bob of the menu pointer: down in the first half, back up in the second.
constexpr u32 kBobMs = 1000;
// Heights and lengths of strings are measured against this fixed box, not against the component's
// own m_Screen.
constexpr f32 kMeasureWidth = 1000.0f;
constexpr f32 kMeasureHeight = 200.0f;

cVector Translation(const cMatrix& m)
{
    return cVector(m.wa.x, m.wa.y, m.wa.z);
}

// Without its translation, and each axis normalised.
cMatrix Rotation(const cMatrix& m)
{
    cMatrix r = m;
    (void)SafeNormalise(r.xa);
    (void)SafeNormalise(r.ya);
    (void)SafeNormalise(r.za);
    // With the translation cleared, what is left only turns vectors. Sizes and offsets passed
    // through it therefore keep their length even if a parent transform is scaled.
    r.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    return r;
}

// The fonts of the font resources, each loaded on first use.
struct LoadedFont
{
    KESTRA::RFW::cVrelFont font;
    // The resource data the font was loaded from. Font() compares it with the current pointer to
    // notice a swapped resource.
    const void* data = nullptr;
    bool loaded = false;
};
// Shared by all text components and indexed by m_FontIndex, so two texts using the same index get
// the same font object.
LoadedFont s_Fonts[KESTRA::SFontUseSpecifier::kMaxResources];
} // namespace

u32 NowMs()
{
    // Callers subtract two of these as u32, so the start time must not be later than the current
    // one: the difference would come out huge instead of negative.
    return static_cast<u32>(KESTRA::Clocks::m_Clocks[0].ToMs());
}

// Component.

void UIComponent::Register(const IRegisterInfo* info)
{
    m_Enabled = true;
    // A null info is accepted here and leaves the transform and name as they were. The derived
    // Register methods read their own info after this call and need a real one of their own
    // SRegisterInfo type.
    if (info != nullptr)
    {
        m_Transform = info->m_Transform;
        m_pName = info->pName;
    }
    // Drops any earlier link, so Add has to be called after Register. A button left without its
    // parent would be hit-tested at the wrong place.
    m_pParent = nullptr;
}

void UIComponent::UnRegister()
{
    m_Enabled = false;
    m_pName = nullptr;
}

ScrBounds UIComponent::GetClipRect(const cMatrix& parent) const
{
    // Own transform first, then the parent's. Only the resulting position is used: the rectangle
    // stays upright and m_Screen is taken unscaled.
    const cVector at = Translation(m_Transform * parent);
    return ScrBounds{at.x, at.y, at.x + m_Screen.w, at.y + m_Screen.h};
}

// Group.

void UIComponentGroup::Register(const IRegisterInfo* info)
{
    UIComponent::Register(info);
    // Children added before this call are forgotten without being unregistered. Buttons and menus
    // register through here too, so the same holds for them.
    m_Children.clear();
}

void UIComponentGroup::UnRegister()
{
    // The group holds plain pointers and deletes nothing, but it does call each child here, so
    // children must outlive the group's registration.
    for (UIComponent* child : m_Children)
        child->UnRegister();
    m_Children.clear();
    UIComponent::UnRegister();
}

void UIComponentGroup::Add(UIComponent* child)
{
    if (child == nullptr)
        return;
    m_Children.push_back(child);
    child->SetParent(this);
}

void UIComponentGroup::Render(Screen* screen, const cMatrix& parent)
{
    if (!m_Enabled)
        return;
    // Laid out before drawing, since Reorganize both moves the children and decides which of them
    // are enabled for this frame.
    if (m_ConsistentLineSpacing)
        (void)Reorganize();
    const cMatrix world = m_Transform * parent;
    for (UIComponent* child : m_Children)
        child->Render(screen, world);
}

void UIComponentGroup::Process(Screen* screen, const cMatrix& parent)
{
    if (!m_Enabled)
        return;
    const cMatrix world = m_Transform * parent;
    for (UIComponent* child : m_Children)
        child->Process(screen, world);
}

void UIComponentGroup::SetColour(u32 colour, bool apply)
{
    for (UIComponent* child : m_Children)
        child->SetColour(colour, apply);
}

void UIComponentGroup::SetDropShadow(bool on)
{
    for (UIComponent* child : m_Children)
        child->SetDropShadow(on);
}

// Asks the children in order and returns the first answer that is not -1, the mark for "cannot
// tell". A text that fails to measure answers 0, which counts as an answer and ends the search.
// GetScale, GetStringHeight and GetStringLength search the same way.
s32 UIComponentGroup::GetNumLinesWritten(ScrRect size, f32 sx, f32 sy, const char16_t* text, s32 stringId)
{
    for (UIComponent* child : m_Children)
    {
        const s32 lines = child->GetNumLinesWritten(size, sx, sy, text, stringId);
        if (lines != -1)
            return lines;
    }
    return -1;
}

f32 UIComponentGroup::GetScale()
{
    for (UIComponent* child : m_Children)
    {
        const f32 scale = child->GetScale();
        if (scale != -1.0f)
            return scale;
    }
    return -1.0f;
}

f32 UIComponentGroup::GetStringHeight(f32 scale, const char16_t*)
{
    for (UIComponent* child : m_Children)
    {
        // Null makes the child measure its own text; the string passed to the group is not used.
        const f32 height = child->GetStringHeight(scale, nullptr);
        if (height != -1.0f)
            return height;
    }
    return -1.0f;
}

f32 UIComponentGroup::GetStringLength(const char16_t*)
{
    for (UIComponent* child : m_Children)
    {
        const f32 length = child->GetStringLength(nullptr);
        if (length != -1.0f)
            return length;
    }
    return -1.0f;
}

// Stacks the children downwards from the first child's y and disables those whose bottom edge
// passes m_CutOffLine. Returns true if at least one was cut off, and false for an empty group.
bool UIComponentGroup::Reorganize()
{
    if (m_Children.empty())
        return false;
    bool cutOff = false;
    f32 y = m_Children.front()->GetTransform().wa.y;
    for (UIComponent* child : m_Children)
    {
        child->GetTransform().wa.y = y;
        const bool fits = y + child->GetSize().h <= m_CutOffLine;
        // Set both ways on each pass, so an entry cut off earlier comes back once it fits, and one
        // disabled by hand is enabled again if it fits.
        child->SetEnabled(fits);
        cutOff = cutOff || !fits;
        const f32 childScale = child->GetScale();
        const f32 s = childScale != -1.0f ? childScale : 1.0f;
        const s32 lines = child->GetNumLinesWritten(child->GetSize(), s, s, nullptr, -1);
        const f32 h = child->GetStringHeight(1.0f, nullptr);
        // One extra line height is left as a gap: a child of 2 lines at height 20 moves the next
        // one down by 60. A child that cannot give both numbers leaves y alone, so the next child
        // lands on the same spot.
        if (lines != -1 && h != -1.0f)
            y += h * static_cast<f32>(lines + 1);
    }
    return cutOff;
}

// Bitmap.

UIComponentBitmap::UIComponentBitmap()
    : m_demo_texture_id(EngineTextureManager::INVALID_TEXTURE_HANDLE),
      m_demo_material_id(EngineMaterialManager::INVALID_MATERIAL_HANDLE)
{
}

void UIComponentBitmap::Register(const IRegisterInfo* base)
{
    UIComponent::Register(base);
    const auto* info = static_cast<const SRegisterInfo*>(base);
    m_UseCentralOriginOfRotation = info->UseCentralOriginOfRotation;
    // A file name makes the bitmap register its own texture and material and release them in
    // UnRegister. Without one it borrows the caller's handles, which stay the caller's to release.
    if (info->pFilename != nullptr)
    {
        m_InternallyManaged = true;
        m_demo_material_id = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
        m_demo_texture_id = EngineTextureManager::Register_Texture(info->pFilename, kTextureFlags);
        if (m_demo_texture_id != EngineTextureManager::INVALID_TEXTURE_HANDLE)
        {
            m_demo_material_id =
                LayerManager::_Register_Material(m_demo_texture_id, LayerManager::GROUP_DEFAULT_MISC, 0, 0, 1,
                                                 LayerManager::LT_TRANSPARENT, nullptr);
            if (m_demo_material_id != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
            {
                EngineMaterialManager::SetAlphaMode(m_demo_material_id, BLENDMODE_SRCALPHA);
                EngineMaterialManager::SetZCompareEnable(m_demo_material_id, true);
                EngineMaterialManager::SetZWriteEnable(m_demo_material_id, false);
                EngineMaterialManager::SetIsWrapping(m_demo_material_id, 0, 0);
            }
        }
    }
    else
    {
        m_InternallyManaged = false;
        m_demo_texture_id = info->TextureId;
        m_demo_material_id = info->MaterialId;
    }
    SetColour(0x80808080u, true);
    m_Screen = info->Screen;
    if (m_demo_texture_id != EngineTextureManager::INVALID_TEXTURE_HANDLE)
    {
        // Same corner order as in Render: origin, along the width, far corner, along the height.
        // The two must change together or the image is drawn twisted.
        const s16 us[4] = {0, kUvOne, kUvOne, 0};
        const s16 vs[4] = {0, 0, kUvOne, kUvOne};
        for (u32 i = 0; i < 4; ++i)
            pv[i].uv[0].uv16s = UV_S{us[i], vs[i]};
    }
}

void UIComponentBitmap::UnRegister()
{
    // Borrowed handles are skipped. The material goes before the texture because it was built on
    // that texture.
    if (m_InternallyManaged && m_demo_material_id != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        (void)LayerManager::UnRegister_Material(m_demo_material_id);
        if (m_demo_texture_id != EngineTextureManager::INVALID_TEXTURE_HANDLE)
            (void)EngineTextureManager::UnRegister_Texture(m_demo_texture_id);
        m_demo_material_id = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
        m_demo_texture_id = EngineTextureManager::INVALID_TEXTURE_HANDLE;
    }
    UIComponent::UnRegister();
}

void UIComponentBitmap::SetColour(u32 colour, bool apply)
{
    // Lets a menu recolour its entries while leaving bitmaps untouched: OnUpdateMenuSelection
    // passes m_HasBitmapHighlight as this flag.
    if (!apply)
        return;
    m_RGBA = colour;
    const u32 gx = PS2_To_GXColor(colour);
    for (PRIM_VERTEX& v : pv)
        v.colour.rgba32 = gx;
}

void UIComponentBitmap::Render(Screen*, const cMatrix& parent)
{
    if (!m_Enabled || m_demo_material_id == EngineMaterialManager::INVALID_MATERIAL_HANDLE)
        return;
    const cMatrix world = m_Transform * parent;
    const cMatrix turn = Rotation(world);
    // The width and height become edge vectors that follow the turn of the whole parent chain but
    // not its scale, so a scaled parent moves a bitmap without resizing it.
    const cVector eX = turn.Apply3x3(cVector(m_Screen.w, 0.0f, 0.0f));
    const cVector eY = turn.Apply3x3(cVector(0.0f, m_Screen.h, 0.0f));
    cVector p = Translation(world);
    // Here the transform places the middle of the bitmap. An unturned 40 by 20 bitmap at (100,
    // 100) starts from the corner (80, 90).
    if (m_UseCentralOriginOfRotation)
        p = p - eX * 0.5f - eY * 0.5f;
    const cVector corners[4] = {p, p + eX, p + eX + eY, p + eY};
    for (u32 i = 0; i < 4; ++i)
        pv[i].Set_XYZ_32(corners[i].x, corners[i].y, -1.0f);
    const bool textured = m_demo_texture_id != EngineTextureManager::INVALID_TEXTURE_HANDLE;
    AddScreenQuad(m_demo_material_id, pv, kBitmapFormat | (textured ? kTexturedBit : 0), kBitmapFlags);
}

// Text.

bool UIComponentText::ms_bRenderTextRegion = false;

void UIComponentText::Register(const IRegisterInfo* base)
{
    UIComponent::Register(base);
    const auto* info = static_cast<const SRegisterInfo*>(base);
    m_pText = info->pText;
    m_StringId = info->StringId;
    m_Screen = info->Screen;
    m_Colour = info->Colour;
    m_Scale = info->Scale;
    m_FontIndex = info->FontIndex;
    m_Justification = info->Justification;
    m_DropShadow = info->DropShadow;
    m_DropShadowColour = info->DropShadowColour;
    m_pDatabase = info->pDatabase;
}

void UIComponentText::UnRegister()
{
    m_pText = nullptr;
    m_StringId = -1;
    UIComponent::UnRegister();
}

const char16_t* UIComponentText::GetText() const
{
    // A direct string wins over the string id. The result is null when there is neither a string
    // nor an id, or when the string database does not exist; Render then draws nothing.
    if (m_pText != nullptr)
        return m_pText;
    const KESTRA::CLexmoorDataBase* strings = KESTRA::CLexmoorDataBase::GetSingleton();
    if (m_StringId == -1 || strings == nullptr)
        return nullptr;
    return strings->GetLocalizedString(static_cast<int>(m_StringId), m_pDatabase);
}

void UIComponentText::SetText(s32 stringId, const char* database)
{
    m_StringId = stringId;
    m_pDatabase = database;
    // Must be cleared, or GetText would go on returning the old direct string instead of the new
    // id.
    m_pText = nullptr;
}

// Returns the shared font for m_FontIndex, loading it when the resource's data pointer differs
// from the one last seen. Null means no font manager, an index out of range or a font that did not
// load.
KESTRA::RFW::cVrelFont* UIComponentText::Font() const
{
    const KESTRA::FontDataManager* fonts = KESTRA::FontDataManager::GetSingleton();
    if (fonts == nullptr || m_FontIndex >= KESTRA::SFontUseSpecifier::kMaxResources ||
        static_cast<s32>(m_FontIndex) >= fonts->GetResourceCount())
        return nullptr;
    const KESTRA::SFontResource* resource = fonts->GetResource(static_cast<int>(m_FontIndex));
    LoadedFont& slot = s_Fonts[m_FontIndex];
    const void* data = resource != nullptr ? resource->pData : nullptr;
    if (slot.data != data)
    {
        // The resource changed (or went): load it afresh.
        slot.loaded = KESTRA::RFW::LoadFontResource(slot.font, static_cast<s32>(m_FontIndex), "FE");
        // Recorded even if the load failed, so a bad resource is not tried again on each call,
        // only when its data pointer changes.
        slot.data = data;
    }
    return slot.loaded ? &slot.font : nullptr;
}

void UIComponentText::Render(Screen*, const cMatrix& parent)
{
    const char16_t* text = GetText();
    if (!m_Enabled || text == nullptr)
        return;
    KESTRA::RFW::cVrelFont* font = Font();
    if (font == nullptr)
        return;
    const cMatrix world = m_Transform * parent;
    const cVector at = Translation(world);
    f32 raw[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            raw[r][c] = world[r][c];
    KESTRA::RFW::RenderInfo info;
    info.str = reinterpret_cast<const u16*>(text);
    // The clip rectangle is an upright box at the final position, while any rotation reaches the
    // font through pMat.
    info.cliprect = {at.x, at.y, at.x + m_Screen.w, at.y + m_Screen.h};
    info.justification = static_cast<int>(m_Justification);
    info.xScale = m_Scale;
    info.yScale = m_Scale;
    info.pMat = reinterpret_cast<const u64*>(Scene::Add_Matrix(raw));
    info.bRenderRegion = ms_bRenderTextRegion;
    if (m_DropShadow)
    {
        const f32 d = static_cast<f32>(DropShadowOffset());
        KESTRA::RFW::RenderInfo shadow = info;
        shadow.cliprect = {at.x + d, at.y + d, at.x + m_Screen.w + d, at.y + m_Screen.h + d};
        // The shadow keeps its own colour but takes the top byte from the text, so both fade
        // together: shadow 0x80101010 under text 0x40FFFFFF is drawn as 0x40101010.
        shadow.colour = (m_DropShadowColour & 0x00FFFFFFu) | (m_Colour & 0xFF000000u);
        // Drawn before the text so that the text lies on top of it.
        font->drawcolouredtext_clipped(shadow);
    }
    info.colour = m_Colour;
    font->drawcolouredtext_clipped(info);
}

// Formats a string without drawing it, so that its line count, height and length can be read from
// info. An explicit text wins over stringId, which is looked up in the front-end table and not in
// m_pDatabase. On false, info is left untouched.
bool UIComponentText::FakeRender(KESTRA::RFW::RenderInfo& info, ScrRect size, f32 sx, f32 sy,
                                 const char16_t* text, s32 stringId)
{
    const KESTRA::CLexmoorDataBase* strings = KESTRA::CLexmoorDataBase::GetSingleton();
    if (text == nullptr && stringId != -1 && strings != nullptr)
        text = strings->GetLocalizedString(static_cast<int>(stringId), kFrontendStringTable);
    KESTRA::RFW::cVrelFont* font = Font();
    if (text == nullptr || font == nullptr)
        return false;
    info = KESTRA::RFW::RenderInfo{};
    info.str = reinterpret_cast<const u16*>(text);
    info.cliprect = {0.0f, 0.0f, size.w, size.h};
    info.xScale = sx;
    info.yScale = sy;
    info.justification = static_cast<int>(m_Justification);
    (void)font->GetFormatInfo(info);
    return true;
}

s32 UIComponentText::GetNumLinesWritten(ScrRect size, f32 sx, f32 sy, const char16_t* text, s32 stringId)
{
    // With neither argument given, the component's current text is measured.
    if (text == nullptr && stringId == -1)
        text = GetText();
    KESTRA::RFW::RenderInfo info;
    if (!FakeRender(info, size, sx, sy, text, stringId))
        return 0;
    // LineCount is one less than the number of lines: a value of 0 is reported as 1 line. The 0
    // returned above therefore means that nothing could be measured.
    return static_cast<s32>(info.LineCount) + 1;
}

// The scale argument is ignored; the height is that of the text at the component's own m_Scale.
f32 UIComponentText::GetStringHeight(f32, const char16_t* text)
{
    KESTRA::RFW::RenderInfo info;
    if (!FakeRender(info, ScrRect{kMeasureWidth, kMeasureHeight}, m_Scale, m_Scale,
                    text != nullptr ? text : GetText(), -1))
        return 0.0f;
    return info.stringHeight;
}

f32 UIComponentText::GetStringLength(const char16_t* text)
{
    KESTRA::RFW::RenderInfo info;
    if (!FakeRender(info, ScrRect{kMeasureWidth, kMeasureHeight}, m_Scale, m_Scale,
                    text != nullptr ? text : GetText(), -1))
        return 0.0f;
    return info.stringLength;
}

// Button.

UIComponentButton* UIComponentButton::m_HighlightToken = nullptr;

UIComponentButton::~UIComponentButton()
{
    // The token is shared by all buttons, so a destroyed button must not leave it pointing at
    // itself.
    if (m_HighlightToken == this)
        m_HighlightToken = nullptr;
}

void UIComponentButton::Register(const IRegisterInfo* base)
{
    UIComponentGroup::Register(base);
    const auto* info = static_cast<const SRegisterInfo*>(base);
    m_FncPtrButtonOnUpClick = info->OnUpClick;
    m_FncPtrButtonOnDownClick = info->OnDownClick;
    m_FncPtrButtonOnClick = info->OnClick;
    m_FncPtrButtonOnRolloverStart = info->OnRolloverStart;
    m_FncPtrButtonOnRolloverFinish = info->OnRolloverFinish;
    m_Screen = info->Screen;
    m_ScreenContext = info->ScreenContext;
}

void UIComponentButton::UnRegister()
{
    UIComponentGroup::UnRegister();
    m_FncPtrButtonOnUpClick = m_FncPtrButtonOnDownClick = m_FncPtrButtonOnClick = nullptr;
    m_FncPtrButtonOnRolloverStart = m_FncPtrButtonOnRolloverFinish = nullptr;
    m_WithinBounds = m_HasDownClick = m_IsAnimated = false;
    if (m_HighlightToken == this)
        m_HighlightToken = nullptr;
}

// Compares the pointer with the button's area and calls the rollover callbacks only when it enters
// or leaves. Render calls it, so Process works with the hover state of the last Render.
void UIComponentButton::TestBounds(Screen*, const cMatrix&)
{
    // Negated so that adding it to a corner gives the corner's position relative to the pointer.
    const cVector point = -PointerPosition();
    const bool inside = TestAxisIntercepts(m_Screen, m_Transform, point);
    if (inside && !m_WithinBounds)
    {
        m_HighlightToken = this;
        Call(m_FncPtrButtonOnRolloverStart, m_ScreenContext, this);
        m_WithinBounds = true;
    }
    else if (!inside && m_WithinBounds)
    {
        // When buttons overlap, another may have taken the token in the meantime, and it must keep
        // it.
        if (m_HighlightToken == this)
            m_HighlightToken = nullptr;
        Call(m_FncPtrButtonOnRolloverFinish, m_ScreenContext, this);
        m_WithinBounds = false;
        // Leaving the button drops a press in progress.
        m_HasDownClick = false;
    }
}

// Finds whether the pointer lies inside the possibly rotated rectangle. With the pointer as
// origin, it takes where each edge's line crosses the x and y axes; the pointer is inside when
// opposite edges cross on opposite sides. For a 100 by 50 button at (10, 20) and the pointer at
// (60, 40), top and bottom cross y at -20 and 30, right and left cross x at 50 and -50: inside. At
// (120, 40) right and left give -10 and -110, the same side, so outside.
bool UIComponentButton::TestAxisIntercepts(ScrRect size, const cMatrix& transform, const cVector& point) const
{
    cMatrix world = transform;
    // The position comes from the parent links rather than from a matrix passed in, so each
    // ancestor must have been linked with Add.
    for (const UIComponent* up = m_pParent; up != nullptr; up = up->GetParent())
        world = world * up->GetTransform();
    const cVector local[4] = {cVector(0.0f, 0.0f, 0.0f), cVector(size.w, 0.0f, 0.0f),
                              cVector(size.w, size.h, 0.0f), cVector(0.0f, size.h, 0.0f)};
    f32 xCut[4];
    f32 yCut[4];
    for (u32 i = 0; i < 4; ++i)
    {
        const cVector a = world.Apply(local[i]) + point;
        const cVector b = world.Apply(local[(i + 1) % 4]) + point;
        const f32 dx = b.x - a.x;
        // A vertical edge has no slope to divide by. Its y crossing is set to 0, which makes that
        // product 0 and leaves the decision to the other axis; a horizontal edge does the same
        // with x below.
        if (dx == 0.0f)
        {
            xCut[i] = a.x;
            yCut[i] = 0.0f;
            continue;
        }
        const f32 m = (b.y - a.y) / dx;
        yCut[i] = a.y - m * a.x;
        xCut[i] = m != 0.0f ? a.x - a.y / m : 0.0f;
    }
    // Zero counts as opposite, so a pointer exactly on an edge is inside.
    const auto opposite = [](f32 p, f32 q) { return p * q <= 0.0f; };
    return opposite(xCut[0], xCut[2]) && opposite(yCut[0], yCut[2]) && opposite(xCut[1], xCut[3]) &&
           opposite(yCut[1], yCut[3]);
}

void UIComponentButton::Render(Screen* screen, const cMatrix& parent)
{
    if (!m_Enabled)
        return;
    // Done before the colour is chosen, so a button lights up in the same frame the pointer
    // reaches it.
    TestBounds(screen, parent);
    const u32 colour = m_WithinBounds || m_IsAnimated ? m_HighlightedColour : m_UnhighlightedColour;
    for (UIComponent* child : m_Children)
    {
        if (child->IsBitmap())
            child->SetColour(colour, true);
    }
    UIComponentGroup::Render(screen, parent);
}

void UIComponentButton::Process(Screen* screen, const cMatrix& parent)
{
    UIComponentGroup::Process(screen, parent);
    if (!m_Enabled)
        return;
    // Once the time is up the children are moved back. A disabled button returns earlier, so its
    // shift waits until it is enabled again.
    if (m_IsAnimated && NowMs() - m_beginTime > kClickAnimationMs)
    {
        AnimateClick(true);
        // AnimateClick sets this flag even when undoing, so it has to be cleared afterwards;
        // otherwise the undo would repeat and the children would drift away.
        m_IsAnimated = false;
    }
    const Jx::Input::InputManManager* input = Jx::Input::InputManManager::GetSingleton();
    if (input == nullptr)
        return;
    const Jx::Input::ControllerState& state =
        input->GetControllerState(static_cast<u32>(Jx::Input::InputManManager::mActiveController));
    // Of overlapping buttons the one entered last holds the token, so a press reaches just that
    // one.
    const bool mine = m_WithinBounds && m_HighlightToken == this;
    // Both the down and the click callback fire on the press itself. The up callback fires on
    // release, provided the pointer is still on the button.
    if (state.mState[kButtonA] != 0.0f && state.mChangedOn[kButtonA] && mine)
    {
        m_HasDownClick = true;
        Call(m_FncPtrButtonOnDownClick, m_ScreenContext, this);
        Call(m_FncPtrButtonOnClick, m_ScreenContext, this);
    }
    else if (state.mChangedOff[kButtonA] && mine)
    {
        Call(m_FncPtrButtonOnUpClick, m_ScreenContext, this);
        m_HasDownClick = false;
    }
}

void UIComponentButton::AnimateClick(bool undo)
{
    // A second click during the animation is ignored: the children would be shifted twice but
    // moved back once.
    if ((m_IsAnimated && !undo) || !m_Enabled || m_Children.empty())
        return;
    m_IsAnimated = true;
    m_beginTime = NowMs();
    // The offset follows the button's own rotation and keeps its length. An offset of (2, 2) on an
    // unturned button moves each child by +2 on both axes, and the undo by -2.
    const cVector turned = Rotation(m_Transform).Apply3x3(m_ClickTransform);
    const cVector offset = undo ? -turned : turned;
    for (UIComponent* child : m_Children)
    {
        cMatrix& t = child->GetTransform();
        t.wa.x += offset.x;
        t.wa.y += offset.y;
        t.wa.z += offset.z;
    }
}

// Menu.

UIComponentMenu* UIComponentMenu::m_pProcessingToken = nullptr;

UIComponentMenu::~UIComponentMenu()
{
    if (m_pProcessingToken == this)
        m_pProcessingToken = nullptr;
}

void UIComponentMenu::Register(const IRegisterInfo* base)
{
    UIComponentGroup::Register(base);
    const auto* info = static_cast<const SRegisterInfo*>(base);
    m_FncPtrMenuSelected = info->OnSelected;
    m_FncPtrMenuHighlighted = info->OnHighlighted;
    m_FncPtrMenuOptionLeft = info->OnOptionLeft;
    m_FncPtrMenuOptionRight = info->OnOptionRight;
    m_Screen = info->Screen;
    m_ScreenContext = info->ScreenContext;
    m_PlaySelected = false;
}

void UIComponentMenu::UnRegister()
{
    UIComponentGroup::UnRegister();
    m_FncPtrMenuSelected = nullptr;
    m_FncPtrMenuHighlighted = nullptr;
    m_pCurrentComponent = nullptr;
    if (m_pProcessingToken == this)
        m_pProcessingToken = nullptr;
}

// Makes one child the current entry and takes the drop shadow from the others. If entry is null or
// not a child, the current entry stays the same, yet all children lose their shadow.
void UIComponentMenu::SetCurrentEntry(UIComponent* entry, bool notify)
{
    for (UIComponent* child : m_Children)
    {
        if (child != entry)
        {
            child->SetDropShadow(false);
            continue;
        }
        // Set before the callback below, because UpdateHighlighted reads it.
        m_pCurrentComponent = child;
        m_MouseDown = false;
        // Stays set until the end of the menu's next Process.
        m_PlaySelected = true;
        if (notify)
            UpdateHighlighted();
        if (m_HasDropShadow)
            child->SetDropShadow(true);
        if (m_HasHighlightGraphic)
        {
            const cMatrix& at = child->GetTransform();
            const ScrRect& graphic = m_HighlightGraphic.GetSize();
            cMatrix place;
            // Puts the pointer just left of the entry and centred on its height: an entry at y 100
            // with height 40 and a pointer 20 high give y 110.
            place.BuildTranslation(cVector(at.wa.x - std::fabs(graphic.w),
                                           at.wa.y + child->GetSize().h * 0.5f - graphic.h * 0.5f, 0.0f));
            m_HighlightGraphic.SetTransform(place);
            m_TimeAtSelectionBegin = NowMs();
        }
    }
}

// Registers the pointer bitmap, fills in what info leaves out and hands the bitmap to the given
// group, which draws it. A caller's info is changed in place. The group must already be
// registered, since its Register would empty the child list.
void UIComponentMenu::AddHighlightGraphic(UIComponentGroup& group, Screen*,
                                          UIComponentBitmap::SRegisterInfo* info)
{
    UIComponentBitmap::SRegisterInfo defaults;
    defaults.pName = u"MenuPointer";
    defaults.pFilename = "item_pointer";
    if (info == nullptr)
    {
        defaults.Screen = ScrRect{Screen::MapToScreenX(8.888889f), Screen::MapToScreenY(15.80247f)};
        defaults.m_Transform.BuildTranslation(cVector(defaults.Screen.w, defaults.Screen.h, 0.0f));
        info = &defaults;
    }
    else
    {
        if (info->pName == nullptr)
            info->pName = defaults.pName;
        if (info->pFilename == nullptr)
            info->pFilename = defaults.pFilename;
        // The default size applies only when both values are zero; a width of 0 with some height
        // is kept.
        if (info->Screen.w == 0.0f && info->Screen.h == 0.0f)
            info->Screen = ScrRect{Screen::MapToScreenX(17.777779f), Screen::MapToScreenY(31.60494f)};
        // A matrix of all zeros is taken as not filled in and becomes the identity, as it would
        // otherwise collapse the position to nothing.
        bool zero = true;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                zero = zero && info->m_Transform[r][c] == 0.0f;
        if (zero)
            info->m_Transform.BuildIdentity();
    }
    m_HighlightGraphic.Register(info);
    m_HasHighlightGraphic = true;
    group.Add(&m_HighlightGraphic);
    // Places the pointer at the current entry without calling the highlight callback. With no
    // current entry it stays where its transform put it.
    SetCurrentEntry(m_pCurrentComponent, false);
}

void UIComponentMenu::MoveHighlightGraphic(Screen*, const cMatrix&)
{
    if (m_pCurrentComponent == nullptr)
        return;
    const f32 step = 7.0f * Screen::MapToScreenY(100.0f) / 720.0f;
    const cMatrix& entry = m_pCurrentComponent->GetTransform();
    const f32 y0 = entry.wa.y + step;
    const f32 y1 = y0 + step;
    const f32 x = entry.wa.x + m_Transform.wa.x - m_HighlightGraphic.GetSize().w;
    // Time since the bob began; SetCurrentEntry restarts it, so the pointer begins at the top of
    // its path on each new entry.
    u32 t = NowMs() - m_TimeAtSelectionBegin;
    if (t > kBobMs)
    {
        m_TimeAtSelectionBegin = NowMs();
        t -= kBobMs;
    }
    const f32 half = static_cast<f32>(kBobMs) / 2.0f;
    const f32 ft = static_cast<f32>(t);
    // Linear down and up again: at 250 ms the pointer is halfway from y0 to y1, at 500 at y1, and
    // at 750 halfway back.
    const f32 y = ft < half ? y0 + (ft / half) * (y1 - y0) : y1 + ((ft - half) / half) * (y0 - y1);
    cMatrix place;
    place.BuildTranslation(cVector(x, y - m_HighlightGraphic.GetSize().h / 6.0f, 0.0f));
    m_HighlightGraphic.SetTransform(place);
}

void UIComponentMenu::UpdateHighlighted()
{
    // A disabled entry, such as one that Reorganize cut off, is not reported.
    if (!m_Children.empty() && m_FncPtrMenuHighlighted != nullptr && m_pCurrentComponent != nullptr &&
        m_pCurrentComponent->IsEnabled())
        m_FncPtrMenuHighlighted(m_ScreenContext, m_pCurrentComponent);
}

void UIComponentMenu::OnUpdateMenuSelection(UIComponent* selected)
{
    for (UIComponent* child : m_Children)
        child->SetColour(child == selected ? m_HighlightedColour : m_UnhighlightedColour,
                         m_HasBitmapHighlight);
}

void UIComponentMenu::Render(Screen* screen, const cMatrix& parent)
{
    if (!m_Enabled)
        return;
    if (m_HasHighlightGraphic && !m_MouseDown)
    {
        // Only the menu that processed last shows its pointer, so of several menus on screen just
        // one appears active.
        const bool mine = m_pProcessingToken == this;
        m_HighlightGraphic.SetEnabled(mine);
        if (mine)
            MoveHighlightGraphic(screen, parent);
    }
    UIComponentGroup::Render(screen, parent);
}

// The return value tells Process whether to go on to the next player; this version handles no
// input and lets the loop run through.
bool UIComponentMenu::ProcessPlayer(Screen*, const cMatrix&, u8)
{
    return true;
}

void UIComponentMenu::Process(Screen* screen, const cMatrix& parent)
{
    if (!m_Enabled)
        return;
    UIComponentGroup::Process(screen, parent);
    // Taken after the children have run, so a menu nested in this one gives up the token to the
    // outer menu.
    m_pProcessingToken = this;
    if (Jx::Input::InputManManager::IsActiveControllerAssigned())
    {
        (void)ProcessPlayer(screen, parent, static_cast<u8>(Jx::Input::InputManManager::mActiveController));
    }
    else
    {
        // With no controller assigned, players 0 to 3 are tried in turn until one call returns
        // false.
        for (u8 player = 0; player < 4 && ProcessPlayer(screen, parent, player); ++player)
        {
        }
    }
    m_PlaySelected = false;
}

} // namespace FE

// The front end's UI components: a small retained tree of bitmaps, texts,
// buttons and menus that the system screens and overlays place in pixels of
// the active render region.
//
// A component is registered from a registration record (which enables it)
// and unregistered by its owner (destruction releases nothing: the overlays
// live as long as the program), drawn and processed top-down by its owner with
// the identity as the root parent; its world transform is its own transform times its parent's. A
// disabled component is neither drawn nor processed. Groups hold their
// children (they do not own them); buttons and menus are groups.
//
// Colours are 0xAABBGGRR with alpha 0..0x80 (0x80 opaque). Texts are wide
// strings; a text with no literal text looks its string number up in the
// front end's string table. Main thread only.
#pragma once

#include <vector>

#include "foundation/core/Singleton.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Vector.h"
#include "platform/os/OSTypes.h"
#include "shadercore/PrimitiveBuilder.h"

namespace KESTRA::RFW
{
struct RenderInfo;
class cVrelFont;
} // namespace KESTRA::RFW

namespace FE
{

class Screen;

// A size in pixels.
struct ScrRect
{
    f32 w = 0.0f;
    f32 h = 0.0f;
};

// A rectangle in pixels.
struct ScrBounds
{
    f32 left = 0.0f;
    f32 top = 0.0f;
    f32 right = 0.0f;
    f32 bottom = 0.0f;
};

// The string table the front end's texts come from.
inline constexpr const char* kFrontendStringTable = "Frontend";

class UIComponent
{
public:
    struct IRegisterInfo
    {
        cMatrix m_Transform = IdentityMatrix();
        const char16_t* pName = nullptr;
    };

    UIComponent() = default;
    virtual ~UIComponent() = default;
    UIComponent(const UIComponent&) = delete;
    UIComponent& operator=(const UIComponent&) = delete;

    virtual void Register(const IRegisterInfo* info);
    virtual void UnRegister();
    virtual void Render(Screen* screen, const cMatrix& parent) = 0;
    virtual void Process(Screen* screen, const cMatrix& parent) = 0;
    virtual void SetColour(u32 colour, bool apply)
    {
        (void)colour;
        (void)apply;
    }
    virtual void SetDropShadow(bool on) { (void)on; }
    // Lines a text needs in size at the scales; -1 for what holds no text.
    virtual s32 GetNumLinesWritten(ScrRect size, f32 sx, f32 sy, const char16_t* text, s32 stringId)
    {
        (void)size, (void)sx, (void)sy, (void)text, (void)stringId;
        return -1;
    }
    virtual f32 GetScale() { return -1.0f; }
    virtual f32 GetStringHeight(f32 scale, const char16_t* text)
    {
        (void)scale, (void)text;
        return -1.0f;
    }
    virtual f32 GetStringLength(const char16_t* text)
    {
        (void)text;
        return -1.0f;
    }
    [[nodiscard]] virtual bool IsText() const { return false; }
    [[nodiscard]] virtual bool IsButton() const { return false; }
    [[nodiscard]] virtual bool IsBitmap() const { return false; }
    [[nodiscard]] virtual bool IsGroup() const { return false; }
    [[nodiscard]] virtual bool IsMenu() const { return false; }
    // The placed rectangle: the world translation to it plus the size.
    [[nodiscard]] virtual ScrBounds GetClipRect(const cMatrix& parent) const;

    void SetTransform(const cMatrix& transform) { m_Transform = transform; }
    [[nodiscard]] const cMatrix& GetTransform() const { return m_Transform; }
    [[nodiscard]] cMatrix& GetTransform() { return m_Transform; }
    void SetParent(UIComponent* parent) { m_pParent = parent; }
    [[nodiscard]] UIComponent* GetParent() const { return m_pParent; }
    [[nodiscard]] bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    [[nodiscard]] const ScrRect& GetSize() const { return m_Screen; }
    void SetSize(const ScrRect& size) { m_Screen = size; }
    [[nodiscard]] const char16_t* GetName() const { return m_pName; }

    static cMatrix IdentityMatrix()
    {
        cMatrix m;
        m.BuildIdentity();
        return m;
    }

protected:
    cMatrix m_Transform = IdentityMatrix();
    UIComponent* m_pParent = nullptr;
    ScrRect m_Screen;
    const char16_t* m_pName = nullptr;
    bool m_Enabled = false;
};

class UIComponentGroup : public UIComponent
{
public:
    void Register(const IRegisterInfo* info) override;
    void UnRegister() override;
    void Render(Screen* screen, const cMatrix& parent) override;
    void Process(Screen* screen, const cMatrix& parent) override;
    void SetColour(u32 colour, bool apply) override;
    void SetDropShadow(bool on) override;
    s32 GetNumLinesWritten(ScrRect size, f32 sx, f32 sy, const char16_t* text, s32 stringId) override;
    f32 GetScale() override;
    f32 GetStringHeight(f32 scale, const char16_t* text) override;
    f32 GetStringLength(const char16_t* text) override;
    [[nodiscard]] bool IsGroup() const override { return true; }

    // Appends the child and makes the group its parent.
    void Add(UIComponent* child);
    // Stacks the children downwards from the first child's place, each below
    // the last by its text's height times its lines plus one; a child whose
    // bottom passes the cut-off line is disabled, one that fits enabled again.
    // True when some child was cut off.
    bool Reorganize();

    [[nodiscard]] const std::vector<UIComponent*>& Children() const { return m_Children; }
    void SetConsistentLineSpacing(bool on, f32 cutOffLine)
    {
        m_ConsistentLineSpacing = on;
        m_CutOffLine = cutOffLine;
    }

protected:
    std::vector<UIComponent*> m_Children;
    bool m_ConsistentLineSpacing = false;
    f32 m_CutOffLine = 0.0f;
};

class UIComponentBitmap final : public UIComponent
{
public:
    struct SRegisterInfo : IRegisterInfo
    {
        const char* pFilename = nullptr;
        ScrRect Screen;
        long TextureId = -1;
        short MaterialId = -1;
        bool UseCentralOriginOfRotation = false;
    };

    UIComponentBitmap();

    // info must be an SRegisterInfo.
    void Register(const IRegisterInfo* info) override;
    void UnRegister() override;
    void Render(Screen* screen, const cMatrix& parent) override;
    void Process(Screen*, const cMatrix&) override {}
    void SetColour(u32 colour, bool apply) override;
    [[nodiscard]] bool IsBitmap() const override { return true; }

    [[nodiscard]] short GetMaterial() const { return m_demo_material_id; }
    [[nodiscard]] u32 GetColour() const { return m_RGBA; }
    // The corners of the last quad drawn, for those who check the placement.
    [[nodiscard]] const PRIM_VERTEX* GetVertices() const { return pv; }

private:
    bool m_InternallyManaged = true;
    u32 m_RGBA = 0;
    long m_demo_texture_id;
    short m_demo_material_id;
    PRIM_VERTEX pv[4] = {};
    bool m_UseCentralOriginOfRotation = false;
};

class UIComponentText final : public UIComponent
{
public:
    struct SRegisterInfo : IRegisterInfo
    {
        const char16_t* pText = nullptr;
        s32 StringId = -1;
        const char* pDatabase = kFrontendStringTable;
        ScrRect Screen;
        f32 Scale = 1.0f;
        u32 Colour = 0;
        u32 FontIndex = 0;
        u32 Justification = 2;
        bool DropShadow = false;
        u32 DropShadowColour = 0x80000000u;
    };

    // info must be an SRegisterInfo.
    void Register(const IRegisterInfo* info) override;
    void UnRegister() override;
    void Render(Screen* screen, const cMatrix& parent) override;
    void Process(Screen*, const cMatrix&) override {}
    void SetColour(u32 colour, bool) override { m_Colour = colour; }
    void SetDropShadow(bool on) override { m_DropShadow = on; }
    s32 GetNumLinesWritten(ScrRect size, f32 sx, f32 sy, const char16_t* text, s32 stringId) override;
    f32 GetScale() override { return m_Scale; }
    f32 GetStringHeight(f32 scale, const char16_t* text) override;
    f32 GetStringLength(const char16_t* text) override;
    [[nodiscard]] bool IsText() const override { return true; }

    // The literal text, else the string of the string number, else null.
    [[nodiscard]] const char16_t* GetText() const;
    void SetText(s32 stringId, const char* database);
    // Lays the text out in a w x h box at the scales without drawing; false
    // without text or a font.
    bool FakeRender(KESTRA::RFW::RenderInfo& info, ScrRect size, f32 sx, f32 sy, const char16_t* text,
                    s32 stringId);

    [[nodiscard]] s32 GetStringId() const { return m_StringId; }
    [[nodiscard]] u32 GetColour() const { return m_Colour; }
    [[nodiscard]] bool HasDropShadow() const { return m_DropShadow; }
    // The drop shadow's offset in pixels right and down.
    [[nodiscard]] s32 DropShadowOffset() { return static_cast<s32>(2.0f * GetScale()); }

    // Handed to the font as its region flag.
    static bool ms_bRenderTextRegion;

private:
    [[nodiscard]] KESTRA::RFW::cVrelFont* Font() const;

    const char16_t* m_pText = nullptr;
    const char* m_pDatabase = kFrontendStringTable;
    s32 m_StringId = -1;
    u32 m_Colour = 0;
    u32 m_DropShadowColour = 0x80000000u;
    f32 m_Scale = 1.0f;
    u32 m_FontIndex = 0;
    u32 m_Justification = 2;
    bool m_DropShadow = false;
};

// A callback of a button or a menu; either argument may be null.
using ComponentCallback = void (*)(Screen* screen, UIComponent* component);

class UIComponentButton final : public UIComponentGroup
{
public:
    struct SRegisterInfo : IRegisterInfo
    {
        ComponentCallback OnUpClick = nullptr;
        ComponentCallback OnDownClick = nullptr;
        ComponentCallback OnClick = nullptr;
        ComponentCallback OnRolloverStart = nullptr;
        ComponentCallback OnRolloverFinish = nullptr;
        ScrRect Screen;
        FE::Screen* ScreenContext = nullptr;
    };

    ~UIComponentButton() override;

    // info must be an SRegisterInfo.
    void Register(const IRegisterInfo* info) override;
    void UnRegister() override;
    void Render(Screen* screen, const cMatrix& parent) override;
    void Process(Screen* screen, const cMatrix& parent) override;
    [[nodiscard]] bool IsButton() const override { return true; }

    // Follows the pointer in and out of the button.
    void TestBounds(Screen* screen, const cMatrix& parent);
    // Whether point lies in the button's quad of size under transform (and
    // every ancestor's transform).
    bool TestAxisIntercepts(ScrRect size, const cMatrix& transform, const cVector& point) const;
    void AnimateClick(bool undo);

    [[nodiscard]] bool IsWithinBounds() const { return m_WithinBounds; }
    [[nodiscard]] bool HasDownClick() const { return m_HasDownClick; }

    // The button under the pointer.
    static UIComponentButton* m_HighlightToken;

private:
    static void Call(ComponentCallback callback, Screen* screen, UIComponent* component)
    {
        if (callback != nullptr)
            callback(screen, component);
    }

    bool m_WithinBounds = false;
    bool m_HasDownClick = false;
    ComponentCallback m_FncPtrButtonOnUpClick = nullptr;
    ComponentCallback m_FncPtrButtonOnDownClick = nullptr;
    ComponentCallback m_FncPtrButtonOnClick = nullptr;
    ComponentCallback m_FncPtrButtonOnRolloverStart = nullptr;
    ComponentCallback m_FncPtrButtonOnRolloverFinish = nullptr;
    Screen* m_ScreenContext = nullptr;
    u32 m_UnhighlightedColour = 0x80808080u;
    u32 m_HighlightedColour = 0xF3F3F3F3u;
    cVector m_ClickTransform = cVector(0.0f, 0.0f, 0.0f, 0.0f);
    bool m_IsAnimated = false;
    u32 m_beginTime = 0;
};

class UIComponentMenu final : public UIComponentGroup
{
public:
    struct SRegisterInfo : IRegisterInfo
    {
        ComponentCallback OnSelected = nullptr;
        ComponentCallback OnHighlighted = nullptr;
        ComponentCallback OnOptionLeft = nullptr;
        ComponentCallback OnOptionRight = nullptr;
        ScrRect Screen;
        FE::Screen* ScreenContext = nullptr;
    };

    ~UIComponentMenu() override;

    // info must be an SRegisterInfo.
    void Register(const IRegisterInfo* info) override;
    void UnRegister() override;
    void Render(Screen* screen, const cMatrix& parent) override;
    void Process(Screen* screen, const cMatrix& parent) override;
    [[nodiscard]] bool IsMenu() const override { return true; }

    void SetCurrentEntry(UIComponent* entry, bool notify);
    // The bobbing pointer beside the current entry, added to group; info may
    // be null (the small default pointer).
    void AddHighlightGraphic(UIComponentGroup& group, Screen* screen, UIComponentBitmap::SRegisterInfo* info);
    void MoveHighlightGraphic(Screen* screen, const cMatrix& parent);
    // The menus read no controller input: always true.
    bool ProcessPlayer(Screen* screen, const cMatrix& parent, u8 player);
    void UpdateHighlighted();
    void OnUpdateMenuSelection(UIComponent* selected);

    [[nodiscard]] UIComponent* GetCurrentEntry() const { return m_pCurrentComponent; }
    [[nodiscard]] UIComponentBitmap& GetHighlightGraphic() { return m_HighlightGraphic; }

    // The menu processed last.
    static UIComponentMenu* m_pProcessingToken;

private:
    ComponentCallback m_FncPtrMenuSelected = nullptr;
    ComponentCallback m_FncPtrMenuHighlighted = nullptr;
    ComponentCallback m_FncPtrMenuOptionLeft = nullptr;
    ComponentCallback m_FncPtrMenuOptionRight = nullptr;
    Screen* m_ScreenContext = nullptr;
    UIComponent* m_pCurrentComponent = nullptr;
    u32 m_UnhighlightedColour = 0x7F3C4449u;
    u32 m_HighlightedColour = 0xF3F3F3F3u;
    bool m_HasDropShadow = true;
    bool m_HasBitmapHighlight = true;
    UIComponentBitmap m_HighlightGraphic;
    bool m_HasHighlightGraphic = false;
    u32 m_TimeAtSelectionBegin = 0;
    bool m_MouseDown = false;
    bool m_PlaySelected = false;
};

// Created with the game services before the screen flow.
class UIComponentsManager final : public BasicSingleton<UIComponentsManager>
{
public:
    UIComponentsManager() : BasicSingleton<UIComponentsManager>(this) {}
    void Initialise() {}
};

// The front end's clock in milliseconds (the wall clock of the main loop).
[[nodiscard]] u32 NowMs();

} // namespace FE

// The overlays the screen flow processes and draws around the current screen,
// in two layers (and a list of embedded overlays that are only initialised).
//
// Processing walks a layer's list in order and answers whether the screen may
// run this tick. While a super-modal overlay is set only it is processed (it
// holds the screen back) and the others are skipped; otherwise every overlay is
// processed, the modal one holds the screen back whatever it answers, and any
// other that answers false holds it back too. Rendering draws every overlay of
// the layer unless the on-screen display is off or the game's hidden.
// Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

namespace FE
{

class Screen;

class ISharedObject
{
public:
    ISharedObject() = default;
    virtual ~ISharedObject() = default;
    ISharedObject(const ISharedObject&) = delete;
    ISharedObject& operator=(const ISharedObject&) = delete;

    virtual void Initialise() = 0;
    virtual void DeInitialise() = 0;
    // False asks the screen flow to hold the screen back this tick.
    virtual bool Process(Screen* screen, s32 layer) = 0;
    virtual void Render(Screen* screen, s32 layer) = 0;
};

class SharedObjects
{
public:
    static constexpr u32 kLayerSlots = 24;
    static constexpr u32 kEmbeddedSlots = 7;

    // The lists are null-terminated; unknown layers have empty lists.
    SharedObjects(ISharedObject* const* layer0, ISharedObject* const* layer1, ISharedObject* const* embedded)
        : m_pLayer0(layer0), m_pLayer1(layer1), m_pEmbedded(embedded)
    {
    }

    void Initialise();
    bool ProcessObjects(Screen* screen, s32 layer);
    void RenderObjects(Screen* screen, s32 layer);
    void SetSuperModalInstance(ISharedObject* object) { m_SuperModalInstance = object; }
    void SetModalInstance(ISharedObject* object) { m_ModalInstance = object; }
    [[nodiscard]] ISharedObject* GetSuperModalInstance() const { return m_SuperModalInstance; }

    bool m_bOSDRenderable = true;
    bool m_bGameOSDHidden = false;

    // A layer's overlays in the order they run, null-terminated.
    [[nodiscard]] ISharedObject* const* Layer(s32 layer) const;

private:
    ISharedObject* const* m_pLayer0;
    ISharedObject* const* m_pLayer1;
    ISharedObject* const* m_pEmbedded;
    ISharedObject* m_ModalInstance = nullptr;
    ISharedObject* m_SuperModalInstance = nullptr;
};

extern SharedObjects gSharedObjects;

} // namespace FE

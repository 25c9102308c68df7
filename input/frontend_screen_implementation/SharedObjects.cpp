/*
 * Walks the null-terminated overlay lists given to the constructor, all three to initialise them
 * and one layer at a time to process or draw. Layer picks the list for the last two.
 */
#include "input/frontend_screen_implementation/SharedObjects.h"

namespace FE
{

ISharedObject* const* SharedObjects::Layer(s32 layer) const
{
    // A list holding just the terminator lets callers read list[0] without testing for null.
    static ISharedObject* const kEmpty[] = {nullptr};
    ISharedObject* const* list = layer == 0 ? m_pLayer0 : (layer == 1 ? m_pLayer1 : nullptr);
    return list != nullptr ? list : kEmpty;
}

void SharedObjects::Initialise()
{
    const u32 limits[3] = {kLayerSlots, kLayerSlots, kEmbeddedSlots};
    ISharedObject* const* lists[3] = {m_pLayer0, m_pLayer1, m_pEmbedded};
    for (u32 l = 0; l < 3; ++l)
    {
        // The slot limit is tested before the entry is read, so a completely full list needs no
        // terminator.
        for (u32 i = 0; lists[l] != nullptr && i < limits[l] && lists[l][i] != nullptr; ++i)
            lists[l][i]->Initialise();
    }
}

bool SharedObjects::ProcessObjects(Screen* screen, s32 layer)
{
    bool result = true;
    ISharedObject* const* list = Layer(layer);
    for (u32 i = 0; i < kLayerSlots && list[i] != nullptr; ++i)
    {
        ISharedObject* object = list[i];
        // A super-modal overlay silences both layers, but only the layer that lists it answers
        // false; the other processes nothing and answers true.
        if (m_SuperModalInstance != nullptr)
        {
            if (object == m_SuperModalInstance)
            {
                (void)object->Process(screen, layer);
                result = false;
            }
            continue;
        }
        const bool answer = object->Process(screen, layer);
        if (object == m_ModalInstance || !answer)
            result = false;
    }
    return result;
}

void SharedObjects::RenderObjects(Screen* screen, s32 layer)
{
    if (!m_bOSDRenderable || m_bGameOSDHidden)
        return;
    ISharedObject* const* list = Layer(layer);
    for (u32 i = 0; i < kLayerSlots && list[i] != nullptr; ++i)
        list[i]->Render(screen, layer);
}

} // namespace FE

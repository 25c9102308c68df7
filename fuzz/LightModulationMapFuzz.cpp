// Light-modulation map assets from the input's bytes, as the asset manager
// hands them to the map handler and to a light-modulator plugin's client: a
// map is taken only when it is a whole uncompressed 32-bit TGA image, and the
// modulator made over it answers every point, on the map or off it, from
// inside the image's pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hybrids/PluginLight.h"
#include "streaming/PloskFileIdentifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // On the heap, exactly the input's size, so that a read past it is seen.
    std::vector<u8> image(data, data + size);
    cPloskFileIdentifier id;
    id.SetFileName(0x1234567u, "LightModulationMap");
    (void)gLightModulationMapHandler.Init(image.data(), static_cast<u32>(image.size()), &id);

    cLights* lights = cLights::GetSingleton();
    (void)lights->PreInit(nullptr);
    cPluginLightModulatorClient client;
    (void)client.OnLoad(image.data(), static_cast<u32>(image.size()), &id);
    if (cLightModulator* m = client.mpModulator)
    {
        m->SetPos(cVector(0.0f, 0.0f, 0.0f, 1.0f), cVector(static_cast<f32>(m->width), 0.0f, 0.0f, 0.0f),
                  cVector(0.0f, 0.0f, static_cast<f32>(m->height), 0.0f));
        for (s32 z = -1; z <= m->height + 1; ++z)
            for (s32 x = -1; x <= m->width + 1; x += m->width > 64 ? m->width / 16 : 1)
                (void)m->GetModulationFactor(cVector(static_cast<f32>(x), 0.0f, static_cast<f32>(z), 1.0f));
    }
    (void)client.OnUnLoad(image.data(), 0, &id);
    return 0;
}

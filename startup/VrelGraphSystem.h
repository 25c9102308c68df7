// The framework's graph system: it holds a reference to the allocator it was
// made with and, when the in-memory shape library has no allocator yet, gives
// it the aligned shape allocator (KESTRA::Framework::SAA). Made once by the
// run-time start-up.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/memory/Allocator.h"

namespace KESTRA::Framework
{

class VrelGraphSystem final : public Singleton<VrelGraphSystem>
{
public:
    explicit VrelGraphSystem(Jx::Allocator::IAllocator* allocator);
    ~VrelGraphSystem();

    Jx::Allocator::IAllocator* GetAllocator() const { return m_pAllocator; }

private:
    Jx::Allocator::IAllocator* m_pAllocator;
};

} // namespace KESTRA::Framework

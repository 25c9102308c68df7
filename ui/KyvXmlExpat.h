// The XML implementation of the UI host, over libexpat: documents made from
// text or read from a disc file (KyvDiscData's names and cap), their element
// and text nodes, attributes in document order, and their text form.
//
// Documents are capped: kMaxDocumentBytes of source, kMaxDepth nested
// elements and kMaxNodes nodes. No entity may be declared (so nothing external
// is read and no entity expands), and a document that is malformed, passes a
// cap or declares an entity has a negative status and no nodes. Main thread
// only.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvObject/KyvXmlImpl.h"

namespace Mirel::Kyv
{

class KyvXmlExpat final : public IKyvXmlImpl
{
public:
    static constexpr u32 kMaxDocumentBytes = 1u << 20;
    static constexpr u32 kMaxDepth = 256;
    static constexpr u32 kMaxNodes = 65536;

    // Status values beyond expat's own errors (those are negated).
    static constexpr s32 kStatusOverCap = -1000;
    static constexpr s32 kStatusEntity = -1001;
    static constexpr s32 kStatusNotRead = -1002;

    IKyvXmlNode* MakeDocument(const char* szSource) override;

    static KyvXmlExpat& Get();
};

} // namespace Mirel::Kyv

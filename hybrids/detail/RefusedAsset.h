// One line for an asset the placed-object layer would not take: on the trace
// when it is on, else on the host output. The asset is named by its display
// name, or by its name hash when it has none.
#pragma once

#include <cstdio>

#include "foundation/core/Trace.h"
#include "platform/os/OS.h"
#include "streaming/PloskFileIdentifier.h"

namespace HybridDetail
{

// what: the kind of asset ("navigation mesh"); outcome: what the refusal
// means ("not registered").
inline void ReportRefusedAsset(const char* name, const cPloskFileIdentifier* file, const char* what,
                               const char* reason, const char* outcome)
{
    char hash[12];
    if (name == nullptr || *name == '\0')
    {
        std::snprintf(hash, sizeof(hash), "%08x", file != nullptr ? file->mNameHash : 0u);
        name = hash;
    }
    if (Trace::Enabled(Trace::kHybrids))
        Trace::Line(Trace::kHybrids, "%s \"%s\" %s; %s", what, name, reason, outcome);
    else
        OSReport("hybrids: %s \"%s\" %s; %s\n", what, name, reason, outcome);
}

} // namespace HybridDetail

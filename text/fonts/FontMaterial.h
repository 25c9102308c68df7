// The material every layout-font glyph and custom glyph is drawn with: layer
// 2 of the front-end group (transparent), sort type 1 (drawn in submission
// order), blended by source alpha, no depth test or writes.
#pragma once

namespace KESTRA::RFW
{

[[nodiscard]] short RegisterFontMaterial(long texture);

} // namespace KESTRA::RFW

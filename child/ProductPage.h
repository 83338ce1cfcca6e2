#pragma once
// The product page that the About box's "btnPelqa" opens. It ships with the child program,
// in the folder below, next to the executable, one page per interface language:
// <productPageRoot><language>/<slug>/index.html.

namespace Pelqa::Child {

inline constexpr const char* productPageRoot = "product-page/";

} // namespace Pelqa::Child

#pragma once
// What a window's notice strip (its bottom contents margin) tells the view that sizes the window.

namespace platform {

// The property of a window whose notice strip changes: true where the strip changed only its
// height, with the window's width, so that the pages keep theirs and the window's height changes
// instead; false where the pages give or take the room (a notice come or gone, a maximised
// window).
inline constexpr char StripKeepsPages[] = "kiporaStripKeepsPages";

} // namespace platform

#pragma once
// What a window's notice strip (its bottom contents margin) tells the view that sizes the window.

namespace platform {

// The property of a window whose notice strip changed with the window's size, while that change
// of size is being delivered: the bar has measured the strip for the new width before the view
// lays the pages out, and the view takes it in with the size, in the same layout pass (true).
// False where the strip changed on its own (a notice come or gone): the pages are laid out anew
// for the room left once control is back in the event loop.
inline constexpr char StripWithSize[] = "kiporaStripWithSize";

// The property of a window showing a notice: the strip its bar needs at the window's smallest
// width (pixels), the widest room it takes at any width the window may have. The window's
// smallest height counts it, so that a change of width never makes the window grow.
inline constexpr char StripAtSmallest[] = "kiporaStripAtSmallest";

} // namespace platform

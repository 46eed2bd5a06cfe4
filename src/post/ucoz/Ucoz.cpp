#include "post/ucoz/Ucoz.h"

namespace post {

// Builds nothing yet: a site with a uCoz view gets an empty post.
void ComVIDucoz(Form1&) {}

} // namespace post

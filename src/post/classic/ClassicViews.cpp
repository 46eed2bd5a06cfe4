#include "post/classic/ClassicViews.h"

#include "app/Form1.h"

namespace post {

void ComVID1(Form1&) {}
void ComVID2(Form1&) {}
void ComVID3(Form1&) {}
void ComVID4(Form1&) {}

} // namespace post

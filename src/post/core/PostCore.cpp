#include "post/core/PostCore.h"

#include "app/Form1.h"

namespace post {

void IndexDraftLines(Form1&) {}
void TrimPostEnd(Form1&) {}
void ExpandForbiddenHosts(Form1&) {}
void ComFOvid(Form1&) {}
void ComVIDEO(Form1&) {}
void Command17(Form1&) {}
void wire(Form1&) {}

} // namespace post

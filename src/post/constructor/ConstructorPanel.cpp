#include "post/constructor/ConstructorPanel.h"

namespace post {

void BuildConstructorRows(Form1&) {}
void FillConstructorOptions(Form1&) {}
void RecordConstructorRowTops(Form1&) {}

} // namespace post

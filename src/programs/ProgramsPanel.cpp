#include "programs/ProgramsPanel.h"

namespace programs {

void ComPROGpanel(Form1&) {}

} // namespace programs

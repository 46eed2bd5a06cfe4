#pragma once
// The programs panel of the "ПРОГРАММЫ" page: 48 launch buttons read from
// DateKP/Programs.kpb.
class Form1;

namespace programs {

// Builds the programs panel. The panel's launch buttons are not made yet: the page shows its
// bar (PictCom7) only, and the build does nothing.
void ComPROGpanel(Form1& f);

} // namespace programs

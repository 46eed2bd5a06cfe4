#include "web/Web.h"

#include "app/Form1.h"
#include "web/Jobs.h"
#include "web/SiteOpen.h"

namespace web {

void wire(Form1& f)
{
    f.ListR.setVisible(false);   // a hidden list of the window's design
    f.PictCom4.MouseUp = [&f](int index, int button, int, int, int) { PictCom4_MouseUp(f, index, button); };
    f.Command6.Click = [&f] { Command6(f); };
    f.Command38.Click = [&f] { Command38(f); };
    f.LabelR.Click = [&f](int index) { LabelR_Click(f, index); };
}

} // namespace web

/*
 * Keeps the two builder buttons hidden, captions the second, and connects their clicks to
 * ComVardel and ComVID5678.
 */
#include "post/vardel/Vardel.h"

#include "app/Form1.h"

namespace post::vardel {

void wire(Form1& f)
{
    f.ComVardel.setVisible(false);
    f.ComVID5678.setVisible(false);
    f.ComVID5678.setCaption(QStringLiteral("VID5678"));
    // Each handler holds a reference to f, so the window must outlive every click.
    f.ComVardel.Click = [&f] { ComVardel(f); };
    f.ComVID5678.Click = [&f] { ComVID5678(f); };
}

} // namespace post::vardel

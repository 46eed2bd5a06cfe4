#include "post/constructor/Constructor.h"

#include "app/Form1.h"

namespace post {

// Builds nothing yet: a site with the constructor view gets an empty post.
void ComVIDk(Form1&) {}

// Only switches the panels of the site-settings mode (the post box gives way to the mock
// download block and the settings); no description or download block is drawn yet.
void Command23(Form1& f)
{
    if (f.Check20.value() == 1) {
        f.Text7.setVisible(false);
        f.Frame16.setVisible(true);
        f.Frame17.setVisible(true);
    }
    f.Frame25.setVisible(f.Combo4.text() == QStringLiteral("ВИД КОНСТРУКТОР") && f.Check20.value() == 1);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Combo4, &f.Combo5, &f.Combo6, &f.Combo7,
                                                                     &f.Text10})
        c->setEnabled(true);
}

} // namespace post

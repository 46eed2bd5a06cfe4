#pragma once
// Builders of the placeholder templates and of the views 5 to 8. Each is the click of a hidden
// command button of the main window: the site selection runs it for the current site, after it
// has set CurrentSiteIndex and emptied Text7 and ListK.
class Form1;

namespace post {

// "Vardel", "Vardel BR" and "Vardel (ФШ)": the post with its fields between fixed placeholder
// markers. Any other view name builds nothing.
void ComVardel(Form1& f);

// "ВИД5", "ВИД6 (Стандарт)", "ВИД6 (Ссылки слева)", "ВИД7" and "ВИД8". Any other view name
// builds nothing.
void ComVID5678(Form1& f);

namespace vardel {
// Hides the two builders' hidden buttons and connects their clicks to the builders.
void wire(Form1& f);
} // namespace vardel

} // namespace post

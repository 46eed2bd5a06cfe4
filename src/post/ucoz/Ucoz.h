#pragma once
// The uCoz views "ВИД UCOZ1 (Стандарт)" … "ВИД UCOZ4", the click of the hidden button
// ComVIDucoz; the site selection runs it for the current site.
class Form1;

namespace post {

void ComVIDucoz(Form1& f);

} // namespace post

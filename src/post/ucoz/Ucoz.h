#pragma once
// The uCoz views "ВИД UCOZ1 (Стандарт)", "ВИД UCOZ1 (Ссылки слева)", "ВИД UCOZ2 (Стандарт)",
// "ВИД UCOZ2 (Центр)", "ВИД UCOZ3" and "ВИД UCOZ4": the click of the hidden button ComVIDucoz,
// run by the site selection for the current site. Like every builder it writes Text7, the
// section marks in ListHK, Label1 and HotKeys5's state (enabled only by ВИД UCOZ3, whose links
// have a section of their own); pictures are numbered slots "[c]$IMAGE" n "$[/c]" collected in
// ListK, except in ВИД UCOZ2, which writes them by their addresses. A view name that is none of
// the six changes nothing.
class Form1;

namespace post {

void ComVIDucoz(Form1& f);

} // namespace post

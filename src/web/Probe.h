#pragma once
// The site probe: after the current site was opened in the browser, its home page is fetched
// once to mark the site as working or not for the current news and, while its engine is not
// known, to recognise the engine from the page.
class Form1;

namespace web {

// Icons of the site lists: the marks of the current news.
constexpr int IconWorking = 2;
constexpr int IconNotWorking = 3;

void ProbeSite(Form1& f);

} // namespace web

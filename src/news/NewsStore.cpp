#include "news/NewsStore.h"

#include "app/Form1.h"

namespace news {

void ComSaveNews(Form1& f)
{
    if (f.CurrentNewsNumber == 0) return;
}

} // namespace news

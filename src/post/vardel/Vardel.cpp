#include "post/vardel/Vardel.h"

#include "app/Form1.h"

namespace post {

void ComVardel(Form1& f)
{
    (void)f;
}

void ComVID5678(Form1& f)
{
    (void)f;
}

} // namespace post

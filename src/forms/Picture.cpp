#include "forms/Picture.h"

#include "platform/Platform.h"
#include "runtime/Runtime.h"

namespace forms {

Picture makeFace(const QString& caption, int width, int height, FaceKind kind, unsigned color)
{
    auto p = std::make_shared<PictureData>();
    p->caption = caption;
    p->width = width;
    p->height = height;
    p->kind = kind;
    p->color = color;
    return p;
}

Picture loadPicture(platform::Platform& platform, const QString& file)
{
    if (file.isEmpty()) return {};
    if (!platform.isNormalFile(file)) rt::raise(rt::ErrFileNotFound, file);
    auto p = std::make_shared<PictureData>();
    p->kind = FaceKind::File;
    p->file = file;
    return p;
}

} // namespace forms

#pragma once
// A picture as controls hold it. Pictures are shared objects compared by identity: a button
// recognises which of its faces it shows by comparing the picture objects themselves.
#include <QString>
#include <memory>
#include <vector>

namespace platform { class Platform; }

namespace forms {

enum class FaceKind { Plain, Normal, Hover, Pressed, Disabled, File };

// A pictogram drawn by the view's painter: above the caption on a face that has one (at the
// caption's left on a face at least twice as wide as high). Without a caption it stands alone:
// filling a plain picture (the small icons of the lists), and inside the rim of a framed face
// (normal, hover, pressed or disabled), a margin of a seventh of the face's shorter side (at
// least 2 pixels) clear all round.
enum class Glyph {
    None,
    Blank,                                                   // an icon that shows nothing
    ShieldTick, ShieldCross,                                 // a site's mark for the news
    NewNews, CloneNews, DeleteNews, DeleteAllNews,           // the news list's commands
    ShortNews, FullNews, FileInfo, Links, Notes,             // the editor's tabs
    CheckLinks, FileList, Examples, ClearAll,                // the editor's commands
    Film, Video, BigGame, MiniGame, Program, Music,          // the kinds of the examples
    ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Floppy, Cross, Plus, Spanner, // the site tools
    NoEntry, Tick, Download,                                 // the dialogs' cancel, OK, download
    Folder,                                                  // a new folder
    Globe, Warning, Install,                                 // the installer's steps
};

// A piece of lettering set at a fixed point of a face (pixels from its top left corner).
struct FaceText {
    int x = 0, y = 0;
    QString text;
};

struct PictureData {
    QString caption;        // text a face shows (drawn by the view's face painter)
    int width = 0;          // in pixels; 0 = the size of the control
    int height = 0;
    FaceKind kind = FaceKind::Plain;
    QString file;           // for pictures loaded from a file
    unsigned color = 0;     // base colour of a face, &H00BBGGRR; 0 = the painter's own
    bool narrow = false;    // a narrow variant of a face
    bool italic = false;    // the lettering of a face in italics
    bool underline = false; // the lettering of a face underlined
    bool heading = false;   // the caption stands at the top of the face, as a heading
    std::vector<FaceText> texts; // lettering at fixed points, drawn instead of a centred caption
    Glyph glyph = Glyph::None;   // the pictogram the picture shows
    int swatch = -1;             // a square of this colour (&H00BBGGRR) where a pictogram would
                                 // stand; -1 = none
};

using Picture = std::shared_ptr<const PictureData>;

// The grey of a picture button's face at rest (&H00BBGGRR); under the pointer and pressed it is
// the painter's own light and darker blue.
inline constexpr unsigned RestingFaceColor = 0x0096908C;

// A face drawn from a caption and a size, with a pictogram above the caption when one is given.
Picture makeFace(const QString& caption, int width, int height, FaceKind kind, unsigned color = 0,
                 Glyph glyph = Glyph::None);
// The three faces of a picture button's twin, width × height pixels, each with the same caption
// and pictogram: grey at rest, light blue under the pointer, a deeper blue pressed (or selected).
struct FaceSet {
    Picture normal, hover, pressed;
};
FaceSet greyFaces(const QString& caption, int width, int height, Glyph glyph = Glyph::None);
// A square picture of a pictogram alone, size × size pixels (a small icon of a list).
Picture makeIcon(Glyph glyph, int size);
// The same face with its lettering in italics or underlined.
Picture styledFace(const Picture& face, bool italic, bool underline);
// The same face with its caption at its top, as a heading over what stands below it.
Picture headedFace(const Picture& face);
// The same face with a square of a colour (&H00BBGGRR) beside its caption.
Picture swatchFace(const Picture& face, unsigned color);
// A picture loaded from a file (the view reads the file when it draws it), with the file's
// size in pixels (0 × 0 when it is no picture the program can read). An empty name gives
// no picture; a missing file raises run-time error 53.
Picture loadPicture(platform::Platform& platform, const QString& file);

} // namespace forms

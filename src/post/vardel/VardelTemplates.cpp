// The placeholder templates "Vardel", "Vardel BR" and "Vardel (ФШ)": the fields of the news
// stand between fixed {%…%} markers, written as they stand (nothing here replaces them). No
// download heading, no picture tags, no file-host names; the links go in as the user typed them.
#include "post/vardel/Vardel.h"

#include "app/Form1.h"
#include "post/core/DraftLines.h"
#include "post/core/PostCore.h"
#include "post/core/Skeleton.h"
#include "post/vardel/VardelSteps.h"
#include "runtime/Runtime.h"

namespace post {

namespace {

using vardel::CrLf3;
using vardel::FirstPicture;
const QString CrLf = rt::CrLf;
const QString CrLf2 = CrLf + CrLf;

const QString HiddenLink = QStringLiteral("[URL=h");

const QString Left1 = QStringLiteral("{%left_1%}");
const QString Left2 = QStringLiteral("{%left_2%}");
const QString NewsMini = QStringLiteral("{%News_Mini%}");
const QString Ck1 = QStringLiteral("{%ck_1%}");
const QString Ck2 = QStringLiteral("{%ck_2%}");
const QString Br = QStringLiteral("{%br%}");
const QString OtherBlock1 = QStringLiteral("{%OTHER_BLOCK1%}");
const QString OtherBlock2 = QStringLiteral("{%OTHER_BLOCK2%}");
const QString OtherBlock3 = QStringLiteral("{%OTHER_BLOCK3%}");
const QString OtherBlock4 = QStringLiteral("{%OTHER_BLOCK4%}");
const QString NRepeat = QStringLiteral("{%NRepeat%}");
const QString LinksOpenFS = QStringLiteral("{%cc_1%}{%np%}{%ck%}{%np%}");
const QString Block = QStringLiteral("{%block%}");
const QString LinksCloseFS = QStringLiteral("{%block%}{%cc_2%}");

enum class Template { Vardel, VardelBR, VardelFS };

// One build of a template: the window and what the template's steps share.
class TemplateBuild {
public:
    TemplateBuild(Form1& f, Template t) : f_(f), t_(t) {}
    void run();

private:
    void append(const QString& s) { Append(f_, s); }
    void mark() { Mark(f_); }
    QString head(const QString& label) const { return SectionHeader(f_, label); }
    bool music() const { return IsMusic(f_); }
    QString firstPicture() const { return FirstPicture(f_); }

    void openShortNews();
    void leftNews(const QString& musicInfo);
    void leftLinks();
    void shortNewsPass();
    void fullNewsPassVardel();
    void fullNewsPassInline();
    void buildVardel();
    void buildVardelBR();
    void buildVardelFS();

    Form1& f_;
    Template t_;
    int shortPictures_ = 0;   // ListK items that came from the short news
};

// Title and tags with their marks (without tags the tags pair is two equal marks, so the later
// pairs keep their places for the copy commands), then the short news's header, its walk and
// its start mark.
void TemplateBuild::openShortNews()
{
    WriteTitleSection(f_);
    WriteTagsSection(f_);
    f_.sShortText.clear();
    append(head(QStringLiteral("КРАТКАЯ НОВОСТЬ:")));
    shortNewsPass();
    mark();
}

// "Vardel" and "Vardel BR": the short news between {%left_1%} and {%left_2%} (after the file
// information for music), then the full news's header and {%News_Mini%}.
void TemplateBuild::leftNews(const QString& musicInfo)
{
    openShortNews();
    append(firstPicture() + CrLf);
    if (f_.sShortText.isEmpty()) append(CrLf);
    append(Left1 + (music() ? musicInfo : QString()) + f_.sShortText + Left2);
    mark();
    append(CrLf3);
    append(head(QStringLiteral("ПОЛНАЯ НОВОСТЬ:")));
    mark();
    append(NewsMini + CrLf);
    if (f_.sShortText.isEmpty()) append(CrLf);
    f_.sFullText.clear();
}

// "Vardel" and "Vardel BR": the end of the full news, the links between {%ck_1%} and {%ck_2%},
// the end mark and the notes.
void TemplateBuild::leftLinks()
{
    append(Left2 + CrLf3 + Ck1 + CrLf + f_.Text5.text() + Ck2);
    mark();
    vardel::WriteNotesSectionWithBreaks(f_);
}

// The short news in whole pieces, each with its own CR LF: picture lines into ListK, the other
// lines into sShortText. Only empty lines are left out (a last line of one or two characters
// is text like any other).
void TemplateBuild::shortNewsPass()
{
    const DraftField shortNews = ShortNewsField(f_);
    for (int k = 0; k <= shortNews.count() - 2; ++k) {
        const QString p = shortNews.piece(k);
        if (IsPictureProbe(shortNews.probe(k))) {
            f_.ListK.addItem(p);
            ++shortPictures_;
        } else if (ShortNewsLineHasText(shortNews, k)) {
            f_.sShortText += p;
        }
    }
}

// "Vardel": the full news in whole pieces; picture lines go to ListK, and a piece equal to the
// one appended before it is left out (runs of equal lines and of empty lines are written once).
void TemplateBuild::fullNewsPassVardel()
{
    const DraftField fullNews = FullNewsField(f_);
    f_.sLastFullLine.clear();
    for (int k = 0; k <= fullNews.count() - 2; ++k) {
        const QString p = fullNews.piece(k);
        if (IsPictureProbe(fullNews.probe(k))) {
            f_.ListK.addItem(p);
        } else if (p != f_.sLastFullLine) {
            f_.sFullText += p;
            f_.sLastFullLine = p;
        }
    }
}

// "Vardel BR" and "Vardel (ФШ)": line by line, pictures inline as bare addresses, lines that
// begin "[URL=h" dropped, leading empty lines dropped. BR marks every break with {%br%}; ФШ
// keeps runs of empty lines to one.
void TemplateBuild::fullNewsPassInline()
{
    const bool br = t_ == Template::VardelBR;
    const DraftField fullNews = FullNewsField(f_);
    for (int k = 0; k <= fullNews.lastLine(); ++k) {
        const QString pr = fullNews.probe(k);
        const QString line = fullNews.line(k);
        if (IsPictureProbe(pr)) {
            f_.sFullText += line;
            if (br) {
                f_.sFullText += Br;
                if (RowNumber(f_, ColPictureMode) != 1) f_.sFullText += CrLf;
            } else {
                // Also with pictures uploaded to the site: the next line starts on its own line.
                f_.sFullText += CrLf;
            }
            continue;
        }
        if (pr == HiddenLink) continue;
        if (f_.sFullText.startsWith(CrLf)) f_.sFullText.clear();
        f_.sFullText += line;
        if (f_.sFullText.endsWith(CrLf2)) f_.sFullText.chop(2);
        f_.sFullText += CrLf;
        if (br) f_.sFullText += Br;
        f_.sLastFullLine = line;
    }
}

void TemplateBuild::buildVardel()
{
    f_.Label1.setCaption(QStringLiteral("Шаблон: Vardel"));
    leftNews(f_.Text4.text());
    fullNewsPassVardel();
    // Every picture but the one that opens the short news: the further pictures of the short
    // news and all pictures of the full news.
    const int from = shortPictures_ > 0 ? 1 : 0;
    for (int i = from; i < f_.ListK.listCount(); ++i) append(CrLf + f_.ListK.list(i));
    if (f_.ListK.listCount() > from) append(CrLf);
    if (!f_.Text3.text().isEmpty()) append(Left1 + f_.sFullText + CrLf);
    else append(Left1);
    if (!music()) append(CrLf2 + f_.Text4.text());
    leftLinks();
}

void TemplateBuild::buildVardelBR()
{
    ComVIDEO(f_);
    f_.Label1.setCaption(QStringLiteral("Шаблон: Vardel"));
    leftNews(f_.sInfoMain);
    fullNewsPassInline();
    if (!f_.Text3.text().isEmpty()) append(Left1 + f_.sFullText + CrLf);
    TrimPostEnd(f_);
    if (f_.Text3.text().isEmpty()) append(Left1);
    if (!music()) append(Br + CrLf2 + f_.sInfoMain);
    leftLinks();
}

void TemplateBuild::buildVardelFS()
{
    f_.Label1.setCaption(QStringLiteral("Шаблон: Vardel (ФШ)"));
    openShortNews();
    const QString info = f_.Text4.text();
    const QString infoBlock3 = OtherBlock3 + info + CrLf3 + OtherBlock3 + CrLf;
    append(firstPicture());
    if (f_.sShortText.isEmpty()) append(CrLf);
    append(music() ? OtherBlock1 + info + OtherBlock1 : infoBlock3);
    append(f_.sShortText);
    mark();
    append(CrLf3);
    append(head(QStringLiteral("ПОЛНАЯ НОВОСТЬ:")));
    mark();
    // The short part again, at the head of the full news.
    append(NRepeat + firstPicture());
    if (f_.sShortText.isEmpty()) append(CrLf);
    append(music() ? info + CrLf3 : infoBlock3);
    append(f_.sShortText + NRepeat + CrLf2);
    f_.sFullText.clear();
    fullNewsPassInline();
    if (!f_.Text3.text().isEmpty()) append(f_.sFullText + CrLf);
    TrimPostEnd(f_);
    const QString& block = music() ? OtherBlock2 : OtherBlock4;
    append(CrLf + block + CrLf3 + info + block + CrLf3);
    append(LinksOpenFS + CrLf + Block + f_.Text5.text() + LinksCloseFS);
    mark();
    vardel::WriteNotesSectionWithBreaks(f_);
}

void TemplateBuild::run()
{
    switch (t_) {
    case Template::Vardel: buildVardel(); break;
    case Template::VardelBR: buildVardelBR(); break;
    case Template::VardelFS: buildVardelFS(); break;
    }
}

} // namespace

void ComVardel(Form1& f)
{
    BeginBuild(f);
    const QString view = CurrentViewName(f);
    if (view == QStringLiteral("Vardel")) TemplateBuild(f, Template::Vardel).run();
    else if (view == QStringLiteral("Vardel BR")) TemplateBuild(f, Template::VardelBR).run();
    else if (view == QStringLiteral("Vardel (ФШ)")) TemplateBuild(f, Template::VardelFS).run();
}

} // namespace post

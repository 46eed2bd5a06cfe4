#pragma once
// The main window: every control and window-level value the program's procedures share.
// Procedures live in the subsystem folders as free functions taking the window
// (sitebase::Command15(f), post::ComVID1(f) ...); each subsystem wires the events of its own
// controls in its wire function, which the window's constructor calls.
//
// Each subsystem keeps its members in its own section below.
#include "forms/Form.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace platform { class Platform; }
namespace news { enum class NewsSaved; }
namespace sitebase { struct RecordChange; }

class Form3;
class Form5;
class Form6;

class Form1 : public forms::Form {
public:
    explicit Form1(platform::Platform& platform);
    ~Form1() override;

    // The dialogs, loaded on first use (each opening after an unload loads them afresh).
    Form3& form3();
    Form5& form5();
    Form6& form6();
    forms::FormSlot<Form3> Form3Slot;
    forms::FormSlot<Form5> Form5Slot;
    forms::FormSlot<Form6> Form6Slot;

    using TextBox = forms::TextBox;
    using Label = forms::Label;
    using ListBox = forms::ListBox;
    using ComboBox = forms::ComboBox;
    using CheckBox = forms::CheckBox;
    using OptionButton = forms::OptionButton;
    using CommandButton = forms::CommandButton;
    using PictureBox = forms::PictureBox;
    using Frame = forms::Frame;
    using Timer = forms::Timer;
    using MenuItem = forms::MenuItem;
    template <class T> using Array = forms::ControlArray<T>;

    // ==== app: start-up, options, modes, menus, the news being edited ====================
    QString sAdress;                       // program folder with a trailing separator
    QString sCheckedFolder, sCheckedFile;  // the item under test at start-up
    int vHoverCode = -1;
    int CleanupBoxNumber = 2;
    int vTextActive = 0;
    // The window is going back to the editor after a switch whose save was refused for the
    // news' size: the editor's own switch saves nothing (the user has just been told).
    bool ReturningToEditor = false;
    // The start-up sequence has run to its end: from then on the user may type into the news.
    bool StartUpDone = false;
    // What the start-up's mend of the site record did, told once the window shows ("" once told).
    QString RecordMendedNotice;
    // The program ends for a file it cannot write (EndForFault): the news being edited is saved
    // first, and an end of the session meanwhile ends with a failure status too. Off again when
    // the user calls that end off to keep a news its save could not write.
    bool EndingForFault = false;
    // The save under way is an end's (the title bar's close, the session's end, an end for a
    // file): once it has written the news, the program closes (app::MomentOf).
    bool SavingToEnd = false;
    // The save under way is the one of Выход, before its question: the user waits on it to end
    // the program, so what it tells is told in a box read before the end.
    bool SavingToExit = false;
    // Changes the user made and kept although their file could not be written (app::ChangesWait:
    // the user told, the end for it called off or the program going on): by the file's path, the
    // text the file is to hold (as the writer was given it) and the file's name as the messages
    // show it, and the writer of its group where it is written only together with others
    // (app::WriteTogether). The next write of that file that succeeds, or the program's end
    // (app::WritePendingFiles), writes it.
    struct PendingFile {
        QString text;
        QString shown;
        QString (*together)(Form1& f) = nullptr;
    };
    QMap<QString, PendingFile> PendingFiles;
    // The news being edited.
    TextBox Text1{*this, "Text1"};         // title
    TextBox Text8{*this, "Text8"};         // tags
    // Light-red frame around Combo2 (missing category); made before the box, so that it lies
    // behind it.
    Label Label3{*this, "Label3"};
    ComboBox Combo2{*this, "Combo2"};      // category
    TextBox Text2{*this, "Text2"};         // short news
    TextBox Text3{*this, "Text3"};         // full news
    TextBox Text4{*this, "Text4"};         // file information
    TextBox Text5{*this, "Text5"};         // links, one per line
    TextBox Text9{*this, "Text9"};         // notes
    Label Text6{*this, "Text6"};           // the current site's name (a label)
    // Options and hot keys (lines of DateKP/Options.kpb; see app/Options.h).
    QString vOptionsDate;                  // line 1: date of the file's last write
    QString sHotKeys1, sHotKeys2, sHotKeys3, sHotKeys4, sHotKeys5, sHotKeysHELP;  // key names
    int vHotKeys1 = 0, vHotKeys2 = 0, vHotKeys3 = 0, vHotKeys4 = 0, vHotKeys5 = 0;  // codes; 0 none
    QString vHotKeysHELP;                  // the help key's code as decimal text ("112")
    QString sDopOption1, sDopOption2, sDopOption3, sDopOption4_1, sDopOption4_2;  // "YES"/"NO"
    QString sAdressFile;                   // the chooser's folder
    QString sOptionsReserved;              // line 14, written back as read
    QString sOptionsText;                  // the text being written
    // The four window modes (hidden option buttons; the user sees the tabs PictCom(0) … (3)).
    OptionButton Option8{*this, "Option8"};  // "МОИ НОВОСТИ"
    OptionButton Option1{*this, "Option1"};  // "РЕДАКТИРОВАТЬ НОВОСТЬ"
    OptionButton Option2{*this, "Option2"};  // "ШАБЛОНЫ"
    OptionButton Option9{*this, "Option9"};  // "ПРОГРАММЫ"
    // The page frames of the modes, lying on one place.
    Frame Frame10{*this, "Frame10"};       // news list
    Frame FrameNews{*this, "FrameNews"};   // editor
    Frame Frame7{*this, "Frame7"};         // site lists and the post
    Frame Frame5{*this, "Frame5"};         // programs panel
    CommandButton Command1{*this, "Command1"};   // exit
    CommandButton Command2{*this, "Command2"};   // minimise
    CommandButton Command4{*this, "Command4"};   // settings page
    CommandButton ComSaveOptions{*this, "ComSaveOptions"};  // writes the options (faces of PictCom(8))
    // The picture-button bars (element 0 of each is the design's; set-up creates the rest).
    Array<PictureBox> PictCom{*this, "PictCom"};     // main toolbar
    Array<PictureBox> PictCom1{*this, "PictCom1"};   // news-list toolbar
    Array<PictureBox> PictCom7{*this, "PictCom7"};   // programs-panel bar
    // Twins of the picture buttons that no other section declares, and hidden buttons kept
    // as picture stores. Faces: normal = Picture, hover = DownPicture, pressed or selected =
    // DisabledPicture (app/Faces.h); the owner of each command wires its Click.
    CommandButton Command32{*this, "Command32"};   // online instruction
    CommandButton Command5{*this, "Command5"};     // file list (editor toolbar)
    CommandButton Command6{*this, "Command6"};     // link check (editor toolbar)
    CommandButton Command13{*this, "Command13"};   // open the current site
    CommandButton Command38{*this, "Command38"};   // programs' download page
    CheckBox Check21{*this, "Check21"};            // programs panel edit mode
    CommandButton Command23{*this, "Command23"};   // template preview
    CommandButton ComMyBaza{*this, "ComMyBaza"};
    CommandButton ComLINKvid{*this, "ComLINKvid"};
    CommandButton ComVardel{*this, "ComVardel"};
    CommandButton ComVID5678{*this, "ComVID5678"};
    CommandButton ComVIDucoz{*this, "ComVIDucoz"};
    CommandButton ComVIDk{*this, "ComVIDk"};
    CommandButton ComOBNOVLENIE{*this, "ComOBNOVLENIE"};
    CommandButton ComPROGpanel{*this, "ComPROGpanel"};
    CommandButton ComSavePROG{*this, "ComSavePROG"};
    CommandButton PictStoreTabs{*this, "PictStoreTabs"};   // greyed tabs PictCom(1), (2)
    CommandButton PictStoreNews1{*this, "PictStoreNews1"}; // greyed PictCom1(1), (2)
    CommandButton PictStoreNews2{*this, "PictStoreNews2"}; // greyed PictCom1(3), (4)
    Array<Label> LabelR{*this, "LabelR"};  // announcement labels
    // Menus.
    MenuItem File{*this, "File", nullptr, QStringLiteral("Файл")};
    MenuItem space1{*this, "space1", &File, QStringLiteral("-")};
    MenuItem File_Exit{*this, "File_Exit", &File, QStringLiteral("Выход")};
    MenuItem Vid{*this, "Vid", nullptr, QStringLiteral("Вид")};
    MenuItem Vid_Min{*this, "Vid_Min", &Vid, QStringLiteral("Свернуть окно")};
    MenuItem Edit{*this, "Edit", nullptr, QStringLiteral("Правка")};
    MenuItem Edit_MyNews{*this, "Edit_MyNews", &Edit, QStringLiteral("Режим - МОИ НОВОСТИ")};
    MenuItem Edit_News{*this, "Edit_News", &Edit, QStringLiteral("Режим - РЕДАКТИРОВАТЬ НОВОСТЬ")};
    MenuItem Edit_Shablon{*this, "Edit_Shablon", &Edit, QStringLiteral("Режим - ШАБЛОНЫ")};
    MenuItem Edit_Programs{*this, "Edit_Programs", &Edit, QStringLiteral("Режим - ПРОГРАММЫ")};
    MenuItem space2{*this, "space2", &Edit, QStringLiteral("-")};
    MenuItem Edit_Film{*this, "Edit_Film", &Edit, QStringLiteral("Пример - ФИЛМЫ")};
    MenuItem Edit_Video{*this, "Edit_Video", &Edit, QStringLiteral("Пример - ВИДЕО РОЛИКИ")};
    MenuItem Edit_BigGame{*this, "Edit_BigGame", &Edit, QStringLiteral("Пример - БОЛЬШИЕ ИГРЫ")};
    MenuItem Edit_MiniGame{*this, "Edit_MiniGame", &Edit, QStringLiteral("Пример - МИНИ ИГРЫ")};
    MenuItem Edit_Program{*this, "Edit_Program", &Edit, QStringLiteral("Пример - ПРОГРАММЫ")};
    MenuItem Edit_music{*this, "Edit_music", &Edit, QStringLiteral("Пример - МУЗЫКА")};
    MenuItem space3{*this, "space3", &Edit, QStringLiteral("-")};
    MenuItem Edit_Clear{*this, "Edit_Clear", &Edit, QStringLiteral("Очистить всё")};
    MenuItem space7{*this, "space7", &Edit, QStringLiteral("-")};
    MenuItem Edit_Options{*this, "Edit_Options", &Edit, QStringLiteral("НАСТРОЙКИ")};
    // Added by the post builders (they switch HotKeys5): the copy commands' menu.
    MenuItem HotKeys{*this, "HotKeys", nullptr, QStringLiteral("Горячие Кнопки")};
    MenuItem HotKeys1{*this, "HotKeys1", &HotKeys, QStringLiteral("Копировать НАЗВАНИЕ")};
    MenuItem HotKeys2{*this, "HotKeys2", &HotKeys, QStringLiteral("Копировать ТЕГИ")};
    MenuItem HotKeys3{*this, "HotKeys3", &HotKeys, QStringLiteral("Копировать КРАТКУЮ НОВОСТЬ")};
    MenuItem HotKeys4{*this, "HotKeys4", &HotKeys, QStringLiteral("Копировать ПОЛНУЮ НОВОСТЬ")};
    MenuItem HotKeys5{*this, "HotKeys5", &HotKeys, QStringLiteral("Копировать ССЫЛКИ")};
    MenuItem Help{*this, "Help", nullptr, QStringLiteral("Помощь")};
    MenuItem Help_O{*this, "Help_O", &Help, QStringLiteral("О программе")};
    MenuItem Help_Instruction{*this, "Help_Instruction", &Help, QStringLiteral("Описание")};
    MenuItem space5{*this, "space5", &Help, QStringLiteral("-")};
    MenuItem Help_NEW{*this, "Help_NEW", &Help, QStringLiteral("Проверить обновление")};
    MenuItem Help_ERROR{*this, "Help_ERROR", &Help, QStringLiteral("Сообщить об ошибке")};
    MenuItem space4{*this, "space4", &Help, QStringLiteral("-")};
    MenuItem Help_Forum{*this, "Help_Forum", &Help, QStringLiteral("Официальный ФОРУМ программы")};
    MenuItem Help_Sait{*this, "Help_Sait", &Help, QStringLiteral("Официальный САЙТ программы")};
    MenuItem space6{*this, "space6", &Help, QStringLiteral("-")};
    MenuItem Help_Help{*this, "Help_Help", &Help,
                       QStringLiteral("Инструкция по работе с программой Kipora KR")};
    // ==== end app ========================================================================

    // ==== sitebase: site table, site lists, site settings =================================
    ListBox List1{*this, "List1"};         // site names, one row per site
    Array<ListBox> ListBAZA{*this, "ListBAZA"};  // the site table's columns 1 … 14
    ListBox ListBIG{*this, "ListBIG"};     // view settings
    ListBox ListCOMMENT{*this, "ListCOMMENT"};   // notes
    // Added by the post builders, which select the refused hosts in it: the multi-select list
    // of file hosts on the site-settings panel (DateKP/NoFOlist.kpb).
    ListBox ListNoFO{*this, "ListNoFO"};
    int CurrentSiteIndex = -1;
    QString LastSelectedSite;
    QString sLastPost;
    int FirstSiteRow = 0;                  // row of HomeSite1, set by List1's click
    QString sComboLive;                    // "NO" while a site is loaded into the panel
    QString sCommand26;                    // Command26's enabled state while Form5 is open
    QString SiteListMode;                  // "ВСЕ САЙТЫ" or "ЧЁРНЫЙ СПИСОК"
    QString sPanelSite;                    // the site whose settings the panel was loaded with
    // Site-base files whose load stopped part-way: each is copied to "<name>.bak" before
    // the program first rewrites it, so the rows it did not read are kept.
    QStringList DamagedSiteFiles;
    // Characters that DateKP/Baza.kpb and DateKP/BlackBaza.kpb cannot hold, already reported,
    // by file.
    QHash<QString, QStringList> SiteCharactersReported;
    // A change of the site record under way (sitebase::writtenTogether): the writes of its files
    // gather there and go to the disk as one when it ends.
    sitebase::RecordChange* RecordUnderWay = nullptr;
    // The site lists of the "ШАБЛОНЫ" page.
    ListBox List7{*this, "List7"};         // rows not black-listed, in row order
    ListBox List8{*this, "List8"};         // the black list (DateKP/BlackBaza.kpb)
    forms::ListView ListView1{*this, "ListView1"};  // the list shown: name, status
    forms::ListView ListView2{*this, "ListView2"};  // every row: name, status, engine, view
    Label LabS{*this, "LabS"};             // the list's counter
    OptionButton Option10{*this, "Option10"};   // list "ВСЕ САЙТЫ"
    OptionButton Option11{*this, "Option11"};   // list "ЧЁРНЫЙ СПИСОК"
    CheckBox Check20{*this, "Check20"};    // "Настройка сайтов": the site-settings mode
    // The site-settings panel, the mock download block and the constructor panel.
    Frame Frame16{*this, "Frame16"};       // mock download block of the preview
    Frame Frame17{*this, "Frame17"};       // site settings
    Frame Frame24{*this, "Frame24"};       // site tools (PictCom6)
    Frame Frame25{*this, "Frame25"};       // constructor options
    ComboBox Combo1{*this, "Combo1"};      // add-news path (NewsPagePaths)
    ComboBox Combo4{*this, "Combo4"};      // view name
    ComboBox Combo5{*this, "Combo5"};      // picture placement
    ComboBox Combo6{*this, "Combo6"};      // download heading
    ComboBox Combo7{*this, "Combo7"};      // file-host name style
    TextBox Text10{*this, "Text10"};       // the site's notes
    TextBox Text11{*this, "Text11"};       // the same notes inside the constructor panel
    // Hidden command buttons of the site base (their click is the procedure; their picture
    // slots hold faces of the picture buttons that stand for them).
    CommandButton Command3{*this, "Command3"};     // add-news path detection (web checks)
    CommandButton Command10{*this, "Command10"};   // move the site up
    CommandButton Command15{*this, "Command15"};   // select the site of List1
    CommandButton Command16{*this, "Command16"};   // load the site table
    CommandButton Command21{*this, "Command21"};   // to or from the black list
    CommandButton Command22{*this, "Command22"};   // load the black list
    CommandButton Command24{*this, "Command24"};   // previous site
    CommandButton Command25{*this, "Command25"};   // next site
    CommandButton Command26{*this, "Command26"};   // store the site's settings
    CommandButton Command27{*this, "Command27"};   // add sites
    CommandButton Command28{*this, "Command28"};   // remove the site
    CommandButton Command29{*this, "Command29"};   // save the site base
    CommandButton Command30{*this, "Command30"};   // import NewBaza.kpb
    CommandButton Command37{*this, "Command37"};   // move the site down
    CommandButton Command39{*this, "Command39"};   // edit the list of file hosts
    CommandButton Command40{*this, "Command40"};   // site information page
    CommandButton Command41{*this, "Command41"};   // wide site table on and off
    // Picture-button bars: the page's toolbar, the panel's two buttons, the site tools.
    Array<PictureBox> PictCom4{*this, "PictCom4"};
    Array<PictureBox> PictCom5{*this, "PictCom5"};
    Array<PictureBox> PictCom6{*this, "PictCom6"};
    // ==== end sitebase ===================================================================

    // ==== post: post core and the views ===================================================
    TextBox Text7{*this, "Text7"};         // the finished post
    ListBox ListHK{*this, "ListHK"};       // section marks, in pairs
    Label Label1{*this, "Label1"};         // the view's description
    QString sSeparator;
    // Line-start indexes of Text2, Text3, Text4 and Text5 (hidden; see post::IndexDraftLines).
    ListBox List22{*this, "List22"};
    ListBox List33{*this, "List33"};
    ListBox List44{*this, "List44"};
    ListBox List55{*this, "List55"};
    // Builders' scratch lists (hidden): pictures, link-block items, file hosts used.
    ListBox ListK{*this, "ListK"};
    ListBox ListS{*this, "ListS"};
    ListBox ListFO{*this, "ListFO"};
    // Values the builders share with the commands they press.
    QString sShortText, sFullText, sLastFullLine;
    QString sLink, sFOHost, sFOHostPrev, sFOName, sFOList;
    int vPartNum = 1;
    int vLastLinkItem = -1;
    QString sInfoMain, sInfoRest, sInfoSize;
    int LastHostNameStyle = 0;
    // uCoz views: "YES" while a link scan runs for one of the special sites; the title cut
    // before its first bracket or slash (ВИД UCOZ4's download heading).
    QString sSpecialSite, ShortTitle;
    // Hidden command buttons: the builders and the commands they share (their click is the
    // procedure; they also keep the faces of the picture buttons that stand for them).
    CommandButton ComVID1{*this, "ComVID1"};
    CommandButton ComVID2{*this, "ComVID2"};
    CommandButton ComVID3{*this, "ComVID3"};
    CommandButton ComVID4{*this, "ComVID4"};
    CommandButton ComFOvid{*this, "ComFOvid"};
    CommandButton ComVIDEO{*this, "ComVIDEO"};
    CommandButton Command17{*this, "Command17"};   // export of the post to the text editor
    // The constructor view's option lists Combo(0) … Combo(34) (element 0 is the design's).
    Array<ComboBox> Combo{*this, "Combo"};
    // The constructor panel's labels Label(0) … Label(44) (the member is spelled Label_ since
    // Label names the control type here), the hidden list of their unscrolled tops, the
    // panel's scroll bar and the strip across its top edge.
    Array<forms::Label> Label_{*this, "Label"};
    ListBox List{*this, "List"};
    forms::ScrollBar VScroll1{*this, "VScroll1"};
    Frame Frame26{*this, "Frame26"};
    // The constructor view's working values (kept between builds).
    QString vPicAlignOn, vPicAlignOff, vPicNoIndexOn, vPicNoIndexOff, vTextAlignOn, vTextAlignOff;
    QString sShortBody, sSqueezeText, sLinkPrev;
    QString sLinkTag, sLinkBoldOn, sLinkBoldOff, sLinkItalicOn, sLinkItalicOff;
    QString sCaptionBoldOn, sCaptionBoldOff, sCaptionUnderlineOn, sCaptionUnderlineOff;
    int vFullPicCount = 0, vSqueezePos = 0, vLinkState = 1;
    // The template preview's mock download block inside Frame16: the heading, the group
    // captions and links of two file hosts, the heading picture; the description's phrases.
    forms::Label Label6{*this, "Label6"};
    forms::Label Label7{*this, "Label7"};
    forms::Label Label8{*this, "Label8"};
    forms::Label Label9{*this, "Label9"};
    forms::Label Label10{*this, "Label10"};
    forms::Image Image2{*this, "Image2"};
    QString vLinkPhrase, sPicturePhrase;
    // ==== end post =======================================================================

    // ==== news: news store, categories, examples ==========================================
    qint64 CurrentNewsNumber = 0;          // the number the current news file's name begins with
    QString CurrentNewsFile;               // the current news' file in MyNews ("0007.txt"); "" for none
    QString CurrentNewsName;               // that file's stem ("0007"), stem of its marks file; "" for none
    int LastLoadedRow = -1;                // List6 row loaded last; -1 forces the next load
    int CurrentNewsRow = 0;                // List6 row of the current news
    int CurrentFilteredRow = 0;            // ListFiltrNews row of the current news
    bool NewsLoadFailed = false;           // the editor holds no loaded news: saving is skipped
    bool NewsKeptInEditor = false;         // the last save left the news in the editor unwritten: its
                                           // file would be larger than a news file can be to be read
                                           // back, or another program changed it and the user kept both
    // The current news' file as the editor last took it (loaded) or gave it (written): the
    // file's stamp then (of a file written, taken before it was put in place), the digest of
    // its bytes, and the digest of the editor's record then. A save that finds other text in
    // the file, or no file, does not write over it unasked.
    // taken: the editor holds the text a save took from another program's edit, and nothing has
    // been written since.
    struct NewsFileState {
        platform::Platform::FileStamp stamp;
        quint64 fileDigest = 0, draftDigest = 0;
        bool taken = false;
    };
    NewsFileState NewsFileSeen;
    bool SavedByClose = false;             // the title bar's close saved the news before its unload
    // While a save of the news goes on past its file (the lists, the category list): what it did
    // to the news file, for an end of the program meanwhile to tell.
    std::optional<news::NewsSaved> NewsSaveUnderWay;
    bool SavedNotDurable = false;          // ... and that save wrote it, but its folder's sync failed
    bool NotDurableTold = false;           // the user was told of a write the disk did not confirm
    // A checkpoint left another program's edit of the news unsettled: it is settled with the
    // user once the checkpoint is answered (ToSettle). Settling: a question about such an edit is
    // open, or the save that asked it goes on, whoever asked it: a checkpoint then adds none.
    bool OutsideEditToSettle = false, SettlingOutsideEdit = false;
    QStringList NewsCharactersReported;    // characters the current news file cannot hold, already reported
    // The bytes each editor box's text takes in the news file (title, tags, short news, full
    // news, file information, links, notes), counted at the box's text revision: a paste is
    // checked against these and what it changes, not against a record made anew.
    struct CountedText { quint64 revision = ~quint64(0); qint64 bytes = 0; };
    std::array<CountedText, 7> CountedDraft;
    struct CleanedTexts { QString Text2, Text3, Text4; };
    CleanedTexts CleanedCopies;            // Text2/3/4 as last loaded or cleaned
    // The List6 row each listed news file gave when it was last read, with the file's stamp
    // then: a file unchanged since is not read again by the relisting. The names are in
    // File1's order, the rows beside them.
    struct ListedRow { platform::Platform::FileStamp stamp; QString row; };
    QStringList ListedNames;
    QList<ListedRow> ListedRows;
    // The news files the listing leaves out (unreadable, or larger than any news can be), each
    // with its stamp when it was last tried: the user is told of a file once, and it is tried
    // again only after it changed.
    QHash<QString, platform::Platform::FileStamp> NewsLeftOut;
    // The text last written to NewsCategory.kph and the file's stamp just after: a save of the
    // same text to the unchanged file is left out.
    struct WrittenText { QString text; platform::Platform::FileStamp stamp; };
    WrittenText WrittenCategories;
    // The news file each row of ListBAZA(6) stands for, while known (from the first rebuild of
    // the filter on): a relisting that finds the folder changed from outside moves each
    // category with its file, and reads those of files new to the list from the files.
    QStringList CategoryFiles;
    bool CategoryFilesKnown = false;
    int RememberedFilterIndex = 0;         // Combo3 entry before a rebuild of the filter
    QString RememberedFilterName;
    forms::FileList File1{*this, "File1"};  // news file names, row for row with List6
    ListBox List6{*this, "List6"};         // the news list
    ListBox ListFiltrNews{*this, "ListFiltrNews"};  // the news of the chosen category
    ListBox ListNews{*this, "ListNews"};   // scratch: separator positions of the news being read
    ComboBox Combo3{*this, "Combo3"};      // category filter
    TextBox Text12{*this, "Text12"};       // search text
    // Hidden command buttons: the news procedures (pressing one runs it); they also keep
    // faces of picture buttons (ComLoadDirList those of the editor's revert button).
    CommandButton ComSaveNews{*this, "ComSaveNews"};
    CommandButton ComLOADnews{*this, "ComLOADnews"};
    CommandButton ComLoadDirList{*this, "ComLoadDirList"};
    CommandButton ComDir{*this, "ComDir"};
    CommandButton ComNewDir{*this, "ComNewDir"};
    // Twins of the news-list toolbar PictCom1(0) … (5).
    CommandButton Command18{*this, "Command18"};   // new news
    CommandButton Command31{*this, "Command31"};   // clone
    CommandButton Command19{*this, "Command19"};   // delete
    CommandButton Command20{*this, "Command20"};   // delete all
    CommandButton Command36{*this, "Command36"};   // move (no action)
    CommandButton Command33{*this, "Command33"};   // search
    CommandButton Command7{*this, "Command7"};     // previous news (PictCom4(6))
    CommandButton Command8{*this, "Command8"};     // next news (PictCom4(7))
    CommandButton Command34{*this, "Command34"};   // opens the examples page (PictCom2(7))
    // ==== end news =======================================================================

    // ==== texttools: BB-code tools, clean-up, hot keys ====================================
    Frame Frame3{*this, "Frame3"};               // editor frame of the long boxes; caption names the tab
    // The editor tabs (hidden; the user sees them as PictCom2(0) … (4)); grouped in Frame3.
    OptionButton Option3{*this, "Option3"};      // short news Text2
    OptionButton Option4{*this, "Option4"};      // full news Text3
    OptionButton Option5{*this, "Option5"};      // file information Text4
    OptionButton Option6{*this, "Option6"};      // links Text5
    OptionButton Option7{*this, "Option7"};      // notes Text9
    Array<PictureBox> PictCom2{*this, "PictCom2"};   // the editor toolbar, elements 0 … 21
    Array<PictureBox> PictCom3{*this, "PictCom3"};   // field-caption pictures, elements 0 … 6
    CommandButton Command9{*this, "Command9"};   // clear all (faces of PictCom2(8))
    CommandButton ComText{*this, "ComText"};     // typographic clean-up (faces of PictCom2(16))
    // The saved selection of the active box (tag buttons and the colour/spoiler choosers).
    int vTextSel = 0;
    int vSelLength = 0;
    QString sTextSel;
    // ==== end texttools ==================================================================

    // ==== web: fetches, probes, link check, update check ==================================
    ListBox ListR{*this, "ListR"};          // announcement record (hidden; nothing fills it)
    // ==== end web ========================================================================

    // ==== programs: programs panel ========================================================
    // The 48 slots: launch button, its "..." editor button and its shown-flag box (target in
    // ComProgS(i).ToolTipText, picture name in CheckProg(i).Caption); element 0 is the design's,
    // the panel build creates 1 … 47. LabProg(0) … (3) anchor the group header pictures.
    Array<CommandButton> ComProg{*this, "ComProg"};
    Array<CommandButton> ComProgS{*this, "ComProgS"};
    Array<CheckBox> CheckProg{*this, "CheckProg"};
    Array<Label> LabProg{*this, "LabProg"};
    // The group titles, each at the left of its header bar PictCom7(2) … (5).
    Array<Label> LabGroup{*this, "LabGroup"};
    forms::Image Image1{*this, "Image1"};          // holder of a slot picture while it loads
    int vComProgNUM = 0;                           // the slot the button editor edits
    QStringList ProgramsCharactersReported;        // characters Programs.kpb cannot hold, already reported
    forms::FormSlot<class Form4> Form4Slot;        // the chooser dialog
    Form4& form4();
    // ==== end programs ===================================================================

    // ==== ui: layout and picture buttons ==================================================
    // ==== end ui =========================================================================
};

// The program's settings files, each given straight to its reader on a started program: the
// first byte chooses DateKP/Options.kpb or DateKP/Programs.kpb, the rest is its text. What a
// reader took from a file must come back the same after the program's own save wrote it and
// the reader read it again (the options file's first line, the date of the last save, aside).
#include "FuzzSupport.h"

#include "app/Options.h"
#include "platform/Platform.h"
#include "programs/ProgramsPanel.h"

#include <QStringList>
#include <iterator>

namespace {

QStringList options(const Form1& f)
{
    QStringList values = {f.sHotKeys1, f.sHotKeys2, f.sHotKeys3, f.sHotKeys4, f.sHotKeys5, f.sHotKeysHELP,
                          f.sDopOption1, f.sDopOption2, f.sAdressFile, f.sDopOption4_1, f.sDopOption4_2,
                          f.sDopOption3, f.sOptionsReserved, f.vHotKeysHELP};
    for (const int code : {f.vHotKeys1, f.vHotKeys2, f.vHotKeys3, f.vHotKeys4, f.vHotKeys5})
        values.append(QString::number(code));
    return values;
}

QStringList panel(Form1& f)
{
    QStringList values;
    for (int i = 0; i < programs::SlotCount; ++i)
        values << f.ComProgS[i].toolTipText() << f.CheckProg[i].caption() << f.ComProg[i].caption()
               << f.ComProg[i].toolTipText() << QString::number(f.CheckProg[i].value());
    return values;
}

struct Reader {
    const char* file;
    void (*read)(Form1&);
    void (*save)(Form1&);   // writes the file and reads it again
    QStringList (*state)(Form1&);
};

void saveOptions(Form1& f) { app::ComSaveOptions(f); }
void savePanel(Form1& f)
{
    programs::ComSavePROG(f);
    programs::ReadProgramsFile(f);
}

const Reader readers[] = {
    {"DateKP/Options.kpb", app::LoadOptions, saveOptions, [](Form1& f) { return options(f); }},
    {"DateKP/Programs.kpb", programs::ReadProgramsFile, savePanel, panel},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const Reader& reader = readers[data[0] % std::size(readers)];
    fuzz::Program& p = fuzz::kept();
    Form1& f = p.window();
    p.put(QString::fromLatin1(reader.file), fuzz::bytes(data + 1, size - 1));
    QStringList read;
    bool running = p.run([&] {
        reader.read(f);
        read = reader.state(f);
    });
    // A character the code page lacks (a byte it leaves undefined reads as U+FFFD) is saved as
    // "?", and the save tells the user so: only a file without one must come back the same.
    if (running && platform::charactersOutsideWindows1251(read.join(QString())).isEmpty()) {
        running = p.run([&] {
            reader.save(f);
            if (reader.state(f) != read) fuzz::fail("a setting came back changed after it was saved and read");
        });
    }
    p.restoreData();
    // The reader's values go back to the package's file for the next input.
    if (running) p.run([&] { reader.read(f); });
    return 0;
}

// The site-base files, each given straight to its reader on a started program: the first byte
// chooses the file, the rest is its text. NewBaza.kpb is read by the site table's loader,
// which imports it. There is no read-write property here: the loader takes one "http://" and
// one "www." off a name on every read, so a base the program saved may read back shorter.
#include "FuzzSupport.h"

#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    struct Reader {
        const QString& file;
        void (*read)(Form1&);
    };
    static const Reader readers[] = {
        {sitebase::BazaFile, sitebase::Command16},       {sitebase::BlackBazaFile, sitebase::Command22},
        {sitebase::StatFile, sitebase::LoadSiteStats},   {sitebase::NoFOFile, sitebase::LoadForbiddenHosts},
        {sitebase::NoFOlistFile, sitebase::LoadHostList}, {sitebase::NewBazaFile, sitebase::Command16},
    };
    const Reader& reader = readers[data[0] % std::size(readers)];
    fuzz::Program& p = fuzz::kept();
    p.put(reader.file, fuzz::bytes(data + 1, size - 1));
    const bool running = p.run([&] { reader.read(p.window()); });
    p.restoreData();
    // The reader's lists go back to the package's files for the next input.
    if (running) p.run([&] { reader.read(p.window()); });
    return 0;
}

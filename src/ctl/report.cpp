#include "ctl/report.h"

#include "app/globals.h"
#include "platform/memfile.h"
#include "platform/printer.h"
#include "report/prnt.h"

namespace ctl {

Report reportText(const std::string& fileName, bool pages, std::string* text) {
    platform::MemFile mem;
    if (!mem.ok()) return Report::failed;
    std::string saved = currFile;
    currFile = fileName;
    {
        platform::Printer out;
        if (out.openDestination(mem.path()) != 1) {
            currFile = saved;
            return Report::failed;
        }
        printReport(out);
        if (!out.close()) {
            currFile = saved;
            return Report::failed;
        }
    }
    currFile = saved;
    std::string raw = mem.contents();
    text->clear();
    text->reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        if (c == '\f' && !pages) continue;
        *text += c;
    }
    return Report::ok;
}

} // namespace ctl

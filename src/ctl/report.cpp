#include "ctl/report.h"

#include "ctl/legacy_globals.h"
#include "core/report.h"

namespace ctl {

namespace {

// The report's text as it is written, form feeds kept or left out.
class TextSink : public ReportSink {
public:
    TextSink(std::string& text, bool pages) : text(text), pages(pages) {}
    void puts(const char* s) override {
        for (; *s; ++s)
            if (*s != '\f' || pages) text += *s;
    }

private:
    std::string& text;
    bool pages;
};

} // namespace

Report reportText(const std::string& fileName, bool pages, std::string* text) {
    text->clear();
    TextSink sink(*text, pages);
    writeReport(sink, personality(), fileName);
    return Report::ok;
}

} // namespace ctl

#include "ctl/report.h"

#include "core/report.h"
#include "platform/cp437.h"

namespace ctl {

namespace {

// The report's text as it is written, form feeds kept or left out.
class TextSink : public ReportSink {
public:
    TextSink(std::string& text, bool pages) : text(text), pages(pages) {}
    void puts(const char* s) override {
        for (; *s; ++s) {
            unsigned char c = (unsigned char)*s;
            if (c == '\n' || c == '\f') {
                flush();
                if (c == '\n' || pages) text += *s;
            } else if (c >= 0x80) {
                line += platform::cp437ToUtf8(c);
            } else {
                line += *s;
            }
        }
    }
    void flush() {
        text += platform::printable(line);
        line.clear();
    }

private:
    std::string& text;
    std::string line;
    bool pages;
};

} // namespace

Report reportText(const Personality& p, const std::string& fileName, bool pages, std::string* text) {
    text->clear();
    TextSink sink(*text, pages);
    writeReport(sink, p, fileName);
    sink.flush();
    return Report::ok;
}

} // namespace ctl

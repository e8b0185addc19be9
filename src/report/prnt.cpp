/*
 * Prints the report and tells the user when the printer fails. printOut asks first, opens the
 * port, lets printReport send the text through a PrinterSink, and closes the port to learn whether
 * it was delivered. The crit_err_flag shared with the device error handling is cleared again when
 * a cancelled error ends the print.
 */
#include "report/prnt.h"

#include "platform/cp437.h"

#include "tui/colours.h"
#include "tui/criterr.h"
#include "core/workspace.h"
#include "core/report.h"
#include "platform/backend.h"
#include "platform/printer.h"
#include "tui/notice.h"

#include <algorithm>
#include <memory>
#include <string>

using platform::Printer;

namespace {

// The report's text on a printer port.
class PrinterSink : public ReportSink {
public:
    explicit PrinterSink(Printer& p) : printer(p) {}
    void puts(const char* text) override { printer.puts(text); }

private:
    Printer& printer;
};

} // namespace

void printReport(const Workspace& ws, Printer& out) {
    PrinterSink sink(out);
    writeReport(sink, ws, ws.currFile);
}

namespace {

// A message about a printer that cannot be used, in lines that fit the
// screen.
std::string wrap(const std::string& text, size_t width) {
    // Words collect in line, which moves to out when the next word would not fit: at width 60, 39
    // characters and a word of 20 make exactly 60 and stay together, while 40 and 20 make 61 and
    // break. A word of 130 gives two full lines and leaves 10 characters to start the next.
    std::string out, line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        while (word.size() > width) {   // a long path: cut it into lines
            if (!line.empty()) out += line + "\n", line.clear();
            out += word.substr(0, width) + "\n";
            word.erase(0, width);
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) out += line + "\n", line.clear();
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line;
}

void problem(const std::string& text) {
    // Converting before wrapping makes the limit of 60 apply to the text as it is shown.
    std::string msg = wrap(platform::utf8Cells(text), 60);
    zNotice::howhigh(msg.c_str());
    int col = std::max(0, (80 - zNotice::howwide()) / 2);
    zNotice n(8, col, warning_atr, msg.c_str(), 0);
    n.wait();
}

} // namespace

void printOut(const Workspace& ws) {
    {
        zDecision ask(8, 30, "Set up printer", warning_atr, 0);
        if (!ask.choice()) return;
    }
    // Held by pointer so that it can be taken down before a problem box is shown.
    auto notice = std::make_unique<zNotice>(8, 25, warning_atr,
                                            "Printing ... please wait", 0);
    platform::backend().present();

    Printer out;
    int opened = out.open(ws.lpt);
    if (crit_err_flag || opened == 0) {
        // The device error was cancelled: the print is abandoned quietly.
        crit_err_flag = 0;
        return;
    }
    if (opened < 0) {
        notice.reset();
        problem("LPT" + std::to_string(ws.lpt + 1) + ": " + out.error());
        return;
    }
    printReport(ws, out);
    // A failure may show only on closing, so this result decides whether the user gets a message.
    int delivered = out.close();
    notice.reset();
    if (out.cancelled()) crit_err_flag = 0;
    else if (!delivered) problem("LPT" + std::to_string(ws.lpt + 1) + ": " + out.error());
}

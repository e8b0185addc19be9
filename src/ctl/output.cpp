/*
 * Sends a command's results to standard output or to a named file, and turns a failure into a line
 * on err and exitFile. Text files go through a SafeWriter, which is opened, filled and then
 * committed. checkOutput stops after the opening, so the same naming and replacing rules are tried
 * before a long transfer as writeOutput applies after it. Data files take the core writer instead,
 * with a rescue file when the name was taken in between.
 */
#include "ctl/output.h"

#include "core/rescue.h"
#include "ctl/datafile.h"
#include "ctl/options.h"

#include <cerrno>
#include <cstring>

namespace ctl {

namespace {

constexpr unsigned outputMode = 0666;

void tellExists(const std::string& name, FILE* err) {
    std::fprintf(err, "qm57ctl: %s exists (--force replaces it)\n", name.c_str());
}

bool openOutput(platform::SafeWriter& w, const std::string& name, bool replace) {
    return w.open(name, outputMode, platform::Naming::AnyCase,
                  replace ? platform::Placing::Replace : platform::Placing::NewOnly);
}

// Reads the reason from w, so w must still be the writer that failed. Exists has a text of its own
// because --force is the way past it.
int refused(const platform::SafeWriter& w, const std::string& name, FILE* err) {
    if (w.refusal() == platform::SaveRefusal::Exists) tellExists(name, err);
    else std::fprintf(err, "qm57ctl: Problem writing to file %s: %s\n", name.c_str(), whyNot(w).c_str());
    return exitFile;
}

} // namespace

int putOut(const std::string& text, FILE* out, FILE* err) {
    // Cleared so that an older error is not told as the reason; if it stays 0, the general text
    // below is used.
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fflush stands first so that it runs even after a short write. Buffered text may meet a full
    // disk only here.
    ok = std::fflush(out) == 0 && ok;
    if (ok) return exitDone;
    // Kept at once, since the printing that follows may change errno.
    int e = errno;
    std::fprintf(err, "qm57ctl: Problem writing to file standard output: %s\n",
                 e ? std::strerror(e) : "the output was not taken");
    std::clearerr(out);
    return exitFile;
}

std::string whyNot(const platform::SafeWriter& w) {
    switch (w.refusal()) {
    case platform::SaveRefusal::ForeignLink: return "another user's link in a directory others may write";
    case platform::SaveRefusal::ReadOnly: return "the file there may not be written";
    case platform::SaveRefusal::NotAFile: return "it is not a regular file";
    // Exists also ends here when a caller asks for its words.
    default: return w.error() ? std::strerror(w.error()) : "the file could not be written";
    }
}

int writeOutput(const std::string& name, const std::string& text, bool replace, FILE* err) {
    platform::SafeWriter w;
    if (!openOutput(w, name, replace)) return refused(w, name, err);
    // The commit is tried only when every byte was taken, so a short write never replaces an
    // existing file.
    if (w.write(text.data(), text.size()) != text.size() || !w.commit()) return refused(w, name, err);
    return exitDone;
}

int checkOutput(const std::string& name, bool replace, FILE* err) {
    platform::SafeWriter w;   // nothing is put in place: the file made is dropped
    return openOutput(w, name, replace) ? exitDone : refused(w, name, err);
}

int writeDataOutput(const std::string& name, Personality& p, bool replace, FILE* err) {
    int error = 0;
    WriteResult r = replace ? writeDataFile(name.c_str(), p) : writeNewDataFile(name, p, outputMode, &error);
    if (r == WriteResult::Written) return exitDone;
    if (r != WriteResult::Exists) {
        std::fprintf(err, "qm57ctl: %s\n", saveMessage(r, name).c_str());
        return exitFile;
    }
    RescueOutcome kept = writeRescueFile(name, p, "");
    if (kept.written)
        std::fprintf(err, "qm57ctl: %s appeared meanwhile and is kept; the data went into %s\n", name.c_str(),
                     kept.path.c_str());
    else
        std::fprintf(err, "qm57ctl: %s appeared meanwhile and is kept; the data could not be written to %s: %s\n",
                     name.c_str(), kept.path.c_str(), std::strerror(kept.error ? kept.error : EIO));
    // A failure even when the rescue file was written: the data is not under the name the user
    // gave.
    return exitFile;
}

} // namespace ctl

// Context help: numbered topics from a text file, found through an index
// file that the viewer builds itself, shown in a framed window that scrolls
// when a topic is longer than ten lines.
//
// Help file: a topic starts with a line "\<number>"; its text is the lines
// up to the next line that starts with a backslash. Lines are at most 60
// characters (longer ones are shown in pieces of 60).
// Index file: one line "<topic>, <offset>" per topic, the offset being the
// byte position of the topic's first text line in the help file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class zBox;

class Help {
public:
    static constexpr int PieceLen = 60;   // characters of one displayed line
    static constexpr int LineLen = 62;    // storage of one line
    static constexpr int MaxLines = 80;   // lines kept of one topic
    static constexpr int PageLines = 10;  // lines shown at once

    // name: the help file; ".HLP" is appended when it has no extension.
    // attrs: colour set of the window and of the notices of display().
    // With openNow set the files are opened (and the index rebuilt) at once;
    // otherwise at the first open() or display().
    Help(const char* name, const char* attrs, int openNow = 1);
    ~Help();
    Help(const Help&) = delete;
    Help& operator=(const Help&) = delete;

    // Finds and opens the help file and its index, rebuilding the index when
    // it is missing or older than the help file. Problems are shown once, in
    // notices that wait for a key. Does nothing when it has run before.
    void open();

    // Shows a topic; returns when the user closes it.
    void display(int topic);

    // Reads the topic text at offset into `lines`; the number of lines.
    int read(long offset);
    // Shows up to ten lines from line `first` in the window.
    void page(int first);
    // Writes the index file `name` for the open help file: 1 when it was
    // written, -1 when it could not be created.
    int make_new_indx(const char* name);

    FILE* helpFile = nullptr;
    FILE* indexFile = nullptr;
    std::string helpName;
    std::string indexName;
    char (*lines)[LineLen] = nullptr;
    int16_t topLine = 0;
    int16_t lineCount = 0;
    const char* attrs;
    zBox* helpBox = nullptr;

private:
    void showLong();
    void hints();
    int opened = 0;
};

extern Help help;

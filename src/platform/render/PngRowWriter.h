#pragma once

#include <cstdio>
#include <string>

struct png_struct_def;
struct png_info_def;

// Writes an RGBA8 picture to a PNG file one row at a time, top row first, so that a large
// frame is never held whole a second time (nor its compressed copy) while it is saved.
class PngRowWriter {
public:
    // Creates the file; Ok() is false when it cannot be created.
    PngRowWriter(const std::string& path, int width, int height);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    bool Ok() const { return !failed; }
    // `rgba` holds width * 4 bytes; false once anything has failed (a full device...).
    bool WriteRow(const unsigned char* rgba);
    // Ends the file after the last row; true only when every row went in and the file was
    // written out and closed without error.
    bool Finish();

private:
    bool Start();
    void Close();

    std::FILE* file = nullptr;
    png_struct_def* png = nullptr;
    png_info_def* info = nullptr;
    int width = 0;
    int height = 0;
    int rowsWritten = 0;
    bool failed = false;
};

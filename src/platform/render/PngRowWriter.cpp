#include "platform/render/PngRowWriter.h"

#include <csetjmp>

#include <png.h>

// libpng reports errors by jumping back to the last setjmp; each function that calls it keeps
// no object with a destructor alive across the call, so the jump skips nothing.

PngRowWriter::PngRowWriter(const std::string& path, int width, int height)
    : width(width), height(height) {
    failed = width <= 0 || height <= 0;
    if (!failed) {
        file = std::fopen(path.c_str(), "wb");
        failed = file == nullptr || !Start();
    }
}

PngRowWriter::~PngRowWriter() {
    Close();
}

bool PngRowWriter::Start() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    info = png_create_info_struct(png);
    if (info == nullptr) {
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // The default writer calls fwrite and stops with an error on a short write.
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool PngRowWriter::WriteRow(const unsigned char* rgba) {
    if (failed || rowsWritten >= height) {
        failed = true;
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        failed = true;
        return false;
    }
    png_write_row(png, rgba);
    ++rowsWritten;
    return true;
}

bool PngRowWriter::Finish() {
    if (!failed && rowsWritten == height) {
        if (setjmp(png_jmpbuf(png))) {
            failed = true;
        } else {
            png_write_end(png, info);
        }
    } else {
        failed = true;
    }
    if (file != nullptr) {
        failed = std::fflush(file) != 0 || failed;
        failed = std::fclose(file) != 0 || failed;
        file = nullptr;
    }
    Close();
    return !failed;
}

void PngRowWriter::Close() {
    if (png != nullptr) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        png = nullptr;
        info = nullptr;
    }
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

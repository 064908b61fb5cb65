// Helpers shared by the files of the GIF object: text of comment blocks,
// colour tables, the read-only test and the pixel plane of a bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "animation/clsWyGIF.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace gif_detail {


using win::kWhite;

// The first `maxChars` characters of a UTF-8 text as Windows-1252 bytes;
// false when a character has no single-byte code (or the text is malformed).
inline bool gif_CommentBytes(const std::string& utf8, size_t maxChars, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size() && out.size() < maxChars;) {
        uint32_t cp = 0;
        const size_t len = pix::DecodeUtf8At(utf8, i, cp);
        const int byte = len == 0 ? -1 : pix::CodeInCp1252(cp);
        if (byte < 0) return false;
        out += static_cast<char>(byte);
        i += len;
    }
    return true;
}

// A file that exists and may not be written (no write bit for anyone).
inline bool gif_IsReadOnly(const std::string& path) {
    return !pix::CanReplace(path).ok();
}

// Table size in bits for E entries: the smallest s >= 1 with 2^s >= E.
inline int32_t gif_TableBits(int32_t entries) {
    int32_t s = 1;
    while ((1 << s) < entries) ++s;
    return s;
}

inline void gif_WriteTable(pix::ByteWriter& w, const gif::Palette& pal, int32_t entries, int32_t bits) {
    for (int32_t i = 0; i < (1 << bits); ++i) {
        if (i < entries) {
            w.u8(pal[4 * i + 2]);
            w.u8(pal[4 * i + 1]);
            w.u8(pal[4 * i]);
        } else {
            w.u8(0), w.u8(0), w.u8(0);
        }
    }
}

inline void gif_WriteText(pix::ByteWriter& w, const std::string& text) {
    for (char c : text) w.u8(static_cast<uint8_t>(c));
}

inline void gif_WriteComment(pix::ByteWriter& w, const std::string& bytes) {
    w.u8(0x21), w.u8(0xFE), w.u8(static_cast<uint8_t>(bytes.size()));
    gif_WriteText(w, bytes);
    w.u8(0);
}

// The pixel plane of an 8-bpp bitmap in memory order: the first memory row
// is the image's top row (frame bitmaps are made so, and the writers' callers
// hand their bitmaps over so).
inline gif::PixelPlane gif_PlaneOf(const clsWyDIB& dib) {
    gif::PixelPlane p;
    DIBByteView v = clsWyDIB::MapScanlineBytes(dib);
    if (!v || dib.DIBbpp() != 8) return p;
    p.width = dib.DIBWidth();
    p.height = dib.DIBHeight();
    p.base = v.base;
    p.stride = v.rowBytes;
    return p;
}

// True when every pixel index of the plane is below `limit`.
inline bool gif_IndicesBelow(const gif::PixelPlane& p, int32_t limit) {
    if (limit >= 256) return true;
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t* row = p.base + y * p.stride;
        for (int32_t x = 0; x < p.width; ++x)
            if (row[x] >= limit) return false;
    }
    return true;
}

inline win::COLORREF gif_EntryColour(const gif::Palette& pal, int32_t pos) {
    return win::RGB(pal[4 * pos + 2], pal[4 * pos + 1], pal[4 * pos]);
}

}  // namespace gif_detail

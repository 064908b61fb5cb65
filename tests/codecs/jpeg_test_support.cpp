/*
 * Builds, encodes, parses and measures pictures for JPEG tests. Pixels travel as packed B, G, R
 * rows, from a netpbm file or a seeded generator, through the encoder into a byte vector. That
 * vector is split into segments, and the scan decoder uses its tables, frame size and scan bytes
 * to rebuild quantised coefficients and a readable token string per block. It stops at
 * coefficients, with no inverse transform, so pixel comparison needs a picture decoded elsewhere.
 */
#include "jpeg_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace jpegtest {

// The command goes through the shell, so callers do their own quoting. The process id in the file
// name keeps test processes running side by side from overwriting each other's captured errors.
int RunTool(const std::string& cmd, std::string* err) {
    std::string errFile = fs::temp_directory_path() / ("pix-jpeg-err-" + std::to_string(::getpid()));
    int rc = std::system((cmd + " 2>" + errFile).c_str());
    if (err) *err = ReadText(errFile);
    fs::remove(errFile);
    return rc;
}

// On failure `pic` may already hold the new width and height without matching pixels, so use it
// only after true.
bool ReadPnm(const std::string& path, Picture& pic) {
    std::string s = ReadText(path);
    if (s.size() < 3 || s[0] != 'P' || (s[1] != '5' && s[1] != '6')) return false;
    bool colour = s[1] == '6';
    size_t pos = 2;
    int vals[3];
    for (int& v : vals) {
        // Whitespace and '#' comments may stand before each of the three numbers: width, height,
        // maxval.
        while (pos < s.size() && (isspace(static_cast<unsigned char>(s[pos])) || s[pos] == '#')) {
            if (s[pos] == '#')
                while (pos < s.size() && s[pos] != '\n') ++pos;
            else
                ++pos;
        }
        v = 0;
        while (pos < s.size() && isdigit(static_cast<unsigned char>(s[pos]))) v = v * 10 + (s[pos++] - '0');
    }
    // Exactly one whitespace byte ends the header. Skipping more would eat samples whose value
    // happens to be that of a space or newline.
    ++pos;
    if (vals[2] != 255) return false;
    pic.width = vals[0];
    pic.height = vals[1];
    size_t n = static_cast<size_t>(pic.width) * pic.height;
    // Checked before any sample is read; extra bytes after the pixels are accepted.
    if (s.size() < pos + n * (colour ? 3 : 1)) return false;
    pic.bgr.resize(n * 3);
    for (size_t i = 0; i < n; ++i) {
        if (colour) {
            pic.bgr[i * 3 + 2] = static_cast<uint8_t>(s[pos + i * 3]);
            pic.bgr[i * 3 + 1] = static_cast<uint8_t>(s[pos + i * 3 + 1]);
            pic.bgr[i * 3 + 0] = static_cast<uint8_t>(s[pos + i * 3 + 2]);
        } else {
            pic.bgr[i * 3] = pic.bgr[i * 3 + 1] = pic.bgr[i * 3 + 2] = static_cast<uint8_t>(s[pos + i]);
        }
    }
    return true;
}

// The generator's raw output is used without a library distribution, so a seed gives the same
// picture on every platform.
Picture Synthetic(int32_t w, int32_t h, bool grey, uint32_t seed) {
    Picture p;
    p.width = w;
    p.height = h;
    p.bgr.resize(static_cast<size_t>(w) * h * 3);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int n = static_cast<int>(rng() % 5) - 2;
            // The max keeps a picture one pixel wide or high from dividing by zero.
            int r = (x * 255) / std::max(1, w - 1);
            int g = (y * 255) / std::max(1, h - 1);
            int b = ((x + y) * 255) / std::max(1, w + h - 2);
            // A disc around the centre inverts red and flattens blue, which gives a sharp edge; at
            // 100 x 100 its radius is about 31 pixels.
            if ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (w * h) / 10) r = 255 - r, b = 128;
            int v[3] = {std::clamp(b + n, 0, 255), std::clamp(g + n, 0, 255), std::clamp(r + n, 0, 255)};
            if (grey) v[0] = v[1] = v[2] = (v[0] + 2 * v[1] + v[2]) / 4;
            for (int c = 0; c < 3; ++c) p.bgr[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<uint8_t>(v[c]);
        }
    }
    return p;
}

Picture Noise(int32_t w, int32_t h, uint32_t seed) {
    Picture p;
    p.width = w;
    p.height = h;
    p.bgr.resize(static_cast<size_t>(w) * h * 3);
    std::mt19937 rng(seed);
    for (auto& b : p.bgr) b = static_cast<uint8_t>(rng());
    return p;
}

// Failures are recorded as test expectations without stopping, so the caller still gets whatever
// bytes were written.
Bytes Encode(const Picture& p, int quality, bool grey, const std::string& comment) {
    clsJPG j;
    j.setGrayscale(grey);
    j.setQuality(quality);
    j.setComment(comment);
    EXPECT_TRUE(j.SampleBits(p.bgr.data(), p.width, p.height, p.width * 3, 3, true));
    Bytes out;
    EXPECT_TRUE(j.EncodeToBytes(out));
    return out;
}

// Sizes come from `a`, so `b` must be at least as large. A difference of 1 in every sample gives
// about 48.1 dB.
double Psnr(const Picture& a, const Picture& b, bool grey) {
    double se = 0;
    size_t n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (grey && c != 0) continue;
                double d = double(a.px(x, y)[c]) - double(b.px(x, y)[c]);
                se += d * d;
                ++n;
            }
        }
    }
    // Identical pictures would divide by zero, so they get a fixed high score.
    if (se == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (se / double(n)));
}

bool ParseSegments(const Bytes& f, std::vector<Segment>& segs) {
    segs.clear();
    size_t p = 0;
    if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) return false;
    segs.push_back({0xD8, {}, {}});
    p = 2;
    while (p + 2 <= f.size()) {
        if (f[p] != 0xFF) return false;
        uint8_t m = f[p + 1];
        p += 2;
        if (m == 0xD9) {
            segs.push_back({0xD9, {}, {}});
            // The end marker must be the file's last two bytes.
            return p == f.size();
        }
        if (p + 2 > f.size()) return false;
        // The length counts its own two bytes: 00 04 means a body of two.
        size_t len = (f[p] << 8) | f[p + 1];
        if (len < 2 || p + len > f.size()) return false;
        Segment s;
        s.marker = m;
        s.body.assign(f.begin() + static_cast<ptrdiff_t>(p + 2), f.begin() + static_cast<ptrdiff_t>(p + len));
        p += len;
        if (m == 0xDA) {
            // Entropy data has no length field. It runs to the first 0xFF not followed by a
            // stuffed zero, and stuffing is left in for BitIn to remove.
            size_t q = p;
            while (q + 1 < f.size() && !(f[q] == 0xFF && f[q + 1] != 0x00)) q += f[q] == 0xFF ? 2 : 1;
            s.scanData.assign(f.begin() + static_cast<ptrdiff_t>(p), f.begin() + static_cast<ptrdiff_t>(q));
            p = q;
        }
        segs.push_back(std::move(s));
    }
    return false;
}

std::vector<uint8_t> Markers(const std::vector<Segment>& segs) {
    std::vector<uint8_t> m;
    for (const auto& s : segs) m.push_back(s.marker);
    return m;
}

// `p` must stand on the first of the 16 counts and ends after the last symbol. Codes are
// canonical: with no 1-bit code, two of 2 bits and one of 3, they come out as 00, 01 and 100.
DecTable FromDht(const Bytes& body, size_t& p) {
    DecTable t;
    int counts[16];
    for (int i = 0; i < 16; ++i) counts[i] = body[p + i];
    p += 16;
    int code = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < counts[len - 1]; ++i) t.codes[{len, code++}] = body[p++];
        code <<= 1;
    }
    return t;
}

DecodedScan DecodeFile(const Bytes& file) {
    DecodedScan out;
    std::vector<Segment> segs;
    if (!ParseSegments(file, segs)) return out;
    DecTable dc[2], ac[2];
    int w = 0, h = 0, n = 0;
    const Segment* sos = nullptr;
    for (const auto& s : segs) {
        if (s.marker == 0xC4) {
            size_t p = 0;
            // The high nibble picks DC or AC, the low one the slot, which must be 0 or 1. One
            // table is read per segment.
            int cls = s.body[p] >> 4, slot = s.body[p] & 15;
            ++p;
            (cls ? ac[slot] : dc[slot]) = FromDht(s.body, p);
        } else if (s.marker == 0xC0) {
            h = (s.body[1] << 8) | s.body[2];
            w = (s.body[3] << 8) | s.body[4];
            n = s.body[5];
        } else if (s.marker == 0xDA) {
            sos = &s;
        }
    }
    if (!sos || n == 0) return out;
    // Partial blocks count as whole: a width of 17 gives 3 blocks across.
    int blocks = ((w + 7) / 8) * ((h + 7) / 8);
    BitIn in(sos->scanData);
    out.coeffs.assign(static_cast<size_t>(n), {});
    std::vector<int> pred(static_cast<size_t>(n), 0);
    for (int b = 0; b < blocks; ++b) {
        for (int c = 0; c < n; ++c) {
            // The slot is assumed from the component's position, not read from the scan header.
            int slot = c == 0 ? 0 : 1;
            std::string tok;
            int16_t blk[64] = {};
            int s = in.symbol(dc[slot]);
            if (s < 0) return out;
            int diff = in.extra(s);
            // DC values are coded as differences from the same component's previous block: 5 then
            // -2 gives 5 and 3.
            pred[static_cast<size_t>(c)] += diff;
            blk[0] = static_cast<int16_t>(pred[static_cast<size_t>(c)]);
            tok = "DC" + std::to_string(s) + ":" + std::to_string(diff);
            int k = 1;
            while (k < 64) {
                int sym = in.symbol(ac[slot]);
                if (sym < 0) return out;
                if (sym == 0) {
                    tok += " EOB";
                    break;
                }
                // Sixteen zeros with no value after them, so no coefficient is stored.
                if (sym == 0xF0) {
                    tok += " ZRL";
                    k += 16;
                    continue;
                }
                int run = sym >> 4, size = sym & 15;
                k += run;
                // A run past the last coefficient ends decoding with `ok` still false; earlier
                // blocks stay in the result.
                if (k > 63) return out;
                blk[k] = static_cast<int16_t>(in.extra(size));
                tok += " " + std::to_string(run) + "/" + std::to_string(size) + ":" + std::to_string(blk[k]);
                ++k;
            }
            out.coeffs[static_cast<size_t>(c)].insert(out.coeffs[static_cast<size_t>(c)].end(), blk, blk + 64);
            out.tokens.push_back(tok);
        }
    }
    // Less than a byte may remain, all ones. This must come last, since checking it consumes the
    // bits.
    out.paddedWithOnes = in.bit + 8 > in.data.size() * 8 && in.restAllOnes();
    out.ok = true;
    return out;
}

// Leading zeros are kept: code 2 of length 3 gives "010".
std::string CodeOf(const JpegHuffmanTable& t, int symbol) {
    int len = t.CodeLength(symbol);
    std::string s;
    for (int i = len - 1; i >= 0; --i) s += ((t.Code[static_cast<size_t>(symbol)] >> i) & 1) ? '1' : '0';
    return s;
}

}  // namespace jpegtest

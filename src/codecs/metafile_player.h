// Reading and playing Windows metafiles (WMF, placeable or plain) and
// enhanced metafiles (EMF) into the software device context.
//
// The players walk the records with every size, count and offset checked
// against the file; unknown records are skipped, EMF+ comments ignored.
// Logical coordinates go through the recorded mapping (map mode, window and
// viewport origins and extents, and for EMF the world transform) and then
// through a final fit of the picture's frame onto the output rectangle.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace metafile {

using Bytes = std::vector<uint8_t>;
// Bytes read where they lie (a file's, or a part of them).
using View = std::span<const uint8_t>;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

struct PlaceableHeader {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t unitsPerInch = 0;
};

// The enhanced-metafile header fields the loader needs.
struct EmfHeader {
    win::RECT bounds;     // rclBounds, reference-device pixels
    win::RECT frame;      // rclFrame, 0.01 mm
    win::SIZE device;     // szlDevice, pixels
    win::SIZE millimeters;  // szlMillimeters
    uint32_t records = 0;
    uint32_t bytes = 0;
};

// True when `data` starts with a well-formed EMF header; fills *out.
bool ReadEmfHeader(View data, EmfHeader* out);

// Splits a WMF file image into its optional placeable header and the
// metafile proper (METAHEADER onwards, cut to the size its header gives,
// never beyond the file), where it lies in `file`: empty when there is no
// valid METAHEADER.
View WmfRecords(View file, bool* isPlaceable, PlaceableHeader* placeable);

// The window the metafile sets first (SetWindowOrg/SetWindowExt records),
// else the bounds of the coordinates it draws; false when it draws nothing.
bool WmfNaturalWindow(View metafileBits, win::RECT* window);

// What a playback did. Every playback has a memory budget (saved states,
// objects, decoded bitmaps, paths) and a work budget that grows with the
// metafile's size and the target's area (WorkBudget). Each record is charged
// the work it asks of the device before it is drawn; when a budget would be
// spent the playback stops and keeps what it drew. The device counts the work
// it really does: a playback whose count passes twice its budget (a record
// charged less than it costs), or that runs longer than kPlaybackTime, is
// stopped as well. Saves deeper than a fixed depth are ignored, with their
// restores.
struct PlaybackReport {
    // Budget: the work budget; Memory: the memory budget; Work: the device
    // counted twice the work budget; Time: the processor time ran out (or
    // the load the playback runs for stopped).
    enum class Stop { No, Budget, Memory, Work, Time };
    std::string refused;     // why nothing was played: the file is refused whole
    Stop stop = Stop::No;    // why the playback stopped before the end (No: it played to the end)
    int64_t peakBytes = 0;  // most memory held at once
    int maxDepth = 0;       // deepest nesting of kept saves
    size_t records = 0;     // records played
    int64_t budget = 0;     // work units the records may be charged (WorkBudget)
    int64_t charged = 0;    // work units the records were charged
    int64_t counted = 0;    // work units the device counted
    // The record whose work most exceeded kPriceFactor times its price, with
    // its kind ("EMF 84", "WMF 0x0A32"), work and price; "" when none did.
    std::string mispriced;
    // The other way: the record whose price most exceeded kChargeFactor
    // times its work (the device's count and the reading of the record), in
    // the same form; "" when none did.
    std::string overcharged;
};

// How far the work the device counts for a record may exceed its price
// before the record counts as mispriced (the playback goes on).
constexpr int64_t kPriceFactor = 2;
// How far a record's price may exceed the work it causes before it counts
// as over-charged: a file charged much more than it costs is refused for
// work it would never do.
constexpr int64_t kChargeFactor = 4;
// The longest a playback may run: processor time of the thread that plays it.
// Only a safety net far beyond what the work budget allows, so that the work
// decides whether a metafile draws, the same on every machine; a caller may
// give it less or more.
constexpr std::chrono::milliseconds kPlaybackTime{30000};
// The work budget of a playback, in the device's work units (a pixel of a
// solid fill counts 2): a base, a share for each byte of the metafile and
// for each pixel of the target, at most a fixed cap of 134 million units.
int64_t WorkBudget(size_t fileBytes, int64_t targetPixels);
// Why a playback that stopped early is not shown, for the person importing
// the file ("" when it played to the end): what the playback measured
// against what it may take.
std::string StopReason(const PlaybackReport& report);

// The most records a metafile may hold: a metafile of more is refused
// whole, as playing it would hold the window for more than a second.
constexpr size_t kMaxRecords = 250000;
// Why `data` (an EMF, or a WMF from its METAHEADER on) is refused for its
// record count, naming the count and the limit; "" when it may be played.
std::string RecordCountRefusal(View data);

// Plays an EMF onto `dc`, mapping its frame onto `rc`, in at most `time` of
// processor time. False when the data
// is not an EMF, holds more than kMaxRecords records (the report says so),
// or a record is malformed before anything could be drawn.
// The DC comes back as it was given, and nothing the metafile made is kept.
bool PlayEnhMetaFile(win::HDC dc, const Bytes& emf, const win::RECT& rc, PlaybackReport* report = nullptr,
                     std::chrono::nanoseconds time = kPlaybackTime);

// Plays a Windows metafile (METAHEADER onwards) onto `dc`, mapping the
// logical rectangle `window` (left, top, right, bottom in metafile units) onto
// `rc`. The window the metafile sets itself keeps that frame: it is drawn on
// the part of `rc` it covers, and later window changes scale from there.
// False when the data is no metafile or holds more than kMaxRecords records.
bool PlayWinMetaFile(win::HDC dc, View wmf, const win::RECT& window, const win::RECT& rc,
                     PlaybackReport* report = nullptr, std::chrono::nanoseconds time = kPlaybackTime);

// Writes an EMF that holds one stretched bitmap record of the given 32-bpp
// pixels (top-down rows, 4 bytes a pixel, B G R A) and a frame in 0.01 mm.
Bytes WriteBitmapEmf(int width, int height, const std::vector<uint8_t>& bgraTopDown, const win::RECT& frameHimetric,
                     const win::RECT& destDevice);

}  // namespace metafile

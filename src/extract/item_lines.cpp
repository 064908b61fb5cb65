/*
 * Formats the tab-separated list lines of icons and cursors, reads the size back out of such a
 * line and derives file names from it. Saving many items takes two calls: PlanListedIndividuals
 * fixes a path for each readable item, then SaveListedIndividuals reads the items again, stages
 * them in one batch and commits it. The plan carries positions and paths but no image bytes, so
 * both calls need the same library and catalogue.
 */
#include "extract/item_lines.h"

#include "app/dialog_places.h"
#include "extract/group_writer.h"
#include "extract/icon_groups.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace pix::extract {

std::string ColourText(int32_t bitCount, bool isPng) {
    if (isPng) return "(..PNG..)";
    switch (bitCount) {
        case 1: return "2 - Color";
        case 4: return "16 - Color";
        case 8: return "256 - Color";
        case 32: return "With Alpha";
        default: return "True-Color";
    }
}

namespace {

// Individual and group lines differ only in the number and the run of blanks passed in. A side of
// 0 is shown as 256, because an icon directory's one-byte side stores 256 as 0.
std::string ItemLine(int32_t number, int32_t bitCount, bool isPng, int32_t w, int32_t h, const char* blanks) {
    return "Ref " + ZeroPad(number, 4) + "  \t" + std::to_string(bitCount) + " BPP\t" + ColourText(bitCount, isPng) +
           "\t" + blanks + SizeText(w == 0 ? 256 : w, h == 0 ? 256 : h);
}

}  // namespace

std::string IndividualItemLine(int32_t pos, int32_t bitCount, bool isPng, int32_t w, int32_t h) {
    return ItemLine(pos, bitCount, isPng, w, h, "    ");
}

std::string GroupListLine(int32_t i, int32_t bitCount, bool isPng, int32_t w, int32_t h) {
    return ItemLine(i + 1, bitCount, isPng, w, h, "      ");
}

// Built without ItemLine, which would turn the zero sides into 256.
std::string UnreadableIndividualLine(int32_t pos) {
    return "Ref " + ZeroPad(pos, 4) + "  \t----\tUnreadable\t    " + SizeText(0, 0);
}

std::string UnreadableGroupLine(int32_t i) {
    return "Ref " + ZeroPad(i + 1, 4) + "  \t----\tUnreadable\t      " + SizeText(0, 0);
}

LineSize ReadLineSize(const std::string& line) {
    LineSize s;
    // Nine characters hold a size such as "032 x 032": the first three give the width, the last
    // three the height.
    const std::string tail = vb::Trim(line.size() > 9 ? line.substr(line.size() - 9) : line);
    std::string w = vb::Trim(tail.substr(0, 3));
    std::string h = vb::LTrim(tail.size() > 3 ? tail.substr(tail.size() - 3) : tail);
    // A short size such as "32x32" is cut into "32x" and "x32", so the x has to come off each
    // part.
    if (!w.empty() && w.back() == 'x') w.pop_back();
    if (!h.empty() && h.front() == 'x') h.erase(0, 1);
    if (w.empty() || h.empty()) return s;
    s.ok = true;
    s.widthText = w;
    s.heightText = h;
    s.width = static_cast<int32_t>(vb::Val(w));
    s.height = static_cast<int32_t>(vb::Val(h));
    return s;
}

// size.ok is not tested here; the texts of a failed ReadLineSize are empty and would give "Ref1_x"
// for a PNG at index 0.
std::string GroupItemDefaultName(int32_t index, const LineSize& size, bool isPng, int32_t bitCount) {
    std::string name = "Ref" + std::to_string(index + 1) + "_" + size.widthText + "x" + size.heightText;
    if (!isPng) name += "_" + std::to_string(bitCount);
    return name;
}

std::string IndividualItemDefaultName(const std::string& refText, const LineSize& size, bool isPng,
                                      int32_t bitCount) {
    std::string name = "Ref" + refText + "_" + size.widthText + "x" + size.heightText;
    if (!isPng) name += "_" + std::to_string(bitCount);
    return name;
}

std::string NameFromSource(const std::string& source, const std::string& name) {
    const std::string stem = pix::dialogs::BaseNameOf(source);
    return stem.empty() ? name : stem + "_" + name;
}

Bytes IndividualItemFile(const IndividualItem& item) {
    // A PNG cursor keeps its header, since its hot spot is held in the directory entry and not in
    // the stream.
    if (item.isPng && !item.cursor && item.fileImage.size() > 22) return Bytes(item.fileImage.begin() + 22, item.fileImage.end());
    return item.fileImage;
}

std::string ListedItemFileName(int32_t ref, int32_t w, int32_t h, int32_t bitCount, bool isPng, bool wantIcons) {
    std::string name = "Ref" + ZeroPad(ref, 4) + "_" + std::to_string(w) + "x" + std::to_string(h);
    if (!isPng) name += "_" + std::to_string(bitCount);
    return name + ItemFileExtension(!wantIcons, isPng);
}

ListedFilesPlan PlanListedIndividuals(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                      const std::vector<int32_t>& refs, const std::string& folder, bool wantIcons) {
    ListedFilesPlan plan;
    for (int32_t ref : refs) {
        auto item = FormIconInIndividual(lib, cat, ref);
        if (!item) {
            ++plan.skipped;
            continue;
        }
        plan.files.push_back(
            {ref, folder + ListedItemFileName(ref, item->width, item->height, item->bpp, item->isPng, wantIcons)});
    }
    return plan;
}

ListedSaveReport SaveListedIndividuals(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat,
                                       const ListedFilesPlan& plan, const ListedSaveRunner& run) {
    ListedSaveReport report;
    report.skipped = plan.skipped;
    AtomicWriteBatch batch;
    // Returns false to end the save. Once a failure is set, each later call returns false at once,
    // so a runner that goes on calling stages nothing more. The locals are captured by reference,
    // so `run` must not keep the step after it returns.
    const auto step = [&](size_t k) {
        if (!report.failure.empty()) return false;
        if (k >= plan.files.size()) return true;
        const ListedFile& file = plan.files[k];
        auto item = FormIconInIndividual(lib, cat, file.ref);
        if (!item) {
            // Adds to the plan's count: 2 skipped in planning and 1 now give 3. Returning true
            // lets the remaining items go on.
            ++report.skipped;
            return true;
        }
        if (PathExists(file.path) && IsPathProtected(file.path)) {
            report.failure = pix::ShownPath(file.path) + " is read-only";
            return false;
        }
        if (auto added = batch.Add(file.path, IndividualItemFile(*item)); !added) {
            report.failure = added.reason();
            return false;
        }
        return true;
    };
    if (run) run(plan.files.size(), step);
    else
        for (size_t k = 0; k < plan.files.size() && step(k); ++k) {
        }
    // Runs after a failed step too: when the third of five files is refused, the first two are
    // still committed.
    batch.Commit();
    for (const BatchFileResult& r : batch.Results()) {
        if (r.status) report.written.push_back(r.path);
        else if (report.failure.empty()) report.failure = r.status.reason();
    }
    return report;
}

// report.failure is not part of this text, so a caller has to show it separately.
std::string ListedSaveMessage(const ListedSaveReport& report, const std::string& folder) {
    std::string text = "Total of " + Counted(static_cast<int64_t>(report.written.size()), "item") +
                       " saved under folder\r\n" + pix::ShownPath(folder);
    if (report.skipped > 0) text += "\r\n\r\n" + SkippedMessage(report.skipped);
    return text;
}

}  // namespace pix::extract

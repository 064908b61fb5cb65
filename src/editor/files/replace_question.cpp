#include "editor/files/replace_question.h"

#include <algorithm>
#include <climits>

#include "editor/model/kept_file.h"
#include "platform/paths.h"

namespace pix::editor {

namespace {

const char kNl[] = "\r\n";

// "item 2", "items 1 and 3", "items 1, 2 and 4".
std::string Numbered(const char* one, const char* many, const std::vector<int>& numbers) {
    std::string text = std::string(numbers.size() == 1 ? one : many) + " ";
    for (size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
    return text;
}

// "container 5", "containers 2 and 5", "containers 1, 2 and 5".
std::string Containers(const std::vector<int>& numbers) { return Numbered("container", "containers", numbers); }

std::string Capital(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// A number of bytes as a reader takes it in: "1 byte", "4,096 bytes".
std::string ByteCount(uint64_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits + (n == 1 ? " byte" : " bytes");
}

std::string Count(int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What a file is, after "it holds" / "the file is": "3 icons", "a PNG picture".
std::string KindOf(const FileOnDiskNow& f) {
    using pix::sniff::FileKind;
    if (f.icon) return f.icon->type == 2 ? Count(f.icon->items, "cursor", "cursors") : Count(f.icon->items, "icon", "icons");
    switch (f.kind) {
        case FileKind::Png: return "a PNG picture";
        case FileKind::Gif: return "a GIF picture";
        case FileKind::Jpeg: return "a JPEG picture";
        case FileKind::Tiff: return "a TIFF picture";
        case FileKind::Bmp: return "a BMP picture";
        case FileKind::Pcx: return "a PCX picture";
        case FileKind::Tga: return "a TGA picture";
        case FileKind::Wmf: return "a Windows metafile";
        case FileKind::Emf: return "an enhanced metafile";
        case FileKind::Ani: return "an animated cursor";
        default: return "";
    }
}

// The new contents, after "it holds only" / "replaced by": "the one being
// saved", "the 18 icons being saved", "the BMP picture being saved".
std::string BeingSaved(const FileOnDiskNow& written) {
    if (written.icon) {
        const char* kind = written.icon->type == 2 ? "cursor" : "icon";
        if (written.icon->items == 1) return std::string("the one ") + kind + " being saved";
        return "the " + std::to_string(written.icon->items) + " " + kind + "s being saved";
    }
    if (written.aniFrames > 0) return "the animated cursor of " + Count(written.aniFrames, "frame", "frames") + " being saved";
    const std::string kind = KindOf(written);
    if (kind.empty()) return "the file being saved";
    return "the " + kind.substr(kind.find(' ') + 1) + " being saved";
}

// "item 2", "items 1 and 3" (1-based).
std::string Items(const std::vector<int32_t>& numbers) { return Numbered("item", "items", numbers); }

// "item 2 of this file" or "its icon from this file".
std::string WhatItHolds(const FileHolder& h) {
    if (h.animation) return "its animation from this file";
    return h.item ? "item " + std::to_string(h.index + 1) + " of this file" : std::string("its icon from this file");
}

// "Container 2", "The animated-cursor screen".
std::string HolderName(const FileHolder& h) {
    return h.animation ? std::string("The animated-cursor screen") : Capital(Containers({h.container}));
}

// "container 2", "containers 2 and 5 and the animated-cursor screen".
std::string Holders(const std::vector<int>& containers, bool screen) {
    if (containers.empty()) return screen ? "the animated-cursor screen" : "";
    return Containers(containers) + (screen ? " and the animated-cursor screen" : "");
}

}  // namespace

FileHolder AnimationHolder(bool unsaved) {
    FileHolder h;
    h.animation = true;
    h.unsaved = unsaved;
    return h;
}

std::string WhatIsLost(const FileOnDiskNow& now, const FileOnDiskNow& written) {
    std::string q;
    if (now.icon) {
        const IconFileOnDisk& d = *now.icon;
        const std::string holds = "The file holds " + KindOf(now) + "; written over, ";
        if (!written.icon) {
            q = holds + "it holds only " + BeingSaved(written) + ".";
        } else if (written.icon->type != d.type) {
            // Icons written as a cursor, or cursors as icons: the file changes kind.
            q = holds + "it becomes " + (written.icon->type == 2 ? "a cursor file" : "an icon file") +
                " and holds only " + BeingSaved(written) + ".";
        } else if (!now.itemPrints.empty() && !written.itemPrints.empty()) {
            // The file's items that the new contents hold again are kept.
            std::vector<int32_t> lost;
            for (size_t i = 0; i < now.itemPrints.size(); ++i) {
                const pix::FileFingerprint& print = now.itemPrints[i];
                const bool kept = print != pix::FileFingerprint{} &&
                                  std::find(written.itemPrints.begin(), written.itemPrints.end(), print) !=
                                      written.itemPrints.end();
                if (!kept) lost.push_back(static_cast<int32_t>(i) + 1);
            }
            const auto n = static_cast<int32_t>(now.itemPrints.size());
            // A plain file of one item written over by another says nothing more.
            if (lost.empty() || (n == 1 && written.icon->items == 1)) {
            } else if (static_cast<int32_t>(lost.size()) == n) {
                q = holds + (n == 1 ? std::string("it is replaced by ") : "all " + std::to_string(n) + " are replaced by ") +
                    BeingSaved(written) + ".";
            } else {
                q = holds + "it keeps " + std::to_string(n - static_cast<int32_t>(lost.size())) + " of them and loses " +
                    Items(lost) + ".";
            }
        } else if (d.items > 1 && written.icon->items != d.items) {
            // Not read whole: what the counts tell.
            q = holds + "it holds " + BeingSaved(written) + " in their place.";
        }
        // Bytes no item holds, wherever they lie: the window showed nothing of them.
        const uint64_t between = now.bytesBetweenItems, after = now.bytesAfterItems;
        if (between > 0 || after > 0) {
            q += std::string(q.empty() ? "" : kNl);
            if (after == 0)
                q += "Between its items the file holds " + ByteCount(between) + " more; written over, they are lost.";
            else if (between == 0)
                q += "After its items the file holds " + ByteCount(after) + " more; written over, they are lost.";
            else
                q += "Between its items the file holds " + ByteCount(between) + " more, and after them " +
                     ByteCount(after) + "; written over, they are lost.";
        }
    } else if (now.aniFrames > 0) {
        q = "The file is an animated cursor of " + Count(now.aniFrames, "frame", "frames") + "; written over, " +
            (written.aniFrames > 0 ? "its frames are replaced by the " + Count(written.aniFrames, "frame", "frames") +
                                         " being saved."
                                   : "it holds only " + BeingSaved(written) + ".");
    }
    return q;
}

FileHolder HolderOf(const ContainerRecord& r, int container, bool unsaved, const FileOnDiskNow& now,
                    const std::optional<KeptFileCheck>& itemNow, const IconFileImage& written) {
    FileHolder h;
    h.container = container;
    h.item = r.IsMultiItem;
    h.index = r.Kept ? r.Kept->item : r.ItemIndex;
    h.unsaved = unsaved;
    // A file that cannot be read says nothing of what it holds.
    if (r.Kept && now.unreadable.empty() && now.state.regular && itemNow) {
        // A look that did not answer is neither: nothing is built on it.
        if (itemNow->now == KeptFileNow::NoAnswer) {
            h.notKnown = true;
            return h;
        }
        // The container's item in its place in the file, as it read or
        // wrote it; else the file was written since.
        h.inFileNow = itemNow->Holds();
        h.writtenSince = !h.inFileNow;
        for (size_t i = 0; i < written.Entries.size() && i < written.Blocks.size() && !h.keptByNew; ++i) {
            h.keptByNew = BlockPrint(written.IconDir.idType, written.Entries[i], written.Blocks[i]) == r.Kept->itemPrint;
        }
    }
    return h;
}

bool RewriteMustAsk(const std::vector<FileHolder>& holders, const FileOnDiskNow& now,
                    const std::vector<int>& notKnown) {
    if (!notKnown.empty()) return true;
    // Bytes between or after the items are not among what the window showed.
    if (now.bytesBetweenItems > 0 || now.bytesAfterItems > 0) return true;
    for (const FileHolder& h : holders) {
        if (h.writtenSince || h.notKnown) return true;
        // Work written over: an item in the file now that the new contents
        // drop (an unsaved one whose item stays loses nothing by the write).
        if (!h.beingSaved && h.inFileNow && !h.keptByNew) return true;
    }
    return false;
}

std::string ReplaceQuestionText(const std::string& path, const FileOnDiskNow& now, const FileOnDiskNow& written,
                                const std::vector<FileHolder>& holders, const std::vector<int>& notKnown) {
    std::string q;
    // What the file is now, and what it is once written over.
    if (!now.unreadable.empty() || !now.state.regular) {
        q += WhyNotAnIconFile(now) + kNl + kNl;
    } else if (const std::string lost = WhatIsLost(now, written); !lost.empty()) {
        q += lost + kNl + kNl;
    } else if (written.icon && !now.icon) {
        q += WhyNotAnIconFile(now) + kNl + kNl;
    }
    // The containers that hold work from it, and the animated-cursor
    // screen; the icon or animation being saved over its own file is the
    // save itself, unless the file was written since.
    std::vector<int> current, kept, lost, unsaved;
    bool screenUnsaved = false;
    for (const FileHolder& h : holders)
        if (h.inFileNow) current.push_back(h.container);
    bool any = false;
    for (const FileHolder& h : holders) {
        if (h.beingSaved && !h.writtenSince && !h.notKnown) continue;
        any = true;
        if (h.writtenSince) {
            q += HolderName(h) + " read its icon from this file, and the file was written since";
            std::vector<int> others;
            for (int c : current)
                if (c != h.container) others.push_back(c);
            if (!others.empty()) q += ": it holds what " + Containers(others) + " last saved there or read from it";
            q += std::string(".") + kNl;
        } else if (h.notKnown) {
            q += Capital(Containers({h.container})) + " holds " + WhatItHolds(h) +
                 (h.unsaved ? ", with unsaved changes" : "") +
                 "; the file did not answer within a second, so whether it still holds that is not known." + kNl;
        } else {
            q += HolderName(h) + " holds " + WhatItHolds(h) + (h.unsaved ? ", with unsaved changes." : ".") + kNl;
        }
        if (h.beingSaved) continue;
        if (h.inFileNow) (h.keptByNew ? kept : lost).push_back(h.container);
        if (h.unsaved) {
            if (h.animation) screenUnsaved = true;
            else unsaved.push_back(h.container);
        }
    }
    for (int c : notKnown) {
        any = true;
        q += "The file of " + Containers({c}) +
             " did not answer within a second: whether it is this file is not known." + kNl;
    }
    if (any) {
        std::string yes;
        if (!lost.empty())
            yes = "Yes replaces what " + Containers(lost) + (lost.size() == 1 ? " holds" : " hold") +
                  " of it: that is then in no file";
        else if (!kept.empty())
            yes = "Yes rewrites the file and keeps what " + Containers(kept) + (kept.size() == 1 ? " holds" : " hold");
        else
            yes = "Yes replaces what the file holds now";
        if (!unsaved.empty() || screenUnsaved)
            yes += "; the unsaved changes of " + Holders(unsaved, screenUnsaved) + " are in no file either way";
        q += kNl + yes + "." + kNl + kNl;
    }
    q += std::string("Overwrite existing file?") + kNl + kNl + pix::ShownPath(path);
    return q;
}

}  // namespace pix::editor

// Saving the animated-cursor screen's frames to an ANI file. A frame the
// screen made becomes a one-image cursor (at 32 bpp with its alpha for a
// 32-bpp frame, else at the depth its colours need) with its own hot spot
// (the one its record holds: read from the file, or set on the screen). The frames of an animation read from a file are that file's
// frames written back: each keeps its images of other sizes byte for byte,
// and of the animation's size its image and hot spot as the file held them
// unless the screen changed them. Only when frames were added, removed or
// moved is every frame written with its one image. The file replaces its
// target atomically.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/ani/ani_frame_store.h"
#include "platform/fingerprint.h"
#include "platform/result.h"

namespace pix::editor {

// A blank frame shows nothing: its mask is white everywhere and, for a
// 32-bpp frame, its alpha is 0 everywhere. An untouched New frame is blank;
// an opaque white frame is not.
bool IsBlankAniFrame(const AniFrameStore& store, int frame);

// An animated cursor made from the store, ready to be written.
struct AniSaveImage {
    pix::Bytes bytes;
    // The sizes of the images that the frames of the file read hold beside
    // the animation's own and that this file does not keep ("32 x 32"), each
    // once, in the order the file holds them: all of them when frames were
    // added, removed or moved; else none.
    std::vector<std::string> lostSizes;
    // The file as these bytes hold it, for the store once they are written
    // (KeepWrittenFile).
    std::shared_ptr<AniSourceFile> written;
};

// Makes the file from the store's frames with their jiffies and the two
// texts. Refuses with the warning for the failure's message: fewer
// than two frames ("No image count yet."), records that do not match the
// frames ("Image and record counts discrepant."), a blank first frame
// ("First frame cannot be blank."), a frame the cursor writer refuses
// ("Failed to save to a temp file for frame " + its 0-based number).
pix::Result<AniSaveImage, pix::BoxError> BuildAniSave(const AniFrameStore& store, const std::string& title,
                                                      const std::string& artist);

// The store after `image` was written to `path`: its frames are that file's.
void KeepWrittenFile(AniFrameStore& store, const AniSaveImage& image, const std::string& path);

// A Yes/No question a save asks before it goes on; answers Yes.
using AniSaveQuestion = std::function<bool(const std::string& question)>;

// The save: BuildAniSave, then, over the file the frames were read from
// (the same file, however named), the questions, then the write, which
// refuses, leaving the target untouched: an existing target marked
// read-only ("File " + path + " exists and which is read only."), a target
// that cannot be written, or one that no longer holds the bytes the save
// expects there once the new ones are ready (the file, "Failed to save
// this ANI file." and the reason on a line of its own). BuildAniSave's
// refusals are told in the same way, the file first. The file is rewritten only
// from what was read of it: when it was written
// since, `ask` is asked AniWrittenSinceQuestion, and a Yes writes over it
// as it was when asked, and no later state of it (a file written again
// while a question is up fails the write); when the save cannot keep all of
// its images, `ask` is asked AniLostSizesQuestion. A No ends the save with
// a failure whose message is "" (no box). Without `ask` a save asks
// nothing and goes on. On success `made` (when given) holds what was
// written, for KeepWrittenFile.
pix::BoxStatus SaveAniFrames(const AniFrameStore& store, const std::string& path, const std::string& title,
                             const std::string& artist, const AniSaveQuestion& ask = {},
                             AniSaveImage* made = nullptr);

// The question before a save over the file the frames were read from
// (`path`) that keeps only the frames' images of width x height.
std::string AniLostSizesQuestion(const std::vector<std::string>& lostSizes, int32_t width, int32_t height,
                                 const std::string& path);
// The question before a save over that file when it was written since the
// animation was read from it (or last saved to it).
std::string AniWrittenSinceQuestion(const std::string& path);

}  // namespace pix::editor

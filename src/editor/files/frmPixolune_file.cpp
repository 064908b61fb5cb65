// Opening an icon or cursor file into the current container: the probe
// decides the entry (or hands the file to the multi-item manager), the
// entry is decoded into scratch pictures, and only a successful decode
// replaces the icon in the container and the editing area.
#include <vector>

#include "animation/ani_assemble.h"
#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/shell/frmPixolune.h"
#include "editor/files/icon_open.h"
#include "editor/model/kept_file.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

namespace ed = pix::editor;

namespace {

constexpr int kInfoBox = vbInformation | vbSystemModal;

const char* const kReminderFooter = "\n\n(To remove Reminder, untick the related Option submenu)";

}  // namespace

bool frmPixolune::LoadIconFile(const std::string& path, bool showMessages, bool forceList, int16_t fileType,
                               bool addToHistory, const RecordLabel& label, int target) {
    LoadStoppedAtQuestion = false;
    LastLoadReason.clear();
    // The file is read (its header, directory and items) off the window's
    // thread, within the limit, with the reason of a refusal: a file system
    // that is slow or does not answer never holds the window.
    struct Planned {
        ed::IconOpenPlan plan;
        std::string refusal;
    };
    pix::Known<Planned> planned = pix::AnswerWithin<Planned>({path, [=] {
        Planned p{ed::PlanIconOpen(path, showMessages, forceList, fileType), {}};
        if (!p.plan.valid) p.refusal = ed::IconOpenRefusal(p.plan);
        return p;
    }});
    if (!planned.IsKnown()) {
        LastLoadReason = "The file did not answer within a second.";
        if (showMessages) pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation);
        return false;
    }
    const ed::IconOpenPlan plan = std::move(planned.Value().plan);
    if (!plan.valid) {
        LastLoadReason = pix::ReasonSentence(planned.Value().refusal);
        if (showMessages) pix::MsgBox(ed::InvalidIconFileText(path, planned.Value().refusal), kInfoBox);
        return false;
    }
    const int32_t W = plan.probe.width, H = plan.probe.height;
    if (plan.nonSquare && showMessages &&
        pix::MsgBox("Width and height differ: " + std::to_string(W) + " x " + std::to_string(H) + "." + vbCrLf +
                        "Open an icon that is not square?",
                    vbYesNo | vbQuestion) == vbNo)
        return false;

    if (plan.toManager) {
        // A manager closed without a Load loads nothing: the answer says so.
        gFileSpec = path;
        if (!OpenMultiItemList(gFileSpec)) return false;
    } else {
        if (plan.sizeOutsideLimits) {
            if (showMessages)
                pix::MsgBox(ed::InvalidIconFileText(path, "The icon is " + std::to_string(plan.probe.width) + " x " +
                                                  std::to_string(plan.probe.height) +
                                                  " pixels; the editing area takes 8 x 8 to 128 x 128."),
                            kInfoBox);
            return false;
        }
        ed::LoadedIcon loaded;
        pix::Status decoded;
        {
            pix::forms::HourglassGuard hourglass;
            decoded = ed::DecodePlannedIcon(plan, loaded);
        }
        if (!decoded.ok()) {
            LastLoadReason = pix::ReasonSentence(decoded.reason());
            if (showMessages) pix::MsgBox(pix::FileRefusal(path, "Failed to load this file.", decoded.reason()), kInfoBox);
            return false;
        }
        if (!PutLoadedIcon(loaded, showMessages, label, target)) return false;
        ChooseZoomFactor();
        if (addToHistory) AddToFileHistory(path);
    }

    // Reminders about whatever the current container now holds.
    const ContainerRecord& r = CurrentRecord();
    if (r.HasAlpha) {
        BlinkAlphaIndicator();
        if (showMessages) RemindAlphaChannel();
    }
    if (r.IsCursor || !HeaderEntryDiffers(r) || !showMessages ||
        !HeaderReminderChecked || !HeaderReminderChecked())
        return true;
    pix::MsgBox(
        "Reminder:   Header entries in original file found to be discrepant (hence you see an asterisk in Status "
        "Bar).  To view original header entries, run Inquiry -- Original Header Entry   (You may salvage it to a "
        "single-icon file by reading the entry by \"Directory\", \"Bitmap header\" or \"Header depth only\" there)" +
            std::string(kReminderFooter),
        kInfoBox);
    return true;
}

bool frmPixolune::LoadHandBackFile(const std::string& path, const RecordLabel& label, int target) {
    // Read as File > Open reads the same file alone: a cursor by its own
    // picture's size, whatever its directory entry says.
    return LoadIconFile(path, false, false, vb::UCase(vb::Right(path, 3)) == "ICO" ? 1 : 2, false, label, target);
}

bool frmPixolune::PutLoadedIcon(ed::LoadedIcon& loaded, bool showMessages, const RecordLabel& label, int target) {
    if (target < 0) target = CurrentContainer();
    if (!MayReplaceContainer(target)) {
        LoadStoppedAtQuestion = true;
        return false;
    }
    if (CurrentContainer() != target) picPanelShow_Click(target);
    CommitLoadedIcon(loaded, showMessages, label);
    return true;
}

void frmPixolune::CommitLoadedIcon(ed::LoadedIcon& loaded, bool showMessages, const RecordLabel& label) {
    ContainerRecord& r = CurrentRecord();
    const int w = loaded.record.Width, h = loaded.record.Height;
    r = loaded.record;
    r.Index = CurrentContainer();
    if (label) label(r);
    ResizeContainerPictures(w, h);
    ResizeEditBuffers(w, h);
    basWyMain::CopyPic(loaded.image, Edit.picImage);
    basWyMain::CopyPic(loaded.mask, Middle.picMask.Surface());
    gAlphaValues = std::move(loaded.alpha);
    if (ContainerAlpha.AllocContainerAlpha(CurrentContainer(), r, gAlphaValues, false) && r.HasAlpha &&
        !ContainerAlpha.SaveAlphaToContainer(CurrentContainer(), r, gAlphaValues)) {
        if (showMessages) pix::MsgBox("Failed to copy the Alpha Channel values to record.\n", kInfoBox);
        r.HasAlpha = false;
        basWyMain::ResetAlphaValues();
    }
    ComposePreview();
    CommitEditingAreaToContainer();
    RefreshAfterIconEntry();
}

bool frmPixolune::OpenMultiItemList(const std::string& path) {
    gDialogText = std::to_string(CurrentContainer());
    gDialogMode = 0;
    gFileSpec = path;
    bool loaded = false;
    // Each Load of the manager goes to the container chosen in its strip:
    // the manager writes the item as listed to a one-item file `temp`,
    // which is read, then the container is offered for saving, made
    // current and given the item.
    frmWyIconMulti::PickItem(path, CurrentContainer(), [&](const std::string& temp, int32_t item, int32_t container) {
        gFileSpec = path;
        gMultiItemIndex = static_cast<int16_t>(item);
        if (!LoadFromMultiIcon(temp, container)) return false;
        loaded = true;
        return true;
    });
    SetFocus();
    // Only a file an item was taken from counts as opened: one the manager
    // refused, or closed without a Load, stays off the recent list.
    if (loaded) AddToFileHistory(path);
    UpdateToolbarState();
    ChooseColorPanelPage();
    InvalidateMenuState();
    return loaded;
}

bool frmPixolune::LoadFromMultiIcon(const std::string& tempFile, int32_t panelRef) {
    pix::DoEvents();
    if (panelRef < 0 || panelRef > 5 || tempFile.size() <= 4 || !basWyMain::FileExists(tempFile)) return false;
    // The container holds an item of the multi-item file, not the temporary
    // file (named now: a Save As before the load may change the globals).
    const std::string file = gFileSpec;
    const int16_t item = gMultiItemIndex;
    const bool loaded = LoadHandBackFile(
        tempFile,
        [&](ContainerRecord& r) {
            r.FileSpec = file;
            r.IsMultiItem = true;
            r.ItemIndex = item;
            r.Kept = ed::KeepItemHandedBack(r.Kept, file, item);
        },
        panelRef);
    if (!loaded) {
        // The multi-item file and its item first, then why. The reason was
        // given of the one-item file handed back: its item 1 is the file's
        // item picked, and is called by its own number.
        std::string why = LastLoadReason;
        const std::string number = "Item " + std::to_string(item + 1);
        if (why.rfind("Item 1 ", 0) == 0 || why.rfind("Item 1.", 0) == 0) why = number + why.substr(6);
        if (!LoadStoppedAtQuestion)
            pix::MsgBox(pix::FileRefusal(file, "Failed to load selected item (item " + std::to_string(item + 1) + ").",
                                         why),
                        vbOKOnly);
        return false;
    }
    basWyMain::DeleteFileIfWritable(tempFile);
    return true;
}

void frmPixolune::RemindAlphaChannel() {
    if (!RemindAlphaChecked || !RemindAlphaChecked()) return;
    pix::MsgBox(
        "Reminder:  Incoming icon is with Alpha Channel.  To view the icon with alpha effects, hold down the View "
        "Alpha button next to Icon image OR click Alpha menu to invoke the Alpha Channel View/Edit screen." +
            std::string(kReminderFooter),
        kInfoBox);
}

void frmPixolune::RemindTransparentArea() {
    if (!RemindTransparentChecked || !RemindTransparentChecked()) return;
    pix::MsgBox(
        "Reminder:  Since the incoming image is of bitmap format, use Erase, Fill (+Shift Key) and/or Replace Color "
        "(+Shift Key) tool to create transparent area(s)." +
            std::string(kReminderFooter),
        kInfoBox);
}

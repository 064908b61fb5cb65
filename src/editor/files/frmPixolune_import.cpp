// The main window's import of other picture formats and its screen capture:
// the dialogs run modally, their hand-back becomes the current icon.
#include "app/basWyGlobals.h"
#include "app/dialog_places.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/files/capture_rules.h"
#include "editor/files/frmWyCapture.h"
#include "editor/files/import_handback.h"
#include "editor/model/source_name.h"
#include "editor/shell/frmPixolune.h"
#include "iconfile/ico_pictures.h"
#include "iconfile/ico_writer.h"
#include "platform/msgbox.h"
#include "tools/frmWyImportCrop.h"

void frmPixolune::ImportImage(int16_t mode) {
    gImportMode = mode;
    basWyMain::ResetAlphaValues();
    // Nothing stale may pass for an answer: a dialog closed in any way but
    // Import leaves a cancel.
    Edit.picTemp.ClearPicture();
    Edit.picTemp2.ClearPicture();
    gDialogCancelled = true;
    gDialogText = "";
    std::string picture;
    {
        frmWyImportCrop dialog(Edit.picTemp, Edit.picTemp2);
        dialog.Show(pix::forms::vbModal);
        picture = dialog.PicturePath();
    }
    pix::DoEvents();
    const pix::editor::ImportAnswer answer =
        pix::editor::ReadImportAnswer(gDialogText, gDialogCancelled, Edit.picTemp.Picture() != nullptr);
    if (!answer.accepted) {
        if (answer.failed) {
            pix::MsgBox(pix::editor::kImportFailedMessage, vbOKOnly, "Pixolune");
            // The menu command ends here as after an Exit.
            gDialogCancelled = true;
        }
        return;
    }
    // The picture is in hand: the icon it replaces is offered for saving now
    // (a Save As there uses the program's alpha grid, so the imported alpha
    // waits aside). A Cancel leaves the icon as it was.
    pix::ByteGrid importedAlpha = std::move(gAlphaValues);
    const bool mayReplace = MayReplaceContainer(CurrentContainer());
    gAlphaValues = std::move(importedAlpha);
    if (!mayReplace) {
        Edit.picTemp.ClearPicture();
        Edit.picTemp2.ClearPicture();
        gDialogCancelled = true;
        return;
    }

    ContainerRecord& r = CurrentRecord();
    ResizeContainerPictures(answer.Width, answer.Height);
    ResizeEditBuffers(answer.Width, answer.Height);
    const pix::editor::ImportedIcon done = pix::editor::TakeImportedIcon(
        answer, Edit.picTemp, Edit.picTemp2, Edit.picImage, Middle.picMask.Surface(), gAlphaValues, r);
    r.Index = CurrentContainer();
    // Its files are proposed under the picture's name.
    pix::editor::SetSourceName(r, pix::dialogs::BaseNameOf(picture));
    // The imported icon is already the one in the editing area: its working
    // alpha takes the imported values before the container is drawn from it.
    if (ContainerAlpha.AllocContainerAlpha(CurrentContainer(), r, gAlphaValues, false) && done.is32 &&
        ContainerAlpha.SaveAlphaToContainer(CurrentContainer(), r, gAlphaValues))
        ContainerAlpha.ContainerAlphaToWorkingAlpha(CurrentContainer(), r);
    Edit.picTemp.ClearPicture();
    Edit.picTemp2.ClearPicture();
    ChooseZoomFactor();
    ComposePreview();
    CommitEditingAreaToContainer();
    RefreshAfterIconEntry();
}

void frmPixolune::CaptureScreenToPanel(int16_t mode) {
    // A selected region is committed and no tool stays active.
    ClearTools();
    ContainerRecord& r = CurrentRecord();
    if (!r.InEditingArea) return;
    const int32_t w = r.Width, h = r.Height;
    if (!frmWyCapture::CaptureScreenToPicture(*this, mode, w, h, Edit.picTemp, Edit.picAuto)) return;
    // The picture is taken: the icon it replaces is offered for saving now.
    if (!MayReplaceContainer(CurrentContainer())) {
        Edit.picTemp.ClearPicture();
        return;
    }

    basWyMain::CopyPic(Edit.picTemp, Edit.picImage);
    // Every pixel opaque.
    pix::PictureBox& mask = Middle.picMask.Surface();
    basWyMain::ResetPicBox(mask, w, h);
    win::RECT all{0, 0, w, h};
    win::HBRUSH black = win::CreateSolidBrush(0);
    win::FillRect(mask.hDC(), all, black);
    win::DeleteObject(black);
    mask.PersistDrawing();
    Edit.picTemp.ClearPicture();

    pix::editor::WriteCapturedRecord(r, ico::ColorClassOf(ico::ReadPicture(Edit.picImage, w, h)));
    basWyMain::ResetAlphaValues();
    ContainerAlpha.AllocContainerAlpha(CurrentContainer(), r, gAlphaValues, false);
    ComposePreview();
    CommitEditingAreaToContainer();
    RefreshAfterIconEntry();
    RemindTransparentArea();
}

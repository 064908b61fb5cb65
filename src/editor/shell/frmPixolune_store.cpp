// The current-icon store of the main window: the editing area's pictures,
// the actual-size composite, the previews' places and the container
// pictures with their thumbnails.
#include <algorithm>

#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/icon_store.h"
#include "iconfile/basICOaaa.h"

namespace ed = pix::editor;

namespace {

void SetInner(pix::forms::PictureBoxControl& box, int w, int h) {
    const int bw = box.Width() - box.ScaleWidth(), bh = box.Height() - box.ScaleHeight();
    box.Surface().ClearPicture();
    box.MoveBox(box.Left(), box.Top(), w + bw, h + bh);
}

void SetInner(pix::PictureBox& box, int w, int h) {
    box.ClearPicture();
    box.SetInnerSize(w, h);
}

}  // namespace

void frmPixolune::ResizeEditBuffers(int32_t width, int32_t height) {
    SetInner(Edit.picImage, width, height);
    SetInner(Edit.picAlpha, width, height);
    SetInner(Middle.picMask, width, height);
    SetInner(Middle.PicIcon, width, height);
    CentrePreviews();
}

void frmPixolune::ResizeContainerPictures(int32_t width, int32_t height) {
    const int c = CurrentContainer();
    SetInner(Edit.picPanelIcon[c], width, height);
    SetInner(Edit.picPanelImage[c], width, height);
    SetInner(Edit.picPanelMask[c], width, height);
}

void frmPixolune::ComposePreview() {
    auto& icon = Middle.PicIcon.Surface();
    icon.ClearPicture();
    ed::ComposeOverScreen(*Edit.picImage.Image(), *Middle.picMask.Surface().Image(), icon.ScaleWidth(),
                          icon.ScaleHeight(), *icon.Image(), ed::kScreenColor);
    icon.PersistDrawing();
    Middle.PicIcon.Refresh();
    Middle.picMask.Refresh();
}

// The previews centred in their frames (at the top left when larger).
void frmPixolune::CentrePreviews() {
    for (auto [pic, base] : {std::pair{&Middle.PicIcon, &Middle.picIconBase}, std::pair{&Middle.picMask, &Middle.picMaskBase}}) {
        const int left = std::max(0, (base->ScaleWidth() - pic->Width()) / 2);
        const int top = std::max(0, (base->ScaleHeight() - pic->Height()) / 2);
        pic->Move(left, top);
    }
}

void frmPixolune::CommitEditingAreaToContainer() {
    const int c = CurrentContainer();
    Workspace().CommitEditedAlpha();
    basWyMain::CopyPic(Edit.picImage, Edit.picPanelImage[c]);
    basWyMain::CopyPic(Middle.picMask.Surface(), Edit.picPanelMask[c]);
    basWyMain::CopyPic(Middle.PicIcon.Surface(), Edit.picPanelIcon[c]);
    // An alpha icon's composite shows its alpha blended over grey; a stored
    // alpha of another size keeps the plain composite.
    const ContainerRecord& r = Record(c);
    const pix::ByteGrid& stored = ContainerAlpha.Stored(c);
    auto& composite = Edit.picPanelIcon[c];
    if (r.HasAlpha && stored.width() == composite.ScaleWidth() && stored.height() == composite.ScaleHeight()) {
        ContainerAlpha.RestoreAlphaFromWorkingCopy(c, r, basWyMain::gAlphaValues);
        basICOaaa::DrawAlphaPreview(Middle.picMask.Surface(), Edit.picImage, composite, ed::kScreenColor);
    }
    DrawContainerThumbnail(c);
}

// The thumbnail of container i: its composite, fitted into 48 x 48 by
// area averaging when larger, and its size under it.
void frmPixolune::DrawContainerThumbnail(int index) {
    const ContainerRecord& r = Record(index);
    auto& thumb = IconsPanel.picPanelShow[index];
    auto& box = IconsPanel.picPanelShowContainer[index];
    if (!r.HasIcon) {
        thumb.Surface().ClearPicture();
        thumb.Refresh();
        IconsPanel.lblPanelIcon[index].SetCaption("");
        return;
    }
    auto& src = Edit.picPanelIcon[index];
    const ed::Size s = ed::ThumbnailSize(src.ScaleWidth(), src.ScaleHeight());
    thumb.Surface().ClearPicture();
    thumb.MoveBox((box.ScaleWidth() - s.width) / 2, (box.ScaleHeight() - s.height) / 2, s.width, s.height);
    if (s.width == src.ScaleWidth() && s.height == src.ScaleHeight())
        basWyMain::CopyPic(src, thumb.Surface());
    else
        basWyMain::StretchbltPic(src, thumb.Surface(), true);
    thumb.Refresh();
    IconsPanel.lblPanelIcon[index].SetCaption(ed::SizeCaption(r.Width, r.Height));
}

// The library extractor as the program makes it, for window tests: the
// temporary folder and the codec switch of the test, and what the window
// hands back to the main window kept for checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/basWyGlobals.h"
#include "extract/frmWyLibExt.h"
#include "platform/bytes.h"
#include "support/testtools.h"

namespace libext_fixture {

class LibExtWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTemp_ = gTempFolder;
        savedGdip_ = gGdipAvailable;
        gTempFolder = dir_.str();
        gGdipAvailable = true;
    }
    void TearDown() override {
        gTempFolder = savedTemp_;
        gGdipAvailable = savedGdip_;
        gDialogText = "";
    }
    // The window as the program makes it; the file it hands back is read
    // and removed, the container kept.
    std::unique_ptr<frmWyLibExt> Make() {
        return frmWyLibExt::Make(
            [this](const std::string& path, int32_t container, const std::string&) {
                handedBytes_ = testtools::ReadBytes(path);
                handedContainer_ = container;
                std::filesystem::remove(path);
                return true;
            });
    }
    testtools::ScratchDir dir_;
    std::string savedTemp_;
    bool savedGdip_ = false;
    pix::Bytes handedBytes_;
    int32_t handedContainer_ = -1;
};

}  // namespace libext_fixture

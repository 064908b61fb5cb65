// The face names the windows use resolve to the installed faces with the
// same metrics, through Qt's own font matching and through the GDI text.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include "platform/qt/font_map.h"

namespace {

// Each substitution is checked from two sides: SubstituteFor gives the mapped name, and Qt reports
// the family it matched for a font asked for by the old name. The other tests compare text widths
// and read the application's default font, so a QGuiApplication and the Liberation and DejaVu
// fonts must be present.
TEST(FontSubstitutes, RequestedFacesResolveToInstalledFaces) {
    struct Case {
        const char* requested;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"}, {"Tahoma", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},   {"Verdana", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        QFont f(QString::fromLatin1(c.requested), 9);
        // QFontInfo tells the family actually matched; QFont::family() would only repeat the
        // requested name.
        EXPECT_EQ(QFontInfo(f).family().toStdString(), c.family) << c.requested;
        EXPECT_EQ(pix::qt::SubstituteFor(c.requested), c.family) << c.requested;
    }
    EXPECT_EQ(pix::qt::SubstituteFor("arial"), "Liberation Sans");
    // Case is ignored but the whole name must match: neither a prefix nor a longer name finds
    // Arial's entry, and a miss gives an empty string.
    EXPECT_EQ(pix::qt::SubstituteFor("Aria"), "");
    EXPECT_EQ(pix::qt::SubstituteFor("Arial Black"), "");
}

TEST(FontSubstitutes, MappedFaceHasTheInstalledFacesWidths) {
    const QString text = "Show transparency  if any (No preview)";
    for (const char* face : {"Arial", "Tahoma"}) {
        QFont asked(QString::fromLatin1(face), 8);
        QFont installed(QString::fromStdString(pix::qt::SubstituteFor(face)), 8);
        EXPECT_EQ(QFontMetrics(asked).horizontalAdvance(text), QFontMetrics(installed).horizontalAdvance(text)) << face;
    }
}

TEST(FontSubstitutes, WindowsWithoutAFaceUseTheDialogFace) {
    // Nothing here sets the font, so it must already be in place before the test runs.
    const QFont f = QGuiApplication::font();
    EXPECT_EQ(QFontInfo(f).family().toStdString(), "Liberation Sans");
    // pointSizeF keeps the fraction that the integer pointSize would lose.
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25);
}

}  // namespace

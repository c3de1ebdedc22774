// The About box: its caption, the version and the release date, each shown whole.

#include "app/AboutDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(AboutDialog, ShowsTheVersionAndTheReleaseDate)
{
    CAboutDlg dialog;
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), "About Kestrine");
    const struct {
        const char* objectName;
        const char* text;
    } cases[] = {
        {"versionText", "Varnholt Quenlith, Version 2.6.3"},
        {"releaseDateText", "Release Date: December 16, 2026"},
    };
    for (const auto& c : cases) {
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(c.objectName));
        ASSERT_NE(label, nullptr) << c.objectName;
        EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(label->isVisible()) << c.objectName;
        // Nothing of the text is cut off.
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text())) << c.objectName;
        EXPECT_TRUE(dialog.rect().contains(label->geometry())) << c.objectName;
    }
}

}  // namespace

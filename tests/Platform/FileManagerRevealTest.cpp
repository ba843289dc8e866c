// Showing files in the file manager: the D-Bus call first, the folder second.
#include "Platform/FileManagerReveal.h"

#include <gtest/gtest.h>

TEST(FileManagerReveal, AsksTheFileManagerThenOpensTheFolder)
{
    QStringList asked;
    QStringList folders;
    bool answers = true;
    FileManagerReveal::Backend backend;
    // Captures answers by reference, so the same backend plays the file manager that replies and,
    // later, the one that does not.
    backend.showItems = [&](const QStringList& urls) {
        asked = urls;
        return answers;
    };
    backend.openFolder = [&](const QString& folder) {
        folders << folder;
        return true;
    };
    EXPECT_TRUE(FileManagerReveal::reveal({QStringLiteral("/tmp/pal ettes/Sea #1.gpl")}, backend));
    // The path arrives as an encoded URL: a space is %20 and "#" is %23, since a bare "#" would
    // begin a fragment.
    EXPECT_EQ(asked, QStringList{QStringLiteral("file:///tmp/pal%20ettes/Sea%20%231.gpl")});
    EXPECT_TRUE(folders.isEmpty());

    answers = false;
    EXPECT_TRUE(FileManagerReveal::reveal({QStringLiteral("/tmp/palettes/Sea.gpl")}, backend));
    EXPECT_EQ(folders, QStringList{QStringLiteral("/tmp/palettes")});

    // With no files there is nothing to show, which counts as a failure.
    EXPECT_FALSE(FileManagerReveal::reveal({}, backend));
}

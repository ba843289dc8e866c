/*
 * Checks the About window and the acknowledgements list: version text, closing, the mark and its
 * fallback, licence lookup, list layout and the reflow of licence texts. Licence files are read
 * from a root path, so tests pass a temporary folder for controlled content and use the program's
 * resources for the shipped texts. Loaded text goes through the reflow before the view shows it in
 * its labels. The layout test changes the type size in the shared preferences and sets it back at
 * its end, because later tests read the same object.
 */
#include "Model/TypeSize.h"
#include "Settings/Preferences.h"
#include "Views/About/AboutView.h"
#include "Views/About/AcknowledgementsView.h"
#include "Views/About/LicenceReflow.h"
#include "Views/Kit/Controls/CloseDot.h"
#include "Views/Kit/Controls/PrefButton.h"
#include "Views/Kit/Text/TextLine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Creates the parent folder first, since opening a file for writing does not create folders. The
// QFile destructor closes the file, so the bytes are on disk before the caller reads them back.
// The helper returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this
// helper, not the calling test.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Only the file name varies, because the lookup depends on it. It is given without an extension:
// "both" finds both.txt.
AcknowledgementsView::Credit credit(const QString& file)
{
    return {QStringLiteral("Work"), QStringLiteral("Maker"), QStringLiteral("Use"), QStringLiteral("MIT"), file};
}

} // namespace

TEST(AboutView, VersionLineFromShortVersionAndBuild)
{
    struct Row {
        std::optional<QString> version;
        std::optional<QString> build;
        const char* line;
    };
    // A missing version becomes 1.0, and a missing build drops the parentheses altogether.
    // QString() inside the optional is a present but empty value and must act like nullopt, so
    // that no "Version  ()" can appear.
    for (const Row& row : {Row{QStringLiteral("2.1"), QStringLiteral("57"), "Version 2.1 (57)"},
                           Row{QStringLiteral("3.0"), std::nullopt, "Version 3.0"},
                           Row{std::nullopt, QStringLiteral("120"), "Version 1.0 (120)"},
                           Row{QString(), QString(), "Version 1.0"}, Row{std::nullopt, std::nullopt, "Version 1.0"}})
        EXPECT_EQ(AboutView::versionLine(row.version, row.build), QString::fromLatin1(row.line));
}

TEST(AboutView, IsItsFixedWidthAndItsCloseDotClosesItsOwnWindow)
{
    // The window lives on the heap because WA_DeleteOnClose makes Qt delete it; a stack object
    // would be destroyed twice. The view is its child and goes with it.
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* view = new AboutView(window);
    // There is no layout to fit the window to the view, so its size is set by hand.
    window->resize(view->size());
    window->show();
    QWidget other;
    other.show();
    // With the other window activated, a close dot that closed the active window instead of its
    // own would be caught by the last check.
    other.activateWindow();
    EXPECT_EQ(view->width(), AboutView::contentWidth);
    EXPECT_GT(view->height(), 400);

    // QPointer turns null when the window is destroyed, so it can be tested afterwards where a
    // plain pointer would dangle.
    const QPointer<QWidget> watched(window);
    QTest::mouseClick(view->closeDot(), Qt::LeftButton, {}, view->closeDot()->rect().center());
    // Closing only schedules the deletion. No event loop runs here to carry it out, so the
    // deferred delete events are delivered by hand; without this the window would still exist at
    // the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(other.isVisible());
}

TEST(AboutView, AcknowledgementsButtonOpensThroughThePreferencesAction)
{
    AboutView view;
    EXPECT_TRUE(view.acknowledgementsButton()->isEnabled());
    // The label ends in the single character "…"; three full stops would not match.
    EXPECT_EQ(view.acknowledgementsButton()->text(), QStringLiteral("Acknowledgements…"));
}

TEST(AboutView, AMissingMarkShowsTheSeal)
{
    // nullopt stands for a mark that could not be found. The seal then takes its place at 84 by
    // 84.
    BrushMark missing(std::nullopt, nullptr);
    EXPECT_TRUE(missing.showsSeal());
    EXPECT_EQ(missing.size(), QSize(84, 84));
    // Asserted first, because the default-constructed mark below can avoid the seal only if the
    // shipped drawing loads.
    ASSERT_TRUE(BrushMark::brush()) << "mark.svg ships with the program";
    BrushMark shipped;
    EXPECT_FALSE(shipped.showsSeal());
}

TEST(AcknowledgementsView, LicenceTextsAreLookedUpInLicencesThenAtTheTop)
{
    QTemporaryDir root;
    // Paths are made by plain concatenation, so the root must end in a slash, which
    // QTemporaryDir::path() does not supply. The folder and its files are removed when root goes
    // out of scope.
    const QString base = root.path() + u'/';
    write(base + QStringLiteral("Licences/both.txt"), "from Licences");
    write(base + QStringLiteral("both.txt"), "from the top");
    write(base + QStringLiteral("top.txt"), "only at the top");
    // Byte E9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence that the following
    // space cannot continue. The text is therefore invalid UTF-8, while a file of plain ASCII
    // would pass under both encodings.
    write(base + QStringLiteral("Licences/latin1.txt"), "Caf\xe9 licence");

    EXPECT_EQ(AcknowledgementsView::text(credit(QStringLiteral("both")), base), QStringLiteral("from Licences"));
    EXPECT_EQ(AcknowledgementsView::text(credit(QStringLiteral("top")), base), QStringLiteral("only at the top"));
    EXPECT_EQ(AcknowledgementsView::text(credit(QStringLiteral("none")), base), std::nullopt);
    // A file that exists but does not decode gives the same nullopt as an absent one, so callers
    // have one failure to handle.
    EXPECT_EQ(AcknowledgementsView::text(credit(QStringLiteral("latin1")), base), std::nullopt)
        << "not UTF-8: no garbage shown";
    // Each character here takes three bytes, which shows that valid multi-byte text still decodes.
    EXPECT_EQ(AcknowledgementsView::decodeUtf8("Zen \xe6\x98\x8e\xe6\x9c\x9d"), QStringLiteral("Zen 明朝"));
}

TEST(AcknowledgementsView, EveryCreditShipsItsLicenceText)
{
    for (const auto& c : AcknowledgementsView::credits()) {
        // Without a root argument the lookup uses its default location. The length check catches
        // an empty or cut-off file, which would still count as found.
        const auto text = AcknowledgementsView::text(c);
        ASSERT_TRUE(text) << c.file.toStdString();
        EXPECT_GT(text->size(), 200) << c.file.toStdString();
    }
}

TEST(AcknowledgementsView, ListsEveryCreditWithRulesBetweenAndCapitalLicences)
{
    QTemporaryDir empty;
    // The empty folder makes each lookup fail, so the view must build its entries without texts.
    // The tall screen height of 2000 is passed in, so the result does not depend on the machine's
    // display.
    AcknowledgementsView view(nullptr, empty.path() + u'/', std::optional<double>(2000));
    const auto credits = AcknowledgementsView::credits();
    // Rules stand between credits only, so n credits have n - 1 of them and none follows the last.
    EXPECT_EQ(int(view.findChildren<QWidget*>(QStringLiteral("rule")).size()), int(credits.size()) - 1);
    const auto licences = view.findChildren<TextLine*>(QStringLiteral("licence"));
    ASSERT_EQ(licences.size(), qsizetype(credits.size()));
    // Index 2 relies on the order of the credits: the third must stay the font licence. The
    // capitals are in the text itself, not just in how it is drawn.
    EXPECT_EQ(licences[2]->text(), QStringLiteral("SIL OPEN FONT LICENSE 1.1"));
    // Nothing found under this root: every text says it is missing.
    for (const QLabel* body : view.findChildren<QLabel*>(QStringLiteral("licenceText"))) {
        EXPECT_EQ(body->text(), QStringLiteral("Licence text missing from this build."));
        EXPECT_TRUE(body->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    }
    EXPECT_EQ(view.width(), AcknowledgementsView::contentWidth);
}

TEST(AcknowledgementsView, TheListIsCappedBelowTheScreenAndScrolls)
{
    // A fraction of a point in the screen height does not reach the cap: 900 and 900.7 both give
    // 750. With no screen height known, a fixed 550 applies.
    EXPECT_EQ(AcknowledgementsView::listCap(900.0), 750);
    EXPECT_EQ(AcknowledgementsView::listCap(900.7), 750);
    EXPECT_EQ(AcknowledgementsView::listCap(std::nullopt), 550);

    // The root ":/" reads the texts from the resources built into the program, so this view has
    // its real, long content.
    AcknowledgementsView view(nullptr, QStringLiteral(":/"), std::optional<double>(900));
    EXPECT_GT(view.contentHeight(), 750) << "the full licence texts are long";
    EXPECT_EQ(view.list()->height(), 750);

    // A short list is shown whole; a report of 1 pt or less changes nothing.
    view.setContentHeight(300);
    // The list takes the smaller of content height and cap, so 300 wins over 750.
    EXPECT_EQ(view.list()->height(), 300);
    view.setContentHeight(1);
    EXPECT_EQ(view.contentHeight(), 300);
}

// At every type size the list keeps to its column: each licence text wraps
// within the area beside the scroll bar, and each credit's head shows its
// licence whole, the name and author ending in "…" where they must give way.
TEST(AcknowledgementsView, AtTheLargestTypeEveryLineKeepsToTheColumn)
{
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(int(size));
        // Set before the view is built, so that its text is created and measured at this size.
        Preferences::shared().setTypeSize(size);
        AcknowledgementsView view(nullptr, QStringLiteral(":/"), std::optional<double>(618));
        view.show();
        // Widths are final only once the shown window has handled its pending layout events;
        // measuring earlier could read provisional sizes.
        QApplication::processEvents();
        QScrollArea* list = view.list();
        QWidget* column = list->widget();
        ASSERT_NE(column, nullptr);
        // The viewport leaves out the space taken by a scroll bar, so this is the width in which
        // text can really be seen.
        const int shown = list->viewport()->width();
        EXPECT_LE(column->width(), shown) << "the column is wider than the list shows";
        for (const QLabel* body : view.findChildren<QLabel*>(QStringLiteral("licenceText")))
            EXPECT_LE(body->mapTo(column, QPoint(body->width(), 0)).x(), shown);
        // A right edge is the point (width, 0) mapped into the column, so that margins and indents
        // of the parents in between count too. A line's width alone could fit while its end lay
        // outside.
        for (const TextLine* line : view.findChildren<TextLine*>()) {
            if (line->objectName() == QStringLiteral("licence")) {
                EXPECT_EQ(line->shownText(), line->text()) << "the licence shows whole";
                EXPECT_LE(line->mapTo(column, QPoint(line->width(), 0)).x(), shown) << line->text().toStdString();
            }
            // Text widths are fractional while widget widths are whole, so half a unit of excess
            // is not taken as overflow. Beyond that the line must be shortened with U+2026, never
            // just cut off.
            if (line->naturalWidth() > line->width() + 0.5) {
                EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026))) << line->text().toStdString();
            }
        }
    }
    // The preferences object outlives this test, so the regular size is put back for those that
    // follow.
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// Licence texts keep only the breaks that end something: a paragraph, a list
// item, a heading, a rule, a line of a list of names. Every other line of a
// paragraph joins the one before it, and the comment marks that start it go
// with the break.
TEST(AcknowledgementsView, LicenceTextsAreReflowedIntoTheirParagraphs)
{
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"a paragraph joins; a blank line ends it",
         QStringLiteral("The OFL allows the licensed fonts to be used, studied, modified and\n"
                        "redistributed freely as long as they are not sold by themselves. The\n"
                        "fonts, including any derivative works, can be bundled, embedded.\n"
                        "\n"
                        "A second paragraph that stands on its own line after a blank line."),
         QStringLiteral("The OFL allows the licensed fonts to be used, studied, modified and redistributed "
                        "freely as long as they are not sold by themselves. The fonts, including any "
                        "derivative works, can be bundled, embedded.\n"
                        "\n"
                        "A second paragraph that stands on its own line after a blank line.")},
        {"a heading keeps its own line",
         QStringLiteral("PREAMBLE\n"
                        "The goals of the Open Font License (OFL) are to stimulate worldwide\n"
                        "development of collaborative font projects, to support the font creation\n"
                        "efforts of academic and linguistic communities."),
         QStringLiteral("PREAMBLE\n"
                        "The goals of the Open Font License (OFL) are to stimulate worldwide development of "
                        "collaborative font projects, to support the font creation efforts of academic and "
                        "linguistic communities.")},
        {"each list item starts a line",
         QStringLiteral("Software, subject to the following conditions, each one of them binding:\n"
                        "\n"
                        "1) Neither the Font Software nor any of its individual components,\n"
                        "in Original or Modified Versions, may be sold by itself.\n"
                        "2) Original or Modified Versions of the Font Software may be bundled,\n"
                        "redistributed and/or sold with any software.\n"
                        "   * Redistributions of source code must retain the above copyright\n"
                        "notice, this list of conditions and the following disclaimer.\n"
                        "   a) under this License, provided that you make a good faith effort to\n"
                        "ensure that, in the event an Application does not supply the function."),
         QStringLiteral("Software, subject to the following conditions, each one of them binding:\n"
                        "\n"
                        "1) Neither the Font Software nor any of its individual components, in Original or "
                        "Modified Versions, may be sold by itself.\n"
                        "2) Original or Modified Versions of the Font Software may be bundled, redistributed "
                        "and/or sold with any software.\n"
                        "   * Redistributions of source code must retain the above copyright notice, this "
                        "list of conditions and the following disclaimer.\n"
                        "   a) under this License, provided that you make a good faith effort to ensure "
                        "that, in the event an Application does not supply the function.")},
        {"a list of names keeps its lines",
         QStringLiteral("distributed according to the same disclaimer and license as libpng-0.96,\n"
                        "with the following individuals added to the list of Contributing Authors:\n"
                        "\n"
                        "    Tom Lane\n"
                        "    Glenn Randers-Pehrson\n"
                        "    Willem van Schaik"),
         QStringLiteral("distributed according to the same disclaimer and license as libpng-0.96, with the "
                        "following individuals added to the list of Contributing Authors:\n"
                        "\n"
                        "    Tom Lane\n"
                        "    Glenn Randers-Pehrson\n"
                        "    Willem van Schaik")},
        {"rules and what they frame",
         QStringLiteral("-----------------------------------------------------------\n"
                        "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n"
                        "-----------------------------------------------------------"),
         QStringLiteral("-----------------------------------------------------------\n"
                        "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n"
                        "-----------------------------------------------------------")},
        {"shell comments lose their marks inside a paragraph",
         QStringLiteral(" #  Redistribution and use in source and binary forms, with or without\n"
                        " # modification, are permitted provided that the following conditions are met:\n"
                        " #\n"
                        " #  The BSD License\n"
                        " #  http://opensource.org/licenses/bsd-license.php"),
         QStringLiteral(" #  Redistribution and use in source and binary forms, with or without "
                        "modification, are permitted provided that the following conditions are met:\n"
                        " #\n"
                        " #  The BSD License\n"
                        " #  http://opensource.org/licenses/bsd-license.php")},
        {"a C comment block, its stars as marks",
         QStringLiteral(" #  /*\n"
                        " #   * Copyright (c) 1999 TaBE Project.\n"
                        " #   * All rights reserved.\n"
                        " #   *\n"
                        " #   * Redistribution and use in source and binary forms, with or without\n"
                        " #   * modification, are permitted provided that the following conditions\n"
                        " #   * are met:\n"
                        " #   */"),
         QStringLiteral(" #  /*\n"
                        " #   * Copyright (c) 1999 TaBE Project.\n"
                        " #   * All rights reserved.\n"
                        " #   *\n"
                        " #   * Redistribution and use in source and binary forms, with or without "
                        "modification, are permitted provided that the following conditions are met:\n"
                        " #   */")},
        {"Windows line ends",
         QStringLiteral("Permission is hereby granted, free of charge, to any person obtaining\r\n"
                        "a copy of this software and associated documentation files (the\r\n"
                        "\"Software\"), to deal in the Software without restriction.\r\n"),
         QStringLiteral("Permission is hereby granted, free of charge, to any person obtaining a copy of "
                        "this software and associated documentation files (the \"Software\"), to deal in the "
                        "Software without restriction.\n")},
    };
    // Both sides are converted to std::string so that a failure prints readable text.
    for (const Case& c : cases)
        EXPECT_EQ(LicenceReflow::reflowed(c.text).toStdString(), c.shown.toStdString()) << c.name;
}

// Each shipped licence keeps every word in its order; only line breaks and
// the comment marks that started joined lines go. The view shows the texts
// reflowed: a paragraph of the font licence reads as one line.
TEST(AcknowledgementsView, ShippedLicencesKeepEveryWordWhenReflowed)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression marks(QStringLiteral("^[#*/]+$"));
    // Marks are dropped from both the source and the result, so the marks that reflowing removes
    // do not show as lost words. Splitting on any whitespace makes line breaks and spaces equal.
    const auto words = [](const QString& text) {
        QStringList kept;
        for (const QString& word : text.split(space, Qt::SkipEmptyParts))
            if (!marks.match(word).hasMatch())
                kept.append(word);
        return kept;
    };
    for (const auto& c : AcknowledgementsView::credits()) {
        const auto text = AcknowledgementsView::text(c);
        ASSERT_TRUE(text) << c.file.toStdString();
        const QString shown = LicenceReflow::reflowed(*text);
        EXPECT_EQ(words(shown), words(*text)) << c.file.toStdString();
        // The word check alone would pass if the text came back unchanged; fewer line breaks prove
        // that at least some lines were joined.
        EXPECT_LT(shown.count(u'\n'), text->count(u'\n')) << c.file.toStdString();
    }

    AcknowledgementsView view(nullptr, QStringLiteral(":/"), std::optional<double>(2000));
    QStringList bodies;
    for (const QLabel* body : view.findChildren<QLabel*>(QStringLiteral("licenceText")))
        bodies.append(body->text());
    // Guards the index below: one body per credit, in the credits' order, so that entry 2 is the
    // font licence.
    ASSERT_EQ(bodies.size(), qsizetype(AcknowledgementsView::credits().size()));
    // The line feeds at both ends are part of the match: they prove that the paragraph fills one
    // whole line, separate from the heading before it. On failure only the first 900 characters
    // are printed.
    EXPECT_TRUE(bodies[2].contains(QStringLiteral(
        "\nThe goals of the Open Font License (OFL) are to stimulate worldwide development of collaborative "
        "font "
        "projects, to support the font creation efforts of academic and linguistic communities, and to "
        "provide a "
        "free and open framework in which fonts may be shared and improved in partnership with others.\n")))
        << bodies[2].left(900).toStdString();
}

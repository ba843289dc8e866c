// The Settings and Keyboard Shortcuts windows at every type size and after a
// live switch of theme: nothing reaches past the window or its column, the
// heading keeps its letter spacing, typed text keeps the theme's ink.
#include "Model/Appearance.h"
#include "Model/TypeSize.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Text/KeyCaps.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Settings/SettingsPanes.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Settings/ShortcutsView.h"
#include "Workspace/AppState.h"

#include <QLabel>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Puts the type size, appearance and tab back as they were.
struct Looks {
    // These initialisers read the settings when the object is made, so it has to be declared
    // before a test changes anything.
    TypeSize size = Preferences::shared().typeSize();
    Appearance appearance = Preferences::shared().appearance();
    SettingsTab tab = Preferences::shared().settingsTab();
    // Widths are measured in these tests, so the fonts must be registered before a view is built.
    Looks() { Typeface::registerFonts(); }
    ~Looks()
    {
        auto& p = Preferences::shared();
        p.setTypeSize(size);
        p.setAppearance(appearance);
        p.setSettingsTab(tab);
    }
};

// Runs pending layouts and deletions to their end. One round can post new events, a resize leading
// to another layout for example, hence three. Deferred deletions are asked for by type because no
// event loop is running here to take them up; until then a discarded widget would still be found
// among the children.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The visible widgets inside `root` whose right edge passes `right` (in
// root's coordinates), by class and text where they have one.
QStringList pastTheEdge(const QWidget* root, int right)
{
    QStringList out;
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        // Visibility is judged relative to root, so hidden children are skipped whether or not
        // root itself is on screen. A widget without width has no edge to pass.
        if (!child->isVisibleTo(root) || child->width() <= 0)
            continue;
        // This point lies just past the last pixel, so a child at 10 with width 90 gives 100. That
        // fits a limit of 100 and is reported for 99.
        const int edge = child->mapTo(root, QPoint(child->width(), 0)).x();
        if (edge > right) {
            QString what = QString::fromLatin1(child->metaObject()->className());
            if (const auto* line = qobject_cast<const TextLine*>(child))
                what += u' ' + line->text();
            out << what + u' ' + QString::number(edge);
        }
    }
    return out;
}

} // namespace

TEST(SettingsSizes, EveryPaneFitsTheWindowAtEveryTypeSize)
{
    // Found here: at the largest type size rows ran past the window's right
    // edge, cut off; the six backdrops' segments did until they gave up side room.
    Looks looks;
    auto& p = Preferences::shared();
    for (TypeSize size : allCases<TypeSize>()) {
        p.setTypeSize(size);
        for (SettingsTab tab : allCases<SettingsTab>()) {
            // Size and tab are stored before the view is built, so every round measures a freshly
            // made view and not one that was switched.
            p.setSettingsTab(tab);
            QWidget window;
            auto* view = new SettingsView({}, &window);
            // The window is as small as the view allows in height, where the pane has the least
            // room.
            window.resize(view->width(), view->minimumHeight());
            window.show();
            settle();
            const QWidget* viewport = view->paneArea()->viewport();
            const QString trace = caseName(size) + u' ' + SettingsView::title(tab);
            EXPECT_LE(view->pane()->width(), viewport->width()) << trace.toStdString();
            // One pixel of tolerance on the margin: in a viewport 400 wide, an edge at 381 still
            // passes and 382 does not.
            EXPECT_EQ(pastTheEdge(view->pane(), viewport->width() - 20 + 1), QStringList())
                << trace.toStdString() << ": the pane's right margin is 20";
            // The pane alone is not enough: this also covers what lies outside it in the view,
            // such as the heading.
            EXPECT_EQ(pastTheEdge(view, view->width()), QStringList()) << trace.toStdString();
        }
    }
}

TEST(SettingsSizes, TheHeadingKeepsItsLetterSpacingAcrossTypeSizes)
{
    Looks looks;
    auto& p = Preferences::shared();
    p.setTypeSize(TypeSize::regular);
    SettingsView view;
    TextLine* title = nullptr;
    // The heading is found by its text, so the search has to happen before anything else and the
    // pointer is then kept through all the changes.
    for (TextLine* line : view.findChildren<TextLine*>())
        if (line->text() == u"SETTINGS")
            title = line;
    ASSERT_TRUE(title);
    const double regular = title->textFont().pointSizeF();
    // The view starts at regular, so beginning with the largest makes each step a real change. The
    // spacing is absolute and must stay 2.0 while the font grows; a font rebuilt for the new size
    // without it would fall back to the default.
    for (TypeSize size : {TypeSize::largest, TypeSize::larger, TypeSize::regular}) {
        p.setTypeSize(size);
        EXPECT_EQ(title->textFont().letterSpacing(), 2.0) << caseName(size).toStdString();
        EXPECT_EQ(title->textFont().letterSpacingType(), QFont::AbsoluteSpacing);
    }
    p.setTypeSize(TypeSize::largest);
    EXPECT_GT(title->textFont().pointSizeF(), regular) << "the size follows the setting";
}

TEST(SettingsSizes, KeyCapsStayInTheirColumnAtEveryTypeSize)
{
    // Found here: "Ctrl+D  Ctrl+Backspace  Ctrl+R" was wider than the 128 pt
    // of the keys and pushed the description out of its column.
    Looks looks;
    auto& p = Preferences::shared();
    for (TypeSize size : allCases<TypeSize>()) {
        p.setTypeSize(size);
        ShortcutsView view;
        view.show();
        for (ShortcutsView::Tab tab : ShortcutsView::allTabs()) {
            QTest::mouseClick(view.tabButton(tab), Qt::LeftButton);
            settle();
            const auto caps = view.findChildren<KeyCaps*>();
            // Without this, a tab with no caps would pass because the loop below has nothing to
            // check.
            ASSERT_FALSE(caps.isEmpty());
            for (const KeyCaps* cap : caps) {
                const std::string trace = caseName(size).toStdString() + " " + cap->text().toStdString();
                // The hint is the width the caps ask for, the width what the layout gave them. The
                // first must fit the column, and the second must equal it so that the descriptions
                // start at one position.
                EXPECT_LE(cap->sizeHint().width(), ShortcutsView::keysWidth) << trace;
                EXPECT_EQ(cap->width(), ShortcutsView::keysWidth) << trace;
                const QWidget* row = cap->parentWidget();
                EXPECT_LE(row->width(), ShortcutsView::columnWidth) << trace;
                EXPECT_GE(row->height(), cap->sizeHint().height()) << trace << ": wrapped caps are whole";
            }
        }
    }
}

TEST(SettingsSizes, KeyCapsWrapOnlyWhatDoesNotFit)
{
    Looks looks;
    Preferences::shared().setTypeSize(TypeSize::regular);
    KeyCaps one(QStringLiteral("⌘D"), 12);
    KeyCaps three(QStringLiteral("⌘D  ⌘⌫  ⌘R"), 12);
    // Measured before a wrap width is set, so this is the height of the unwrapped text to compare
    // with.
    const QSize oneLine = three.sizeHint();
    three.setWrapWidth(ShortcutsView::keysWidth);
    EXPECT_LE(three.sizeHint().width(), ShortcutsView::keysWidth);
    EXPECT_GT(three.sizeHint().height(), oneLine.height()) << "on more than one line";
    one.setWrapWidth(ShortcutsView::keysWidth);
    const QSize alone = one.sizeHint();
    // Zero lifts the limit again, so equal hints show that the limit had changed nothing for the
    // short text.
    one.setWrapWidth(0);
    EXPECT_EQ(one.sizeHint(), alone) << "a text that fits is left as it was";
}

TEST(SettingsSizes, TheHelpSearchRowNamesWhereHelpIs)
{
    const auto rows = ShortcutsView::anyWindow().rows;
    const auto help = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.first == u"⌘?"; });
    ASSERT_NE(help, rows.end());
    EXPECT_TRUE(help->second.contains(u"Help search")) << help->second.toStdString();
    EXPECT_TRUE(help->second.endsWith(u", is on the Help menu")) << help->second.toStdString();
    // A "%1" left in the text would mean that the menu's placeholder was never filled in.
    EXPECT_FALSE(help->second.contains(u"%1"));
    const auto at = std::distance(rows.begin(), help);
    // Keeps the index below from going before the first row.
    ASSERT_GT(at, 0);
    EXPECT_EQ(rows[at - 1].first, u"⌘,") << "after Settings, before this list";
    EXPECT_EQ(rows[at + 1].first, u"⌘/");
}

TEST(SettingsSizes, TheBackdropHexFollowsALiveSwitchOfTheme)
{
    // Found here: after dark to light the hex kept the dark theme's ink,
    // invisible on the light ground.
    Looks looks;
    auto& p = Preferences::shared();
    p.setAppearance(Appearance::dark);
    TvColor colour(0.2, 0.4, 0.6, 1);
    BackdropColourField field([&] { return colour; }, [&](const TvColor& c) { colour = c; });
    field.show();
    settle();
    // The field was made under the dark theme, so the first step is already a live switch. Going
    // back and forth checks both directions on the same field.
    for (Appearance next : {Appearance::light, Appearance::dark, Appearance::light}) {
        p.setAppearance(next);
        settle();
        // Painting the field into a pixmap runs its drawing code before the palette is read, as it
        // would on screen.
        field.field()->grab();
        const Palette& theme = ViewEnvironment::palette(field.field());
        EXPECT_EQ(field.field()->palette().color(QPalette::Text), theme.ink) << caseName(next).toStdString();
        // Ink equal to the ground would be invisible even if it matched the theme.
        EXPECT_NE(field.field()->palette().color(QPalette::Text), theme.ground) << caseName(next).toStdString();
    }
}

// The preview's codes in the window's one width at the largest type size,
// with the longest options and a long swatch name: two lines at most, the
// rest cut from the middle with "…", the label as tall as its lines.
TEST(SettingsSizes, ThePreviewCodeTakesTwoLinesThenLosesItsMiddle)
{
    Looks looks;
    auto& p = Preferences::shared();
    // Each round starts from this copy, so only the decimals, the white space and the fractions
    // setting are changed between rounds.
    const FormatOptions keptOptions = p.formatOptions();
    // A state of its own keeps the long name and the palette out of the front workspace. It is
    // declared before the window and so outlives the view, which reads it by reference.
    AppState state(QUuid::createUuid(), false);
    const TvColor colour = *TvColor::fromHex(u"#585CD1");
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({colour});
    state.resetPaletteSwatchIDs();
    state.setPaletteNames({QStringLiteral("Twilight over the harbour wall after the long summer rain, seen from the "
                                          "old lighthouse")});
    state.setFirst(colour);
    p.setSettingsTab(SettingsTab::code);
    // Two ways to the same end: first the view is built at the largest size, then one is built at
    // regular and switched while open. Both must give labels that fit.
    for (const bool live : {false, true}) {
        p.setTypeSize(live ? TypeSize::regular : TypeSize::largest);
        QWidget window;
        auto* view = new SettingsView([&]() -> AppState& { return state; }, &window);
        window.resize(view->width(), 900);
        window.show();
        settle();
        p.setTypeSize(TypeSize::largest);
        settle();
        auto* pane = view->findChild<CodePane*>();
        ASSERT_TRUE(pane);
        for (const bool spaces : {true, false}) {
            // Five decimal settings, with and without white space, make ten sets of options for
            // each view.
            for (std::int64_t decimals = 1; decimals <= 5; ++decimals) {
                FormatOptions options = keptOptions;
                options.decimals = decimals;
                options.removeWhitespace = !spaces;
                options.useFractions = false;
                p.setFormatOptions(options);
                settle();
                const QStringList codes = pane->previewTexts();
                const QList<QLabel*> labels = pane->previewLabels();
                ASSERT_EQ(codes.size(), labels.size());
                for (qsizetype i = 0; i < labels.size(); ++i) {
                    const QLabel* label = labels[i];
                    const std::string trace = (live ? "switched, " : "made, ") + codes[i].toStdString() + " in " +
                                              std::to_string(label->width());
                    // Laid out as the label lays it out: wrapped in its width.
                    QTextDocument layout;
                    layout.setDefaultFont(label->font());
                    // A text document has a margin by default, which would narrow the lines and
                    // give a different count from the label's.
                    layout.setDocumentMargin(0);
                    layout.setPlainText(label->text());
                    QTextOption wrap = layout.defaultTextOption();
                    // Codes can be long without a space, so a break is allowed inside a word when
                    // none fits between words.
                    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    layout.setDefaultTextOption(wrap);
                    layout.setTextWidth(label->contentsRect().width());
                    (void)layout.size(); // lays it out
                    int lines = 0;
                    // A document has one block per paragraph, and each block can wrap, so the
                    // lines of all blocks are added up.
                    for (QTextBlock block = layout.begin(); block.isValid(); block = block.next())
                        lines += block.layout()->lineCount();
                    EXPECT_LE(lines, 2) << trace << " shows \"" << label->text().toStdString() << '"';
                    // Two lines are not enough by themselves: the label must also be as tall as
                    // its text needs at this width.
                    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << trace << ": cut below";
                    // A code that fits is shown unchanged; one that was shortened must show it
                    // with an ellipsis.
                    if (label->text() != codes[i]) {
                        EXPECT_TRUE(label->text().contains(QChar(0x2026))) << trace;
                    }
                    EXPECT_LE(label->mapTo(view, QPoint(label->width(), 0)).x(), view->width()) << trace;
                }
            }
        }
    }
    p.setFormatOptions(keptOptions);
}

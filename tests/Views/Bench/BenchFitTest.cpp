// The Bench window's text and controls at its narrowest, first and a wide
// width, at the smallest and largest type size, in each editing space and
// with an empty, a one-column and a full Bench: nothing overlaps, nothing is
// cut, and what the footer says follows the palettes and the blend space.
#include "BenchViewFixture.h"

#include "Views/Bench/BenchEditor.h"
#include "Views/Bench/BenchFooter.h"
#include "Views/Bench/BenchHeader.h"
#include "Views/Bench/BenchSliderRow.h"
#include "Views/Bench/BenchColumnView.h"
#include "Views/Bench/BenchWellView.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Bench/BenchView.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Menus/MenuSeams.h"
#include "Views/Kit/Text/TextLine.h"
#include "App/ColourControls.h"
#include "Views/Kit/TextFit.h"

#include <QAbstractButton>
#include <QScrollArea>

namespace {

QString where(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (const auto* line = qobject_cast<const TextLine*>(w))
        name += QStringLiteral(" \"") + line->text() + u'"';
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        name += QStringLiteral(" \"") + button->text() + u'"';
    return name;
}

// What is wrong with the visible direct children of `band`: one that lies
// partly outside it, is narrower or shorter than it needs, or overlaps a
// sibling. `cuts`, a button that may be narrower than its text when it
// shows `cutText`, cut with "…", and is no narrower than its least.
QStringList faults(const QWidget* band, const QWidget* cuts = nullptr, const QString& cutText = {})
{
    QStringList out;
    QList<const QWidget*> shown;
    for (const QObject* child : band->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (!w || w->isHidden() || w->isWindow() || w->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        // A handle behind the whole band is meant to lie under everything.
        if (w->geometry() == band->rect())
            continue;
        shown.append(w);
        const QRect g = w->geometry();
        if (!band->rect().contains(g))
            out << where(w) + QStringLiteral(" runs out of its band");
        QSize needed = w->minimumSizeHint();
        if (const auto* line = qobject_cast<const TextLine*>(w))
            needed = line->sizeHint().boundedTo(QSize(QWIDGETSIZE_MAX, needed.height()));
        if (qobject_cast<const TextLine*>(w) && w->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed &&
            g.width() < needed.width())
            out << where(w) + QStringLiteral(" is cut");
        const bool cutWithEllipsis =
            w == cuts && cutText.endsWith(QChar(0x2026)) && g.width() >= w->minimumSizeHint().width();
        if (qobject_cast<const QAbstractButton*>(w) && g.width() < w->sizeHint().width() && !cutWithEllipsis)
            out << where(w) + QStringLiteral(" is cut");
        if (g.height() < needed.height())
            out << where(w) + QStringLiteral(" is too short");
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                out << where(shown[i]) + QStringLiteral(" overlaps ") + where(shown[j]);
    return out;
}

class BenchFitTest : public BenchViewFixture {
protected:
    void SetUp() override
    {
        BenchViewFixture::SetUp();
        ColourControls::install();
    }
    void TearDown() override
    {
        view.reset();
        MenuSeams::resetToDefaults();
        ContrastParts::resetToDefaults();
        BenchViewFixture::TearDown();
    }

    BenchView& open(int width)
    {
        view = std::make_unique<BenchView>(*bench);
        view->resize(width, 700);
        view->show();
        settle();
        return *view;
    }

    std::unique_ptr<BenchView> view;
};

TEST_F(BenchFitTest, NothingOverlapsOrIsCutAtAnyWidthTypeSizeSpaceOrCount)
{
    // Loose colours (staged, in no palette) give the footer its longest line.
    struct Content {
        const char* name;
        int columns;
        int wells;
    };
    const Content contents[] = {{"empty", 0, 0}, {"one column", 1, 0}, {"24 columns, 6 wells", 24, 6}};
    for (const Content& content : contents) {
        bench->restoreColumnsAndWells({}, {});
        std::vector<TvColor> colours;
        for (int i = 0; i < content.columns; ++i)
            colours.push_back(rgb(10 * i, 255 - 9 * i, 100));
        const auto ids = stagedColumns(colours);
        for (int w = 0; w < content.wells; ++w)
            bench->toggleWell(ids[std::size_t(2 * w)], ids[std::size_t(2 * w + 1)]);
        if (!ids.empty())
            bench->setBenchActive(BenchSelection::column(ids.front()));
        for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
            Preferences::shared().setTypeSize(size);
            for (const EditorSpace space : {EditorSpace::rgb, EditorSpace::hsb, EditorSpace::cmyk}) {
                Preferences::shared().setEditorSpace(space);
                for (const int width : {358, 498, 900}) {
                    SCOPED_TRACE(QStringLiteral("%1, type size %2, space %3, %4 pt")
                                     .arg(QString::fromLatin1(content.name))
                                     .arg(int(size))
                                     .arg(int(space))
                                     .arg(width)
                                     .toStdString());
                    BenchView& v = open(width);
                    const int least = v.minimumSizeHint().width();
                    ASSERT_LE(least, width) << "the window can be this narrow";
                    EXPECT_EQ(faults(v.header()), QStringList());
                    EXPECT_EQ(v.header()->status()->width(), v.header()->status()->sizeHint().width())
                        << "the status is whole";
                    const BenchFooter* footer = v.footer();
                    EXPECT_EQ(faults(footer, footer->looseTag(), footer->shownLooseText()), QStringList());
                    EXPECT_EQ(TextFit::faults(footer), QStringList());
                    // The editor's rows lie inside the pane.
                    const QWidget* editor = v.editor()->contentView();
                    if (editor) {
                        const QRect inside = v.editor()->rect();
                        for (const QWidget* part : editor->findChildren<QWidget*>()) {
                            if (!part->isVisible())
                                continue;
                            const QRect g(part->mapTo(v.editor(), QPoint(0, 0)), part->size());
                            EXPECT_TRUE(inside.contains(g)) << where(part).toStdString() << " is cut by the pane";
                        }
                    }
                }
            }
        }
    }
}

TEST_F(BenchFitTest, TheLooseTagAndBlendWordFollowThePalettesAndTheSpace)
{
    AppState& warm = palette(QStringLiteral("Warm"), {rgb(200, 10, 10)});
    stage(rgb(10, 200, 10));
    BenchView& v = open(900);
    EXPECT_FALSE(v.footer()->looseTag()->isHidden());
    EXPECT_EQ(v.footer()->looseTag()->text(), QStringLiteral("1 NOT IN ANY OPEN PALETTE"));
    EXPECT_EQ(v.footer()->blendWord()->text(), QStringLiteral("SRGB"));

    // The palette takes the colour: nothing is loose any more.
    warm.setCustomPalette({rgb(200, 10, 10), rgb(10, 200, 10)});
    EXPECT_TRUE(v.footer()->looseTag()->isHidden());
    warm.setCustomPalette({rgb(200, 10, 10)});
    EXPECT_FALSE(v.footer()->looseTag()->isHidden());

    warm.setBlendSpace(BlendSpace::okLab);
    EXPECT_EQ(v.footer()->blendWord()->text(), QStringLiteral("OKLAB"));
}

// Loose colours put a tag on the footer's line, which gives way rather than
// wrapping: the footer, and with it the least height of the window, stays
// as it was at every width and type size, with CLEAR whole.
TEST_F(BenchFitTest, TheLooseTagKeepsTheFooterToOneLineAtEveryWidth)
{
    // Staged colours that a palette holds: cards like the loose ones, no tag.
    const std::vector<TvColor> held{rgb(200, 10, 10), rgb(10, 10, 200)};
    palette(QStringLiteral("Warm"), held);
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        for (const int width : {358, 498, 900}) {
            SCOPED_TRACE(QStringLiteral("type size %1, %2 pt").arg(int(size)).arg(width).toStdString());
            bench->restoreColumnsAndWells({}, {});
            stagedColumns(held);
            BenchView& v = open(width);
            ASSERT_TRUE(v.footer()->looseTag()->isHidden());
            const int footer = v.footer()->height();
            const int least = v.minimumSizeHint().height();
            // 1, then 12 colours in no palette: the tag's text grows a digit.
            for (const int loose : {1, 12}) {
                while (int(BenchView::loose(*bench).size()) < loose)
                    stage(rgb(20 * int(BenchView::loose(*bench).size()), 120, 60));
                settle();
                const BenchFooter* f = v.footer();
                ASSERT_FALSE(f->looseTag()->isHidden()) << loose;
                EXPECT_EQ(f->height(), footer) << loose << " loose";
                EXPECT_EQ(v.minimumSizeHint().height(), least) << loose << " loose";
                const QRect tag = f->looseTag()->geometry();
                const QRect clear = f->clearButton()->geometry();
                EXPECT_EQ(tag.center().y(), clear.center().y()) << "the tag stands on CLEAR's line";
                EXPECT_LT(tag.right(), clear.left());
                EXPECT_EQ(clear.width(), f->clearButton()->sizeHint().width()) << "CLEAR is whole";
                const QString shown = f->shownLooseText();
                // Whole or cut after a whole word: "12 NOT IN …", never "12 NOT I…".
                const QString whole = f->looseTag()->text();
                EXPECT_TRUE(shown == whole ||
                            (shown.endsWith(QStringLiteral(" …")) && whole.startsWith(shown.chopped(2) + u' ')))
                    << shown.toStdString();
                EXPECT_TRUE(shown.startsWith(QString::number(loose) + u' '))
                    << "the count shows at every size: " << shown.toStdString();
                // The blend word gives way before the tag's words.
                if (shown != f->looseTag()->text()) {
                    EXPECT_TRUE(f->blendWord()->isHidden()) << shown.toStdString();
                }
            }
        }
    }
}

// The space menu's focus ring is whole: no edge of it is cut by the editor
// or the pane around it, and it keeps clear of the menu's title.
TEST_F(BenchFitTest, TheSpaceMenusFocusRingIsWholeAndClearOfItsTitle)
{
    const auto ids = stagedColumns({rgb(200, 40, 40), rgb(40, 200, 40)});
    bench->setBenchActive(BenchSelection::column(ids.front()));
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        for (const EditorSpace space : {EditorSpace::rgb, EditorSpace::cmyk}) {
            Preferences::shared().setEditorSpace(space);
            for (const int width : {358, 900}) {
                SCOPED_TRACE(QStringLiteral("type size %1, space %2, %3 pt")
                                 .arg(int(size))
                                 .arg(int(space))
                                 .arg(width)
                                 .toStdString());
                BenchView& v = open(width);
                const auto* editor = qobject_cast<BenchColourEditor*>(v.editor()->contentView());
                ASSERT_NE(editor, nullptr);
                QAbstractButton* menu = editor->spaceMenu();
                QWidget* ring = editor->spaceRing();
                ASSERT_NE(ring, nullptr);
                EXPECT_FALSE(ring->isVisible()) << "no ring without the focus";
                v.activateWindow();
                menu->setFocus(Qt::TabFocusReason);
                settle();
                ASSERT_TRUE(menu->hasFocus());
                ASSERT_TRUE(ring->isVisible());
                const QRect around(menu->mapTo(ring->parentWidget(), QPoint(0, 0)), menu->size());
                EXPECT_EQ(ring->geometry(), around.adjusted(-2, -2, 2, 2)) << "2 pt outside the menu";
                EXPECT_EQ(TextFit::seenRect(ring), ring->rect()) << "the ring is cut";
                const QImage title = TextFit::drawnAlone(menu);
                const QImage stroke = TextFit::drawnAlone(ring);
                ASSERT_TRUE(TextFit::hasInk(title) && TextFit::hasInk(stroke));
                EXPECT_FALSE(TextFit::inkTouches(stroke, ring->mapTo(&v, QPoint(0, 0)), title,
                                                 menu->mapTo(&v, QPoint(0, 0))))
                    << "the ring touches the title";
                menu->clearFocus();
                settle();
                EXPECT_FALSE(ring->isVisible());
            }
        }
    }
}

// The add-to-palette icon of a staged column card and of a well card is
// whole, inside its card and inside the part of the row that shows, from the
// shortest window up, at every type size.
TEST_F(BenchFitTest, EveryCardsAddToPaletteIconIsWholeAtAnyHeightAndTypeSize)
{
    // A column whose palette went away keeps the palette's name in its badge,
    // which wraps in a narrow card.
    AppState& harbour = palette(QStringLiteral("Harbour lights at dusk on a long winter evening"), {rgb(20, 90, 140)});
    drop(harbour, 0);
    close(harbour);
    const auto ids = stagedColumns({rgb(200, 40, 40), rgb(40, 200, 40), rgb(40, 40, 200)});
    bench->toggleWell(ids[0], ids[1]);
    for (const TypeSize size : {TypeSize::regular, TypeSize::larger, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        view = std::make_unique<BenchView>(*bench);
        view->resize(900, 576);
        view->show();
        settle();
        for (const int width : {358, 900}) {
            // The shortest window at this width (its cards first laid out at it).
            view->resize(width, 576);
            settle();
            view->resize(width, 100);
            settle();
            const int least = view->height();
            EXPECT_LE(least, view->minimumSizeHint().height() + 1);
            for (const int height : {least, least + 37, 576, 900}) {
                SCOPED_TRACE(QStringLiteral("type size %1, %2 x %3 pt (least height %4)")
                                 .arg(int(size))
                                 .arg(width)
                                 .arg(height)
                                 .arg(least)
                                 .toStdString());
                view->resize(width, height);
                settle();
                EXPECT_GE(view->height(), least);
                const QWidget* shown = view->findChild<QScrollArea*>()->viewport();
                const QRect seen(shown->mapTo(view.get(), QPoint(0, 0)), shown->size());
                int icons = 0;
                for (const AddToPaletteIcon* icon : view->findChildren<AddToPaletteIcon*>()) {
                    if (!icon->isVisible())
                        continue;
                    ++icons;
                    const QWidget* card = icon->parentWidget();
                    while (card && !qobject_cast<const BenchColumnView*>(card) && !qobject_cast<const BenchWellView*>(card))
                        card = card->parentWidget();
                    ASSERT_NE(card, nullptr);
                    const QRect g(icon->mapTo(view.get(), QPoint(0, 0)), icon->size());
                    const QRect c(card->mapTo(view.get(), QPoint(0, 0)), card->size());
                    const auto text = [](const QRect& r) {
                        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
                    };
                    EXPECT_TRUE(c.contains(g)) << "the icon at " << text(g) << " runs out of its card " << text(c);
                    // Cards beyond the row's width scroll into sight: only the height counts.
                    EXPECT_TRUE(g.top() >= seen.top() && g.bottom() <= seen.bottom())
                        << "the icon at " << text(g) << " is cut by the row " << text(seen);
                }
                EXPECT_EQ(icons, 5) << "four unlinked columns and the well show the icon";
            }
        }
    }
}

} // namespace

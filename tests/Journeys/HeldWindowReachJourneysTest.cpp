// Every kind of window, full, on the small screen at the regular and the
// largest type: whole on the screen, everything in it reachable, no line cut.
//
// Runs with the screen journeys, on the two screens of
// tests/data/screens/two-screens.json; skipped on any other screens.
#include "HeldWindowJourneyFixture.h"

namespace HeldWindowJourneys {

// Whether `part` can be brought into view: each widget around it holds it
// whole, except that a scroll area's page may be taller (or wider) than the
// area where the area scrolls that way.
bool reachable(const QWidget* part, const QWidget* window, QString* where = nullptr)
{
    // A close dot's hit area reaches past its face, out of its row on purpose.
    const int margin = qobject_cast<const CloseDot*>(part) ? int(CloseDot::hitMargin) : 0;
    QRect r = part->rect().adjusted(margin, margin, -margin, -margin);
    const QWidget* at = part;
    while (at != window) {
        const QWidget* parent = at->parentWidget();
        if (!parent)
            return false;
        r.translate(at->pos());
        auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && parent == area->viewport()) {
            // `at` is the page: any part of it scrolls into view, along the
            // sides that scroll.
            const QRect view = parent->rect();
            // Sideways only where a bar shows the way: the wheel goes up and down.
            const bool sideways = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                  area->horizontalScrollBar()->maximum() > area->horizontalScrollBar()->minimum();
            if (!sideways && (r.left() < view.left() || r.right() > view.right())) {
                if (where)
                    *where = QStringLiteral("out of the side of a %1 that does not scroll sideways")
                                 .arg(QString::fromLatin1(area->metaObject()->className()));
                return false;
            }
            if (area->verticalScrollBar()->maximum() <= area->verticalScrollBar()->minimum() &&
                (r.top() < view.top() || r.bottom() > view.bottom()))
                return false;
            // A scroll bar stands beside what it scrolls, never over it.
            const int left = r.left() + parent->x();
            const int right = r.right() + parent->x();
            for (const QScrollBar* bar : area->findChildren<QScrollBar*>()) {
                if (bar->orientation() != Qt::Vertical || !bar->isVisibleTo(area))
                    continue;
                const QWidget* owner = bar->parentWidget();
                while (owner && !qobject_cast<const QAbstractScrollArea*>(owner))
                    owner = owner->parentWidget();
                if (owner != area)
                    continue; // a bar of a scroll area inside the page
                const QRect barAt(bar->mapTo(area, QPoint(0, 0)), bar->size());
                if (barAt.left() <= right && barAt.right() >= left &&
                    barAt.top() <= parent->geometry().bottom() && barAt.bottom() >= parent->geometry().top()) {
                    if (where)
                        *where = QStringLiteral("under the scroll bar of a %1")
                                     .arg(QString::fromLatin1(area->metaObject()->className()));
                    return false;
                }
            }
            r = parent->geometry();
            at = area;
            continue;
        }
        if (!QRect(QPoint(0, 0), parent->size()).contains(r)) {
            if (where)
                *where = QStringLiteral("%1 (%2, %3, %4 x %5) out of %6 %7 x %8")
                             .arg(QString::fromLatin1(at->metaObject()->className()))
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(QString::fromLatin1(parent->metaObject()->className()))
                             .arg(parent->width())
                             .arg(parent->height());
            return false;
        }
        at = parent;
    }
    return true;
}

// Every text and control in `window` that cannot be brought into view, or
// whose line of text is cut without "…".
QStringList faults(const QWidget* window)
{
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0)
            continue;
        // Inside a holder folded to nothing (a row's controls that show on
        // hover), it is not shown at all.
        bool folded = false;
        for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            folded = folded || up->width() <= 0 || up->height() <= 0;
        if (folded)
            continue;
        const auto* line = qobject_cast<const TextLine*>(w);
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* selectable = qobject_cast<const SelectableText*>(w);
        const bool item = line || label || selectable || qobject_cast<const QAbstractButton*>(w) ||
                          qobject_cast<const PaletteTiles*>(w) || qobject_cast<const QLineEdit*>(w);
        if (!item)
            continue;
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (line)
            name += QStringLiteral(" \"") + line->text() + u'"';
        else if (label)
            name += QStringLiteral(" \"") + label->text().left(40) + u'"';
        else if (selectable)
            name += QStringLiteral(" \"") + selectable->text().left(40) + u'"';
        if (QString where; !reachable(w, window, &where))
            out << name + QStringLiteral(" cannot be reached: ") + where;
        if (line && !line->text().isEmpty() && line->naturalWidth() > line->width() + 0.5 &&
            !line->shownText().contains(QChar(0x2026)))
            out << name + QStringLiteral(" is cut without \"…\"");
        if (label && !label->wordWrap() && label->pixmap().isNull() && label->textFormat() == Qt::PlainText &&
            QFontMetricsF(label->font()).horizontalAdvance(label->text()) > label->contentsRect().width() + 0.5)
            out << name + QStringLiteral(" is cut");
        if (selectable && !selectable->hasHeightForWidth() &&
            selectable->sizeHint().width() > selectable->width())
            out << name + QStringLiteral(" is cut");
    }
    return out;
}

// Every kind of window, full (256 swatches, 12 recents, long and non-Latin
// names, every licence), open on the small screen at the regular and the
// largest type: each is whole on the screen, everything in it can be
// scrolled to, and no line of text is cut without "…".
TEST_F(HeldWindowJourney, EveryWindowFullOnTheSmallScreenIsWholeReachableAndUncut)
{
    const QRect area = lookAtSmallScreen();
    for (const auto& [size, name] : typeSizes) {
        SCOPED_TRACE(name);
        Preferences::shared().setTypeSize(size);
        settle();
        EveryWindow::Options options;
        options.swatches = 256;
        options.recents = 12;
        options.workspaceSize = QSize(464, 760);
        EveryWindow::Windows windows = EveryWindow::open(*app, options);
        // A colour-vision simulation puts its chip in the palette's footer.
        if (windows.palette)
            windows.palette->setVision(Vision::deuteranopia);
        QTest::qWait(700); // windows ease to their sizes
        settle(8);
        for (const EveryWindow::Kind kind : EveryWindow::allKinds()) {
            SCOPED_TRACE(EveryWindow::nameOf(kind));
            QWidget* window = windows.window(kind);
            if (!window) {
                ADD_FAILURE() << "not opened";
                continue;
            }
            if (!window->isVisible() && kind == EveryWindow::Kind::tray)
                continue; // a popup closes when another window comes forward
            // Where a window opened on the large screen, it is brought here.
            if (!area.intersects(window->frameGeometry())) {
                window->move(area.topLeft() + QPoint(60, 40));
                settle(8);
            }
            EXPECT_TRUE(area.contains(window->frameGeometry()))
                << text(window->frameGeometry()) << " is not whole on " << text(area);
            const QStringList found = faults(window);
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        }
        for (AppState* state : {windows.palette, windows.tiles, windows.harmony, windows.pictured}) {
            if (state)
                state->setPaletteIsDirty(false);
        }
        for (QWidget* window : windows.byKind) {
            if (window && window != windows.window(EveryWindow::Kind::tray))
                window->close();
        }
        settle();
    }
}

} // namespace HeldWindowJourneys

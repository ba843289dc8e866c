/*
 * Turns the board's entries into two count texts, a pill for the loose colours and a CLEAR pill,
 * and places them by hand. Changes of the board, the colour code, the list of workspaces or a
 * workspace's palette end in refresh(), which sets texts and visibility and then calls fit().
 * fit() wraps the parts onto more lines where needed, or hands over to fitOnOneLine() when they
 * fit on one or the window cannot grow. m_restText and m_restWanted hold what the second text
 * should be, since m_rest itself may be shortened or hidden. Resizes and layout requests go
 * straight to fit(), without counting again.
 */
#include "Views/Contrast/ContrastFooter.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Controls/FooterPill.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Views/Kit/Windows/WholeOnScreen.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The font of both count texts and of the metrics in sizeHint(), fit() and fitOnOneLine(). Widths
// worked out from a string match the drawn ones only while all of them use this one font.
QFont stripFont()
{
    return FooterPill::footerFont();
}

} // namespace

// Every child must exist before watchWorkspaces() is called at the end, because that call runs
// refresh(), which uses all four child pointers.
ContrastFooter::ContrastFooter(ContrastBoard& board, ContrastViewState& state, QWidget* parent)
    : QWidget(parent), m_board(board), m_state(state)
{
    setFixedHeight(lineHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Laid out by hand (fit()): the parts give way in a set order, not evenly.
    auto tertiary = [](const Palette& p) { return p.inkTertiary; };
    m_count = new TextLine(QString(), stripFont(), tertiary, this);
    m_count->setElides(true);
    m_rest = new TextLine(QString(), stripFont(), tertiary, this);
    m_rest->setElides(true);
    auto* loose = new FooterPill(FooterPill::Kind::tag, this);
    ViewEnvironment::labelled(loose, tr("Colours kept in this window and in no open palette. Click to add one to a "
                                        "palette, open a Library palette that holds it, or let it go"));
    m_loose = loose;
    connect(m_loose, &QAbstractButton::clicked, this, [this] {
        m_state.menu().popUp(looseMenu(m_board));
        refresh(); // a colour added to a palette is no longer loose
    });
    auto* clear = new FooterPill(FooterPill::Kind::plain, this);
    clear->setText(tr("CLEAR"));
    ViewEnvironment::labelled(clear, tr("Remove every colour from the contrast window"));
    m_clear = clear;
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_board.clearAsking(); });

    for (auto signal : {&ContrastBoard::entriesChanged, &ContrastBoard::modeChanged, &ContrastBoard::measureChanged,
                        &ContrastBoard::visionChanged})
        connect(&board, signal, this, &ContrastFooter::refresh);
    ColourCodeFollowing::onChange(this, [this] { refresh(); });
    connect(&Workspaces::shared(), &Workspaces::statesChanged, this, &ContrastFooter::watchWorkspaces);
    connect(&Workspaces::shared(), &Workspaces::orderChanged, this, &ContrastFooter::watchWorkspaces);
    watchWorkspaces();
}

// Drops every palette connection and makes them again from the current list, so a state that stays
// registered is not connected twice. It ends in refresh() because a workspace coming or going
// changes which colours are loose, even when no palette was edited.
void ContrastFooter::watchWorkspaces()
{
    for (const QMetaObject::Connection& c : m_watched)
        disconnect(c);
    m_watched.clear();
    for (AppState* state : Workspaces::shared().registeredInOrder())
        m_watched.push_back(connect(state, &AppState::customPaletteChanged, this, &ContrastFooter::refresh));
    refresh();
}

// Gives one text, or two when the matrix holds fewer colours than the board. The pairs are
// ordered, text on ground and the reverse counted apart: with 10 of 14 entries in the matrix it
// gives 10 * 9 = 90 pairs and a second text starting "10 OF 14". With fewer than two entries both
// matrix and ladder fall through to the PAIR wording, which also covers an empty board.
QStringList ContrastFooter::countTexts(const ContrastBoard& board)
{
    const qsizetype n = board.entries().size();
    if (board.mode() == ContrastBoard::Mode::matrix && n >= 2) {
        const qsizetype m = board.matrixEntries().size();
        const QString measure =
            board.measure() == ContrastBoard::Measure::wcag ? QStringLiteral("WCAG") : QStringLiteral("APCA Lc");
        QStringList texts{tr("MATRIX · %1 PAIRS · %2").arg(m * (m - 1)).arg(measure)};
        if (m < n)
            texts.append(tr("%1 OF %2 · THE REST IN THE LADDER").arg(m).arg(n));
        return texts;
    }
    if (board.mode() == ContrastBoard::Mode::ladder && n >= 2)
        return {tr("LADDER · %1 COLOURS HELD").arg(n)};
    if (n == 1)
        return {tr("PAIR · 1 COLOUR HELD")};
    return {tr("PAIR · %1 COLOURS HELD").arg(n)};
}

QList<ContrastBoard::Entry> ContrastFooter::loose(const ContrastBoard& board)
{
    QList<TvColor> colours;
    for (const ContrastBoard::Entry& e : board.entries())
        colours.append(e.color);
    // The flags are matched to the entries by position, so the colours must be passed in the
    // board's own order, with none skipped.
    const QList<bool> loose = ContrastBoard::areLoose(colours);
    QList<ContrastBoard::Entry> out;
    for (qsizetype i = 0; i < loose.size(); ++i) {
        if (loose[i])
            out.append(board.entries()[i]);
    }
    return out;
}

QString ContrastFooter::looseText(qsizetype count)
{
    return count == 1 ? tr("1 NOT IN ANY OPEN PALETTE") : tr("%1 NOT IN ANY OPEN PALETTE").arg(count);
}

// Builds the menu anew from the current loose colours, one submenu for each, in board order.
// Nothing is cached, so the list is right at the moment of the click.
std::vector<ClosureMenu::Item> ContrastFooter::looseMenu(ContrastBoard& board)
{
    using Item = ClosureMenu::Item;
    std::vector<Item> items;
    // The remove action is stored in the menu and may run later than this call, so it holds a
    // guarded pointer that reads null once the board is destroyed.
    QPointer<ContrastBoard> b(&board);
    const auto openWindow = [](const QUuid& workspace) {
        if (const auto& open = Preferences::shared().openMainWindow)
            open(workspace);
    };
    for (const ContrastBoard::Entry& e : loose(board)) {
        std::vector<Item> inner;
        inner.push_back(Item::heading(tr("Add to")));
        for (Item& item : ClosureMenu::addToPalette(e.color, openWindow, [] {}))
            inner.push_back(std::move(item));
        for (Item& item : ClosureMenu::inLibrary(e.color))
            inner.push_back(std::move(item));
        inner.push_back(Item::separator());
        inner.push_back(Item::plain(tr("Remove from Contrast"), [b, e] {
            if (!b)
                return;
            // The edit is a named local so that it lives until the end of the lambda and spans the
            // removal. As an unnamed temporary it would end before remove() runs.
            const ContrastBoard::Edit edit(*b, ContrastBoard::Act::remove, e);
            b->remove(e.id);
        }));
        // The swatch is drawn as the board's simulated vision shows it, while the code beside it
        // is that of the colour itself.
        items.push_back(Item::submenu(ContrastBoard::displayName(e) + QStringLiteral("   ") +
                                          ContrastRoleMenu::code(e.color),
                                      Visions::simulate(board.vision(), e.color), std::move(inner)));
    }
    return items;
}

QStringList ContrastFooter::shownTexts() const
{
    // isHidden() is used here and in the layout code instead of isVisible(), because it stays
    // correct while the window itself is not on screen.
    QStringList texts{m_count->shownText()};
    if (!m_rest->isHidden())
        texts.append(m_rest->shownText());
    return texts;
}

void ContrastFooter::refresh()
{
    const QStringList texts = countTexts(m_board);
    // value() gives an empty string past the end of the list, so a missing second text simply
    // clears m_restText.
    m_count->setText(texts.value(0));
    m_restText = texts.value(1);
    m_rest->setText(m_restText);
    const qsizetype looseCount = loose(m_board).size();
    m_loose->setText(looseText(looseCount));
    m_loose->setVisible(looseCount > 0);
    m_clear->setVisible(!m_board.entries().isEmpty());
    // Whether the second text is wanted is recorded here, but whether it is shown is left to
    // fit(), which may drop it for lack of room. It must be set before that call.
    m_restWanted = texts.size() > 1;
    fit();
}

QString ContrastFooter::looseShown() const
{
    return static_cast<const FooterPill*>(m_loose)->shownText();
}

// The width that shows every wanted part whole on one line. m_rest may be showing its shortened
// text, so its hint is corrected by the difference in advance: a hint of 60 for a text 55 wide,
// with a whole text of 200, gives 60 - 55 + 200 = 205, plus 7 of spacing.
QSize ContrastFooter::sizeHint() const
{
    const auto wide = [](QWidget* w, bool shown) { return shown ? w->sizeHint().width() + spacing : 0; };
    const int rest = m_restWanted ? int(std::ceil(m_rest->sizeHint().width() -
                                                  QFontMetricsF(stripFont()).horizontalAdvance(m_rest->text()) +
                                                  QFontMetricsF(stripFont()).horizontalAdvance(m_restText))) +
                                        spacing
                                  : 0;
    const int w = 2 * margin + m_count->sizeHint().width() + rest + wide(m_loose, !m_loose->isHidden()) +
                  wide(m_clear, !m_clear->isHidden());
    return {w, height()};
}

QSize ContrastFooter::minimumSizeHint() const
{
    // Asks for no more than the count text at its least, so the other parts do not keep the window
    // from being narrowed.
    return {2 * margin + m_count->minimumSizeHint().width(), height()};
}

bool ContrastFooter::event(QEvent* event)
{
    // A part asking for another size (a new type size, a new text) is placed
    // again, though the strip itself keeps its size.
    if (event->type() == QEvent::LayoutRequest)
        fit();
    return QWidget::event(event);
}

bool ContrastFooter::eventFilter(QObject* watched, QEvent* event)
{
    // What the window holds, and so whether it can grow, changes with its
    // sections and its size.
    if (watched == m_watchedWindow && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        fit();
    return QWidget::eventFilter(watched, event);
}

void ContrastFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

// With no content-sized window or no known screen area there is no limit to test, and the answer
// is yes. Otherwise the strip's present extra lines are taken off first, so the answer does not
// depend on whether it is already wrapped. With 700 wanted, a strip 70 high and an area of 720:
// 700 - 30 = 670, and 30 more still fits. Without that step 730 would fail, and the strip would
// flip between its two forms.
bool ContrastFooter::windowGrowsBy(int extra) const
{
    QWidget* top = window();
    const ContentSizedWindow* sized = ContentSizedWindow::of(top);
    if (top == this || !sized)
        return true;
    const std::optional<QRect> area = WholeOnScreen::area(top, top->geometry());
    if (!area)
        return true;
    const int oneLine = sized->wanted().height() - (height() - lineHeight);
    return oneLine + extra <= area->height();
}

// The strip's parts, each whole, in order: the count text, its second text,
// the loose colours, and CLEAR at the strip's end. Short of room on one line
// they wrap onto more lines, the window growing by them, as long as the
// window can grow; a window its screen already holds at full height keeps
// its sections' room, and the strip gives way on one line instead.
void ContrastFooter::fit()
{
    // Changing the height below can send a resize event straight back here, and this turns the
    // nested call away.
    if (m_fitting)
        return;
    const QScopedValueRollback guard(m_fitting, true);
    const QFontMetricsF metrics(stripFont());
    // The line's own room beside its text (tracking's last gap and the like).
    const int chrome = m_rest->sizeHint().width() - int(std::ceil(metrics.horizontalAdvance(m_rest->text())));
    const auto textWidth = [&metrics, chrome](const QString& text) {
        return int(std::ceil(metrics.horizontalAdvance(text))) + std::max(chrome, 0);
    };
    struct Part {
        QWidget* widget;
        int width;
    };
    // The order is that of the strip, with CLEAR last. The second text is measured from
    // m_restText, since m_rest may hold the shortened form.
    std::vector<Part> parts{{m_count, m_count->sizeHint().width()}};
    if (m_restWanted)
        parts.push_back({m_rest, textWidth(m_restText)});
    if (!m_loose->isHidden())
        parts.push_back({m_loose, m_loose->sizeHint().width()});
    if (!m_clear->isHidden())
        parts.push_back({m_clear, m_clear->sizeHint().width()});
    const int room = std::max(width() - 2 * margin, 1);
    int tallest = 0;
    for (const Part& part : parts)
        tallest = std::max(tallest, part.widget->sizeHint().height());
    const int step = tallest + 8;
    std::vector<int> lineOf(parts.size(), 0);
    int x = 0;
    int line = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int w = std::min(parts[i].width, room);
        if (x > 0 && x + w > room) {
            ++line;
            x = 0;
        }
        lineOf[i] = line;
        x += w + spacing;
    }
    const bool wraps = line > 0 && windowGrowsBy(line * step);
    const int wanted = wraps ? lineHeight + line * step : lineHeight;
    if (height() != wanted) {
        setFixedHeight(wanted);
        if (height() != wanted)
            return; // placed again at the new height
    }
    if (!wraps) {
        fitOnOneLine();
        return;
    }
    // fitOnOneLine() may have shortened the text, hidden it and given it a tooltip, so all three
    // are put back here.
    if (m_rest->text() != m_restText)
        m_rest->setText(m_restText);
    m_rest->setVisible(m_restWanted);
    m_rest->setToolTip(QString());
    x = margin;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && lineOf[i] != lineOf[i - 1])
            x = margin;
        QWidget* w = parts[i].widget;
        const int h = w->sizeHint().height();
        const int y = lineHeight / 2 + lineOf[i] * step - h / 2;
        int span = std::min(parts[i].width, room);
        if (w == m_loose)
            span = static_cast<const FooterPill*>(m_loose)->widthIn(span);
        const int at = w == m_clear ? width() - margin - span : x;
        w->setGeometry(at, y, std::max(span, 0), h);
        x += span + spacing;
    }
}

// On one line, what gives way when the strip is narrow, first to last: the
// second count text's clause, its numbers staying with "…" to show more was
// there ("10 OF 14 · …", the whole text its help), the loose colours' words
// (cut, keeping their count, the dot and the chevron), the second text, then
// the loose colours' count and the count text. CLEAR stays whole.
void ContrastFooter::fitOnOneLine()
{
    const int height = this->height();
    const auto place = [height](QWidget* w, int x, int width) {
        const int h = w->sizeHint().height();
        w->setGeometry(x, (height - h) / 2, std::max(width, 0), h);
    };
    int left = margin;
    int right = width() - margin;
    // CLEAR takes its width from the right end before anything else is measured, which is why it
    // stays whole.
    if (!m_clear->isHidden()) {
        const int w = m_clear->sizeHint().width();
        right -= w;
        place(m_clear, right, w);
        right -= spacing;
    }
    const QFontMetricsF metrics(stripFont());
    const auto textWidth = [&metrics, this](const QString& text) {
        // The line's own room beside its text (tracking's last gap and the like).
        const int chrome = m_rest->sizeHint().width() - int(std::ceil(metrics.horizontalAdvance(m_rest->text())));
        return int(std::ceil(metrics.horizontalAdvance(text))) + std::max(chrome, 0);
    };
    const bool loose = !m_loose->isHidden();
    const auto* button = static_cast<const FooterPill*>(m_loose);
    // Each width includes one spacing, standing for the gap before that part, so the sums below
    // can be compared with room directly.
    const int looseFull = loose ? m_loose->sizeHint().width() + spacing : 0;
    const int looseCount = loose ? std::min(button->countLeast(), m_loose->sizeHint().width()) + spacing : 0;
    const int looseLeast = loose ? m_loose->minimumSizeHint().width() + spacing : 0;
    const int room = right - left;
    const int count = m_count->sizeHint().width();
    const QString numbers = m_restText.section(QStringLiteral(" · "), 0, 0) + QStringLiteral(" · …");
    const int restFull = m_restWanted ? textWidth(m_restText) + spacing : 0;
    const int restNumbers = m_restWanted ? textWidth(numbers) + spacing : 0;

    QString rest; // what the second text shows, none when empty
    // With room 400, count 150, second text 207 or 77 by its numbers, and loose pill 127 or 67 by
    // its count, the whole comes to 484 and fails. The numbers come to 294 and are shown. If that
    // failed too, the second text would be dropped.
    if (m_restWanted && count + restFull + looseFull <= room)
        rest = m_restText;
    else if (m_restWanted && count + restNumbers + looseCount <= room)
        rest = numbers;
    // The count text is cut only as far as the loose pill's least width demands: room 180 and a
    // least width of 47 leave it 133.
    const int countWidth = std::min(count, std::max(room - looseLeast, 0));
    place(m_count, left, countWidth);
    left += countWidth + spacing;
    m_rest->setVisible(!rest.isEmpty());
    if (!rest.isEmpty()) {
        if (m_rest->text() != rest)
            m_rest->setText(rest);
        // Shortened to its numbers, the whole text is its help.
        m_rest->setToolTip(rest == m_restText ? QString() : m_restText);
        const int w = textWidth(rest);
        place(m_rest, left, w);
        left += w + spacing;
    }
    if (loose)
        place(m_loose, left, button->widthIn(right - left));
}

void ContrastFooter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The palettes of other windows may have changed while this one was behind.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

void ContrastFooter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The enclosing window is looked up on each show, because the strip may have been moved to
    // another one since. The filter is taken off the old window first, and a strip that is its own
    // window watches nothing.
    if (QWidget* top = window(); top != this && top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    refresh();
}

#include "Views/Contrast/ContrastFooter.h"

#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Controls/FooterPill.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QFont stripFont()
{
    return FooterPill::footerFont();
}

} // namespace

ContrastFooter::ContrastFooter(ContrastBoard& board, ContrastViewState& state, QWidget* parent)
    : QWidget(parent), m_board(board), m_state(state)
{
    setFixedHeight(40);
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

void ContrastFooter::watchWorkspaces()
{
    for (const QMetaObject::Connection& c : m_watched)
        disconnect(c);
    m_watched.clear();
    for (AppState* state : Workspaces::shared().registeredInOrder())
        m_watched.push_back(connect(state, &AppState::customPaletteChanged, this, &ContrastFooter::refresh));
    refresh();
}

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

std::vector<ClosureMenu::Item> ContrastFooter::looseMenu(ContrastBoard& board)
{
    using Item = ClosureMenu::Item;
    std::vector<Item> items;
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
        inner.push_back(Item::plain(tr("Remove from Contrast"), [b, id = e.id] {
            if (b)
                b->remove(id);
        }));
        items.push_back(Item::submenu(ContrastBoard::displayName(e) + QStringLiteral("   ") +
                                          ContrastRoleMenu::code(e.color),
                                      Visions::simulate(board.vision(), e.color), std::move(inner)));
    }
    return items;
}

QStringList ContrastFooter::shownTexts() const
{
    QStringList texts{m_count->shownText()};
    if (!m_rest->isHidden())
        texts.append(m_rest->shownText());
    return texts;
}

void ContrastFooter::refresh()
{
    const QStringList texts = countTexts(m_board);
    m_count->setText(texts.value(0));
    m_restText = texts.value(1);
    m_rest->setText(m_restText);
    const qsizetype looseCount = loose(m_board).size();
    m_loose->setText(looseText(looseCount));
    m_loose->setVisible(looseCount > 0);
    m_clear->setVisible(!m_board.entries().isEmpty());
    m_restWanted = texts.size() > 1;
    fit();
}

QString ContrastFooter::looseShown() const
{
    return static_cast<const FooterPill*>(m_loose)->shownText();
}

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

void ContrastFooter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

// Too narrow for its parts on one line, the strip wraps them onto more
// lines, each part whole, in order: the count text, its second text, the
// loose colours, and CLEAR at the end of the last line. Only a part wider
// than the whole strip is cut (the count text, or the loose colours' words
// keeping their count).
void ContrastFooter::fit()
{
    const QFontMetricsF metrics(stripFont());
    const auto textWidth = [&metrics, this](const QString& text) {
        // The line's own room beside its text (tracking's last gap and the like).
        const int chrome = m_rest->sizeHint().width() - int(std::ceil(metrics.horizontalAdvance(m_rest->text())));
        return int(std::ceil(metrics.horizontalAdvance(text))) + std::max(chrome, 0);
    };
    if (m_restWanted && m_rest->text() != m_restText)
        m_rest->setText(m_restText);
    m_rest->setVisible(m_restWanted);
    m_rest->setToolTip(QString());
    struct Part {
        QWidget* widget;
        int width;
    };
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
    // Lines first: which part starts a new one.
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
    const int wanted = 40 + line * step;
    if (height() != wanted) {
        setFixedHeight(wanted);
        if (height() != wanted)
            return; // placed again at the new height
    }
    x = margin;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && lineOf[i] != lineOf[i - 1])
            x = margin;
        QWidget* w = parts[i].widget;
        const int h = w->sizeHint().height();
        const int y = 20 + lineOf[i] * step - h / 2;
        int span = std::min(parts[i].width, room);
        if (w == m_loose)
            span = static_cast<const FooterPill*>(m_loose)->widthIn(span);
        // CLEAR keeps the strip's end.
        const int at = w == m_clear ? width() - margin - span : x;
        w->setGeometry(at, y, std::max(span, 0), h);
        x += span + spacing;
    }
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
    refresh();
}

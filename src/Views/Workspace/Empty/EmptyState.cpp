#include "Views/Workspace/Empty/EmptyState.h"

#include "Platform/FontConfiguration.h"
#include "Workspace/AppState.h"
#include "Settings/Preferences.h"
#include "Services/Typeface.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Workspace/Empty/StarterRow.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Kit/Text/WrappedText.h"

#include <QPainter>

#include <cmath>

namespace {

// The quotation block's padding, the heading's, and the gap under the list.
constexpr int quoteSide = 34;
constexpr int quoteTop = 26;
constexpr int quoteBottom = 24;
constexpr int quoteGap = 10;
constexpr int headingSide = 20;
constexpr int headingBelow = 4;
constexpr int separatorInset = 20;
constexpr int bottomPadding = 8;

QString counted(qint64 n, const QString& one, const QString& many)
{
    return n == 1 ? one : QString::number(n) + many;
}

} // namespace

EmptyState::EmptyState(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    PointerHover::follow(this);

    const Quote& quote = state.quote();
    m_quote = new WrappedText(
        QStringLiteral("\u201C") + quote.text + QStringLiteral("\u201D"), Typeface::mincho(13, QFont::Normal),
        [](const Palette& p) { return ViewEnvironment::faded(p.ink, 0.7); }, this);
    m_quote->setAlignment(Qt::AlignHCenter);
    m_quote->setLineSpacing(4);
    // The attribution's fullwidth tilde is in none of the faces we ship (the
    // mincho face's Japanese subset stops short of it); where it is missing
    // the wave dash, which looks the same, is drawn in its place. Whether any
    // installed font has it is a cheap question; only where one does are the
    // faces the line is drawn in asked whether they hold it (the line's own
    // choice of faces, which it makes anyway, where asking the font would
    // load faces and a fallback list of its own).
    QFont authorFont = Typeface::sans(11, QFont::Normal);
    authorFont.setFamilies({authorFont.family(), Typeface::mincho(11, QFont::Normal).family()});
    QString shown = attribution(quote);
    const QString tilde(QChar(0xFF5E));
    if (!FontConfiguration::anyFontHas(0xFF5E) || Typeface::faces(authorFont, tilde).text != tilde)
        shown.replace(QChar(0xFF5E), QChar(0x301C));
    m_author = new TextLine(
        shown, authorFont, [](const Palette& p) { return p.inkSecondary; }, this);
    m_heading = new TextLine(
        tr("START FROM"), Typeface::mono(8.5, QFont::Normal), [](const Palette& p) { return p.inkTertiary; },
        this);
    m_heading->setTracking(1.3);

    connect(&state, &AppState::modeChanged, this, &EmptyState::rebuildRows);
    auto& preferences = Preferences::shared();
    connect(&preferences, &Preferences::hotKeyComboChanged, this, &EmptyState::rebuildRows);
    // A new listing (the start's arrives just after the first paint) changes
    // one line: only that line is laid out and drawn again.
    for (auto signal : {&Preferences::availablePalettesChanged, &Preferences::paletteLocationsChanged,
                        &Preferences::includeSystemPalettesChanged})
        connect(&preferences, signal, this, &EmptyState::refreshLibrarySummary);
    rebuildRows();
}

QString EmptyState::attribution(const Quote& quote)
{
    return QStringLiteral("\uFF5E") + quote.author;
}

QString EmptyState::hotKeyText()
{
    switch (Preferences::shared().hotKeyCombo()) {
    case HotKeyCombo::optionCommandP:
        return QStringLiteral("⌥⌘P");
    case HotKeyCombo::controlOptionCommandP:
        return QStringLiteral("⌃⌥⌘P");
    case HotKeyCombo::optionCommandK:
        return QStringLiteral("⌥⌘K");
    case HotKeyCombo::controlOptionCommandC:
        return QStringLiteral("⌃⌥⌘C");
    }
    return QStringLiteral("⌥⌘P");
}

QString EmptyState::librarySummary()
{
    const auto& preferences = Preferences::shared();
    const qint64 palettes = preferences.availablePalettes().size();
    const qint64 locations =
        preferences.paletteLocations().size() + (preferences.includeSystemPalettes() ? 1 : 0);
    return counted(palettes, tr("1 palette"), tr(" palettes")) + tr(" across ") +
           counted(locations, tr("1 location"), tr(" locations"));
}

std::vector<Starter> EmptyState::starters(AppState& state)
{
    const bool builder = state.mode() == HarmonyMode::paletteBuilder;
    AppState* s = &state;
    const auto& parts = WindowParts::shared();
    std::vector<Starter> list;
    list.push_back({QStringLiteral("eyedropper"), tr("Sample from screen"),
                    builder ? tr("Pick as many as you like") : tr("Pick the first seed colour"),
                    hotKeyText() + QStringLiteral("  ") +
                        (builder ? QStringLiteral("⇧-click") : QStringLiteral("⌘-click")),
                    [s] { s->pickForEmptyState(); }});
    // The paste dialog is another component's; without it its row stays
    // disabled.
    std::function<void()> paste;
    if (parts.pasteColours)
        paste = [s] { WindowParts::shared().pasteColours(*s); };
    list.push_back({QStringLiteral("number"), tr("Type or paste values"),
                    tr("Hex, rgb(), oklch() — one per line"), std::nullopt, paste});
    if (!builder)
        return list;
    list.push_back({QStringLiteral("photo"), tr("Extract from an image"),
                    tr("Drop a file anywhere, or choose one"), std::nullopt, [s] { s->chooseImage(); }});
    list.push_back(
        {librarySymbol, tr("Open from the Library"), librarySummary(), std::nullopt, [] {
             if (const auto& open = Preferences::shared().openLibraryWindow)
                 open();
         }});
    return list;
}

void EmptyState::rebuildRows()
{
    // A row may be the one whose click led here: let it finish first.
    for (StarterRow* row : m_rows) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (Starter& starter : starters(m_state)) {
        auto* row = new StarterRow(std::move(starter), this);
        row->show();
        m_rows.push_back(row);
    }
    updateGeometry();
    // Before its first size the rows are placed by the resize that gives it.
    if (testAttribute(Qt::WA_Resized))
        place();
    update();
}

void EmptyState::refreshLibrarySummary()
{
    const QString summary = librarySummary();
    for (StarterRow* row : m_rows) {
        if (row->starter().symbol == librarySymbol)
            row->setDetail(summary);
    }
}

int EmptyState::heightForWidth(int width) const
{
    double h = quoteTop + m_quote->heightFor(width - 2 * quoteSide) + quoteGap +
               m_author->sizeHint().height() + quoteBottom + m_heading->sizeHint().height() + headingBelow;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        h += m_rows[i]->sizeHint().height() + (i > 0 ? 1 : 0);
    return int(std::ceil(h)) + bottomPadding;
}

QSize EmptyState::sizeHint() const
{
    return {464, heightForWidth(464)};
}

QSize EmptyState::minimumSizeHint() const
{
    return {200, heightForWidth(200)};
}

void EmptyState::place()
{
    const int w = width();
    int y = quoteTop;
    const int quoteWidth = std::max(1, w - 2 * quoteSide);
    const int quoteHeight = m_quote->heightForWidth(quoteWidth);
    m_quote->setGeometry(quoteSide, y, quoteWidth, quoteHeight);
    y += quoteHeight + quoteGap;
    const QSize author = m_author->sizeHint();
    m_author->setGeometry((w - author.width()) / 2, y, author.width(), author.height());
    y += author.height() + quoteBottom;
    const QSize heading = m_heading->sizeHint();
    m_heading->setGeometry(headingSide, y, heading.width(), heading.height());
    y += heading.height() + headingBelow;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            y += 1; // the hairline
        const int h = m_rows[i]->sizeHint().height();
        m_rows[i]->setGeometry(0, y, w, h);
        y += h;
    }
}

std::vector<QRect> EmptyState::separators() const
{
    std::vector<QRect> out;
    for (std::size_t i = 1; i < m_rows.size(); ++i)
        out.emplace_back(separatorInset, m_rows[i]->y() - 1, width() - 2 * separatorInset, 1);
    return out;
}

void EmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor hairline = ViewEnvironment::palette(this).hairline;
    for (const QRect& line : separators())
        painter.fillRect(line, hairline);
}

void EmptyState::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

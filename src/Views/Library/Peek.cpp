/*
 * Draws one library palette as rows of colour, code and name above a line of buttons, and turns
 * mouse actions on the rows into copies, drags and a context menu. setEntry supplies the data: it
 * stores the colours, picks which of them get a row, reads their names and sizes the widget.
 * Painting and the mouse handlers then go through m_shown, which maps a row to an index in
 * m_colors, so a row number must not index m_colors directly. footerTop and heightFor keep the
 * buttons and the fixed height in step with what is drawn.
 */
#include "Views/Library/Peek.h"

#include "Bench/Bench.h"
#include "Model/ColorFormat.h"
#include "Model/ColorNames.h"
#include "Services/PaletteFile.h"
#include "Services/Pasteboard.h"
#include "Services/Toasts.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Swatches/Checkerboard.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Swatches/GroundEdge.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Menus/AddToPaletteMenu.h"
#include "Views/Menus/CopyAsMenu.h"
#include "Views/Kit/Swatches/MenuBarIcon.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Library/LibraryDerivation.h"
#include "Views/Library/LibraryRow.h"
#include "Workspace/AppState.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace {

// Qt reads a single & in a menu title as the mark of a shortcut letter; doubled, it is shown as
// one plain &.
QString literal(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

// Clamping alone would let NaN through, so any component that is not finite becomes 0 first.
// Infinity therefore gives 0, not 1, and a NaN alpha gives a fully transparent colour.
QColor srgb(const TvColor& c)
{
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(float(unit(c.r)), float(unit(c.g)), float(unit(c.b)), float(unit(c.a)));
}

constexpr double countLineGap = 10;
constexpr double footerGap = 14;
constexpr double bottomPad = 14;
constexpr double buttonHeight = 29; // 11.5 pt text and 7 pt above and below

// The pill's text and width at the type size in force.
void fitPill(GlyphButton* button, const QString& title)
{
    const QFont font = Typeface::sans(11.5, QFont::Normal);
    // Rounded up so that the text never gets less than its measured width: a title 40.2 wide gives
    // 66.2, so 67.
    button->setFrameSize(QSizeF(std::ceil(QFontMetricsF(font).horizontalAdvance(title) + 26), buttonHeight));
    button->setGlyphText(title, font);
    // The title is drawn, not the button's text: a reader hears it by name.
    button->setAccessibleName(title);
}

// The width of 1 is replaced at once by fitPill. Ink and fill are functions of the palette handed
// to them, not colours fixed when the button is made.
GlyphButton* pill(const QString& title, bool primary, QWidget* parent)
{
    auto* button = new GlyphButton(QSizeF(1, buttonHeight), parent);
    fitPill(button, title);
    if (primary) {
        button->setInk([](const Palette&, const GlyphButton::Look&) { return QColor(Qt::white); });
        button->setFill([](const Palette& p, const GlyphButton::Look&) { return p.seal; }, 8);
    } else {
        button->setInk([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.8); });
        button->setFill([](const Palette& p, const GlyphButton::Look&) { return ViewEnvironment::faded(p.ink, 0.08); },
                        8);
    }
    return button;
}

} // namespace

Peek::Peek(Workspace workspace, QWidget* parent)
    : QWidget(parent)
    , m_workspace(std::move(workspace))
{
    Checkerboard::watch(this);
    m_load = pill(tr("Load"), true, this);
    m_duplicate = pill(tr("Duplicate"), false, this);
    m_trash = pill(tr("Move to Trash"), false, this);
    // The three actions read m_entry and ask for the workspace when clicked, so these connections
    // stay right after setEntry changes the palette.
    connect(m_load, &QAbstractButton::clicked, this, [this] { LibraryRow::load(m_entry, m_workspace()); });
    connect(m_duplicate, &QAbstractButton::clicked, this, [this] { m_workspace().duplicatePalette(m_entry); });
    connect(m_trash, &QAbstractButton::clicked, this, [this] { m_workspace().trashPalette(m_entry); });
    // A peek already open takes a new type size as it is chosen.
    TypeSizeFollowing::onStep(this, TypeSizeChange::Step::measures, [this] {
        // Widths come first because layoutFooter places each button by the width of those before
        // it. It is called outright since a height that does not change brings no resize event.
        fitPill(m_load, tr("Load"));
        fitPill(m_duplicate, tr("Duplicate"));
        fitPill(m_trash, tr("Move to Trash"));
        setFixedHeight(heightFor(m_colors.size()));
        layoutFooter();
        update();
    });
}

QList<qsizetype> Peek::shownIndices(qsizetype count, std::optional<qsizetype> highlight)
{
    QList<qsizetype> out;
    for (qsizetype i = 0; i < std::min<qsizetype>(count, shownAtMost); ++i)
        out << i;
    // The replaced row is the last one: 20 colours with 15 highlighted give 0 to 10, then 15. A
    // highlight below twelve already has its row, and one at or past the count is ignored. Passing
    // the test means there are more than twelve colours, so the list is full and back() is valid.
    if (highlight && *highlight >= shownAtMost && *highlight < count)
        out.back() = *highlight;
    return out;
}

// From 0.999 up a colour counts as opaque and its alpha is left out. paintEvent uses the same
// limit for the checkerboard, so a row with a checkerboard is also one whose code shows alpha.
QString Peek::codeText(const TvColor& color)
{
    return color.a < 0.999 ? u'#' + color.hexWithAlpha() : color.hex();
}

void Peek::setEntry(const PaletteStore::Entry& entry, const QList<TvColor>& colors,
                    std::optional<qsizetype> highlight)
{
    m_entry = entry;
    m_place = placeOf(entry);
    m_colors = colors;
    m_highlight = highlight;
    m_shown = shownIndices(colors.size(), highlight);
    // Names are read afresh: the file may have been renamed into since caching.
    m_names.clear();
    // A file that cannot be read gives an empty list here, not an error; nameOf then falls back to
    // the general colour names.
    const PaletteFile::Swatches swatches = entry.url
                                               ? PaletteFile::readNamed(*entry.url).value_or(PaletteFile::Swatches())
                                               : PaletteStore::loadNamed(entry.name);
    for (const PaletteFile::Swatch& swatch : swatches)
        m_names << swatch.name;
    // Visibility is settled before layoutFooter runs, because a hidden button takes no space in
    // the footer.
    m_trash->setVisible(LibraryDerivation::mayTrash(entry));
    setFixedHeight(heightFor(colors.size()));
    layoutFooter();
    update();
}

QString Peek::placeOf(const PaletteStore::Entry& entry)
{
    if (entry.url)
        return QFileInfo(*entry.url).fileName();
    // A list the user keeps in the Colors folder lives in a file of its own.
    const QFileInfo file(PaletteStore::fileFor(entry.name));
    if (file.isFile())
        return file.fileName();
    return tr("system colour list");
}

// Falls back to the nearest thing to a name when the file has fewer names than colours or leaves
// this swatch unnamed. The index counts colours, not rows, and must lie within m_colors.
QString Peek::nameOf(qsizetype index) const
{
    if (index < m_names.size() && m_names[index])
        return *m_names[index];
    return ColorNames::shared().name(m_colors[index]);
}

// The sum of row heights and count line is also made in heightFor and paintEvent, with the same
// font and gap; a change to one has to be made in all three or the buttons drift from the text
// above them.
double Peek::footerTop() const
{
    double y = double(m_shown.size()) * rowHeight;
    if (m_colors.size() > shownAtMost)
        y += countLineGap + QFontMetricsF(Typeface::sans(10.5, QFont::Normal)).height();
    return y + footerGap;
}

// Takes the count as an argument but gives room to at most twelve rows. Three colours need 132 for
// rows, then 14, 29 and 14 for the footer: 189. The fraction from the font's height is rounded up
// so that the bottom is not cut.
int Peek::heightFor(qsizetype count) const
{
    double y = double(std::min<qsizetype>(count, shownAtMost)) * rowHeight;
    if (count > shownAtMost)
        y += countLineGap + QFontMetricsF(Typeface::sans(10.5, QFont::Normal)).height();
    return int(std::ceil(y + footerGap + buttonHeight + bottomPad));
}

QSize Peek::sizeHint() const
{
    return QSize(452, heightFor(m_colors.size()));
}

void Peek::layoutFooter()
{
    const int top = int(footerTop());
    int x = 20;
    for (GlyphButton* button : {m_load, m_duplicate, m_trash}) {
        // isHidden tells whether this button was itself hidden. isVisible would also be false
        // while the peek is not yet on screen, and the buttons would then get no place.
        if (button->isHidden())
            continue;
        button->move(x, top);
        x += button->width() + 8;
    }
}

void Peek::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFooter();
}

// The row is the whole part of y over the row height, so 100 / 44 falls in row 2. Negative values
// are refused first, since -10 / 44 would be cut to 0 and hit the first row. The count line and
// the footer lie past the last row and give none.
std::optional<qsizetype> Peek::rowAt(const QPoint& point) const
{
    if (point.y() < 0)
        return std::nullopt;
    const qsizetype row = qsizetype(point.y() / rowHeight);
    return row < m_shown.size() ? std::optional<qsizetype>(row) : std::nullopt;
}

QStringList Peek::rowTexts() const
{
    QStringList out;
    for (qsizetype index : m_shown)
        out << codeText(m_colors[index]) + u' ' + nameOf(index);
    return out;
}

// Counts against the limit, not the highest index shown. A highlight that takes the last row does
// not change it: 20 colours still leave 8 out.
QString Peek::countLine() const
{
    if (m_colors.size() <= shownAtMost)
        return {};
    return tr("%1 more, once it is loaded").arg(QString::number(m_colors.size() - shownAtMost));
}

QList<GlyphButton*> Peek::footerButtons() const
{
    QList<GlyphButton*> out;
    for (GlyphButton* button : {m_load, m_duplicate, m_trash}) {
        if (!button->isHidden())
            out << button;
    }
    return out;
}

void Peek::paintEvent(QPaintEvent*)
{
    const Palette& p = ViewEnvironment::palette(this);
    QPainter painter(this);
    painter.fillRect(rect(), ViewEnvironment::faded(p.ink, 0.05));
    const QFont code = Typeface::mono(11.5, QFont::Normal);
    const QFont name = Typeface::mincho(10, QFont::Normal);
    for (qsizetype row = 0; row < m_shown.size(); ++row) {
        const qsizetype index = m_shown[row];
        const TvColor& c = m_colors[index];
        const QRectF chip(0, double(row) * rowHeight, chipWidth, rowHeight);
        // The checkerboard has to be down before the colour, which is then blended over it; the
        // edge and the highlight bar go on top of both.
        if (c.a < 0.999)
            Checkerboard::paint(painter, chip, 6, false, p);
        painter.fillRect(chip, srgb(c));
        GroundEdge::paintSides(painter, chip, c, GroundEdge::rowSides(int(row), int(m_shown.size())), p);
        // Compares the colour's index, not the row, so the bar is right even when the highlighted
        // colour was moved up into the last row. An empty highlight equals no index.
        if (m_highlight == index)
            painter.fillRect(QRectF(chip.left(), chip.top(), 3, chip.height()), p.seal);
        const QString codeText = Peek::codeText(c);
        painter.setFont(code);
        painter.setPen(p.ink);
        const double textX = chip.right() + 16;
        const QRectF codeBox(textX, chip.top(), width() - textX, chip.height());
        painter.drawText(codeBox, Qt::AlignVCenter | Qt::AlignLeft, codeText);
        // Names start after the measured code, so a longer code pushes its name to the right. In a
        // narrow widget the box shrinks to zero width, never below.
        const double nameX = textX + QFontMetricsF(code).horizontalAdvance(codeText) + 10;
        painter.setPen(p.inkTertiary);
        const QRectF nameBox(nameX, chip.top(), std::max(0.0, width() - nameX - 8), chip.height());
        Typeset(name, nameOf(index)).elided(nameBox.width()).draw(painter, nameBox, Qt::AlignVCenter | Qt::AlignLeft);
    }
    double y = double(m_shown.size()) * rowHeight;
    if (m_colors.size() > shownAtMost) {
        const QFont countFont = Typeface::sans(10.5, QFont::Normal);
        painter.setFont(countFont);
        painter.setPen(p.inkSecondary);
        y += countLineGap;
        painter.drawText(QRectF(20, y, width() - 40, QFontMetricsF(countFont).height()),
                         Qt::AlignLeft | Qt::AlignVCenter, countLine());
    }
    // Where it lives, at the footer's trailing end.
    const QFont where = Typeface::mono(9.5, QFont::Normal);
    painter.setFont(where);
    painter.setPen(p.inkTertiary);
    const QString& place = m_place;
    int left = 20;
    for (GlyphButton* button : footerButtons())
        left = button->geometry().right() + 9;
    const QRectF placeBox(left, footerTop(), std::max(0, width() - 20 - left), buttonHeight);
    // The file is named as its palette: set as every name is.
    Typeset(where, place).elided(placeBox.width(), Qt::ElideMiddle).draw(painter, placeBox, Qt::AlignRight | Qt::AlignVCenter);
}

// Any button but the left one clears the pressed row, so it can lead to neither a copy nor a drag.
void Peek::mousePressEvent(QMouseEvent* event)
{
    m_pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : std::nullopt;
    m_pressPoint = event->position().toPoint();
}

void Peek::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedRow || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The pressed row is emptied before the drag begins. Further moves then start no second drag,
    // and the release that ends this one copies nothing.
    const qsizetype index = m_shown[*std::exchange(m_pressedRow, std::nullopt)];
    // The swatch's own name from the file, never the colour list's.
    const std::optional<QString> name = index < m_names.size() ? m_names[index] : std::nullopt;
    SwatchDrag::dragColour(this, m_colors[index], name);
}

void Peek::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken before the button is checked, so the release of any button ends the press.
    const auto pressed = std::exchange(m_pressedRow, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    // A click counts only if it ends on the row where it began. The pressed row is known to hold a
    // value here, so equality also proves that row holds one.
    if (const auto row = rowAt(event->position().toPoint()); row == pressed)
        m_workspace().copy(m_colors[m_shown[*row]]);
}

void Peek::contextMenuEvent(QContextMenuEvent* event)
{
    const auto row = rowAt(event->pos());
    if (!row)
        return;
    // The colour is copied out because exec runs an event loop, during which setEntry could
    // replace m_colors; the actions keep their own copy.
    const TvColor c = m_colors[m_shown[*row]];
    const QString code = codeText(c);
    QMenu menu;
    menu.addAction(QIcon(MenuBarIcon::swatch(c, 14, devicePixelRatioF())), literal(code), this,
                   [this, c] { m_workspace().copy(c); });
    menu.addSeparator();
    menu.addAction(tr("Copy %1").arg(ColorFormats::title(Preferences::shared().format())), this,
                   [this, c] { m_workspace().copy(c); });
    // Puts the same code as the row shows on the pasteboard, whatever format is chosen in the
    // preferences; the two items above leave the copying to the workspace.
    menu.addAction(tr("Copy HEX Value"), this, [c, code] {
        Pasteboard::copyColor(c, code);
        Toasts::shared().show(tr("Copied %1").arg(code), 1.4);
    });
    AppState& state = m_workspace();
    CopyAsMenu::addSubmenu(menu, tr("Copy As"), c, state);
    menu.addSeparator();
    AddToPaletteMenu::add(menu, c, &state);
    menu.addAction(tr("Add to the Bench"), this, [c] { Bench::shared().addStagedToBench(c); });
    ContrastMenuItems::add(menu, c, state, AppState::ToastPlace::own);
    menu.exec(event->globalPos());
}

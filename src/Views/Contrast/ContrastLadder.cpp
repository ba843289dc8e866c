/*
 * Lists the held colours against one fixed colour, a rung for each pair, with a chooser, an
 * orientation switch and a sort above them. The static functions derive what is shown from the
 * board: fixed() picks the constant side, rungs() the rest, and pairOf() puts the two in text and
 * ground order. Clicks change the board through choose(), open() or the orientation flag, and its
 * signals lead to rebuild(), which replaces the rungs and rewords the controls. Rungs store their
 * entry and tooltip when built, so a change that affects either has to reach rebuild().
 */
#include "Views/Contrast/ContrastLadder.h"

#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Views/Contrast/ContrastGrids.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/GradeKey.h"
#include "Views/Contrast/GridButton.h"
#include "Views/Kit/Text/ColourCodeFollowing.h"
#include "Views/Kit/Text/ElidedLine.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Swatches/GradeMark.h"
#include "Views/Kit/Lists/PointerHover.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Kit/Windows/BareScrollArea.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Workspace/Workspaces.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using ViewEnvironment::faded;

// The fixed colour's swatch, the chooser's title and a caret.
class Chooser final : public QAbstractButton {
public:
    Chooser(ContrastBoard& board, QWidget* parent) : QAbstractButton(parent), m_board(board)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Adds up what paintEvent() lays out: swatch 18, gap 8, title, gap 8, caret. A title 150
        // wide with a caret of 6 asks for 190.
        const double w = 18 + 8 + Typeset(GridButton::font(), ContrastLadder::chooserTitle(m_board)).width() +
                         8 + QFontMetricsF(Typeface::mono(9, QFont::Normal)).horizontalAdvance(QStringLiteral("\u2304"));
        return {int(std::ceil(w)), 22};
    }
    // Far below the hint, so a narrow window shortens the title instead of being held open by a
    // long colour name.
    [[nodiscard]] QSize minimumSizeHint() const override { return {60, 22}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // With no colour held there is nothing to name or show, and fixed must not be dereferenced
        // below.
        const auto fixed = ContrastLadder::fixed(m_board);
        if (!fixed)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        const QRectF swatch(0, (height() - 18) / 2.0, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ContrastGrids::drawn(m_board, fixed->color));
        painter.drawRoundedRect(swatch, 4, 4);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(p.hairline, 0.5));
        // Half the 0.5 pen falls on either side of its path, so an inset of 0.25 keeps the line
        // within the swatch; the radius shrinks by the same amount to stay concentric.
        painter.drawRoundedRect(swatch.adjusted(0.25, 0.25, -0.25, -0.25), 3.75, 3.75);
        const QFont caretFont = Typeface::mono(9, QFont::Normal);
        const double caret = QFontMetricsF(caretFont).horizontalAdvance(QStringLiteral("\u2304"));
        // The title holds the colour's name: measured and drawn as every name is.
        const Typeset wanted(GridButton::font(), ContrastLadder::chooserTitle(m_board));
        // The title starts after swatch and gap (18 + 8) and leaves room for the caret. At a width
        // of 200 with a caret of 6 it may take 200 - 26 - 8 - 6 = 160; a shorter title keeps its
        // own width plus 1, and the caret follows its end.
        const QRectF title(26, 0, std::min(wanted.width() + 1, width() - 26 - 8 - caret), height());
        painter.setPen(p.inkSecondary);
        wanted.elided(title.width()).draw(painter, title, Qt::AlignLeft | Qt::AlignVCenter);
        painter.setFont(caretFont);
        painter.setPen(p.inkTertiary);
        painter.drawText(QRectF(title.right() + 8, 0, caret + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("\u2304"));
    }

private:
    ContrastBoard& m_board;
};

// One rung: the pair's sample, the rung colour's name and code, the ratio and its mark.
class Rung final : public QAbstractButton {
public:
    // The entry is copied, so a rung goes on painting the colour it was built with until rebuild()
    // replaces it.
    Rung(ContrastBoard& board, const ContrastBoard::Entry& entry, QWidget* parent)
        : QAbstractButton(parent), m_board(board), m_entry(entry)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedHeight(54);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Worked out once here, not on hover: the grade, type and names in it are those of the
        // moment of building.
        const QString text = ContrastLadder::pairText(board, entry);
        setToolTip(text);
        setAccessibleName(text);
    }
    [[nodiscard]] QSize sizeHint() const override { return {400, 54}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        const auto [text, ground] = ContrastLadder::pairOf(m_board, m_entry);
        const QRectF sample(20, (height() - 38) / 2.0, 62, 38);
        painter.setPen(Qt::NoPen);
        // The ground is drawn opaque while the text keeps its alpha, so a translucent text colour
        // is seen over its ground and not over the window.
        painter.setBrush(ContrastGrids::drawnOpaque(m_board, ground.color));
        painter.drawRoundedRect(sample, 6, 6);
        painter.setFont(Typeface::system(17, QFont::Normal));
        painter.setPen(ContrastGrids::drawn(m_board, text.color));
        painter.drawText(sample, Qt::AlignCenter, QStringLiteral("Aa"));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(p.hairline, 0.5));
        painter.drawRoundedRect(sample.adjusted(0.25, 0.25, -0.25, -0.25), 5.75, 5.75);

        // Taken from the pair's own colours, not the simulated ones in the sample, so the figure
        // stays put when the vision changes.
        const double ratio = Contrast::wcagRatio(text.color, ground.color);
        const Contrast::Grade grade = m_board.mark(ratio);
        const QString figure = ContrastBoard::ratioFigure(ratio);
        // A failing pair is set in a lighter weight and a paler ink. The weight is settled before
        // measuring, since the figure's width depends on it.
        const bool below = grade == Contrast::Grade::below;
        const QFont figureFont = Typeface::mono(12.5, below ? QFont::Normal : QFont::Medium);
        const double figureWidth = QFontMetricsF(figureFont).horizontalAdvance(figure);
        // The right-hand side is placed first, from the edge inwards, and the name gets what is
        // left. At a width of 400 the mark starts at 372 and a figure 30 wide at 337.
        const double markLeft = width() - 20 - 8;
        const double figureLeft = markLeft - 5 - figureWidth;
        GradeMark::paint(painter, QRectF(markLeft, (height() - 8) / 2.0, 8, 8), grade, p, layoutDirection());
        painter.setFont(figureFont);
        painter.setPen(below ? p.inkTertiary : p.ink);
        painter.drawText(QRectF(figureLeft, 0, figureWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, figure);

        const QFont nameFont = Typeface::mincho(12.5, QFont::Normal);
        const QFont codeFont = Typeface::mono(9.5, QFont::Normal);
        const QFontMetricsF nm(nameFont), cm(codeFont);
        const double left = sample.right() + 14;
        // With the sample ending at 82, left is 96, and a figure starting at 337 leaves 337 - 14 -
        // 96 = 227 for the name. A very narrow rung would give a negative width, hence the floor
        // of 0.
        const double room = std::max(0.0, figureLeft - 14 - left);
        // Centres name and code as one block with 2 between them.
        const double top = (height() - nm.height() - 2 - cm.height()) / 2;
        painter.setPen(p.ink);
        m_nameLine.draw(painter, QRectF(left, top, room, nm.height()), nameFont,
                        ContrastBoard::displayName(m_entry));
        painter.setFont(codeFont);
        painter.setPen(p.inkTertiary);
        painter.drawText(QRectF(left, top + nm.height() + 2, room, cm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         ContrastRoleMenu::code(m_entry.color));
    }

private:
    ContrastBoard& m_board;
    ContrastBoard::Entry m_entry;
    // The entry's name, kept set in its faces between paints.
    ElidedLine m_nameLine;
};

class Hairline final : public QWidget {
public:
    explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).hairline); }
};

} // namespace

ContrastLadder::ContrastLadder(ContrastBoard& board, QWidget* parent)
    : QWidget(parent), m_board(board), m_menu(new ClosureMenu(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(20, 12, 20, 12);
    heading->setSpacing(10);
    m_chooser = new Chooser(board, this);
    connect(m_chooser, &QAbstractButton::clicked, this, &ContrastLadder::popUpChooser);
    heading->addWidget(m_chooser, 1);
    m_orientation = new GridButton(QStringLiteral("arrow.left.arrow.right"), this);
    ViewEnvironment::labelled(m_orientation, tr("Read the held colours the other way round: as grounds under the "
                                                "text, or as text on the ground"));
    // Just flips the flag; the words and rungs follow when ladderFixesGroundChanged reaches
    // rebuild().
    connect(m_orientation, &QAbstractButton::clicked, this,
            [this] { m_board.setLadderFixesGround(!m_board.ladderFixesGround()); });
    heading->addWidget(m_orientation);
    m_sort = new GridButton(QStringLiteral("arrow.up.arrow.down"), this);
    connect(m_sort, &QAbstractButton::clicked, this, [] { ContrastGrids::sortByLightness(); });
    heading->addWidget(m_sort);
    column->addLayout(heading);
    column->addWidget(new Hairline(this));

    m_scroll = new BareScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBar(new ThinScrollBar(m_scroll));
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget() below takes ownership of it.
    m_rungs = new QWidget;
    m_rungs->setAutoFillBackground(false);
    m_rungColumn = new QVBoxLayout(m_rungs);
    m_rungColumn->setContentsMargins(0, 0, 0, 0);
    m_rungColumn->setSpacing(0);
    m_scroll->setWidget(m_rungs);
    m_rungs->setAutoFillBackground(false); // setWidget turns it on; the window's ground shows through
    // The rung under a still pointer is the one entered (its tooltip, its click), whatever scrolled.
    PointerHover::follow(m_scroll);
    column->addWidget(m_scroll);

    auto* key = new QHBoxLayout;
    key->setContentsMargins(20, 14, 20, 14);
    // The rungs are graded by the WCAG ratio whatever the board's measure.
    key->addWidget(new GradeKey(board, GradeKey::Measured::byWcag, this));
    column->addLayout(key);

    // Entries, ids and orientation decide which pairs are listed, size and weight can move a
    // grade, and the vision alters the painted colours. Rungs don't listen for themselves, so a
    // new board property that they show belongs in this list.
    for (auto signal : {&ContrastBoard::entriesChanged, &ContrastBoard::textIDChanged, &ContrastBoard::groundIDChanged,
                        &ContrastBoard::ladderFixesGroundChanged, &ContrastBoard::sizeChanged,
                        &ContrastBoard::weightChanged, &ContrastBoard::visionChanged})
        connect(&board, signal, this, &ContrastLadder::rebuild);
    ColourCodeFollowing::onChange(this, [this] { rebuild(); });
    // Names can change without the board's entries changing, and the rungs' tooltips and the
    // chooser's title contain them.
    connect(&Workspaces::shared(), &Workspaces::ownNamesChanged, this, &ContrastLadder::rebuild);
    // First fill; the labels, the button words and the scroll height are set nowhere else.
    rebuild();
}

std::optional<ContrastBoard::Entry> ContrastLadder::fixed(const ContrastBoard& board)
{
    // If the fixed side has no entry, the first held colour stands in: with A and B held and no
    // ground set, A is the ground. The result is empty when that side has no entry and nothing is
    // held.
    auto entry = board.ladderFixesGround() ? board.ground() : board.text();
    if (!entry && !board.entries().isEmpty())
        entry = board.entries().first();
    return entry;
}

QList<ContrastBoard::Entry> ContrastLadder::rungs(const ContrastBoard& board)
{
    const auto f = fixed(board);
    QList<ContrastBoard::Entry> out;
    if (!f)
        return out;
    for (const ContrastBoard::Entry& e : board.entries()) {
        // Compared by id and not by colour, so a second entry of the same colour still gets its
        // rung. Board order is kept: five held colours, one of them fixed, give four rungs.
        if (e.id != f->id)
            out.append(e);
    }
    return out;
}

std::pair<ContrastBoard::Entry, ContrastBoard::Entry> ContrastLadder::pairOf(const ContrastBoard& board,
                                                                             const ContrastBoard::Entry& rung)
{
    // Without a fixed colour the rung is paired with itself, which keeps the function total for
    // callers. The result is in text, ground order whichever side is fixed.
    const ContrastBoard::Entry f = fixed(board).value_or(rung);
    return board.ladderFixesGround() ? std::make_pair(rung, f) : std::make_pair(f, rung);
}

QString ContrastLadder::pairText(const ContrastBoard& board, const ContrastBoard::Entry& rung)
{
    const auto [text, ground] = pairOf(board, rung);
    const double r = Contrast::wcagRatio(text.color, ground.color);
    // The strings go in through one arg() call, which replaces the markers in a single pass;
    // chained calls would also expand a "%2" that happened to stand in a colour's name.
    return tr("%1 on %2: %3, %4.\nYour type: %5.\n%6.\nClick to open this pair.")
        .arg(ContrastBoard::displayName(text), ContrastBoard::displayName(ground), ContrastBoard::ratioFigure(r),
             ContrastGrids::spoken(board, board.mark(r)), board.typeDescription(), board.verdict(r));
}

QString ContrastLadder::chooserTitle(const ContrastBoard& board)
{
    const auto f = fixed(board);
    if (!f)
        return {};
    // Upper-cased here rather than by the font, so Chooser measures and paints the same string.
    const QString name = ContrastBoard::displayName(*f).toUpper();
    return board.ladderFixesGround() ? tr("EVERY COLOUR AS TEXT ON %1").arg(name)
                                     : tr("%1 AS TEXT ON EVERY GROUND").arg(name);
}

void ContrastLadder::choose(ContrastBoard& board, const QUuid& id)
{
    const bool fixesGround = board.ladderFixesGround();
    // The side that is not fixed. Picking its colour would otherwise leave one colour as both text
    // and ground, so that case becomes a swap.
    const auto other = fixesGround ? board.textID() : board.groundID();
    // The act is chosen before anything is set, because the comparison reads the ids as they were.
    // The edit lives until the function returns and so spans both setters of a swap.
    const ContrastBoard::Edit edit(board, other == id   ? ContrastBoard::Act::swap
                                          : fixesGround ? ContrastBoard::Act::chooseGround
                                                        : ContrastBoard::Act::chooseText);
    if (other == id) {
        // Both ids are copied before either is set; read afterwards, the first would already be
        // overwritten. With text B on ground A and the ground fixed, choosing B gives text A on
        // ground B.
        const auto text = board.textID();
        const auto ground = board.groundID();
        board.setTextID(ground);
        board.setGroundID(text);
        return;
    }
    if (fixesGround)
        board.setGroundID(id);
    else
        board.setTextID(id);
}

void ContrastLadder::open(ContrastBoard& board, const ContrastBoard::Entry& rung)
{
    // The pair is copied out before the setters run, since pairOf() depends on the board's current
    // ids through fixed().
    const auto [text, ground] = pairOf(board, rung);
    const ContrastBoard::Edit edit(board, ContrastBoard::Act::choosePair);
    board.setTextID(text.id);
    board.setGroundID(ground.id);
    // Set last, so that the pair view is switched to with both ids already in place.
    board.setMode(ContrastBoard::Mode::pair);
}

QList<QAbstractButton*> ContrastLadder::rungButtons() const
{
    // The hairlines share this parent but are no buttons, so the type filter leaves them out.
    return m_rungs->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
}

void ContrastLadder::popUpChooser()
{
    std::vector<ClosureMenu::Item> items;
    const auto f = fixed(m_board);
    // The menu items keep callbacks that use the ladder; the guarded pointer turns null if it is
    // destroyed first, and the callback then does nothing.
    QPointer<ContrastLadder> self(this);
    for (const ContrastBoard::Entry& e : m_board.entries()) {
        // The swatch goes through the board's vision like the rungs, while the code gives the
        // colour itself. The tick follows fixed(), so a first entry standing in for an unset side
        // is ticked too.
        items.push_back(ClosureMenu::Item::row(
            ContrastBoard::displayName(e) + QStringLiteral("   ") + ContrastRoleMenu::code(e.color),
            Visions::simulate(m_board.vision(), e.color), f && f->id == e.id, [self, id = e.id] {
                if (self)
                    choose(self->m_board, id);
            }));
    }
    m_menu->popUp(items);
}

void ContrastLadder::rebuild()
{
    const bool hasFixed = fixed(m_board).has_value();
    m_chooser->setVisible(hasFixed);
    ViewEnvironment::labelled(m_chooser, m_board.ladderFixesGround()
                                             ? tr("The ground every colour is read on; click to choose another")
                                             : tr("The text read on every ground; click to choose another"));
    // The size hint depends on the chooser's title, which comes from the board, so the layout has
    // to be told that it may have changed.
    m_chooser->updateGeometry();
    m_chooser->update();
    // This word and the sort's name what a click will do, not the present state: with the ground
    // fixed the colours are now read as text, so the button offers AS GROUNDS.
    m_orientation->setWord(m_board.ladderFixesGround() ? tr("AS GROUNDS") : tr("AS TEXT"));
    const bool darkToLight = m_board.isDarkToLight();
    m_sort->setWord(darkToLight ? tr("LIGHT TO DARK") : tr("DARK TO LIGHT"));
    ViewEnvironment::labelled(m_sort, darkToLight ? tr("Sort the rungs by lightness, lightest first")
                                                  : tr("Sort the rungs by lightness, darkest first"));

    // Rungs are rebuilt in place; a click that opened a pair has returned by the time this runs.
    while (QLayoutItem* item = m_rungColumn->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so both need freeing. The widget
        // goes through deleteLater() because it may be the rung whose click led here; the item is
        // plain memory and can go at once.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QList<ContrastBoard::Entry> list = rungs(m_board);
    for (const ContrastBoard::Entry& e : list) {
        auto* rung = new Rung(m_board, e, m_rungs);
        QPointer<ContrastLadder> self(this);
        // The entry is captured by value, as the list it comes from ends with this function.
        connect(rung, &QAbstractButton::clicked, this, [self, e] {
            if (self)
                open(self->m_board, e);
        });
        m_rungColumn->addWidget(rung);
        m_rungColumn->addWidget(new Hairline(m_rungs));
    }
    // A rung of 54 and its hairline of 1 make 55. Three rungs give 165, seven fill the limit of
    // 385, and an eighth makes the list scroll, which is where the bar comes on. An empty list
    // collapses to 0.
    m_scroll->setFixedHeight(std::min(55 * int(list.size()), 385));
    m_scroll->setVerticalScrollBarPolicy(list.size() > 7 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

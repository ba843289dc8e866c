/*
 * Paints the sample words in the pair's colours and swaps in an inline editor when the user asks
 * to type. Text, size, weight, family and vision come from the board, while the two colours come
 * from the callback given at construction, so a tried colour can be shown. A change signal leads
 * to refresh(), which fits the height, restyles an open editor and repaints. beginEditing() and
 * endEditing() create and retire the editor; while it exists the box paints only the ground. The
 * focus ring is a separate sibling widget that tracks the box through an event filter.
 */
#include "Views/Contrast/SpecimenBox.h"

#include "Platform/DesktopHints.h"
#include "Services/Typeface.h"
#include "Services/Typeset.h"
#include "Views/Contrast/ContrastViewState.h"
#include "Views/Contrast/SpecimenEditor.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor toQColor(const TvColor& c)
{
    auto unit = [](double v) { return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0); };
    return QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

// Maps a numeric weight to one of four faces: 300 gives Light, 400 Normal, 500 Medium, and from
// 600 upwards Bold.
QFont::Weight systemWeight(int css)
{
    if (css < 350)
        return QFont::Light;
    if (css < 450)
        return QFont::Normal;
    if (css < 600)
        return QFont::Medium;
    return QFont::Bold;
}

// The focus ring lies 2 pt outside the box, so a sibling laid over the box's
// place draws it; it follows the box and takes no clicks. Where the box
// meets its host's edge (the box fills the window's width and starts at its
// top) there is no outside: the ring comes in to run along the box's own
// edge there, so that it is always whole.
class OuterRing final : public QWidget {
public:
    explicit OuterRing(SpecimenBox* box) : m_box(box)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        box->installEventFilter(this);
        follow();
    }

    // Brings parent, place and visibility in line with the box. The event filter calls it for the
    // box's own changes; beginEditing() and endEditing() call it themselves, because setting or
    // clearing the editor sends the box no event.
    void follow()
    {
        QWidget* host = m_box->parentWidget();
        // setParent() leaves a widget hidden, so the visibility has to be decided after it,
        // further down.
        if (parentWidget() != host)
            setParent(host);
        if (!host)
            return hide();
        const QRect outside = m_box->geometry().adjusted(-SpecimenBox::ringOutset, -SpecimenBox::ringOutset,
                                                         SpecimenBox::ringOutset, SpecimenBox::ringOutset);
        // Clipping to the host pulls the ring in at its edges. With an outset of 2, a 400 by 150
        // box at the top left of a host 400 wide and 300 tall would give 404 by 154 from (-2, -2);
        // what remains is 400 by 152 from (0, 0).
        setGeometry(outside & host->rect());
        setVisible(m_box->isVisible() && m_box->hasFocus() && !m_box->editor());
        raise();
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            follow();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        const double w = DesktopHints::shared().increaseContrast() ? 2 : 1;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ViewEnvironment::palette(m_box).seal, w));
        painter.setBrush(Qt::NoBrush);
        // Insetting by half the pen width keeps the full stroke inside the widget, for the thicker
        // high-contrast line as well.
        painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 2, 2);
    }

private:
    SpecimenBox* m_box;
};

} // namespace

SpecimenBox::SpecimenBox(ContrastBoard& board, ContrastViewState& state, Colours colours, QWidget* parent)
    : QWidget(parent), m_board(board), m_state(state), m_colours(std::move(colours))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ring = new OuterRing(this);
    ViewEnvironment::labelled(this, tr("The specimen, in the text colour on the ground colour. Double-click, or "
                                       "Space with the keyboard, to type or paste your own words"));
    for (auto signal : {&ContrastBoard::specimenChanged, &ContrastBoard::sizeChanged, &ContrastBoard::weightChanged,
                        &ContrastBoard::familyChanged, &ContrastBoard::visionChanged, &ContrastBoard::entriesChanged,
                        &ContrastBoard::textIDChanged, &ContrastBoard::groundIDChanged})
        connect(&board, signal, this, &SpecimenBox::refresh);
    connect(&state, &ContrastViewState::previewChanged, this, &SpecimenBox::refresh);
    connect(&board, &ContrastBoard::specimenEditRequestedChanged, this, [this] {
        if (!m_board.specimenEditRequested())
            return;
        // The flag is cleared before editing starts, so the next request is a change again and
        // signals. The signal from this clearing ends at the test above.
        m_board.setSpecimenEditRequested(false);
        beginEditing();
    });
    // A request left over from before (made while the grids showed) would
    // otherwise keep the flag up and the menu command dead: clear it, no edit.
    if (board.specimenEditRequested())
        board.setSpecimenEditRequested(false);
    // A new box has no editor yet, so an editing flag still set in the shared state would be
    // untrue.
    if (state.editingSpecimen())
        state.setEditingSpecimen(false);
    setFixedHeight(int(std::lround(metrics(board.size()).height)));
}

SpecimenBox::~SpecimenBox()
{
    // The ring is a child of the host, not of the box, and keeps a plain pointer to the box, so it
    // must not outlive it.
    delete m_ring.data();
}

SpecimenBox::Metrics SpecimenBox::metrics(double size)
{
    Metrics m;
    m.height = std::clamp(size * 6 + 56, 150.0, 420.0);
    m.lineLimit = std::max(1, int(std::trunc((m.height - 56) / (size * 1.5))));
    m.lineSpacing = size * 0.3;
    m.headroom = std::min(size * 0.55, 28.0);
    return m;
}

std::optional<ContrastBoard::Face> SpecimenBox::face(const ContrastBoard& board)
{
    if (!board.family())
        return std::nullopt;
    return ContrastBoard::face(*board.family(), board.size(), board.weight());
}

QFont SpecimenBox::specimenFont(const ContrastBoard& board)
{
    // Drawn with the chosen member as it is: no synthetic emboldening.
    if (const auto f = face(board))
        return f->font;
    // Used when no family is chosen or face() comes back empty.
    return Typeface::system(board.size(), systemWeight(board.weight()));
}

QColor SpecimenBox::drawnText(const ContrastBoard& board, const TvColor& text)
{
    return toQColor(Visions::simulate(board.vision(), text));
}

// Alpha is forced to 1 so that nothing behind the box shows through the ground; the text colour
// keeps its own alpha. Channels are brought into range before the simulation here, and toQColor()
// does so again after it.
QColor SpecimenBox::drawnGround(const ContrastBoard& board, const TvColor& ground)
{
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    const TvColor opaque(unit(ground.r), unit(ground.g), unit(ground.b), 1);
    return toQColor(Visions::simulate(board.vision(), opaque));
}

QSize SpecimenBox::sizeHint() const
{
    return {400, int(std::lround(metrics(m_board.size()).height))};
}

QSize SpecimenBox::minimumSizeHint() const
{
    return {100, sizeHint().height()};
}

QRectF SpecimenBox::textArea() const
{
    return QRectF(rect()).adjusted(sideInset, verticalInset, -sideInset, -verticalInset);
}

void SpecimenBox::refresh()
{
    setFixedHeight(int(std::lround(metrics(m_board.size()).height)));
    if (m_editor) {
        const auto [text, ground] = m_colours();
        const Metrics m = metrics(m_board.size());
        // Typing comes round to this call: the editor's onChange writes the board, whose
        // specimenChanged calls refresh(), so the editor is handed back the words it has just
        // sent.
        m_editor->update(m_board.specimen(), {specimenFont(m_board), drawnText(m_board, text),
                                              drawnGround(m_board, ground), m.lineSpacing, m.headroom});
        // Needed even if the height stays the same and no resize follows: sizes 10 and 12 both
        // give height 150, but their headroom is 5.5 and 6.6.
        placeEditor();
    }
    update();
}

// Splits the words into the lines to paint, never more than lineLimit. Paragraphs are wrapped one
// after another until one line is left; that line takes everything still to come. An empty
// specimen is treated as a single space.
QStringList SpecimenBox::shownLines() const
{
    const QString words = m_board.specimen().isEmpty() ? QStringLiteral(" ") : m_board.specimen();
    const QFont font = specimenFont(m_board);
    // A box narrower than its insets would give a negative width; wrapping needs at least 1.
    const double width = std::max(1.0, textArea().width());
    const int limit = metrics(m_board.size()).lineLimit;
    // Each paragraph as it is drawn: every character in a face that holds
    // it, as any other text, and "□" where none does.
    QStringList paragraphs;
    for (const QString& paragraph : words.split(QLatin1Char('\n')))
        paragraphs.append(Typeset(font, paragraph).text());
    QStringList lines;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        Typeset(font, paragraphs[p]).layOut(layout, width, option, 0);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // With a limit of 4, three wrapped lines are kept as they are and the fourth collects
            // the rest, later paragraphs joined by spaces. With a limit of 1 this happens at the
            // first line.
            if (lines.size() == limit - 1) {
                // The last line that fits takes the rest, cut at its end.
                QString rest = paragraphs[p].mid(line.textStart());
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q)
                    rest += QLatin1Char(' ') + paragraphs[q];
                const Typeset restSet(font, rest);
                const bool more = restSet.width() > width || p + 1 < paragraphs.size();
                lines.append(more ? restSet.elided(width).text() : rest);
                return lines;
            }
            // Line positions count within the substituted paragraph that was laid out, so the
            // slice is taken from there and not from the original words.
            lines.append(paragraphs[p].mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

void SpecimenBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto [text, ground] = m_colours();
    painter.fillRect(rect(), drawnGround(m_board, ground));
    // The editor lies over the text area and draws the words itself; painting them here as well
    // would double them.
    if (!m_editor) {
        const QFont font = specimenFont(m_board);
        const QFontMetricsF fm(font);
        const Metrics m = metrics(m_board.size());
        painter.setPen(drawnText(m_board, text));
        const QRectF area = textArea();
        double y = area.top();
        for (const QString& line : shownLines()) {
            Typeset(font, line).draw(painter, QRectF(area.left(), y, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignTop);
            y += fm.height() + m.lineSpacing;
        }
    }
}

// Does nothing if an editor is already open. The editor gets the same font, colours and spacing as
// the painted text, and is placed before it is shown so that it does not appear elsewhere first.
void SpecimenBox::beginEditing()
{
    if (m_editor)
        return;
    clearFocus();
    m_state.setEditingSpecimen(true);
    const auto [text, ground] = m_colours();
    const Metrics m = metrics(m_board.size());
    m_editor = new SpecimenEditor(m_board.specimen(),
                                  {specimenFont(m_board), drawnText(m_board, text), drawnGround(m_board, ground),
                                   m.lineSpacing, m.headroom},
                                  this);
    m_editor->onChange = [this](const QString& words) { m_board.setSpecimen(words); };
    m_editor->onEnd = [this] { endEditing(); };
    placeEditor();
    m_editor->show();
    static_cast<OuterRing*>(m_ring.data())->follow();
    update();
}

void SpecimenBox::endEditing()
{
    if (!m_editor)
        return;
    SpecimenEditor* editor = m_editor;
    // Cleared before the editor is hidden, so a second onEnd caused by hiding it would stop at the
    // guard above. Deletion is deferred because this usually runs inside the editor's own
    // callback.
    m_editor = nullptr;
    editor->hide();
    editor->deleteLater();
    m_state.setEditingSpecimen(false);
    if (m_ring)
        static_cast<OuterRing*>(m_ring.data())->follow();
    // Blank text is allowed while typing and replaced by the default only at the end. The editor
    // is already detached, so the resulting refresh() does not write to it.
    if (m_board.specimen().trimmed().isEmpty())
        m_board.setSpecimen(ContrastBoard::defaultSpecimen());
    update();
}

void SpecimenBox::placeEditor()
{
    if (!m_editor)
        return;
    const double headroom = metrics(m_board.size()).headroom;
    // The editor reaches above the text area by the headroom it was given in its style, and the
    // rectangle is rounded outwards to whole pixels.
    m_editor->setGeometry(textArea().adjusted(0, -headroom, 0, 0).toAlignedRect());
}

void SpecimenBox::mouseDoubleClickEvent(QMouseEvent*)
{
    beginEditing();
}

void SpecimenBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        beginEditing();
        event->accept();
        return;
    }
    // Other keys go to the base class, which leaves them for the parent widgets.
    QWidget::keyPressEvent(event);
}

void SpecimenBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void SpecimenBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SpecimenBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeEditor();
}

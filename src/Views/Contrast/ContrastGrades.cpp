/*
 * Shows the WCAG contrast ratio of the board's text and ground colours beside an explanation in
 * words. The constructor builds the fixed parts once and connects the board's and the view state's
 * signals to refresh(), which computes the ratio and rebuilds all that depends on it: figure, tag,
 * verdict rows and reading. The rows and the sentences are made from the same m_ratio and the same
 * large-text answer, so they agree. SpanText wraps and paints the mixed bold and regular
 * paragraphs, and VerdictRow paints one criterion with its result. The shown… methods read back
 * what the widgets currently hold.
 */
#include "Views/Contrast/ContrastGrades.h"

#include "Model/EnumNames.h"
#include "Services/Typeface.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/SpecimenBox.h"
#include "Views/Kit/Text/DefinedTerm.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Images/SymbolCache.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

// Paragraphs of spans, bold where marked, wrapped to the width; plain text only.
// The text is set in the widget's own font, which the type-size path rescales.
class SpanText final : public QWidget {
public:
    using Colour = std::function<QColor(const Palette&)>;
    SpanText(const QFont& font, Colour colour, double paragraphGap, QWidget* parent)
        : QWidget(parent), m_colour(std::move(colour)), m_gap(paragraphGap)
    {
        setFont(font);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // Equal paragraphs return early, so a refresh that changes nothing here costs no new layout.
    // Otherwise the layout is told as well as the painter, since new text can wrap to another
    // height.
    void setParagraphs(QList<ContrastGrades::Sentence> paragraphs)
    {
        if (paragraphs == m_paragraphs)
            return;
        m_paragraphs = std::move(paragraphs);
        updateGeometry();
        update();
    }
    [[nodiscard]] const QList<ContrastGrades::Sentence>& paragraphs() const { return m_paragraphs; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    // Measures with the same routine that paints, with no painter, so the height given matches
    // what is drawn. Rounding up keeps a fraction of the last line from being cut off.
    [[nodiscard]] int heightForWidth(int width) const override { return int(std::ceil(layOut(width, nullptr))); }
    [[nodiscard]] QSize sizeHint() const override { return {260, heightForWidth(260)}; }
    // The height is the one for a width of 260, although the width may go down to 120. A narrower
    // column needs more height, which the layout learns through heightForWidth().
    [[nodiscard]] QSize minimumSizeHint() const override { return {120, heightForWidth(260)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(m_colour(ViewEnvironment::palette(this)));
        layOut(width(), &painter);
    }

private:
    // Lays out the paragraphs one below the other and returns their total height, drawing them as
    // well when a painter is given. No paragraphs give a height of 0.
    double layOut(double width, QPainter* painter) const
    {
        const double lineGap = 1.5;
        double y = 0;
        for (qsizetype i = 0; i < m_paragraphs.size(); ++i) {
            QString text;
            QList<QTextLayout::FormatRange> formats;
            for (const ContrastGrades::Span& span : m_paragraphs[i]) {
                if (span.bold) {
                    QTextLayout::FormatRange range;
                    // The range starts at the length of the text gathered so far, so it must be
                    // taken before the span is appended. In the AA paragraph the first bold range
                    // starts at 0 with length 2, and after 47 regular characters the second starts
                    // at 49 with length 3.
                    range.start = int(text.size());
                    range.length = int(span.text.size());
                    range.format.setFontWeight(QFont::Bold);
                    formats.append(range);
                }
                text += span.text;
            }
            QTextLayout layout(text, font());
            layout.setFormats(formats);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            double top = y;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width must be set before the height is read and the next line is created,
                // because it decides how much text this line takes. The floor of 1 keeps a widget
                // with no width yet from asking for a zero-width line.
                line.setLineWidth(std::max(1.0, width));
                // Positions are relative to the paragraph's own top, because draw() adds y again.
                line.setPosition(QPointF(0, top - y));
                top += line.height() + lineGap;
            }
            layout.endLayout();
            if (painter)
                layout.draw(painter, QPointF(0, y));
            // Takes back the line gap added after the last line, and adds the paragraph gap except
            // after the last paragraph. Two paragraphs of two lines, each 14 high, with a gap of
            // 8: 31 - 1.5 + 8 = 37.5 for the first, then 37.5 + 29.5 = 67 in all.
            y = top - lineGap + (i + 1 < m_paragraphs.size() ? m_gap : 0);
        }
        return y;
    }

    Colour m_colour;
    double m_gap;
    QList<ContrastGrades::Sentence> m_paragraphs;
};

namespace {

using ViewEnvironment::faded;

// One criterion: its mark, title and need figure, 22 pt high.
class VerdictRow final : public QWidget {
public:
    // The result is fixed at construction: a row is never updated, and refresh() makes new ones
    // instead. The accessible name spells out the result, which is otherwise shown just by the
    // painted mark and its colour, as in "AA · normal text, 4.5, passes".
    VerdictRow(bool passes, const ContrastGrades::Criterion& c, QWidget* parent)
        : QWidget(parent), m_passes(passes), m_title(c.title), m_need(c.need)
    {
        setFixedHeight(22);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setToolTip(c.help);
        setAccessibleName(c.title + QStringLiteral(", ") + c.need + QStringLiteral(", ") +
                          (passes ? ContrastGrades::tr("passes") : ContrastGrades::tr("fails")));
        setAccessibleDescription(c.help);
    }
    [[nodiscard]] bool passes() const { return m_passes; }
    [[nodiscard]] const QString& title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette& p = ViewEnvironment::palette(this);
        // The mark is centred in a column 12 wide, and the title starts at 20 whatever the size of
        // the symbol.
        const double side = GlyphButton::symbolBox({}, 9.5).width();
        SymbolCache::paint(painter, m_passes ? QStringLiteral("checkmark") : QStringLiteral("xmark"),
                           QRectF((12 - side) / 2, (height() - side) / 2, side, side), m_passes ? p.ink : p.seal);
        const QFont needFont = Typeface::mono(10, QFont::Normal);
        const double needWidth = QFontMetricsF(needFont).horizontalAdvance(m_need);
        painter.setFont(Typeface::sans(11.5, QFont::Normal));
        painter.setPen(m_passes ? p.ink : p.inkSecondary);
        // The title gives up the width of the need figure and 6 more, so the two do not meet. In a
        // row 300 wide with a figure of 20, the title runs from 20 to 274 and the figure from 279
        // to 300.
        painter.drawText(QRectF(20, 0, width() - 20 - needWidth - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_title);
        painter.setFont(needFont);
        painter.setPen(p.inkTertiary);
        painter.drawText(QRectF(width() - needWidth - 1, 0, needWidth + 1, height()), Qt::AlignRight | Qt::AlignVCenter,
                         m_need);
    }

private:
    bool m_passes;
    QString m_title;
    QString m_need;
};

class VerticalHairline final : public QWidget {
public:
    explicit VerticalHairline(QWidget* parent) : QWidget(parent)
    {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    // The colour is looked up at each paint instead of being stored, so a repaint picks up the
    // current palette.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ViewEnvironment::palette(this).hairline); }
};

TextLine* mono(const QString& text, double size, QFont::Weight weight, double tracking, TextLine::Colour colour,
               QWidget* parent)
{
    QFont font = Typeface::mono(size, weight);
    auto* line = new TextLine(text, font, std::move(colour), parent);
    line->setTracking(tracking);
    return line;
}

using Sentence = ContrastGrades::Sentence;

// Wraps a text as a sentence of one regular span, the form SpanText takes.
Sentence plain(const QString& text)
{
    return {{text, false}};
}

} // namespace

// Builds two columns of equal stretch with a hairline between them. The final refresh() fills the
// figure, rows and reading, so it has to come after every widget and layout it uses has been made.
ContrastGrades::ContrastGrades(ContrastView& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_board(view.board())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // WCAG
    m_wcag = new QWidget(this);
    auto* left = new QVBoxLayout(m_wcag);
    left->setContentsMargins(16, 14, 16, 16);
    left->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(mono(tr("WCAG 2.2"), 8.5, QFont::Normal, 1.8, [](const Palette& p) { return p.inkTertiary; },
                           m_wcag));
    header->addStretch(1);
    // The tag: plain under typical vision, else a defined term in the seal's ink.
    m_tag = mono(tr("SYMMETRIC"), 8.5, QFont::Normal, 1.2, [](const Palette& p) { return p.inkTertiary; }, m_wcag);
    header->addWidget(m_tag);
    m_tagTerm = mono(tr("TYPICAL VISION"), 8.5, QFont::Medium, 1.2, [](const Palette& p) { return p.sealInk; },
                     m_wcag);
    // The vision given here is just a starting value. refresh() sets the definition for the
    // board's current vision whenever it shows this term.
    m_tagDefinition = DefinedTerm::defined(m_tagTerm, columnHelp(Vision::protanopia));
    header->addWidget(m_tagTerm);
    left->addLayout(header);
    auto* ratio = new QHBoxLayout;
    ratio->setContentsMargins(0, 10, 0, 12);
    ratio->setSpacing(6);
    m_figure = new TextLine(QString(), Typeface::mono(30, QFont::Medium), [](const Palette& p) { return p.ink; }, m_wcag);
    ratio->addWidget(m_figure, 0, Qt::AlignBaseline);
    auto* toOne = new TextLine(QStringLiteral(": 1"), Typeface::mono(15, QFont::Normal),
                               [](const Palette& p) { return p.inkTertiary; }, m_wcag);
    ratio->addWidget(toOne, 0, Qt::AlignBottom);
    ratio->addStretch(1);
    left->addLayout(ratio);
    // The verdict rows have a layout of their own, so that refresh() can replace them without
    // disturbing the ratio above or the stretch below.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(0);
    left->addLayout(m_rowsLayout);
    left->addStretch(1);
    row->addWidget(m_wcag, 1);

    row->addWidget(new VerticalHairline(this));

    // WHAT IT MEANS
    auto* meaning = new QWidget(this);
    auto* right = new QVBoxLayout(meaning);
    right->setContentsMargins(16, 14, 16, 16);
    right->setSpacing(0);
    right->addWidget(mono(tr("WHAT IT MEANS"), 8.5, QFont::Normal, 1.8, [](const Palette& p) { return p.inkTertiary; },
                          meaning));
    right->addSpacing(10);
    auto* fixed = new SpanText(Typeface::sans(11, QFont::Normal), [](const Palette& p) { return p.inkSecondary; }, 8,
                               meaning);
    // This explanation depends on nothing in the board and is set once. Its figures repeat the
    // thresholds in criteria() and verdictSentence(), so a change to one must be made in all
    // three.
    fixed->setParagraphs({
        {{tr("AA"), true},
         {tr(" is the level most accessibility law asks for. "), false},
         {tr("AAA"), true},
         {tr(" is the stricter one, for text read at length."), false}},
        {{tr("Large text"), true},
         {tr(" is 24 px and up, or 18.66 px at weight 700. It passes AA at 3:1 and AAA at 4.5:1; normal text needs "
             "4.5:1 and 7:1."),
          false}},
        {{tr("Interface parts"), true},
         {tr(" are icons, borders, focus rings and the edges of fields: 3:1 at any size."), false}},
    });
    right->addWidget(fixed);
    right->addSpacing(8);
    m_reading = new SpanText(Typeface::sans(11, QFont::Normal), [](const Palette& p) { return p.ink; }, 2, meaning);
    right->addWidget(m_reading);
    right->addSpacing(8);
    m_face = new SpanText(Typeface::sans(11, QFont::Normal), [](const Palette& p) { return p.inkSecondary; }, 0,
                          meaning);
    right->addWidget(m_face);
    right->addStretch(1);
    row->addWidget(meaning, 1);

    // Size and weight matter because they can move the text between large and normal, which
    // changes the thresholds. The family affects just the wording, and the vision just the tag and
    // the help, not the ratio's formula.
    for (auto signal : {&ContrastBoard::entriesChanged, &ContrastBoard::textIDChanged, &ContrastBoard::groundIDChanged,
                        &ContrastBoard::sizeChanged, &ContrastBoard::weightChanged, &ContrastBoard::familyChanged,
                        &ContrastBoard::visionChanged})
        connect(&m_board, signal, this, &ContrastGrades::refresh);
    // The colours come from the view and not straight from the board, so a change of preview needs
    // a new reading even when the board stays as it was.
    connect(&view.state(), &ContrastViewState::previewChanged, this, &ContrastGrades::refresh);
    refresh();
}

// Gives the two text levels for the size class and then the interface parts, whose 3:1 does not
// depend on size. Large text gives 3, 4.5 and 3, normal text 4.5, 7 and 3. The number is what gets
// compared and the string is what gets drawn, so each pair must be kept equal by hand.
QList<ContrastGrades::Criterion> ContrastGrades::criteria(bool largeText)
{
    QList<Criterion> out;
    if (largeText) {
        out.append({tr("AA · large text"), 3.0, QStringLiteral("3.0"),
                    tr("AA is WCAG’s standard level, and the one most accessibility law cites. Large text needs 3:1.")});
        out.append({tr("AAA · large text"), 4.5, QStringLiteral("4.5"),
                    tr("AAA is WCAG’s strictest level, for text that must be as easy to read as possible. Large text "
                       "needs 4.5:1.")});
    } else {
        out.append({tr("AA · normal text"), 4.5, QStringLiteral("4.5"),
                    tr("AA is WCAG’s standard level, and the one most accessibility law cites. Text at this size "
                       "needs 4.5:1.")});
        out.append({tr("AAA · normal text"), 7.0, QStringLiteral("7.0"),
                    tr("AAA is WCAG’s strictest level, for text that must be as easy to read as possible. Text at "
                       "this size needs 7:1.")});
    }
    out.append({tr("AA · interface parts"), 3.0, QStringLiteral("3.0"),
                tr("Icons, borders, focus rings and the other working parts of an interface need 3:1 against what is "
                   "beside them.")});
    return out;
}

// The small allowance absorbs floating-point error, so a ratio that should be exactly 4.5 but
// comes out as 4.4999999999 passes. It is far too small to round a real shortfall up: 4.499 fails.
bool ContrastGrades::passes(double ratio, double threshold)
{
    return ratio + 1e-9 >= threshold;
}

// Typical vision gets the definition of the ratio, and any other vision the reason why the figure
// does not follow the simulated colours. The title is put in lower case because it stands inside a
// sentence.
QString ContrastGrades::columnHelp(Vision vision)
{
    if (vision == Vision::typical)
        return tr("WCAG is the Web Content Accessibility Guidelines, the standard most accessibility law cites. Its "
                  "contrast ratio runs from 1:1 to 21:1 and is symmetric: the same whichever colour is the text.");
    return tr("The colours are drawn as %1 sees them; the figure is not. WCAG is defined on the colours themselves "
              "and has no model of colour vision, so no simulation changes it.")
        .arg(Visions::title(vision).toLower());
}

// Whole sizes lose their decimals and others keep one, so 24 gives "24" and 18.66 gives "18.7".
// The comparison is exact, so 23.96 gives "24.0", not "24".
QString ContrastGrades::sizeText(double size)
{
    const double whole = std::round(size);
    return whole == size ? QString::number(qint64(whole)) : QString::number(size, 'f', 1);
}

// Joins size, weight and, when one is chosen, the family after a bold lead, as in "Your text: 16
// px, weight 400."
ContrastGrades::Sentence ContrastGrades::typeSentence(const ContrastBoard& board)
{
    QString rest = sizeText(board.size()) + tr(" px, weight ") + QString::number(board.weight());
    if (board.family())
        rest += tr(", in ") + *board.family();
    return {{tr("Your text:"), true}, {QStringLiteral(" ") + rest + QStringLiteral("."), false}};
}

// Asks the board the same question as the verdict rows and verdictSentence(), so the class named
// here is the one whose thresholds are applied.
QString ContrastGrades::classification(const ContrastBoard& board)
{
    return board.isLargeText() ? tr("Under WCAG 2.2 this is classified as large text.")
                               : tr("Under WCAG 2.2 this is classified as normal text.");
}

// AAA is tested first, since a ratio that reaches it reaches AA too. A ratio of 5 passes just AA
// as normal text, where AAA needs 7, but both levels as large text, where AAA needs 4.5. The test
// uses the unrounded ratio, and the figure is for display.
QString ContrastGrades::verdictSentence(const ContrastBoard& board, double ratio)
{
    const bool large = board.isLargeText();
    const double aa = large ? 3.0 : 4.5;
    const double aaa = large ? 4.5 : 7.0;
    const QString aaNeed = large ? QStringLiteral("3:1") : QStringLiteral("4.5:1");
    const QString aaaNeed = large ? QStringLiteral("4.5:1") : QStringLiteral("7:1");
    const QString figure = ContrastBoard::ratioFigure(ratio);
    if (passes(ratio, aaa))
        return tr("With a contrast ratio of %1:1, it passes both AA (%2) and AAA (%3).").arg(figure, aaNeed, aaaNeed);
    if (passes(ratio, aa))
        return tr("With a contrast ratio of %1:1, it passes AA (%2) but not AAA (%3).").arg(figure, aaNeed, aaaNeed);
    return tr("With a contrast ratio of %1:1, it passes neither AA (%2) nor AAA (%3).").arg(figure, aaNeed, aaaNeed);
}

// Gives nothing when no family is chosen. With one, it always ends in the general remark, and it
// puts a sentence about the weight first if the face found differs from the weight asked for: 700
// asked and 400 found reads "has no 700, so the specimen is drawn at 400".
std::optional<QString> ContrastGrades::faceNote(const ContrastBoard& board)
{
    if (!board.family())
        return std::nullopt;
    const QString wcag = tr("WCAG measures the colours alone and does not account for the face, which is shown as "
                            "a visual aid; it does note that a thin or decorative face may need a larger size before "
                            "it counts as large text.");
    // When no face is found there is no drawn weight to name, so that case shares the plain remark
    // with an exact match.
    const auto face = SpecimenBox::face(board);
    if (!face || face->weight == board.weight())
        return wcag;
    // All three values go into one arg() call, which fills the places in a single pass. In a chain
    // of calls, a percent sign and digit inside the family name could be taken for a place.
    QString note = tr("%1 has no %2, so the specimen is drawn at %3, as a browser would choose")
                       .arg(*board.family(), QString::number(board.weight()), QString::number(face->weight));
    if (face->syntheticBold)
        note += tr("; a browser would then thicken it into a synthetic bold, which this does not");
    return note + QStringLiteral(". ") + wcag;
}

// Joins the spans without their bold marks. The spans carry their own spaces, so none are added.
QString ContrastGrades::plainText(const Sentence& sentence)
{
    QString out;
    for (const Span& span : sentence)
        out += span.text;
    return out;
}

// Recomputes everything that depends on the board or the preview. The ratio is stored first,
// because the rows and the verdict sentence below both read it.
void ContrastGrades::refresh()
{
    // A side with no colour falls back to a default TvColor, so the ratio and all the texts are
    // still produced.
    const TvColor text = m_view.shownColour(ContrastView::Side::text).value_or(TvColor());
    const TvColor ground = m_view.shownColour(ContrastView::Side::ground).value_or(TvColor());
    m_ratio = Contrast::wcagRatio(text, ground);
    const QString figure = ContrastBoard::ratioFigure(m_ratio);
    m_figure->setText(figure);
    m_figure->setAccessibleName(tr("Contrast ratio %1 to 1").arg(figure));

    const Vision vision = m_board.vision();
    const bool tagged = vision != Vision::typical;
    // The two tags share one place in the header, and exactly one of them is shown.
    m_tag->setVisible(!tagged);
    m_tagTerm->setVisible(tagged);
    if (tagged)
        m_tagDefinition->setDefinition(columnHelp(vision));
    m_wcag->setToolTip(columnHelp(vision));

    // deleteLater() leaves the old rows alive until control returns to the event loop, and their
    // deletion takes them out of the layout. The list is cleared at once, so shownVerdicts() does
    // not report them beside the new ones.
    for (QWidget* w : std::as_const(m_rows))
        w->deleteLater();
    m_rows.clear();
    for (const Criterion& c : criteria(m_board.isLargeText())) {
        auto* row = new VerdictRow(passes(m_ratio, c.threshold), c, m_wcag);
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }

    m_reading->setParagraphs({typeSentence(m_board), plain(classification(m_board)),
                              plain(verdictSentence(m_board, m_ratio))});
    const auto note = faceNote(m_board);
    // Without a note the paragraphs are emptied as well as hidden, so no text from an earlier
    // family stays behind.
    m_face->setParagraphs(note ? QList<Sentence>{plain(*note)} : QList<Sentence>{});
    m_face->setVisible(note.has_value());
    // The vertical policy is fixed, so the height follows the size hint, and the parent's layout
    // has to be told that the hint may have changed.
    updateGeometry();
}

QList<std::pair<QString, bool>> ContrastGrades::shownVerdicts() const
{
    QList<std::pair<QString, bool>> out;
    for (QWidget* w : m_rows) {
        // The cast holds because refresh() puts nothing but VerdictRow objects into m_rows.
        auto* row = static_cast<VerdictRow*>(w);
        out.append({row->title(), row->passes()});
    }
    return out;
}

QString ContrastGrades::shownFigure() const
{
    return m_figure->text();
}

QString ContrastGrades::shownTag() const
{
    // Tests the hidden flag and not visibility, so the answer is right even before the window is
    // shown.
    return m_tagTerm->isHidden() ? m_tag->text() : m_tagTerm->text();
}

// Returns the three reading sentences in their order on screen, then the note on the face if there
// is one. The general explanation above them is left out because it never changes.
QStringList ContrastGrades::shownReading() const
{
    QStringList out;
    for (const Sentence& s : m_reading->paragraphs())
        out.append(plainText(s));
    if (!m_face->isHidden() && !m_face->paragraphs().isEmpty())
        out.append(plainText(m_face->paragraphs().first()));
    return out;
}

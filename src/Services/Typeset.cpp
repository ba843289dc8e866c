#include "Services/Typeset.h"

#include "Services/Typeface.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The share of the font's size a face is set at. A face with capitals of
// its own takes the cap height of the font's own face, so that Ω and Н stand
// as tall as the Latin H beside them; one without (emoji, symbols) keeps its
// size. Either is made a little smaller where it would reach beyond the
// font's line.
double sizeShare(const QFont& own, const QFont& face)
{
    static QHash<QString, double> kept;
    const QString key = own.key() + u'\n' + face.key();
    if (auto it = kept.constFind(key); it != kept.cend())
        return *it;
    const QFontMetricsF o(own);
    const QFontMetricsF f(face);
    // Measured on the H itself: some faces state a cap height in their tables that their letters do not keep.
    const auto capHeight = [](const QFont& font) {
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.supportsCharacter(U'H'))
            return 0.0;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("H"));
        return glyphs.isEmpty() ? 0.0 : -raw.pathForGlyph(glyphs.front()).boundingRect().top();
    };
    const double ownCap = capHeight(own);
    const double faceCap = ownCap > 0 ? capHeight(face) : 0.0;
    double share = ownCap > 0 && faceCap > 0 ? ownCap / faceCap : 1.0;
    // Never beyond the line: a row, card or caption keeps its height.
    if (f.ascent() > 0 && o.ascent() > 0)
        share = std::min(share, o.ascent() / f.ascent());
    if (f.descent() > 0 && o.descent() > 0)
        share = std::min(share, o.descent() / f.descent());
    if (!std::isfinite(share) || share <= 0)
        share = 1;
    if (kept.size() > 512)
        kept.clear();
    kept.insert(key, share);
    return share;
}

QFont faceFont(const QFont& own, const QString& family)
{
    QFont f = own;
    f.setStyleStrategy(QFont::StyleStrategy(own.styleStrategy() | QFont::NoFontMerging));
    if (family.isEmpty())
        return f;
    // Measured against the font's own face alone, which the text loads anyway.
    const QFont ownFace = f;
    f.setFamilies({family});
    const double share = sizeShare(ownFace, f);
    if (std::abs(share - 1) > 1e-3) {
        if (own.pixelSize() > 0)
            f.setPixelSize(std::max(1, int(std::lround(own.pixelSize() * share))));
        else
            f.setPointSizeF(own.pointSizeF() * share);
    }
    return f;
}

bool breaksLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString oneLine(QString text)
{
    for (QChar& c : text)
        if (breaksLine(c))
            c = u' ';
    return text;
}

} // namespace

Typeset::Typeset(const QFont& font, const QString& text) : m_font(font), m_face(faceFont(font, {}))
{
    const Typeface::Faces faces = Typeface::faces(font, text);
    m_text = faces.text;
    m_plain = faces.text == text;
    for (const Typeface::Faces::Run& run : faces.runs) {
        m_runs.append({run.start, run.length, run.family.isEmpty() ? m_face : faceFont(font, run.family)});
        m_plain = m_plain && run.family.isEmpty();
    }
}

QFont Typeset::runFont(const QFont& font, const QString& family)
{
    return faceFont(font, family);
}

double Typeset::ascent() const
{
    return QFontMetricsF(m_face).ascent();
}

double Typeset::descent() const
{
    return QFontMetricsF(m_face).descent();
}

double Typeset::height() const
{
    return QFontMetricsF(m_face).height();
}

double Typeset::leading() const
{
    return QFontMetricsF(m_face).leading();
}

void Typeset::setFormats(QTextLayout& layout) const
{
    QList<QTextLayout::FormatRange> formats;
    for (const Run& run : m_runs) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        range.format.setFont(run.font, QTextCharFormat::FontPropertiesAll);
        formats.append(range);
    }
    layout.setFormats(formats);
}

namespace {

// What shapes a line: its text and the face of each of its runs.
struct Shaping {
    QString text;
    QFont face;
    QList<Typeset::Run> runs;

    bool operator==(const Shaping& other) const
    {
        if (text != other.text || face != other.face || runs.size() != other.runs.size())
            return false;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const Typeset::Run& a = runs.at(i);
            const Typeset::Run& b = other.runs.at(i);
            if (a.start != b.start || a.length != b.length || a.font != b.font)
                return false;
        }
        return true;
    }
};

size_t qHash(const Shaping& shaping, size_t seed = 0)
{
    return qHashMulti(seed, shaping.text, shaping.face);
}

// The lines shaped and still held by some text: a text set again in the same
// faces (a new inspector's labels, a list's rows made again) takes the line
// already shaped. Only what is alive is found; the entries of lines let go
// are cleared as the table grows.
std::shared_ptr<QTextLayout> sharedLine(const Shaping& shaping,
                                        const std::function<void(QTextLayout&)>& shape)
{
    static QHash<Shaping, std::weak_ptr<QTextLayout>> shaped;
    static qsizetype pruneAt = 64;
    if (auto it = shaped.constFind(shaping); it != shaped.cend())
        if (std::shared_ptr<QTextLayout> alive = it->lock())
            return alive;
    auto layout = std::make_shared<QTextLayout>();
    shape(*layout);
    if (shaped.size() >= pruneAt) {
        shaped.removeIf([](const auto& entry) { return entry.value().expired(); });
        pruneAt = std::max<qsizetype>(64, shaped.size() * 2);
    }
    shaped.insert(shaping, layout);
    return layout;
}

} // namespace

const QTextLayout& Typeset::line() const
{
    if (!m_line) {
        m_line = sharedLine({m_text, m_face, m_runs}, [this](QTextLayout& layout) {
            // Kept shaped: a line is drawn again in every paint, and Qt lets
            // go of a layout's glyphs when its layout ends unless told to keep them.
            layout.setCacheEnabled(true);
            QTextOption option(Qt::AlignLeft);
            option.setWrapMode(QTextOption::NoWrap);
            Typeset one = *this;
            one.m_text = oneLine(m_text);
            one.layOut(layout, 1e6, option, 0);
        });
    }
    return *m_line;
}

bool Typeset::breaksLines() const
{
    return std::any_of(m_text.cbegin(), m_text.cend(), breaksLine);
}

double Typeset::width() const
{
    if (!m_width) {
        const QTextLayout& layout = line();
        m_width = layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0.0;
    }
    return *m_width;
}

Typeset Typeset::mid(int start, int length) const
{
    Typeset out;
    out.m_font = m_font;
    out.m_face = m_face;
    out.m_plain = m_plain;
    start = std::clamp(start, 0, int(m_text.size()));
    const int end = length < 0 ? int(m_text.size()) : std::min(int(m_text.size()), start + length);
    out.m_text = m_text.mid(start, end - start);
    for (const Run& run : m_runs) {
        const int from = std::max(start, run.start);
        const int to = std::min(end, run.start + run.length);
        if (to > from)
            out.m_runs.append({from - start, to - from, run.font});
    }
    return out;
}

Typeset Typeset::trimmed() const
{
    int from = 0;
    int to = int(m_text.size());
    while (from < to && m_text.at(from).isSpace())
        ++from;
    while (to > from && m_text.at(to - 1).isSpace())
        --to;
    return mid(from, to - from);
}

Typeset Typeset::joined(const Typeset& after) const
{
    Typeset out = *this;
    out.m_width.reset();
    out.m_line.reset();
    const int offset = int(m_text.size());
    out.m_text += after.m_text;
    out.m_plain = m_plain && after.m_plain;
    for (Run run : after.m_runs) {
        run.start += offset;
        out.m_runs.append(run);
    }
    return out;
}

Typeset Typeset::elided(double width, Qt::TextElideMode mode) const
{
    if (mode == Qt::ElideNone || this->width() <= width)
        return *this;
    const Typeset ellipsis(m_font, QStringLiteral("…"));
    QList<int> cuts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        cuts.append(int(at));
    if (cuts.back() != m_text.size())
        cuts.append(int(m_text.size()));
    // `kept` characters (as boundaries) of the text and the ellipsis, as the mode places them.
    const auto cut = [&](int kept) {
        const int n = int(cuts.size()) - 1;
        switch (mode) {
        case Qt::ElideLeft:
            return ellipsis.joined(mid(cuts[n - kept]));
        case Qt::ElideMiddle: {
            const int head = (kept + 1) / 2;
            return mid(0, cuts[head]).joined(ellipsis).joined(mid(cuts[n - (kept - head)]));
        }
        default:
            return mid(0, cuts[kept]).joined(ellipsis);
        }
    };
    int low = 0;
    int high = int(cuts.size()) - 2;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (cut(middle).width() <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return cut(low);
}

double Typeset::layOut(QTextLayout& layout, double width, const QTextOption& option, double gap) const
{
    layout.setText(m_text);
    layout.setFont(m_face);
    setFormats(layout);
    layout.setTextOption(option);
    return breakLines(layout, width, gap);
}

double Typeset::breakLines(QTextLayout& layout, double width, double gap) const
{
    const double ownAscent = ascent();
    const double lineHeight = ascent() + descent();
    double y = 0;
    layout.beginLayout();
    for (int n = 0;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(width, 1.0));
        if (n > 0)
            y += gap;
        // The line's baseline where the font's own would put it, however tall its other faces.
        line.setPosition(QPointF(0, y + ownAscent - line.ascent()));
        y += lineHeight;
    }
    layout.endLayout();
    return y;
}

void Typeset::draw(QPainter& painter, const QRectF& box, int flags) const
{
    const bool wraps = (flags & Qt::TextWordWrap) && !(flags & Qt::TextSingleLine);
    const double leading = this->leading();
    QTextLayout wrapped;
    const QTextLayout* shaped = &wrapped;
    double x = box.left();
    if (wraps) {
        QTextOption option(Qt::Alignment(flags) & Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layOut(wrapped, box.width(), option, leading);
    } else {
        shaped = &line();
        const double w = width();
        if (flags & Qt::AlignRight)
            x = box.right() - w;
        else if (flags & Qt::AlignHCenter)
            x = box.left() + (box.width() - w) / 2;
    }
    const int lines = shaped->lineCount();
    const double used = lines > 0 ? (lines - 1) * leading + lines * (ascent() + descent()) : 0.0;
    double y = box.top();
    if (flags & Qt::AlignBottom)
        y = box.bottom() - used;
    else if (flags & Qt::AlignVCenter)
        y = box.top() + (box.height() - used) / 2;
    shaped->draw(&painter, QPointF(x, y));
}

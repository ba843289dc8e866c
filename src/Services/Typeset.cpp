#include "Services/Typeset.h"

#include "Services/Typeface.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// What a run in another face is sized by: the letters the eye compares
// beside the own face's for its script.
enum class Match { letters, ideographs, symbols };

struct Sizing {
    Match match = Match::symbols;
    // For letters: the fallback face's capital and small letter of the run's script.
    char32_t capital = U'H';
    char32_t small = U'x';
};

Sizing sizingOf(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (Typeface::isCjk(c))
            return {Match::ideographs};
        if (!QChar::isLetter(c))
            continue;
        switch (QChar::script(c)) {
        case QChar::Script_Cyrillic:
            return {Match::letters, U'\u041D', U'\u043D'};
        case QChar::Script_Greek:
            return {Match::letters, U'\u0397', U'\u03BA'};
        default:
            return {Match::letters};
        }
    }
    return {};
}

QFont sized(const QFont& own, QFont face, double share)
{
    if (std::abs(share - 1) > 1e-3) {
        if (own.pixelSize() > 0)
            face.setPixelSize(std::max(1, int(std::lround(own.pixelSize() * share))));
        else
            face.setPointSizeF(own.pointSizeF() * share);
    }
    return face;
}

// The rows of ink above the baseline `c` takes in `font`, drawn as a view
// draws it: hinting sets them, so an outline's height is not what shows.
int drawnHeight(const QFont& font, char32_t c)
{
    const QFontMetricsF metrics(font);
    const QString text = QString::fromUcs4(&c, 1);
    const int baseline = int(std::ceil(metrics.ascent())) + 2;
    const int height = baseline + int(std::ceil(metrics.descent())) + 2;
    const int width = int(std::ceil(metrics.horizontalAdvance(text) + metrics.height())) + 4;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(2, baseline), text);
    }
    for (int y = 0; y < baseline; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(row[x]) >= 128)
                return baseline - y;
    }
    return 0;
}

// The outline's height above the baseline, in pixels of the face's size.
double outlineHeight(const QRawFont& raw, char32_t c)
{
    if (!raw.isValid() || !raw.supportsCharacter(c))
        return 0;
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return glyphs.isEmpty() ? 0.0 : -raw.pathForGlyph(glyphs.front()).boundingRect().top();
}

// The share that keeps a face within the font's line: a row, card or caption keeps its height.
double lineShare(const QFont& own, const QFont& face)
{
    const QFontMetricsF o(own);
    const QFontMetricsF f(face);
    double share = std::numeric_limits<double>::infinity();
    if (f.ascent() > 0 && o.ascent() > 0)
        share = std::min(share, o.ascent() / f.ascent());
    if (f.descent() > 0 && o.descent() > 0)
        share = std::min(share, o.descent() / f.descent());
    return share;
}

// Whether `face` as set stays within the own font's line, as its hinted metrics say.
bool withinLine(const QFont& own, const QFont& face)
{
    const QFontMetricsF o(own);
    const QFontMetricsF f(face);
    return f.ascent() <= o.ascent() + 0.5 && f.descent() <= o.descent() + 0.5;
}

// The own font's size in pixels, for steps of a quarter pixel.
double pixelsOf(const QFont& own)
{
    return own.pixelSize() > 0 ? own.pixelSize() : QFontInfo(own).pixelSize();
}

// Letters stand as tall as the own face's: capitals as its H and small
// letters as its x, both as drawn, within a pixel where the faces'
// proportions allow. The outlines give the share and keep each height
// within a pixel; the drawn heights choose among the sizes near it.
std::optional<double> lettersShare(const QFont& own, const QFont& face, const Sizing& sizing)
{
    const QRawFont ownRaw = QRawFont::fromFont(own);
    const QRawFont faceRaw = QRawFont::fromFont(face);
    char32_t capital = sizing.capital;
    char32_t small = sizing.small;
    if (!faceRaw.supportsCharacter(capital) || !faceRaw.supportsCharacter(small)) {
        capital = U'H';
        small = U'x';
    }
    const double ownCap = outlineHeight(ownRaw, U'H');
    const double ownX = outlineHeight(ownRaw, U'x');
    const double faceCap = outlineHeight(faceRaw, capital);
    const double faceX = outlineHeight(faceRaw, small);
    if (ownCap <= 0 || ownX <= 0 || faceCap <= 0 || faceX <= 0)
        return std::nullopt;
    // Both errors alike: the share that matches the sum of the two heights,
    // with the capitals kept within a pixel where the proportions differ more.
    const double ideal =
        std::clamp((ownCap + ownX) / (faceCap + faceX), (ownCap - 0.5) / faceCap, (ownCap + 0.5) / faceCap);
    const double fallback = std::min(ideal, lineShare(own, face));


    const int drawnCap = drawnHeight(own, U'H');
    const int drawnX = drawnHeight(own, U'x');
    const double pixels = pixelsOf(own);
    if (drawnCap <= 0 || drawnX <= 0 || pixels <= 0)
        return fallback;
    const double step = (own.pixelSize() > 0 ? 1.0 : 0.25) / pixels;
    std::optional<double> best;
    int bestError = std::numeric_limits<int>::max();
    // Nearest the ideal first: the first of the least error is kept.
    for (int k = 0; k <= 16; ++k) {
        const double share = ideal + (k % 2 ? 1 : -1) * ((k + 1) / 2) * step;
        if (share <= 0 || std::abs(share * faceCap - ownCap) > 1)
            continue;
        const QFont candidate = sized(own, face, share);
        if (!withinLine(own, candidate))
            continue;
        const int error =
            std::max(std::abs(drawnHeight(candidate, capital) - drawnCap), std::abs(drawnHeight(candidate, small) - drawnX));


        if (error < bestError) {
            bestError = error;
            best = share;
        }
        if (error == 0)
            break;
    }
    return best ? *best : fallback;
}

// How far a face's ideographs and kana reach above and below the baseline,
// in ems: the full-width box they fill, which a face's own line (sized for
// its tallest accents and marks) far exceeds in many a CJK face.
std::optional<std::pair<double, double>> ideographsReach(const QRawFont& raw)
{
    std::optional<std::pair<double, double>> reach;
    for (const char32_t c : {U'\u9B31', U'\u56FD', U'\u6FC3', U'\u3042', U'\u304F', U'\u30A2', U'\uAC00'}) {
        if (!raw.supportsCharacter(c))
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (glyphs.isEmpty())
            continue;
        const QRectF box = raw.pathForGlyph(glyphs.front()).boundingRect();
        if (box.isEmpty())
            continue;
        const double above = -box.top() / raw.pixelSize();
        const double below = box.bottom() / raw.pixelSize();
        reach = reach ? std::pair(std::max(reach->first, above), std::max(reach->second, below)) : std::pair(above, below);
    }
    return reach;
}

// Ideographs and kana take their box, the full-width advance, as the own
// face's em, whatever the face's Latin letters; smaller only where what they
// draw would reach beyond the line.
std::optional<double> ideographsShare(const QFont& own, const QFont& face)
{
    const QRawFont raw = QRawFont::fromFont(face);
    if (!raw.isValid() || raw.pixelSize() <= 0)
        return std::nullopt;
    const QFontMetricsF line(own);
    // Read only where the face's own line leaves the font's: the outlines lie
    // far apart in a large face, and reading them maps a block of it each.
    std::optional<std::optional<std::pair<double, double>>> reach;
    // Within the line as drawn: a face whose own line fits draws within it;
    // else by the ink of the face's ideographs where it has them.
    const auto holds = [&](double share) {
        const QFont candidate = sized(own, face, share);
        if (withinLine(own, candidate))
            return true;
        if (!reach)
            reach = ideographsReach(raw);
        if (!*reach)
            return false;
        const double pixels = QRawFont::fromFont(candidate).pixelSize();
        return (*reach)->first * pixels <= line.ascent() + 0.5 && (*reach)->second * pixels <= line.descent() + 0.5;
    };
    for (const char32_t c : {U'\u56FD', U'\u4E00', U'\u3042', U'\u30A2', U'\uAC00'}) {
        if (!raw.supportsCharacter(c))
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        if (glyphs.isEmpty() || advances.isEmpty() || advances.front().x() <= 0)
            continue;
        const double box = raw.pixelSize() / advances.front().x();
        const double pixels = pixelsOf(own);
        if (pixels <= 0)
            return std::min(box, lineShare(own, face));
        // Smaller by quarter pixels until the line holds it.
        const double step = (own.pixelSize() > 0 ? 1.0 : 0.25) / pixels;
        for (double share = box; share > box / 2; share -= step)
            if (holds(share))
                return share;
        return std::min(box, lineShare(own, face));
    }
    return std::nullopt;
}

// A face without letters to match (emoji, symbols) keeps the font's size,
// or takes its cap height where it has capitals; within the line either way.
double symbolsShare(const QFont& own, const QFont& face)
{
    const double ownCap = outlineHeight(QRawFont::fromFont(own), U'H');
    const double faceCap = ownCap > 0 ? outlineHeight(QRawFont::fromFont(face), U'H') : 0.0;
    const double share = ownCap > 0 && faceCap > 0 ? ownCap / faceCap : 1.0;
    return std::min(share, lineShare(own, face));
}

// The share of the font's size a face is set at, for a run of `text`.
double sizeShare(const QFont& own, const QFont& face, QStringView text)
{
    static QHash<QString, double> kept;
    const Sizing sizing = sizingOf(text);
    const QString key = own.key() + u'\n' + face.key() + u'\n' + QString::number(int(sizing.match)) + u'\n' +
                        QString::number(uint(sizing.capital));
    if (auto it = kept.constFind(key); it != kept.cend())
        return *it;
    std::optional<double> share;
    if (sizing.match == Match::letters)
        share = lettersShare(own, face, sizing);
    else if (sizing.match == Match::ideographs)
        share = ideographsShare(own, face);
    double out = share ? *share : symbolsShare(own, face);
    if (!std::isfinite(out) || out <= 0)
        out = 1;
    if (kept.size() > 512)
        kept.clear();
    kept.insert(key, out);
    return out;
}

QFont faceFont(const QFont& own, const QString& family, QStringView text = {})
{
    QFont f = own;
    f.setStyleStrategy(QFont::StyleStrategy(own.styleStrategy() | QFont::NoFontMerging));
    if (family.isEmpty())
        return f;
    // Measured against the font's own face alone, which the text loads anyway.
    const QFont ownFace = f;
    f.setFamilies({family});
    return sized(own, f, sizeShare(ownFace, f, text));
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
        m_runs.append({run.start, run.length,
                       run.family.isEmpty() ? m_face
                                            : faceFont(font, run.family, QStringView(m_text).mid(run.start, run.length))});
        m_plain = m_plain && run.family.isEmpty();
    }
}

QFont Typeset::runFont(const QFont& font, const QString& family, QStringView text)
{
    return faceFont(font, family, text);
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

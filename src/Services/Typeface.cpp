#include "Services/Typeface.h"

#include "Platform/FontConfiguration.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QResource>
#include <QTextBoundaryFinder>

#include <cmath>

namespace {

// Interface sizes are logical pixels; Qt fonts take points at 96 logical dpi.
constexpr double pointsPerLayoutPoint = 72.0 / 96.0;

// TrueType, not woff2: unpacking the woff2 mincho face cost ~200 ms at every start.
const QString fontExtension = QStringLiteral(".ttf");

QString wantedName(Typeface::Design design)
{
    switch (design) {
    case Typeface::Design::standard:
        return QStringLiteral("IBMPlexSans");
    case Typeface::Design::monospaced:
        return QStringLiteral("IBMPlexMono");
    case Typeface::Design::serif:
        return QStringLiteral("ZenOldMincho");
    }
    return {};
}

// Static cuts that lack a shared typographic family name register as a family
// of their own ("IBM Plex Mono Medium"); the weight's style name finds them.
QString weightStyle(QFont::Weight weight)
{
    switch (weight) {
    case QFont::Thin:
        return QStringLiteral("Thin");
    case QFont::ExtraLight:
        return QStringLiteral("ExtraLight");
    case QFont::Light:
        return QStringLiteral("Light");
    case QFont::Normal:
        return {};
    case QFont::Medium:
        return QStringLiteral("Medium");
    case QFont::DemiBold:
        return QStringLiteral("SemiBold");
    case QFont::Bold:
        return QStringLiteral("Bold");
    case QFont::ExtraBold:
        return QStringLiteral("ExtraBold");
    case QFont::Black:
        return QStringLiteral("Black");
    }
    return {};
}

// Spaces, controls, format characters and variation selectors draw nothing
// of their own: a face need not hold them to draw a text.
bool drawsNothing(char32_t c)
{
    const auto category = QChar::category(c);
    return QChar::isSpace(c) || category == QChar::Other_Control || category == QChar::Other_Format ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// The characters a face must hold to draw a text.
QList<char32_t> drawnCharacters(QStringView text)
{
    QList<char32_t> out;
    for (const char32_t c : text.toUcs4())
        if (!drawsNothing(c))
            out.append(c);
    return out;
}

// Whether `face` (none: the font's own, taken to hold all) holds every character of `text` that draws.
bool holdsWhole(const QRawFont& face, QStringView text)
{
    if (!face.isValid())
        return true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!drawsNothing(c) && !face.supportsCharacter(c))
            return false;
    }
    return true;
}


QFont::StyleHint styleHint(Typeface::Design design)
{
    switch (design) {
    case Typeface::Design::monospaced:
        return QFont::Monospace;
    case Typeface::Design::serif:
        return QFont::Serif;
    case Typeface::Design::standard:
        break;
    }
    return QFont::SansSerif;
}

QString squeezed(QString name)
{
    name.remove(u' ');
    return name;
}

void setLayoutSize(QFont& f, double size)
{
    // A size that is not a positive number leaves the font at its default size.
    if (size > 0 && std::isfinite(size))
        f.setPointSizeF(size * pointsPerLayoutPoint);
}

std::function<int()>& typeSizeProvider()
{
    static std::function<int()> p;
    return p;
}

// A font stored as it is among the program's resources is used where it lies.
// Registered by name, it would be read into memory, and Qt would read it once
// more for each face it draws with.
int addFont(const QString& path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0)
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

// The design a face declares: the shipped faces by name, then its pitch, its
// PANOSE numbers and its family class, then words of its name ("Serif",
// "Mincho"), else standard. fontconfig calls a monospaced face with
// double-width glyphs proportional; the face's own tables do not.
Typeface::Design faceDesign(const QRawFont& raw, bool fixedPitch)
{
    using Design = Typeface::Design;
    const QString family = squeezed(raw.familyName());
    if (family.startsWith(QLatin1String("IBMPlexMono")))
        return Design::monospaced;
    if (family.startsWith(QLatin1String("IBMPlexSans")))
        return Design::standard;
    if (family.startsWith(QLatin1String("ZenOldMincho")))
        return Design::serif;
    if (fixedPitch)
        return Design::monospaced;
    const QByteArray post = raw.fontTable("post");
    if (post.size() >= 16 && (post.at(12) || post.at(13) || post.at(14) || post.at(15)))
        return Design::monospaced;
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 42) {
        const int familyKind = uchar(os2.at(32));
        const int serifStyle = uchar(os2.at(33));
        const int proportion = uchar(os2.at(35));
        // PANOSE for Latin text: proportion 9 is monospaced; serif styles 11 to 13 are sans.
        if (familyKind == 2) {
            if (proportion == 9)
                return Design::monospaced;
            if (serifStyle >= 11 && serifStyle <= 13)
                return Design::standard;
            if ((serifStyle >= 2 && serifStyle <= 10) || serifStyle == 14)
                return Design::serif;
        }
        switch (uchar(os2.at(30))) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
            return Design::serif;
        default:
            break;
        }
    }
    const QString name = raw.familyName().toLower();
    if ((name.contains(QLatin1String("serif")) && !name.contains(QLatin1String("sans"))) ||
        name.contains(QLatin1String("mincho")) || name.contains(QLatin1String("ming")) ||
        name.contains(QLatin1String("song")))
        return Design::serif;
    return Design::standard;
}

} // namespace

const QStringList& Typeface::resourceNames()
{
    static const QStringList names{
        QStringLiteral("IBMPlexSans-Variable"), QStringLiteral("IBMPlexSans-Medium"),
        QStringLiteral("IBMPlexMono-Regular"),  QStringLiteral("IBMPlexMono-Medium"),
        QStringLiteral("IBMPlexMono-SemiBold"), QStringLiteral("ZenOldMincho-Regular"),
    };
    return names;
}

Typeface::Library::Library(QStringList roots) : m_roots(std::move(roots)) {}

void Typeface::Library::registerFonts()
{
    if (!registered.isEmpty())
        return;
    for (const QString& name : resourceNames()) {
        for (const QString& root : m_roots) {
            const QString path = root + name + fontExtension;
            if (!QFile::exists(path))
                continue;
            if (addFont(path) >= 0)
                registered.insert(name);
            break;
        }
    }
    const QStringList families = QFontDatabase::families();
    available = QSet<QString>(families.begin(), families.end());
}

std::optional<QString> Typeface::Library::resolved(const QString& wanted)
{
    if (auto it = m_resolvedNames.constFind(wanted); it != m_resolvedNames.cend())
        return *it;
    for (const QString& family : std::as_const(available)) {
        if (squeezed(family) == wanted) {
            m_resolvedNames.insert(wanted, family);
            return family;
        }
    }
    return std::nullopt;
}

QFont Typeface::Library::font(Design design, double size, QFont::Weight weight, double factor)
{
    const double scaled = size * factor;
    const QString wanted = wantedName(design);
    std::optional<QString> family;
    if (const QString style = weightStyle(weight); !style.isEmpty())
        family = resolved(wanted + style);
    if (!family)
        family = resolved(wanted);
    if (!family)
        return Typeface::system(scaled, weight, design);
    QFont f;
    f.setFamilies({*family});
    // The hint names the design, which the faces for characters the family lacks follow.
    f.setStyleHint(styleHint(design));
    setLayoutSize(f, scaled);
    f.setWeight(weight);
    return f;
}

struct Typeface::Library::Orders {
    // One order per design, so that a character the font's own face lacks
    // comes from the face closest to it in design (a monospaced line stays
    // monospaced); the CJK orders ask for Japanese, as the mincho face we
    // ship is. Each is sorted when a text first needs it: most text needs
    // none, and sorting every installed face costs.
    const FontConfiguration::FaceOrder& any(Design design)
    {
        auto& order = m_any[std::size_t(design)];
        if (!order)
            order.emplace(generic(design));
        return *order;
    }
    const FontConfiguration::FaceOrder& cjk(Design design)
    {
        auto& order = m_cjk[std::size_t(design)];
        if (!order)
            order.emplace(generic(design), "ja");
        return *order;
    }

private:
    static const char* generic(Design design)
    {
        switch (design) {
        case Design::monospaced:
            return "monospace";
        case Design::serif:
            return "serif";
        case Design::standard:
            break;
        }
        return "sans-serif";
    }

    std::array<std::optional<FontConfiguration::FaceOrder>, 3> m_any;
    std::array<std::optional<FontConfiguration::FaceOrder>, 3> m_cjk;
};

void Typeface::Library::watchFonts()
{
    if (m_watchesFonts || !qGuiApp)
        return;
    // A font added or removed may hold what none held before.
    m_watchesFonts = true;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] {
        m_faces.clear();
        m_chosen.clear();
        m_orders.reset();
    });
}

const QRawFont& Typeface::Library::ownFace(const QString& key, const QFont& font)
{
    auto it = m_faces.find(key);
    if (it == m_faces.end()) {
        // At the size the family is first met at, mostly the one its text is
        // drawn in (Typeset sets it so): one face loaded serves both. Which
        // characters a face holds does not depend on its size.
        QFont own = font;
        own.setStyleStrategy(QFont::StyleStrategy(own.styleStrategy() | QFont::NoFontMerging));
        it = m_faces.insert(key, QRawFont::fromFont(own));
    }
    return *it;
}

QString Typeface::Library::ownKey(const QFont& font)
{
    return font.families().join(u',') + u'\n' + QString::number(font.weight()) + u'\n' +
           QString::number(int(font.style())) + u'\n' + QString::number(int(font.styleHint()));
}

void Typeface::Library::prepareFaces(const QFont& font)
{
    watchFonts();
    static_cast<void>(ownFace(ownKey(font), font));
}

Typeface::Faces Typeface::Library::faces(const QFont& font, const QString& text)
{
    // Nothing to set needs no face: an empty field made with its window reads none.
    if (text.isEmpty())
        return {};
    watchFonts();
    const QString ownKey = Library::ownKey(font);
    const QRawFont& own = ownFace(ownKey, font);
    const QString key = ownKey + u'\n' + text;
    if (auto it = m_chosen.constFind(key); it != m_chosen.cend())
        return *it;
    const auto chosen = [&](const Faces& out) {
        if (m_chosen.size() > 2048)
            m_chosen.clear();
        m_chosen.insert(key, out);
        return out;
    };
    // Most text is drawn whole in the font's own face: one run, found
    // without taking the text apart into what the reader sees as characters.
    if (holdsWhole(own, text)) {
        Faces out{text, {}};
        if (!text.isEmpty())
            out.runs.append({0, int(text.size()), QString(), 0, int(text.size())});
        return chosen(out);
    }
    if (!m_orders)
        m_orders = std::make_shared<Orders>();
    Orders& orders = *m_orders;
    const Design design = designOf(font);
    const auto ownHolds = [&](const QList<char32_t>& characters) {
        if (!own.isValid())
            return true;
        for (const char32_t c : characters)
            if (!own.supportsCharacter(c))
                return false;
        return true;
    };

    const auto ownHoldsSpaces = [&](QStringView cluster) {
        bool spaces = false;
        for (const char32_t c : cluster.toUcs4()) {
            if (!QChar::isSpace(c))
                continue;
            if (own.isValid() && !own.supportsCharacter(c))
                return false;
            spaces = true;
        }
        return spaces;
    };

    // The text's characters as the reader sees them (a letter with its marks).
    struct Cluster {
        int start = 0;
        int end = 0;
        QList<char32_t> drawn;
        bool cjk = false;
        // The face: -2 not chosen yet, -1 the font's own, else an index in `order`.
        int face = -2;
        const FontConfiguration::FaceOrder* order = nullptr;
        bool boxed = false;
    };
    QList<Cluster> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int start = 0, end = int(finder.toNextBoundary()); end > start;
         start = end, end = int(finder.toNextBoundary())) {
        Cluster c{start, end, drawnCharacters(QStringView(text).mid(start, end - start))};
        c.cjk = !c.drawn.isEmpty() && isCjk(c.drawn.front());
        clusters.append(c);
    }

    // A run of CJK text (with the spaces inside it) goes to one face where one holds it all.
    for (int i = 0; i < clusters.size();) {
        if (!clusters[i].cjk) {
            ++i;
            continue;
        }
        int last = i;
        for (int j = i + 1; j < clusters.size() && (clusters[j].cjk || clusters[j].drawn.isEmpty()); ++j)
            if (clusters[j].cjk)
                last = j;
        QList<char32_t> characters;
        for (int j = i; j <= last; ++j)
            characters += clusters[j].drawn;
        // -1 the font's own face, else an index in the CJK order.
        int face = -1;
        if (!ownHolds(characters)) {
            face = orders.cjk(design).firstHoldingAll(characters);
            if (face < 0) {
                // None holds it all: the face that holds the most of it, where it beats the font's own.
                const auto heldBy = [&](int f, const Cluster& c) {
                    bool all = c.cjk;
                    for (const char32_t ch : c.drawn)
                        all = all && (f < 0 ? ownHolds({ch}) : orders.cjk(design).holds(f, ch));
                    return all;
                };
                const auto count = [&](int f) {
                    int n = 0;
                    for (int j = i; j <= last; ++j)
                        n += heldBy(f, clusters[j]) ? 1 : 0;
                    return n;
                };
                int most = count(-1);
                for (int f = 0; f < orders.cjk(design).size(); ++f) {
                    if (const int n = count(f); n > most) {
                        most = n;
                        face = f;
                    }
                }
                // The rest goes character by character, below.
                for (int j = i; j <= last; ++j) {
                    if (heldBy(face, clusters[j])) {
                        clusters[j].face = face;
                        clusters[j].order = face >= 0 ? &orders.cjk(design) : nullptr;
                    }
                }
                i = last + 1;
                continue;
            }
        }
        for (int j = i; j <= last; ++j) {
            if (clusters[j].cjk) {
                clusters[j].face = face;
                clusters[j].order = face >= 0 ? &orders.cjk(design) : nullptr;
            }
        }
        i = last + 1;
    }

    // Every other character: its own face, else the first installed face that holds it.
    for (Cluster& c : clusters) {
        if (c.face != -2 || c.drawn.isEmpty())
            continue;
        if (ownHolds(c.drawn)) {
            c.face = -1;
            continue;
        }
        int face = orders.any(design).firstHoldingAll(c.drawn);
        if (face < 0)
            face = orders.any(design).firstHoldingAll({c.drawn.front()});
        if (face >= 0) {
            c.face = face;
            c.order = &orders.any(design);
            continue;
        }
        // No face holds it: a box, where the reader sees that something is there.
        c.boxed = true;
        const QList<char32_t> box{0x25A1};
        c.face = ownHolds(box) ? -1 : orders.any(design).firstHoldingAll(box);
        c.order = c.face >= 0 ? &orders.any(design) : nullptr;
    }
    // Spaces are the font's own where it has them: a space after an emoji or
    // a CJK word is as wide as any other, and a run in another face ends
    // with its word. Other marks that draw nothing go with the character
    // before them.
    for (int i = 0; i < clusters.size(); ++i) {
        if (clusters[i].face != -2)
            continue;
        if (ownHoldsSpaces(QStringView(text).mid(clusters[i].start, clusters[i].end - clusters[i].start))) {
            clusters[i].face = -1;
            clusters[i].order = nullptr;
            continue;
        }
        const Cluster* near = nullptr;
        for (int j = i - 1; j >= 0 && !near; --j)
            if (!clusters[j].drawn.isEmpty())
                near = &clusters[j];
        for (int j = i + 1; j < clusters.size() && !near; ++j)
            if (!clusters[j].drawn.isEmpty())
                near = &clusters[j];
        clusters[i].face = near ? near->face : -1;
        clusters[i].order = near ? near->order : nullptr;
    }

    Faces out;
    // A run in another face holds CJK text or other text, not both: the two
    // are sized by different letters (Typeset).
    bool runDrawn = false;
    bool runCjk = false;
    for (const Cluster& c : clusters) {
        const QString family = c.face >= 0 && c.order ? c.order->family(c.face) : QString();
        const int start = int(out.text.size());
        out.text += c.boxed ? QStringLiteral("\u25A1") : text.mid(c.start, c.end - c.start);
        const int length = int(out.text.size()) - start;
        const bool sameKind = family.isEmpty() || c.drawn.isEmpty() || !runDrawn || c.cjk == runCjk;
        if (!out.runs.isEmpty() && out.runs.back().family == family && sameKind && !c.boxed && !out.runs.back().boxed) {
            out.runs.back().length += length;
            out.runs.back().sourceLength += c.end - c.start;
        } else {
            out.runs.append({start, length, family, c.start, c.end - c.start, c.boxed});
            runDrawn = false;
        }
        if (!c.drawn.isEmpty() && !runDrawn) {
            runDrawn = true;
            runCjk = c.cjk;
        }
    }
    return chosen(out);
}

Typeface::Library& Typeface::shared()
{
    static Library library;
    return library;
}

void Typeface::registerFonts()
{
    shared().registerFonts();
}

const QSet<QString>& Typeface::registered()
{
    return shared().registered;
}

const QSet<QString>& Typeface::available()
{
    return shared().available;
}

QFont Typeface::sans(double size, QFont::Weight weight)
{
    return shared().font(Design::standard, size, weight, scale());
}

QFont Typeface::mono(double size, QFont::Weight weight)
{
    return shared().font(Design::monospaced, size, weight, scale());
}

QFont Typeface::mincho(double size, QFont::Weight weight)
{
    return shared().font(Design::serif, size, weight, scale());
}

Typeface::Faces Typeface::faces(const QFont& font, const QString& text)
{
    return shared().faces(font, text);
}

void Typeface::prepareFaces(const QFont& font)
{
    shared().prepareFaces(font);
}

QFont Typeface::system(double size, QFont::Weight weight, Design design)
{
    QFont f;
    switch (design) {
    case Design::standard:
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        break;
    case Design::monospaced:
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case Design::serif:
        f.setFamilies({QStringLiteral("serif")});
        f.setStyleHint(QFont::Serif);
        break;
    }
    f.setStyleHint(styleHint(design));
    setLayoutSize(f, size);
    f.setWeight(weight);
    return f;
}

Typeface::Design Typeface::designOf(const QFont& font)
{
    switch (font.styleHint()) {
    case QFont::Serif:
        return Design::serif;
    case QFont::Monospace:
    case QFont::TypeWriter:
        return Design::monospaced;
    case QFont::SansSerif:
        return Design::standard;
    default:
        break;
    }
    // A font made elsewhere (a style's menu font, the face a user chose for
    // the specimen) says it by its face.
    static QHash<QString, Design> kept;
    const QString key = font.families().join(u',') + u'\n' + QString::number(font.weight()) + u'\n' +
                        QString::number(int(font.style()));
    if (auto it = kept.constFind(key); it != kept.cend())
        return *it;
    QFont alone = font;
    alone.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    const Design design = faceDesign(QRawFont::fromFont(alone), QFontInfo(alone).fixedPitch());
    if (kept.size() > 256)
        kept.clear();
    kept.insert(key, design);
    return design;
}

void Typeface::setTypeSizeProvider(std::function<int()> provider)
{
    typeSizeProvider() = std::move(provider);
}

double Typeface::scale()
{
    const auto& p = typeSizeProvider();
    const int index = p ? p() : 0;
    if (index < 0 || index >= int(typeSizeFactors.size()))
        return typeSizeFactors[0];
    return typeSizeFactors[std::size_t(index)];
}

double Typeface::layoutSize(const QFont& font)
{
    return font.pointSizeF() / pointsPerLayoutPoint;
}

bool Typeface::isCjk(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        break;
    }
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x30FB && c <= 0x30FC) || (c >= 0x3190 && c <= 0x31FF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}
